// Body of Game.BoardStartup: the level generated at launch shown on the first scene's board holder. Its parts (the
// fit, the tile view factory, the palette and the sequence runner) are components the scene gives it; the model, the
// level counter and the builder are made here, as the game's context will bind them later. The first scene's
// context binds no mediator for the board view and its tile views, so they are told not to register with it (the
// mediation would inject them, and what they inject is not bound there).
#include "Managed/Game/Board/BoardSupport.h"
#include "Managed/Game/Puzzle/MapScan.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <cstdio>
#include <string>

using namespace corvan::vm;

namespace
{
using game::board::Alive;

void Warn(const std::string& text)
{
    VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8(("BoardStartup: " + text).c_str())->object, nullptr);
}

// A view that neither registers with a context nor asks for one.
void OutsideContext(Game_View* view)
{
    view->m_requiresContext = false;
    view->m_registerWithContext = false;
}
} // namespace

// void Show()
// {
//     var request = StartupLevelAnnouncer.s_last;
//     if (request?.map == null) { Debug.LogWarning(...); return; }            (and so for a missing part)
//     var counter = new LevelCounter(); counter.SetSilently(level);
//     paletteProvider.levelCounter = counter; paletteProvider.ChoosePalette(level);
//     tileViewFactory.paletteProvider = paletteProvider;
//     var builder = new BoardBuilder { tileViewFactory = tileViewFactory, levelCounter = counter };
//     model = new PuzzleModel(); model.Setup(request.map);
//     var size = BoardLayout.GetBoardWorldSize(model.Map, tileViewFactory.hexTilePrefab.transform.localScale.y);
//     boardView = fitToCamera.Place(transform, size.x, size.y).GetComponent<BoardView>();
//     Camera.main.backgroundColor = paletteProvider.GetSecondColor();
//     runner.Run(builder.BuildBoard(boardView, model.Map));
//     Console.WriteLine($"-> board of level {level}: {boardView.tileViewCount} tile views, palette {index}, scale {s:F3}");
// }
void Game_BoardStartup_Show(Game_BoardStartup* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BoardStartup_Show_Uses();
    Game_LevelRequest* request = StaticFieldsOf<Game_StartupLevelAnnouncer_StaticFields>(uses.StartupLevelAnnouncer)->s_last;
    if (request == nullptr || request->map == nullptr)
        return Warn("no level was generated at start-up; the board stays empty");
    const std::pair<void*, const char*> parts[] = {{receiver->fitToCamera, "fitToCamera"},
                                                   {receiver->tileViewFactory, "tileViewFactory"},
                                                   {receiver->paletteProvider, "paletteProvider"},
                                                   {receiver->runner, "runner"}};
    for (const auto& [part, name] : parts)
        if (!Alive(part))
            return Warn(std::string("its ") + name + " is not set; the board stays empty");
    Game_TileViewFactory* factory = receiver->tileViewFactory;
    if (!Alive(factory->hexTilePrefab))
        return Warn("the tile view factory has no hex tile prefab; the board stays empty");

    auto* counter = NewObject<Game_LevelCounter>(uses.LevelCounter);
    Game_LevelCounter_ctor(counter, nullptr);
    Game_LevelCounter_SetSilently(counter, receiver->level, nullptr);
    Game_PaletteProvider* palette = receiver->paletteProvider;
    palette->levelCounter_k__BackingField = counter;
    Game_PaletteProvider_ChoosePalette(palette, receiver->level, nullptr);
    factory->paletteProvider_k__BackingField = palette;
    auto* builder = NewObject<Game_BoardBuilder>(uses.BoardBuilder);
    Game_BoardBuilder_ctor(builder, nullptr);
    builder->tileViewFactory_k__BackingField = factory;
    builder->levelCounter_k__BackingField = counter;
    auto* model = NewObject<Game_PuzzleModel>(uses.PuzzleModel);
    Game_PuzzleModel_ctor(model, nullptr);
    Game_PuzzleModel_Setup(model, request->map, nullptr);
    receiver->model = model;
    Game_HexMap* map = Game_PuzzleModel_get_Map(model, nullptr);

    VelmoEngine_Transform* prefabTransform = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(factory->hexTilePrefab), nullptr);
    const float tileScaleY = VelmoEngine_Transform_get_localScale(prefabTransform, nullptr).y;
    const VelmoEngine_Vector2 size = Game_BoardLayout_GetBoardWorldSize(map, tileScaleY, nullptr);
    VelmoEngine_Transform* holder = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(receiver), nullptr);
    VelmoEngine_GameObject* placed = Game_FitToCamera_Place(receiver->fitToCamera, holder, size.x, size.y, nullptr);
    auto* type = reinterpret_cast<System_Type*>(GetReflectionTypeObject(uses.BoardViewType));
    auto* board = reinterpret_cast<Game_BoardView*>(VelmoEngine_GameObject_GetComponent(placed, type, nullptr));
    if (!Alive(board))
        return Warn("the board prefab has no board view; the board stays empty");
    OutsideContext(AsBase<Game_View>(board));
    receiver->boardView = board;

    Game_StepSequence* steps = Game_BoardBuilder_BuildBoard(builder, board, map, nullptr);
    game::ForEachTile(map, [&](int32_t, int32_t, Game_Tile* tile) {
        if (Game_TileView* view = Game_BoardView_Find(board, tile->m_Id, nullptr))
            OutsideContext(AsBase<Game_View>(view));
    });
    // The palette's second colour is the ground the tiles stand on.
    if (VelmoEngine_Camera* camera = VelmoEngine_Camera_get_main(nullptr); Alive(camera))
        VelmoEngine_Camera_set_backgroundColor(camera, Game_PaletteProvider_GetSecondColor(palette, nullptr), nullptr);
    Game_SequenceRunner_Run(receiver->runner, steps, nullptr);

    const float scale = VelmoEngine_Transform_get_localScale(VelmoEngine_GameObject_get_transform(placed, nullptr), nullptr).x;
    char line[160];
    std::snprintf(line, sizeof line, "-> board of level %d: %d tile views, palette %d, scale %.3f", receiver->level,
                  Game_BoardView_get_tileViewCount(board, nullptr), palette->paletteIndex, double(scale));
    System_Console_WriteLine_String(NewStringFromUtf8(line), nullptr);
}
