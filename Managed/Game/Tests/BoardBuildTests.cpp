// A level's board on real game objects: every tile of the levels the game makes pictured with its arms where its
// turned connections point; the tile view factory's views from a prefab (placed, pictured and turned),
// a prefab lacking a reference reported and skipped, the board builder's steps played by the sequence runner, the
// board mediator's build, turns and overlay, and the holder's swap of boards through masks and its zoom; the square
// tile prefab's views on their cells, turned as the square rules turn their tiles.
#include "Managed/Game/Tests/GeneratorFixture.h"
#include "Managed/Game/Tests/TileViewFixture.h"

#include "Tools/ContentBuilder/ObjectText.h"

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace
{
using game_tests::C;
using game_tests::kStepAngle;
using game_tests::Signed;
using game_tests::TileParts;

// Builds boards of tile views on real game objects and checks where the views stand, how they are
// turned and coloured, and that their animations end. The fixture wires the prefab, patterns,
// palette, factory, builder, board and runner together by hand. BuildBoard makes the views at once
// and returns a step sequence, which the runner plays as frames pass, and a shared probe counts
// completions. A tile's connections are matched to a stored pattern, and the match turns the
// sprite holder while the tile's rotation turns the rotor; a tile that matches no pattern gets no
// view. The last two tests take their patterns and prefab measures from the content files.
const game_tests::Coords kUp = {{0, 1}};

// The order in SetUp matters: the factory and the builder both take the palette provider or its
// counter, so it is made before them. The fields are raw pointers to objects made anew for each
// test.
class BoardBuildTest : public game_tests::TileViewSceneTest
{
protected:
    void SetUp() override
    {
        TileViewSceneTest::SetUp();
        prefab = NewTile("Hex Tile");
        auto* patterns = GameTests_Patterns_NewList(nullptr);
        // The only pattern is a single arm pointing up, so just the tiles with one connection can
        // match, whatever its direction.
        GameTests_Patterns_Add(patterns, corvan::vm::NewStringFromUtf8("100000"), nullptr);
        auto* set = reinterpret_cast<Game_ConnectionsContainer*>(corvan::vm::AllocateManagedObject(game_tests::ClassOf("Game", "Game", "ConnectionsContainer")));
        set->patterns = patterns;
        palette = Palette(VelmoEngine_Color{0.25f, 0.5f, 0.75f, 1.0f}, VelmoEngine_Color{0.9f, 0.1f, 0.1f, 1.0f});
        factory = AddScript<Game_TileViewFactory>(*Node("factory"), "TileViewFactory");
        factory->hexTilePrefab = prefab.view;
        factory->patternSet = set;
        factory->paletteProvider_k__BackingField = palette;
        builder = game_tests::Make<Game_BoardBuilder>(game_tests::ClassOf("Game", "Game", "BoardBuilder"));
        builder->tileViewFactory_k__BackingField = factory;
        // The builder shares the provider's level counter, so both see the same level.
        builder->levelCounter_k__BackingField = palette->levelCounter_k__BackingField;
        GameObject* boardNode = Node("board");
        GameObject* tiles = Child("tiles", boardNode);
        board = AddScript<Game_BoardView>(*boardNode, "BoardView");
        // Both context flags are cleared before the first frame, so the view neither looks for a
        // context nor registers with one.
        board->m_requiresContext = false;
        board->m_registerWithContext = false;
        board->tileParent = TransformOf(*tiles);
        tileParent = tiles;
        runner = AddScript<Game_SequenceRunner>(*Node("runner"), "SequenceRunner");
        // The runner calls the probe when a sequence ends; FramesUntilFinished watches that count.
        runner->finished = GameTests_TweenProbe_Make(0, nullptr);
    }
    // A provider with one palette (main, …, third) and its own counter at level 5 (no pulse).
    Game_PaletteProvider* Palette(VelmoEngine_Color main, VelmoEngine_Color third)
    {
        auto* config = reinterpret_cast<Game_ColorConfigContainer*>(corvan::vm::AllocateManagedObject(game_tests::ClassOf("Game", "Game", "ColorConfigContainer")));
        auto* colours = game_tests::Make<Game_ColorConfig>(game_tests::ClassOf("Game", "Game", "ColorConfig"));
        colours->mainColor = main;
        colours->thirdColor = third;
        auto* list = GameTests_PaletteLists_NewList(nullptr);
        // The list is cast to the object instantiation because its Add is called through the body
        // shared by reference types.
        System_Collections_Generic_List_1_Object_Add(reinterpret_cast<System_Collections_Generic_List_1_Object*>(list), &colours->object, nullptr);
        config->palettes = list;
        // The same colours serve as the list's only palette and as the fixed one, so the expected
        // colours don't depend on which is picked.
        config->fixedPalette = colours;
        auto* provider = AddScript<Game_PaletteProvider>(*Node("palette"), "PaletteProvider");
        provider->colorConfig = config;
        auto* counter = game_tests::Make<Game_LevelCounter>(game_tests::ClassOf("Game", "Game", "LevelCounter"));
        Game_LevelCounter_SetSilently(counter, 5, nullptr);
        provider->levelCounter_k__BackingField = counter;
        return provider;
    }
    // The id is one above the map's highest, so tiles are numbered in the order they are put, the
    // first being 0.
    static Game_Tile* Put(Game_HexMap* map, int32_t x, int32_t y, int32_t rotation, const game_tests::Coords& connections)
    {
        Game_Tile* tile = game_tests::Tile(map->m_DirectionType, Game_HexMap_GetMaxTileId(map, nullptr) + 1, C(x, y), rotation, connections);
        Game_HexMap_AddTile(map, tile, nullptr);
        return tile;
    }
    // The copies of the prefab have no context in these scenes either: they stop looking for one before they start.
    void WithoutContext(Game_HexMap* map)
    {
        // The bound is inclusive, because it is the highest id and not a count. Find gives null
        // for a tile without a view, and that id is skipped. Call this after the board is built
        // and before the next frame, when the copies would start.
        for (int32_t id = 0; id <= Game_HexMap_GetMaxTileId(map, nullptr); ++id)
            if (Game_TileView* view = Game_BoardView_Find(board, id, nullptr))
                view->m_requiresContext = false;
    }
    // Returns the number of the frame in which the probe first shows a completion, counted from 1,
    // or 0 if the limit passes without one. The count is not reset here, so a second wait in one
    // test must clear it first or it ends on the old completion.
    int32_t FramesUntilFinished(int32_t limit, float step)
    {
        for (int32_t frame = 1; frame <= limit; ++frame)
        {
            Frame(step);
            if (probe->s_Completions > 0)
                return frame;
        }
        return 0;
    }
    int32_t ErrorsWith(const char* text) const
    {
        int32_t count = 0;
        // The condition adds 1 for a matching error or exception line and 0 otherwise; plain log
        // lines and warnings don't count.
        for (const auto& [level, line] : game_tests::Recorded().logLines)
            count += (level == VelmoEngine_LogType_Error || level == VelmoEngine_LogType_Exception) && line.find(text) != std::string::npos;
        return count;
    }
    TileParts prefab;
    Game_PaletteProvider* palette = nullptr;
    Game_TileViewFactory* factory = nullptr;
    Game_BoardBuilder* builder = nullptr;
    Game_BoardView* board = nullptr;
    GameObject* tileParent = nullptr;
    Game_SequenceRunner* runner = nullptr;
};

// Two of the three tiles match the stored pattern and get a view. The third has two arms and stays
// a hole without stopping the build.
TEST_F(BoardBuildTest, EveryMatchedTileGetsAPlacedColouredTurnedViewAndTheStepsFinish)
{
    Game_HexMap* map = Hex(3, 2);
    Game_Tile* a = Put(map, 0, 0, 2, kUp);
    Game_Tile* b = Put(map, 2, 1, 0, {{1, 1}});           // UpRight: the pattern after one turn back
    Game_Tile* unmatched = Put(map, 1, 0, 0, {{0, 1}, {0, -1}}); // no pattern: a hole
    Game_StepSequence* steps = Game_BoardBuilder_BuildBoard(builder, board, map, nullptr);
    WithoutContext(map);
    EXPECT_EQ(Game_BoardView_get_tileViewCount(board, nullptr), 2);
    EXPECT_EQ(Game_BoardView_Find(board, unmatched->m_Id, nullptr), nullptr);
    for (Game_Tile* tile : {a, b})
    {
        Game_TileView* view = Game_BoardView_Find(board, tile->m_Id, nullptr);
        ASSERT_NE(view, nullptr);
        // The prefab's own view must not end up on the board, only copies of it.
        EXPECT_NE(view, prefab.view);
        VelmoEngine_Transform* placed = VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(view), nullptr);
        EXPECT_EQ(VelmoEngine_Transform_get_parent(placed, nullptr), board->tileParent);
        const VelmoEngine_Vector3 at = VelmoEngine_Transform_get_localPosition(placed, nullptr);
        // The expected place comes from the layout function itself, so this checks that the view
        // was put there, not the formula.
        const VelmoEngine_Vector3 want = Game_BoardLayout_HexTilePosition(tile, map, 1.0f, nullptr);
        EXPECT_NEAR(at.x, want.x, 1e-5f);
        EXPECT_NEAR(at.y, want.y, 1e-5f);
        ExpectColor(ColorOf(view->mainRenderer), VelmoEngine_Color{0.25f, 0.5f, 0.75f, 1.0f}, "main colour");
        // The rotor shows only the tile's rotation: two steps for a and none for b. The turn that
        // fits the pattern to the connections belongs to the sprite holder and is checked apart.
        EXPECT_NEAR(RotorAngle(view), Signed(float(tile->m_Rotation) * kStepAngle), 1e-3f);
        // The copy's own parts, not the prefab's.
        EXPECT_NE(view->rotor, prefab.view->rotor);
    }
    // b's UpRight is the stored Up pattern turned once clockwise: its sprite is turned 6 − 5 = 1 step.
    EXPECT_NEAR(HolderAngle(Game_BoardView_Find(board, b->m_Id, nullptr)->spriteHolder), Signed(kStepAngle), 1e-3f);
    // The place, colour and angle checked above are already right before any step is played. The
    // run only has to come to an end, here within ten frames of 0.1 s.
    Game_SequenceRunner_Run(runner, steps, nullptr);
    EXPECT_GT(FramesUntilFinished(10, 0.1f), 0);
}

TEST_F(BoardBuildTest, TheBuilderAnswersItsHighlightAndReadinessQuestions)
{
    struct Case
    {
        int32_t level, column;
        bool pulses;
    };
    // Level 0 pulses in columns 2 and 4 only among those tried. Levels 1 and 2 pulse outside that
    // pair too, in columns 0 and 7, while levels -1, 3 and 100 don't pulse even in column 2 or 4.
    const Case cases[] = {{0, 2, true}, {0, 4, true}, {0, 3, false}, {0, 0, false}, {1, 0, true},
                          {2, 7, true}, {3, 2, false}, {-1, 2, false}, {100, 4, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Game_BoardBuilder_ShouldHighlight(builder, c.level, c.column, nullptr), c.pulses) << c.level << "/" << c.column;
    // Runs from -1 to 5, so the columns on both sides of 2 and 4 are covered as well as a negative
    // one.
    for (int32_t column = -1; column <= 5; ++column)
        EXPECT_EQ(Game_BoardBuilder_IsHighlightColumn(builder, column, nullptr), column == 2 || column == 4) << column;
    EXPECT_TRUE(Game_BoardBuilder_CanBuildBoard(builder, nullptr));
    EXPECT_TRUE(Game_BoardBuilder_CanBuildRotation(builder, nullptr));
}

TEST_F(BoardBuildTest, APrefabLackingAReferenceIsReportedAndSkippedAndTheRestStillRuns)
{
    // Cleared on the prefab, so each copy made from it lacks the rotor too.
    prefab.view->rotor = nullptr;
    Game_HexMap* map = Hex(2, 1);
    Put(map, 0, 0, 0, kUp);
    Put(map, 1, 0, 0, kUp);
    Game_StepSequence* steps = Game_BoardBuilder_BuildBoard(builder, board, map, nullptr);
    EXPECT_EQ(Game_BoardView_get_tileViewCount(board, nullptr), 0);
    // One error per tile: both copies are refused separately, and the first failure doesn't end
    // the build.
    EXPECT_EQ(ErrorsWith("has no rotor"), 2);
    Frame(0.1f); // the refused copies are gone with the frame's destruction
    EXPECT_EQ(VelmoEngine_Transform_get_childCount(board->tileParent, nullptr), 0);
    // The sequence of a board without views must still report its end, or whatever waits for the
    // build would hang.
    Game_SequenceRunner_Run(runner, steps, nullptr);
    EXPECT_GT(FramesUntilFinished(5, 0.1f), 0);
    // A turn of a tile without a view plays as nothing.
    Game_SequenceRunner_Run(runner, Game_BoardBuilder_BuildRotation(builder, board, Game_HexMap_GetTile_XY(map, 0, 0, nullptr), false, nullptr), nullptr);
    // Clears the completion left by the build, which would otherwise satisfy the next wait in its
    // first frame. The reset stands after Run, so only a completion reported in a later frame
    // counts.
    probe->s_Completions = 0;
    EXPECT_GT(FramesUntilFinished(5, 0.1f), 0);
}

// The mediator is given its parts by hand and then driven only by signals: the turn signal moves a
// view, the overlay signal sets the masks, the commit signal recolours, and after OnRemove a turn
// has no effect.
TEST_F(BoardBuildTest, TheBoardMediatorBuildsTheBoardPlaysTurnsAndAppliesTheOverlay)
{
    Game_HexMap* map = Hex(2, 2);
    Game_Tile* tile = Put(map, 0, 1, 0, kUp);
    Put(map, 1, 1, 0, kUp);
    auto* model = game_tests::Make<Game_PuzzleModel>(game_tests::ClassOf("Game", "Game", "PuzzleModel"));
    // The model needs its map before OnRegister, which builds the board from it and starts the
    // runner.
    Game_PuzzleModel_Setup(model, map, nullptr);
    // An instance of the fixture's tile signal class, handled through the shared object form and
    // cast to the tile form for the mediator's field.
    auto* turned = game_tests::Make<Game_Signal1_1_Object>(game_tests::FixtureClassIn("GameTests.Signals", "TileSignal"));
    auto* overlay = New<Game_Signal>("Game", "Signal");
    auto* commit = New<Game_Signal>("Game", "Signal");
    auto* mediator = AddScript<Game_BoardMediator>(*Node("mediator"), "BoardMediator");
    mediator->m_view = board;
    mediator->tileRotatedSignal_k__BackingField = reinterpret_cast<Game_Signal1_1_Game_Tile*>(turned);
    mediator->puzzleModel_k__BackingField = model;
    mediator->animationRunner_k__BackingField = runner;
    mediator->boardBuilder_k__BackingField = builder;
    mediator->overlaySignal_k__BackingField = reinterpret_cast<Game_LevelWonSignal*>(overlay);
    mediator->commitSignal_k__BackingField = reinterpret_cast<Game_LevelWonSignal*>(commit);
    mediator->paletteProvider_k__BackingField = palette;
    Game_BoardMediator_OnRegister(mediator, nullptr);
    WithoutContext(map);
    EXPECT_EQ(Game_BoardView_get_tileViewCount(board, nullptr), 2);
    EXPECT_GT(FramesUntilFinished(5, 0.1f), 0);

    // The model turns first and the signal follows, because the view is turned to the rotation the
    // tile then has: from 0 to 1, one step on the rotor.
    Game_Tile_Rotate(tile, nullptr);
    Game_Signal1_1_Object_Dispatch(turned, &tile->object, nullptr);
    Frames(2, 0.1f);
    Game_TileView* view = Game_BoardView_Find(board, tile->m_Id, nullptr);
    EXPECT_NEAR(RotorAngle(view), kStepAngle, 1e-3f);

    Game_Signal_Dispatch(overlay, nullptr);
    // The managed renderer keeps its native object in cachedPtr, so the test can read the mask
    // setting straight from the native side.
    SpriteRenderer* main = static_cast<SpriteRenderer*>(reinterpret_cast<Object*>(corvan::vm::AsBase<VelmoEngine_Object>(view->mainRenderer)->cachedPtr));
    SpriteRenderer* over = static_cast<SpriteRenderer*>(reinterpret_cast<Object*>(corvan::vm::AsBase<VelmoEngine_Object>(view->overlayRenderer)->cachedPtr));
    // While the overlay is on, the two renderers have different mask settings, 2 on the main one
    // and 1 on the overlay. The commit sets the main one back to 0, disables the overlay and gives
    // the main one the palette's third colour.
    EXPECT_EQ(main->GetMaskInteraction(), 2);
    EXPECT_EQ(over->GetMaskInteraction(), 1);
    EXPECT_TRUE(over->GetEnabled());
    Game_Signal_Dispatch(commit, nullptr);
    EXPECT_EQ(main->GetMaskInteraction(), 0);
    EXPECT_FALSE(over->GetEnabled());
    ExpectColor(ColorOf(view->mainRenderer), VelmoEngine_Color{0.9f, 0.1f, 0.1f, 1.0f}, "main after the commit");

    // The tile goes on to rotation 2 in the model, but the rotor stays at one step because the
    // mediator no longer hears the signal.
    Game_BoardMediator_OnRemove(mediator, nullptr);
    Game_Tile_Rotate(tile, nullptr);
    Game_Signal1_1_Object_Dispatch(turned, &tile->object, nullptr);
    Frames(2, 0.1f);
    EXPECT_NEAR(RotorAngle(view), kStepAngle, 1e-3f);
}

// Follows one change of boards through the holder: set the current board, swap, mask the previous,
// set the next, destroy the previous and unmask the current. The calls at the end of the
// transition may come twice, and the repeat must not touch the new board.
TEST_F(BoardBuildTest, TheHolderMasksTheStartBoardFirstDestroysNothingTwiceAndZoomsWithOutBack)
{
    GameObject* holderNode = Node("holder");
    auto* holder = AddScript<Game_BoardHolderView>(*holderNode, "BoardHolderView");
    holder->m_requiresContext = false;
    holder->zoomScale = 1.5f;
    // The test never assigns this field; the holder takes its own transform when it is added.
    EXPECT_EQ(holder->holderTransform, TransformOf(*holderNode));
    Game_HexMap* map = Hex(1, 1);
    Put(map, 0, 0, 0, kUp);
    // The returned steps are dropped, since only the views are needed here.
    Game_BoardBuilder_BuildBoard(builder, board, map, nullptr);
    WithoutContext(map);
    Game_BoardHolderView_set_currentBoard(holder, board, nullptr);
    // The first new board: nothing to destroy; the start board becomes the previous one, shown outside the mask.
    Game_BoardHolderView_SwapBoards(holder, nullptr);
    Game_BoardHolderView_MaskPrevious(holder, nullptr);
    EXPECT_EQ(holder->previous, board);
    Game_TileView* view = Game_BoardView_Find(board, 0, nullptr);
    ASSERT_NE(view, nullptr);
    auto* main = static_cast<SpriteRenderer*>(reinterpret_cast<Object*>(corvan::vm::AsBase<VelmoEngine_Object>(view->mainRenderer)->cachedPtr));
    EXPECT_EQ(main->GetMaskInteraction(), 2);
    // The transition ends twice: the second call finds the previous board gone and destroys nothing more.
    GameObject* other = Node("next board");
    auto* next = AddScript<Game_BoardView>(*other, "BoardView");
    next->m_requiresContext = false;
    // From here the new board is the current one, while the start board is still held as the
    // previous one and is what DestroyPrevious removes.
    Game_BoardHolderView_set_currentBoard(holder, next, nullptr);
    Game_BoardHolderView_DestroyPrevious(holder, nullptr);
    // Lets the destruction take effect before the second call, so that call meets a board that is
    // really gone.
    Frame(0.01f);
    EXPECT_EQ(ErrorsWith(""), 0);
    Game_BoardHolderView_DestroyPrevious(holder, nullptr);
    Game_BoardHolderView_UnmaskCurrent(holder, nullptr);
    Game_BoardHolderView_UnmaskCurrent(holder, nullptr);
    Frame(0.01f);
    // A nonzero cachedPtr shows that the native object of the current board is still there after
    // both rounds.
    EXPECT_TRUE(corvan::vm::AsBase<VelmoEngine_Object>(next)->cachedPtr != 0);

    Game_BoardHolderView_ZoomIn(holder, nullptr);
    Frame(0.125f);
    // The zoom goes from scale 1 to 1.5 in 0.25 s. At 0.125 s half the time is gone, so the scale
    // is 1 plus the 0.5 difference times the eased value at 0.5.
    const float half = 1.0f + 0.5f * Game_Easing_Back_Out(0.5f, nullptr);
    EXPECT_NEAR(VelmoEngine_Transform_get_localScale(holder->holderTransform, nullptr).x, half, 1e-4f);
    Frame(0.125f);
    // The second 0.125 s completes the zoom, which must land on 1.5 exactly despite the overshoot;
    // z is read here and x above, so both axes are covered.
    EXPECT_NEAR(VelmoEngine_Transform_get_localScale(holder->holderTransform, nullptr).z, 1.5f, 1e-5f);
    Game_BoardHolderView_ZoomOut(holder, nullptr);
    Frames(2, 0.1f);
    EXPECT_NEAR(VelmoEngine_Transform_get_localScale(holder->holderTransform, nullptr).x, 1.0f, 1e-5f);
}
} // namespace

// Compares two independent answers for each tile: the arms the picture shows, worked out from the
// stored pattern and the holder's angle on screen, and the arms the model gives for the turned
// connections. They agree only if the pattern match, the sprite turn and the rotor turn all use
// the same direction and step.
TEST_F(BoardBuildTest, EveryTileOfLevels0To999ShowsItsArmsWhereItsTurnedConnectionsPoint)
{
    // The committed patterns (Content/Board/Connections.asset), in their order.
    std::ifstream in(std::string(velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/Board/Connections.asset", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    auto* patterns = GameTests_Patterns_NewList(nullptr);
    // Captures the six digits between the quotes; a pattern of another length is not picked up and
    // shows in the count.
    const std::regex line("pattern = \"([01]{6})\"");
    int32_t count = 0;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), line); it != std::sregex_iterator(); ++it, ++count)
        GameTests_Patterns_Add(patterns, corvan::vm::NewStringFromUtf8((*it)[1].str().c_str()), nullptr);
    // A file that can't be read gives 0 patterns and stops the test here. The count must be
    // changed along with the content file.
    ASSERT_EQ(count, 13);
    // A view as the tile prefab holds one: the sprite holder under the rotor, so the picture turns by both.
    VelmoEngine_Transform_SetParent(prefab.view->spriteHolder, prefab.view->rotor, nullptr);
    Game_LevelGenerator* generator = Game_OfflineLevels_NewGenerator(game_tests::Parameters(game_tests::GenerationSetup()), nullptr);
    int32_t tiles = 0;
    for (int32_t level = 0; level < 1000; ++level)
    {
        const game_host::GeneratedLevel generated = game_host::GenerateLevel(generator, level);
        ASSERT_NE(generated.map, nullptr) << level;
        game_host::ForEachTile(generated.map, [&](Game_Tile* tile) {
            // The match carries the stored pattern first and the number of steps its sprite must
            // turn second.
            Game_Pair_2_Game_ConnectionPattern_Int32* match = Game_BoardLayout_MatchPattern(patterns, tile->m_Connections, nullptr);
            ASSERT_NE(match, nullptr) << "level " << level << " tile " << tile->m_Id;
            const std::string stored = corvan::vm::StringToUtf8(match->m_First->pattern);
            // One view serves all tiles in turn: Setup sets the sprite turn and SetRotation the
            // rotor, so nothing of the previous tile's angles may remain.
            Game_TileView_Setup(prefab.view, tile->m_Id, nullptr, match->m_Second, false, VelmoEngine_Color{1, 1, 1, 1}, nullptr);
            Game_TileView_SetRotation(prefab.view, tile->m_Rotation, true, nullptr);
            // The picture's turn on screen in clockwise steps, from the holder's world angle.
            VelmoEngine_Quaternion q = VelmoEngine_Transform_get_rotation(prefab.view->spriteHolder, nullptr);
            const float degrees = VelmoEngine_Quaternion_get_EulerDegrees(&q, nullptr).z;
            // The angle is rounded to whole steps and brought into 0 to 5. The second modulo is
            // needed because % keeps the sign: -1 becomes -1, then 5, then 5.
            const int32_t steps = ((int32_t(std::lround(degrees / kStepAngle)) % 6) + 6) % 6;
            std::string shown(6, '0');
            // An arm at position k moves to k plus the steps, wrapping at 6: the arm at 5 turned
            // by 2 steps is shown at 1.
            for (int32_t k = 0; k < 6; ++k)
                if (stored[size_t(k)] == '1')
                    shown[size_t((k + steps) % 6)] = '1';
            const std::string pointed = corvan::vm::StringToUtf8(Game_PatternText_BuildHexPatternText(Game_Tile_GetRotatedConnections(tile, nullptr), nullptr));
            EXPECT_EQ(shown, pointed) << "level " << level << " tile " << tile->m_Id << " pattern " << stored << " steps " << match->m_Second
                                      << " rotation " << tile->m_Rotation;
            ++tiles;
        });
    }
    // Guards against passing on empty maps: a thousand levels must give more than ten tiles each
    // on average.
    EXPECT_GT(tiles, 10000);
}

namespace
{
// Finds the first block of a kind; a null class name or id matches any block. The result points
// into the text's own blocks, so the text must outlive it and stay unchanged. Null means no block
// fits.
const TextBlock* BlockOf(const ObjectText& text, TextBlock::Kind kind, const char* className, const char* id)
{
    for (const TextBlock& block : text.blocks)
        if (block.kind == kind && (className == nullptr || block.className == className) && (id == nullptr || block.id == id))
            return &block;
    return nullptr;
}
} // namespace

// The committed square tile prefab (Content/Prefabs/SquareTile.prefab): its views stand on their cells with the rotor
// and the box at the cell centre, the box covers the whole cell, and a turn of the model is the same turn on screen,
// so an arm pointing up on the picture points where the tile's turned connection points.
TEST_F(BoardBuildTest, SquareTileViewsStandOnTheirCellsAndTurnAsTheirTilesTurn)
{
    std::ifstream in(std::string(velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/Prefabs/SquareTile.prefab", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ObjectText source;
    std::string error;
    ASSERT_TRUE(ParseObjectText(text.str(), "SquareTile.prefab", source, error)) << error;
    const TextBlock* view = BlockOf(source, TextBlock::kScript, "Game.TileView", "view");
    const TextBlock* rotor = BlockOf(source, TextBlock::kObject, nullptr, "rotor");
    const TextBlock* box = BlockOf(source, TextBlock::kComponent, "BoxCollider2D", nullptr);
    ASSERT_TRUE(view != nullptr && rotor != nullptr && box != nullptr);
    // The step angle comes from the content file, so a wrong value there shows as a wrong
    // direction in the final comparison.
    const float stepAngle = float(FieldValue(view, "stepAngle")->number);
    const std::vector<double> pivot = FieldValue(rotor, "position")->numbers;
    const std::vector<double> offset = FieldValue(box, "offset")->numbers, size = FieldValue(box, "size")->numbers;
    // Checked before the fields are indexed below.
    ASSERT_TRUE(pivot.size() == 3 && offset.size() == 2 && size.size() == 2);
    // The cell is the unit square from the view's place: its centre holds the rotor and the box, which covers it.
    EXPECT_EQ(pivot[0], 0.5);
    EXPECT_EQ(pivot[1], 0.5);
    EXPECT_EQ(offset, (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(size, (std::vector<double>{1.0, 1.0}));

    // The prefab file itself is not loaded into the scene. A test tile is given the file's step
    // angle and rotor position, and the factory copies that tile.
    TileParts square = NewTile("Square Tile");
    square.view->stepAngle = stepAngle;
    VelmoEngine_Transform_set_localPosition(square.view->rotor, VelmoEngine_Vector3{float(pivot[0]), float(pivot[1]), 0.0f}, nullptr);
    // With the holder under the rotor, its world angle includes both the sprite's turn and the
    // tile's turn.
    VelmoEngine_Transform_SetParent(square.view->spriteHolder, square.view->rotor, nullptr);
    factory->squareTilePrefab = square.view;
    Game_HexMap* map = Square(3, 2);
    std::vector<Game_Tile*> tiles;
    // One tile for each quarter turn: rotations 0 to 2 fill the first row of the 3 by 2 map, and
    // rotation 3 goes to (0, 1).
    for (int32_t rotation = 0; rotation < 4; ++rotation)
        tiles.push_back(Put(map, rotation % 3, rotation / 3, rotation, kUp));
    Game_BoardBuilder_BuildBoard(builder, board, map, nullptr);
    WithoutContext(map);
    EXPECT_EQ(Game_BoardView_get_tileViewCount(board, nullptr), 4);
    for (Game_Tile* tile : tiles)
    {
        Game_TileView* made = Game_BoardView_Find(board, tile->m_Id, nullptr);
        ASSERT_NE(made, nullptr) << tile->m_Id;
        VelmoEngine_Transform* placed = VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(made), nullptr);
        const VelmoEngine_Vector3 at = VelmoEngine_Transform_get_localPosition(placed, nullptr);
        const VelmoEngine_Vector3 want = Game_BoardLayout_SquareTilePosition(tile, map, nullptr);
        EXPECT_NEAR(at.x, want.x, 1e-5f);
        EXPECT_NEAR(at.y, want.y, 1e-5f);
        // The picture's up, turned as the holder stands in the world, against the tile's turned connection.
        VelmoEngine_Quaternion q = VelmoEngine_Transform_get_rotation(made->spriteHolder, nullptr);
        const float radians = VelmoEngine_Quaternion_get_EulerDegrees(&q, nullptr).z * 3.14159265f / 180.0f;
        // Up is (0, 1), and turned by an angle it becomes (-sin, cos): at -90 degrees that is (1,
        // 0), to the right. Rounding removes the float error, so the result compares exactly with
        // the tile's whole-number connection.
        const int32_t shownX = int32_t(std::lround(-std::sin(radians))), shownY = int32_t(std::lround(std::cos(radians)));
        const game_tests::Coords pointed = game_tests::Items(Game_Tile_GetRotatedConnections(tile, nullptr));
        // Must hold before the first item is read below.
        ASSERT_EQ(pointed.size(), 1u);
        EXPECT_EQ(shownX, pointed[0].first) << "rotation " << tile->m_Rotation;
        EXPECT_EQ(shownY, pointed[0].second) << "rotation " << tile->m_Rotation;
    }
}
