// Bodies of Game.EditorContext and its root: the rows the level editor scene binds (docs/level-editor.md tables
// them) and its start.
#include "Managed/Game/Flow/ContextRows.h"
#include "Managed/Game/Flow/FlowSupport.h"

using namespace corvan::vm;
using game::flow::Kind;

// Passes the root to the base constructor and binds nothing itself. The rows are made in
// MapBindings, and PostBindings sends the start signal, which depends on them.
void Game_EditorContext_ctor(Game_EditorContext* receiver, Game_ContextRoot* root, const VmMethodRecord*)
{
    Game_GameBaseContext_ctor(AsBase<Game_GameBaseContext>(receiver), root, nullptr);
}

// override void MapBindings()
// {
//     injectionMap.Bind<EditorTileFactory>().ToValue(FindFirstOfType<EditorTileFactory>()); (and LevelEditorPanel)
//     injectionMap.Bind<EditorStartSignal>().ToSingleton(); ... (the rows below, shared where marked)
//     injectionMap.Bind<IAnalytics>().To<ConsoleAnalytics>().Shared();
//     injectionMap.Bind<ILevelSource>().ToValue(FindFirstOfType<LevelEditorPanel>());
//     commandMap.Bind<EditorStartSignal>().To<EditorStartCommand>(); commandMap.Bind<SaveEditorLevelSignal>().To<SaveEditedLevelCommand>();
//     commandMap.Bind<MapReadySignal>().To<SetupLevelCommand>(); commandMap.Bind<StartLevelSignal>().To<StartLevelCommand>();
//     commandMap.Bind<EditorReloadSignal>().To<ReloadCurrentLevelCommand>();
//     mediationMap.Bind<BoardEditorView>().To<BoardEditorMediator>();
// }
void Game_EditorContext_MapBindings(Game_EditorContext* receiver, const VmMethodRecord*)
{
    const auto uses = Game_EditorContext_MapBindings_Uses();
    Game_AppContext* context = AsBase<Game_AppContext>(receiver);
    // Each row gives a type, how its instance is obtained and whether it is shared. Value rows are
    // components found in the scene; singleton rows give every user the same instance. The signals
    // depend on that: the board's mediator adds its listener to the build signal and the start
    // command dispatches it, so both must hold one object. The list stops after 17 rows so that
    // the analytics binding keeps its place as the eighteenth.
    game::flow::BindRows(context, {{uses.EditorTileFactoryType, Kind::Value, false},
                                   {uses.LevelEditorPanelType, Kind::Value, false, true},
                                   {uses.EditorStartSignalType, Kind::Singleton, false},
                                   {uses.BuildEditorBoardSignalType, Kind::Singleton, false},
                                   {uses.LoadLevelSignalType, Kind::Singleton, false},
                                   {uses.SaveEditorLevelSignalType, Kind::Singleton, false},
                                   {uses.MapReadySignalType, Kind::Singleton, false},
                                   {uses.PuzzleModelType, Kind::Singleton, true},
                                   {uses.Game_Signal1_1_Game_TileType, Kind::Singleton, true},
                                   {uses.LevelWonSignalType, Kind::Singleton, true},
                                   {uses.StartLevelSignalType, Kind::Singleton, true},
                                   {uses.EditorReloadSignalType, Kind::Singleton, false},
                                   {uses.EditorSaveRequestSignalType, Kind::Singleton, false},
                                   {uses.EditorRandomizeSignalType, Kind::Singleton, false},
                                   {uses.LevelCounterType, Kind::Singleton, true},
                                   {uses.SignalEType, Kind::Singleton, true},
                                   {uses.LevelEndPromptSignalType, Kind::Singleton, true}});
    // Row 18: the analytics as a class of its own (no fields, nothing to configure), made for each request.
    {
        using namespace game::framework;
        // Bound by hand because a row names a single type, while here the key is the interface and
        // the class made for it is another.
        Game_InjectionBinding* binding = BindIn(game::flow::InjectionMapOf(context), KeyOf(uses.IAnalyticsType));
        Game_Binding_To(AsBase<Game_Binding>(binding), KeyOf(uses.ConsoleAnalyticsType), nullptr);
        Game_InjectionBinding_Shared(binding, nullptr);
    }
    // The numbering goes on from 19 here; the first seven rows belong to the table and the last
    // three are the additions.
    game::flow::BindRows(context, {{uses.FireRequestSignalType, Kind::Singleton, true},
                                   {uses.PaletteProviderType, Kind::Value, true, true},
                                   {uses.LevelSteppedSignalType, Kind::Singleton, true},
                                   {uses.NextLevelSignalType, Kind::Singleton, true},
                                   {uses.BurstEndedSignalType, Kind::Singleton, true},
                                   {uses.EffectOriginType, Kind::Singleton, true},
                                   {uses.TransitionEndedSignalType, Kind::Singleton, true},
                                   // The board's close request and the panel's prepare and clear: rows beyond the table's.
                                   {uses.EditorCloseSignalType, Kind::Singleton, false},
                                   {uses.EditorPrepareSignalType, Kind::Singleton, false},
                                   {uses.EditorClearSignalType, Kind::Singleton, false}});
    // The reload's level source is the panel under the interface's key too (the same component, not injected
    // again), so the reload pair reads the panel's level.
    {
        // The same kind of search that fills the panel's own row, so both keys lead to one
        // component: what is edited in the panel is what a reader of the level source sees.
        VelmoEngine_Object* panel = VelmoEngine_Object_FindFirstObjectOfType(game::framework::TypeObjectOf(uses.LevelEditorPanelType), nullptr);
        // With no panel in the scene the key is still bound, to null, instead of being left out;
        // the test also keeps the member address from being taken through a null pointer.
        game::flow::BindValue(context, uses.ILevelSourceType, panel != nullptr ? &panel->object : nullptr, false, false);
    }
    // First link of the opening chain: the start signal runs this command, which reads the panel
    // and dispatches the build signal, and the mediator's OnBuildBoard then makes the tiles.
    game::flow::BindCommands(context, uses.EditorStartSignalType, {uses.EditorStartCommandType});
    // The board's save request has no command of its own. The mediator answers it by dispatching
    // this signal with grid kind, size and tiles, and the command turns those into the level.
    game::flow::BindCommands(context, uses.SaveEditorLevelSignalType, {uses.SaveEditedLevelCommandType});
    game::flow::BindCommands(context, uses.MapReadySignalType, {uses.SetupLevelCommandType});
    game::flow::BindCommands(context, uses.StartLevelSignalType, {uses.StartLevelCommandType});
    game::flow::BindCommands(context, uses.EditorReloadSignalType, {uses.ReloadCurrentLevelCommandType});
    // Pairs the board view with the mediator whose OnRegister adds the board's listeners. Without
    // this row the build signal would go out with no board listening.
    game::flow::BindMediator(context, uses.BoardEditorViewType, uses.BoardEditorMediatorType);
}

// override void PostBindings() { base.PostBindings(); injectionMap.GetInstance<EditorStartSignal>().Dispatch(); }
void Game_EditorContext_PostBindings(Game_EditorContext* receiver, const VmMethodRecord*)
{
    const auto uses = Game_EditorContext_PostBindings_Uses();
    Game_AppContext* context = AsBase<Game_AppContext>(CodegenNullCheck(receiver));
    // The base step comes before the dispatch because the start signal sets off the first board
    // build, and whatever that build uses has to be in place by then.
    Game_AppContext_PostBindings(context, nullptr);
    // The signal is taken from the injection map, not created here: its row is a singleton, so
    // this is the instance its command is bound to. A new one would reach no command.
    game::flow::Dispatch(game::flow::InstanceOf(context, uses.EditorStartSignalType));
}

// Runs the constructor of the shared generic instantiation, hence the cast; the root sets nothing
// of its own here.
void Game_EditorContextRoot_ctor(Game_EditorContextRoot* receiver, const VmMethodRecord*)
{
    Game_TypedContextRoot_1_Object_ctor(reinterpret_cast<Game_TypedContextRoot_1_Object*>(receiver), nullptr);
}
