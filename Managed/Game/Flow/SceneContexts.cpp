// Bodies of Game.SceneContextA, its root and Game.GameFlowBindings: the rows the board scene's context and the game
// context's level share bind (docs/game-wiring.md tables them).
#include "Managed/Game/Flow/ContextRows.h"
#include "Managed/Game/Flow/FlowSupport.h"

using namespace corvan::vm;
using game::flow::Kind;

void Game_SceneContextA_ctor(Game_SceneContextA* receiver, Game_ContextRoot* root, const VmMethodRecord*)
{
    Game_GameBaseContext_ctor(AsBase<Game_GameBaseContext>(receiver), root, nullptr);
}

// override void MapBindings()
// {
//     injectionMap.Bind<BoardBuilder>().ToSingleton(); injectionMap.Bind<LockTilesSignal>().ToSingleton();
//     injectionMap.Bind<FitToCamera>().ToValue(FindFirstOfType<FitToCamera>()); (and TileViewFactory)
//     injectionMap.Bind<Signal1<bool>>().ToSingleton();                           (the holder's zoom)
//     injectionMap.Bind<SequenceRunner>().ToValue(...); injectionMap.Bind<RandomSoundPlayer>().ToValue(...);
//     commandMap.Bind<TileClickedSignal>().To<RotateTileCommand>();
//     commandMap.Bind<ContinueIfWonSignal>().To<ContinueIfWonCommand>();
//     mediationMap.Bind<BoardView>().To<BoardMediator>(); ... TileView, CircleTransitionView, BoardHolderView
// }
void Game_SceneContextA_MapBindings(Game_SceneContextA* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SceneContextA_MapBindings_Uses();
    Game_AppContext* context = AsBase<Game_AppContext>(receiver);
    game::flow::BindRows(context, {{uses.BoardBuilderType, Kind::Singleton, false},
                                   {uses.LockTilesSignalType, Kind::Singleton, false},
                                   {uses.FitToCameraType, Kind::Value, false},
                                   {uses.TileViewFactoryType, Kind::Value, false, true},
                                   {uses.Game_Signal1_1_BooleanType, Kind::Singleton, false},
                                   {uses.SequenceRunnerType, Kind::Value, false},
                                   {uses.RandomSoundPlayerType, Kind::Value, false}});
    game::flow::BindCommands(context, uses.TileClickedSignalType, {uses.RotateTileCommandType});
    game::flow::BindCommands(context, uses.ContinueIfWonSignalType, {uses.ContinueIfWonCommandType});
    game::flow::BindMediator(context, uses.BoardViewType, uses.BoardMediatorType);
    game::flow::BindMediator(context, uses.TileViewType, uses.TileMediatorType);
    game::flow::BindMediator(context, uses.CircleTransitionViewType, uses.CircleTransitionMediatorType);
    game::flow::BindMediator(context, uses.BoardHolderViewType, uses.BoardHolderMediatorType);
}

// override void PostBindings() { injectionMap.GetInstance<ContinueIfWonSignal>().Dispatch(); base.PostBindings(); }
void Game_SceneContextA_PostBindings(Game_SceneContextA* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SceneContextA_PostBindings_Uses();
    Game_AppContext* context = AsBase<Game_AppContext>(receiver);
    game::flow::Dispatch(game::flow::InstanceOf(context, uses.ContinueIfWonSignalType));
    Game_AppContext_PostBindings(context, nullptr);
}

void Game_SceneContextRootA_ctor(Game_SceneContextRootA* receiver, const VmMethodRecord*)
{
    Game_TypedContextRoot_1_Object_ctor(reinterpret_cast<Game_TypedContextRoot_1_Object*>(receiver), nullptr);
}

// static void BindLevelKeys(AppContext context)
// {
//     injectionMap.Bind<PuzzleModel>().ToSingleton().Shared(); ... (the rows below, in order)
//     commandMap.Bind<LevelWonSignal>().To<LevelWonCommand>().To<ContinueIfWonCommand>().InSequence();
// }
void Game_GameFlowBindings_BindLevelKeys(Game_AppContext* context, const VmMethodRecord*)
{
    const auto uses = Game_GameFlowBindings_BindLevelKeys_Uses();
    game::flow::BindRows(CodegenNullCheck(context), {{uses.PuzzleModelType, Kind::Singleton, true},
                                                     {uses.Game_Signal1_1_Game_TileType, Kind::Singleton, true},
                                                     {uses.LevelWonSignalType, Kind::Singleton, true},
                                                     {uses.LevelCounterType, Kind::Singleton, true},
                                                     {uses.LevelSolvedSignalType, Kind::Singleton, true},
                                                     {uses.SignalEType, Kind::Singleton, true},
                                                     {uses.PaletteProviderType, Kind::Value, true, true},
                                                     {uses.EffectOriginType, Kind::Singleton, true},
                                                     {uses.GameServicesType, Kind::Singleton, true}});
    // The progress is the scene's save store; the analytics the game's composite over its providers.
    VelmoEngine_Object* store = VelmoEngine_Object_FindFirstObjectOfType(game::framework::TypeObjectOf(uses.SaveStoreType), nullptr);
    game::flow::BindValue(context, uses.IPlayerProgressType, store != nullptr ? &store->object : nullptr, false, true);
    game::flow::BindValue(context, uses.IAnalyticsType, reinterpret_cast<CorvanObject*>(Game_CompositeAnalytics_MakeGameAnalytics(nullptr)), false, true);
    game::flow::BindCommands(context, uses.LevelWonSignalType, {uses.LevelWonCommandType, uses.ContinueIfWonCommandType}, true);
}
