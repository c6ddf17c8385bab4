// Bodies of Game.SceneContextA and its root: the rows the board scene's context binds (docs/game-wiring.md tables
// them).
#include "Managed/Game/Flow/ContextRows.h"
#include "Managed/Game/Flow/FlowSupport.h"

#include <cstdio>

using namespace corvan::vm;
using game::flow::Kind;

// Sets up the board scene's context: rows, commands and mediators first, then a post-binding stage
// that readies the ground, offers the continue for a level already won, runs the base step and
// logs the board on show. The level counter and the palette provider are not bound here; they are
// asked of this context's map and come from the game context's shared rows, so that context has to
// be mapped earlier.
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
    // None of these rows is shared. The UI context binds the same bool signal key, also unshared,
    // so each context has a signal of its own and a zoom message on the board does not reach the
    // UI's listeners.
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

// override void PostBindings()
// {
//     var ground = FindFirstOfType<BoardGround>(); if (ground != null) { injectionMap.injector.Inject(ground); ground.Subscribe(); }
//     injectionMap.GetInstance<ContinueIfWonSignal>().Dispatch(); base.PostBindings();
// }
void Game_SceneContextA_PostBindings(Game_SceneContextA* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SceneContextA_PostBindings_Uses();
    Game_AppContext* context = AsBase<Game_AppContext>(receiver);
    // The ground has no row, so no request to the map would ever lead the injector to it; it is
    // looked up and injected by hand.
    VelmoEngine_Object* ground = VelmoEngine_Object_FindFirstObjectOfType(game::framework::TypeObjectOf(uses.BoardGroundType), nullptr);
    if (ground != nullptr)
    {
        Game_Injector_Inject(CodegenNullCheck(Game_InjectionMap_get_injector(game::flow::InjectionMapOf(context), nullptr)), &ground->object, nullptr);
        // Follows the injection so that the subscription finds the injected members filled.
        Game_BoardGround_Subscribe(reinterpret_cast<Game_BoardGround*>(ground), nullptr);
    }
    // The command behind this signal passes the continue on only if the won flag is set. When
    // SetupLevelCommand loaded the scene, it cleared the flag beforehand, so the command finds
    // false and does nothing.
    game::flow::Dispatch(game::flow::InstanceOf(context, uses.ContinueIfWonSignalType));
    Game_AppContext_PostBindings(context, nullptr);
    // Comes last so that the logged line describes the board as the base step leaves it.
    Game_SceneContextA_ShowBoard(receiver, nullptr);
}

// var board = FindFirstOfType<BoardHolderView>()?.current; if (board == null) return;
// Console.WriteLine($"-> board of level {levelCounter.Value}: {board.tileViewCount} tile views, palette {index}, scale {s:F3}");
void Game_SceneContextA_ShowBoard(Game_SceneContextA* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SceneContextA_ShowBoard_Uses();
    Game_AppContext* context = AsBase<Game_AppContext>(CodegenNullCheck(receiver));
    auto* holder = reinterpret_cast<Game_BoardHolderView*>(
        VelmoEngine_Object_FindFirstObjectOfType(game::framework::TypeObjectOf(uses.BoardHolderViewType), nullptr));
    // A scene without a live holder, or a holder without a live board, is no error: the method
    // ends without printing.
    if (holder == nullptr || !VelmoEngine_Object_op_Implicit(AsBase<VelmoEngine_Object>(holder), nullptr))
        return;
    Game_BoardView* board = holder->current;
    if (board == nullptr || !VelmoEngine_Object_op_Implicit(AsBase<VelmoEngine_Object>(board), nullptr))
        return;
    auto* palette = reinterpret_cast<Game_PaletteProvider*>(game::flow::InstanceOf(context, uses.PaletteProviderType));
    auto* counter = reinterpret_cast<Game_LevelCounter*>(game::flow::InstanceOf(context, uses.LevelCounterType));
    // Only x is logged; a different y or z would not show in the line.
    const float scale =
        VelmoEngine_Transform_get_localScale(VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(board), nullptr), nullptr).x;
    // Room for the longest line: 49 fixed characters, three 32-bit numbers of up to 11 each and a
    // float of up to 44 at three decimals make 126, or 127 with the terminator.
    char line[160];
    std::snprintf(line, sizeof line, "-> board of level %d: %d tile views, palette %d, scale %.3f", Game_LevelCounter_get_Value(CodegenNullCheck(counter), nullptr),
                  Game_BoardView_get_tileViewCount(board, nullptr), CodegenNullCheck(palette)->paletteIndex, double(scale));
    System_Console_WriteLine_String(NewStringFromUtf8(line), nullptr);
}

void Game_SceneContextRootA_ctor(Game_SceneContextRootA* receiver, const VmMethodRecord*)
{
    Game_TypedContextRoot_1_Object_ctor(reinterpret_cast<Game_TypedContextRoot_1_Object*>(receiver), nullptr);
}
