// The level editor on real game objects under its own context: the start builds the panel's board (keys in column
// order at the layout's places), a rebuild destroys the earlier tiles, toggles and turns change only the tiles, a
// save keeps only the tiles with connections, a load applies only the records that fit, the panel refuses what it
// cannot do with its error lines, the editor's own map-ready signal reaches its own set-up, and a saved board is a
// solved map, through the level file and back.
#include "Managed/Game/Flow/ContextRows.h"
#include "Managed/GameTests/FixtureLog.h"
#include "Managed/Game/Tests/StartupSceneFixture.h"

#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Sprites/SpriteRenderer.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

namespace game_scene_tests
{
namespace
{
using Coords = std::vector<std::pair<int32_t, int32_t>>;
using Tiles = System_Collections_Generic_Dictionary_2_Int32_Object;

// The index in this table is the toggle index used throughout the tests, and a clockwise turn
// moves index k to k + 1, wrapping at the end. Opposite directions lie half the table apart: Up is
// 0 and Down is 3. Reordering the entries would change what every toggle number below means.
constexpr Game_GridCoord kHexDirections[] = {{0, 1}, {1, 1}, {1, -1}, {0, -1}, {-1, -1}, {-1, 1}};
// Only (0, 1) and (0, -1) also occur in the hex table, at indices 0 and 3 there but 0 and 2 here.
// That overlap decides which connections outlive a switch from hex to square.
constexpr Game_GridCoord kSquareDirections[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

// Builds the managed list in the order given; that order is kept when Items reads it back, so
// comparisons of connections depend on it.
System_Collections_Generic_List_1_Game_GridCoord* List(const Coords& items)
{
    auto* list = GameTests_Make_Coords(nullptr);
    for (const auto& [x, y] : items)
        System_Collections_Generic_List_1_Game_GridCoord_Add(list, Game_GridCoord{x, y}, nullptr);
    return list;
}

// A null list reads as empty: the null test stands before the count call in the loop condition, so
// the count is never asked of a null list.
Coords Items(System_Collections_Generic_List_1_Game_GridCoord* list)
{
    Coords items;
    for (int32_t i = 0; list != nullptr && i < System_Collections_Generic_List_1_Game_GridCoord_get_Count(list, nullptr); ++i)
    {
        const Game_GridCoord c = System_Collections_Generic_List_1_Game_GridCoord_get_Item(list, i, nullptr);
        items.emplace_back(c.x, c.y);
    }
    return items;
}

// Each test calls StartEditor first, because the helpers read the panel, board and context that it
// fills in. Tests then act on the panel, on a tile or on a signal, and check the result through
// the toggles or the records of a saved level.
class LevelEditorTest : public StartupSceneTest
{
protected:
    // An editor tile prefab as the content's carries it: an inactive root with the view, a picture child with its
    // sprite renderer and one toggle child per direction of the grid kind, clockwise from Up.
    Game_EditorTileView* TilePrefab(bool hex)
    {
        GameObject* root = Node(hex ? "Hex Editor Tile" : "Square Editor Tile");
        auto* view = Managed<Game_EditorTileView>(Attach(*root, "EditorTileView", "Game"));
        view->isHex = hex;
        // One step is a full turn divided by the number of directions: 360 / 6 = 60 for hex and
        // 360 / 4 = 90 for square. The sign is negative because the toggles run clockwise.
        view->stepAngle = hex ? -60 : -90;
        GameObject* picture = Node("Picture", root);
        SpriteRenderer* renderer = Make<SpriteRenderer>();
        picture->AddComponentInternal(renderer);
        view->spriteRenderer = reinterpret_cast<VelmoEngine_SpriteRenderer*>(ScriptingWrapperForObject(renderer));
        const int count = hex ? 6 : 4;
        ManagedArrayHeader* toggles = EmbedApiArrayNew(GameClass("EditorConnectionToggle"), count);
        for (int k = 0; k < count; ++k)
        {
            GameObject* child = Node(("Toggle " + std::to_string(k)).c_str(), root);
            auto* toggle = Managed<Game_EditorConnectionToggle>(Attach(*child, "EditorConnectionToggle", "Game"));
            // This coordinate is what the toggle contributes to a tile's connection list, so the
            // toggle at array index k must carry direction k for the index-based checks to hold.
            toggle->direction = hex ? kHexDirections[k] : kSquareDirections[k];
            // The owner is the prefab's own view here. When the prefab is copied the reference has
            // to follow to the copy, which the first test checks; otherwise a toggle on the board
            // would report to the prefab.
            toggle->owner = view;
            corvan::vm::StoreArrayReference(toggles, k, toggle);
        }
        view->connectionToggles = reinterpret_cast<decltype(view->connectionToggles)>(toggles);
        auto* patterns = GameTests_Patterns_NewList(nullptr);
        // One set serves both grid kinds: six characters for hex and four for square. Character k
        // stands for direction k, so "000001" is a hex tile connected only towards (-1, 1), and
        // "1100" is a square tile connected Up and towards (1, 0).
        for (const char* text : {"000001", "000011", "000111", "1000", "1100"})
            GameTests_Patterns_Add(patterns, corvan::vm::NewStringFromUtf8(text), nullptr);
        // Each call replaces the member, so after StartEditor it holds the set of the square
        // prefab, which is made last. Its patterns are the same as those of the hex prefab, so
        // either kind of tile can be given it.
        patternSet = reinterpret_cast<Game_ConnectionsContainer*>(corvan::vm::AllocateManagedObject(GameClass("ConnectionsContainer")));
        patternSet->patterns = patterns;
        view->patternSet = patternSet;
        return view;
    }

    // The editor scene: the context's root with the panel (the board's size and kind), the tile factory and a palette
    // on one object, the board's view on a child whose transform holds the tiles; woken and started.
    void StartEditor(Game_GridCoord size, bool hex)
    {
        GameObject* editor = Node("Editor");
        Attach(*editor, "EditorContextRoot", "Game");
        panel = Managed<Game_LevelEditorPanel>(Attach(*editor, "LevelEditorPanel", "Game"));
        // Size and kind must be on the panel before the editor is activated, since the board built
        // at the start takes them from here.
        panel->size = size;
        panel->isHex = hex;
        factory = Managed<Game_EditorTileFactory>(Attach(*editor, "EditorTileFactory", "Game"));
        // Both prefabs are always made, whatever kind the board starts with, because several tests
        // switch the grid kind after the start.
        factory->hexTilePrefab = TilePrefab(true);
        factory->squareTilePrefab = TilePrefab(false);
        auto* palette = Managed<Game_PaletteProvider>(Attach(*editor, "PaletteProvider", "Game"));
        palette->colorConfig = game_tests::FivePalettes(GameClass("ColorConfigContainer"), GameClass("ColorConfig"));
        GameObject* boardNode = Node("Board", editor);
        board = Managed<Game_BoardEditorView>(Attach(*boardNode, "BoardEditorView", "Game"));
        // The tiles become children of this node, so its child count is the number of tile objects
        // that exist, independent of what the board's dictionary says.
        board->tileParent = reinterpret_cast<VelmoEngine_Transform*>(ScriptingWrapperForObject(boardNode->GetTransformComponent()));
        boardTransform = static_cast<Transform*>(boardNode->GetTransformComponent());
        editor->Activate();
        // One frame is run so that the start signal has gone out and the board is built before a
        // test looks at it.
        Frame();
        // Everything that Instance returns comes from this context, so it can be used only after
        // this line has run.
        context = reinterpret_cast<Game_AppContext*>(Game_ContextStatics_get_firstContext(nullptr));
    }

    // Looks a class up in the editor context's injection map and returns the bound object as a
    // plain object; the caller casts it to the type it asked for. Tests use it to reach signals
    // and the model without going through the panel.
    CorvanObject* Instance(const char* className)
    {
        return Game_InjectionMap_GetInstance(game::flow::InjectionMapOf(context), game::framework::KeyOf(GameClass(className)->byval_arg), nullptr);
    }

    // Takes a snapshot of the board's tiles in the dictionary's enumeration order, which is the
    // order the saves and the random draws follow. The pointers belong to the present build: after
    // a rebuild the snapshot has to be taken again.
    std::vector<std::pair<int32_t, Game_EditorTileView*>> TilesByKey()
    {
        std::vector<std::pair<int32_t, Game_EditorTileView*>> tiles;
        auto* dictionary = reinterpret_cast<Tiles*>(board->m_tiles);
        auto cursor = System_Collections_Generic_Dictionary_2_Int32_Object_GetEnumerator(dictionary, nullptr);
        while (System_Collections_Generic_Dictionary_2_Enumerator_Int32_Object_MoveNext(&cursor, nullptr))
        {
            auto pair = System_Collections_Generic_Dictionary_2_Enumerator_Int32_Object_get_Current(&cursor, nullptr);
            tiles.emplace_back(pair.key, reinterpret_cast<Game_EditorTileView*>(pair.value));
        }
        return tiles;
    }

    // Returns null for a cell the board does not have, so the result may be passed on to Toggle
    // only for cells inside the grid.
    Game_EditorTileView* TileAt(int32_t x, int32_t y) { return Game_BoardEditorView_FindTileAt(board, Game_GridCoord{x, y}, nullptr); }

    // The index k is a direction index and must be below the tile's toggle count, 6 for hex and 4
    // for square. The tile must not be null.
    static Game_EditorConnectionToggle* Toggle(Game_EditorTileView* tile, int k)
    {
        return corvan::vm::LoadArrayElement<Game_EditorConnectionToggle*>(reinterpret_cast<ManagedArrayHeader*>(tile->connectionToggles), k);
    }
    // Indices come out ascending whatever order the toggles were switched on in, so an expected
    // value such as {0, 3} needs no sorting.
    static std::vector<int> ActiveToggles(Game_EditorTileView* tile)
    {
        std::vector<int> active;
        for (uint32_t k = 0; k < corvan::vm::ArrayLength(reinterpret_cast<ManagedArrayHeader*>(tile->connectionToggles)); ++k)
            if (Toggle(tile, int(k))->active)
                active.push_back(int(k));
        return active;
    }

    // A level asset of the records (position, connections), rotation 0.
    Game_LevelData* Level(bool hex, Game_GridCoord size, const std::vector<std::pair<Game_GridCoord, Coords>>& records)
    {
        // The record list is handled through the list type for plain objects and cast back to a
        // list of tile records for the converter; both views are the same managed list.
        auto* list = reinterpret_cast<System_Collections_Generic_List_1_Object*>(GameTests_Make_Records(nullptr));
        for (const auto& [position, connections] : records)
        {
            auto* record = corvan::vm::NewObject<Game_TileRecord>(GameClass("TileRecord"));
            Game_TileRecord_ctor(record, position, 0, List(connections), nullptr);
            System_Collections_Generic_List_1_Object_Add(list, &record->object, nullptr);
        }
        // The positions are not checked against the size on the way in, which lets the file test
        // make a level with a tile at (4, 4) on a 1x1 grid.
        return Game_LevelDataConverter_CreateLevelData(hex, reinterpret_cast<System_Collections_Generic_List_1_Game_TileRecord*>(list), size, nullptr);
    }

    // The panel's level saved from the board: the save goes through the panel, the mediator and the save command.
    Game_LevelData* Save()
    {
        // The panel saves only into a level that is set, so an empty one of the panel's kind and
        // size is supplied first. A level already on the panel is reused; a test that wants a
        // fresh one sets it to null before calling, so that records of an earlier save cannot
        // satisfy its check.
        if (panel->level == nullptr)
            panel->level = Level(panel->isHex, panel->size, {});
        Game_LevelEditorPanel_Save(panel, nullptr);
        return panel->level;
    }

    // Turns a level's records into plain values that compare with ==. The position is stored as a
    // list of one coordinate, so {{{1, 0}}, {{0, 1}}} reads as the tile at (1, 0) connected Up.
    // The rotation is checked here for every record rather than returned.
    static std::vector<std::pair<Coords, Coords>> RecordsOf(Game_LevelData* level)
    {
        std::vector<std::pair<Coords, Coords>> records;
        auto* list = reinterpret_cast<System_Collections_Generic_List_1_Object*>(level->tiles);
        for (int32_t i = 0; i < System_Collections_Generic_List_1_Object_get_Count(list, nullptr); ++i)
        {
            auto* record = reinterpret_cast<Game_TileRecord*>(System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr));
            EXPECT_EQ(record->rotation, 0);
            records.push_back({{{record->position.x, record->position.y}}, Items(record->connections)});
        }
        return records;
    }

    static std::string Temporary()
    {
        // A writable array is needed because mkdtemp replaces the six X characters in place and
        // returns that same buffer; the string copies it before the array goes away. The calling
        // test removes the folder.
        char pattern[] = "/tmp/velmo-editor-XXXXXX";
        return mkdtemp(pattern);
    }

    // StartEditor sets these pointers; they are null until then. The panel's size and kind are
    // plain fields that tests change directly, and the board follows only at the next rebuild.
    Game_LevelEditorPanel* panel = nullptr;
    Game_EditorTileFactory* factory = nullptr;
    Game_BoardEditorView* board = nullptr;
    // The engine's own transform rather than its script wrapper, since the tests count the
    // children on it.
    Transform* boardTransform = nullptr;
    Game_AppContext* context = nullptr;
    // A set made here has no engine object behind it, so copies of the prefab lose it: the cases that look
    // pictures up give it to their tiles.
    Game_ConnectionsContainer* patternSet = nullptr;
};

TEST_F(LevelEditorTest, TheStartBuildsThePanelsBoardWithKeysInColumnOrderAtTheLayoutsPlaces)
{
    StartEditor(Game_GridCoord{3, 2}, true);
    const auto tiles = TilesByKey();
    ASSERT_EQ(tiles.size(), 6u) << "the start signal built the 3x2 board the panel holds";
    // Children are counted as well as dictionary entries, because tile objects created twice could
    // still end up under six keys.
    EXPECT_EQ(boardTransform->GetChildCount(), 6) << "one tile object per cell, built once";
    // c = 2 / sqrt(3) for a tile of scale 1: columns 0.866 apart from -1.443, rows 1 apart, even columns half higher.
    for (const auto& [key, tile] : tiles)
    {
        SCOPED_TRACE(key);
        // The key is column * height + row. With a height of 2, key 5 is column 2, row 1, so the
        // division gives x and the remainder gives y.
        EXPECT_EQ(tile->position.x, key / 2);
        EXPECT_EQ(tile->position.y, key % 2);
        const VelmoEngine_Vector3 at =
            VelmoEngine_Transform_get_localPosition(VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(tile), nullptr), nullptr);
        const float c = 2.0f / 1.7320508f;
        // Traced for key 3, which is column 1, row 1: x = 0.866 - 1.443 = -0.577, and y = 1 + 0 -
        // 1.25 = -0.25. Column 0 is even, so key 0 gets the extra half and lies at y = -0.75.
        EXPECT_NEAR(at.x, float(key / 2) * 1.5f * c * 0.5f - 2.5f * c * 0.5f, 1e-5f);
        EXPECT_NEAR(at.y, float(key % 2) + (key / 2 % 2 == 0 ? 0.5f : 0.0f) - 1.25f, 1e-5f);
        EXPECT_TRUE(tile->isHex);
        EXPECT_EQ(Toggle(tile, 0)->owner, tile) << "each copy's toggles belong to the copy";
    }
    EXPECT_NEAR(VelmoEngine_Transform_get_localPosition(
                    VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(TileAt(2, 1)), nullptr), nullptr).x,
                0.2886751f, 1e-5f);
    Frame();
    // The same tile pointer after another frame shows that the start does not run its build a
    // second time, which a count of six alone would not show.
    EXPECT_EQ(TilesByKey()[0].second, tiles[0].second) << "later frames build nothing again";
}

TEST_F(LevelEditorTest, ASecondBuildDestroysTheEarlierTilesSoASmallerBoardSavesNothingOffItsGrid)
{
    StartEditor(Game_GridCoord{3, 2}, true);
    std::vector<int32_t> earlier;
    for (const auto& [key, tile] : TilesByKey())
        earlier.push_back(reinterpret_cast<Object*>(reinterpret_cast<VelmoEngine_Object*>(tile)->cachedPtr)->GetInstanceID());
    // This tile is edited although it lies off the coming 2x1 grid: if it stayed on the board
    // after the rebuild, the save below would contain a record for (2, 1).
    Game_EditorConnectionToggle_Toggle(Toggle(TileAt(2, 1), 3), nullptr);
    auto* build = reinterpret_cast<Game_Signal2_2_Game_GridCoord_Boolean*>(Instance("BuildEditorBoardSignal"));
    // The signal is sent directly, so the panel's own fields still say 3x2. They are set by hand
    // further down, before Save makes its level from them.
    Game_Signal2_2_Game_GridCoord_Boolean_Dispatch(build, Game_GridCoord{2, 1}, true, nullptr);
    EXPECT_EQ(TilesByKey().size(), 2u) << "the dictionary holds the new build alone at once";
    EXPECT_EQ(TileAt(2, 1), nullptr);
    // Destroyed objects are gone only at the end of the frame, so the child count and the ids are
    // checked after it, while the dictionary is checked before it.
    Frame();
    EXPECT_EQ(boardTransform->GetChildCount(), 2);
    for (int32_t id : earlier)
        EXPECT_EQ(PPtrBase::Resolve(id), nullptr) << "the earlier build's tiles are destroyed by the frame's end";
    panel->isHex = true;
    panel->size = Game_GridCoord{2, 1};
    Game_EditorConnectionToggle_Toggle(Toggle(TileAt(1, 0), 0), nullptr);
    Game_LevelData* saved = Save();
    EXPECT_EQ(RecordsOf(saved), (std::vector<std::pair<Coords, Coords>>{{{{1, 0}}, {{0, 1}}}}));
    EXPECT_EQ(saved->size.x, 2);
    EXPECT_EQ(saved->size.y, 1);
}

// A new size or grid kind keeps what the new grid can hold: cells still on it keep their connections, less the
// directions the new kind lacks (the square grid has Up and Down of the hex ones); cells off it are gone.
TEST_F(LevelEditorTest, ARebuildKeepsTheConnectionsOfTheCellsTheNewGridStillHas)
{
    using Records = std::vector<std::pair<Coords, Coords>>;
    struct Case
    {
        const char* what;
        Game_GridCoord size;
        bool hex;
        // Listed in dictionary order, column by column, as the save writes them.
        Records kept;
    };
    // The edited board holds (0, 0) with two connections and (2, 1) with one. Two columns drop x =
    // 2 and one row drops y = 1, so (2, 1) is lost in both of those cases. The square grid keeps
    // both cells, but (0, 0) loses (1, 1), which is not a square direction.
    const Case cases[] = {
        {"wider", {4, 2}, true, {{{{0, 0}}, {{0, 1}, {1, 1}}}, {{{2, 1}}, {{0, -1}}}}},
        {"narrower", {2, 2}, true, {{{{0, 0}}, {{0, 1}, {1, 1}}}}},
        {"shorter", {3, 1}, true, {{{{0, 0}}, {{0, 1}, {1, 1}}}}},
        {"square", {3, 2}, false, {{{{0, 0}}, {{0, 1}}}, {{{2, 1}}, {{0, -1}}}}},
    };
    StartEditor(Game_GridCoord{3, 2}, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case from the same edited 3 x 2 hex board: (0, 0) Up and UpRight, (2, 1) Down.
        panel->size = Game_GridCoord{3, 2};
        panel->isHex = true;
        Game_LevelEditorPanel_Rebuild(panel, nullptr);
        // A rebuild carries connections over, which is the very thing under test, so without this
        // clearing a case would start with what the one before it left on the tiles.
        Game_BoardEditorView_ClearConnections(board, nullptr);
        Game_EditorConnectionToggle_Toggle(Toggle(TileAt(0, 0), 0), nullptr);
        Game_EditorConnectionToggle_Toggle(Toggle(TileAt(0, 0), 1), nullptr);
        Game_EditorConnectionToggle_Toggle(Toggle(TileAt(2, 1), 3), nullptr);
        panel->size = c.size;
        panel->isHex = c.hex;
        Game_LevelEditorPanel_Rebuild(panel, nullptr);
        ASSERT_EQ(TilesByKey().size(), size_t(c.size.x * c.size.y));
        // Dropping the level makes Save create one with the new size and kind instead of writing
        // into the level of the case before.
        panel->level = nullptr;
        EXPECT_EQ(RecordsOf(Save()), c.kept);
    }
}

// The random turn on a board of blank cells (a new size, the other grid kind) fills them first: every cell shown
// carries connections and is saved; an edited tile keeps its own connections, only turned.
TEST_F(LevelEditorTest, RandomTurnsOnABlankBoardFillEveryCellSoTheSaveHoldsEveryCellShown)
{
    struct Case
    {
        Game_GridCoord size;
        bool hex;
    };
    StartEditor(Game_GridCoord{3, 2}, true);
    // A fixed seed makes the fills and turns the same on every run.
    VelmoEngine_Random_InitState(77, nullptr);
    // The 1x1 board is the edge case: its only cell has no neighbour to face, yet it must still be
    // given a connection.
    for (const Case& c : {Case{{4, 2}, false}, Case{{3, 2}, true}, Case{{1, 1}, false}})
    {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + (c.hex ? " hex" : " square"));
        panel->size = c.size;
        panel->isHex = c.hex;
        Game_LevelEditorPanel_Rebuild(panel, nullptr);
        // The rebuild keeps the cells shared with the board before it, already filled by the
        // earlier random turn, so they are blanked here to start from an empty save.
        Game_BoardEditorView_ClearConnections(board, nullptr);
        panel->level = nullptr;
        EXPECT_TRUE(RecordsOf(Save()).empty()) << "blank before the random turn";
        Game_LevelEditorPanel_Randomize(panel, nullptr);
        for (const auto& [key, tile] : TilesByKey())
            EXPECT_FALSE(ActiveToggles(tile).empty()) << "tile " << key;
        panel->level = nullptr;
        // The toggles were checked on the board itself; this counts records as well, since a cell
        // left without connections would be missing from the save.
        EXPECT_EQ(RecordsOf(Save()).size(), size_t(c.size.x * c.size.y));
    }
    // An edited tile beside blank ones: its one connection stays one (turned), and no fill reaches into it.
    panel->size = Game_GridCoord{3, 2};
    panel->isHex = true;
    Game_LevelEditorPanel_Rebuild(panel, nullptr);
    Game_BoardEditorView_ClearConnections(board, nullptr);
    Game_EditorConnectionToggle_Toggle(Toggle(TileAt(1, 0), 0), nullptr);
    Game_LevelEditorPanel_Randomize(panel, nullptr);
    // Only the number is checked, because the turn is random and the connection may now point in
    // any of the six directions.
    EXPECT_EQ(ActiveToggles(TileAt(1, 0)).size(), 1u);
    for (const auto& [key, tile] : TilesByKey())
        EXPECT_FALSE(ActiveToggles(tile).empty()) << "tile " << key;
}

TEST_F(LevelEditorTest, SavingKeepsOnlyTilesWithConnectionsInDictionaryOrderAtRotationZero)
{
    StartEditor(Game_GridCoord{3, 2}, true);
    EXPECT_TRUE(RecordsOf(Save()).empty()) << "no toggle on: an empty record list";
    // The tile at (2, 0) is edited first but is expected second in the save: on a board of height
    // 2 its key is 4, while (0, 1) has key 1. The order of editing must not matter.
    Game_EditorConnectionToggle_Toggle(Toggle(TileAt(2, 0), 5), nullptr);
    Game_EditorConnectionToggle_Toggle(Toggle(TileAt(0, 1), 0), nullptr);
    Game_EditorConnectionToggle_Toggle(Toggle(TileAt(0, 1), 3), nullptr);
    Game_EditorTileView_RotateOnce(TileAt(2, 0), nullptr);  // 5 -> 0: the tile turned, the record still at rotation 0
    // The level from the empty save is still on the panel, so this call also covers saving a
    // second time into the same panel level.
    Game_LevelData* saved = Save();
    EXPECT_TRUE(saved->isHex);
    EXPECT_EQ(RecordsOf(saved), (std::vector<std::pair<Coords, Coords>>{{{{0, 1}}, {{0, 1}, {0, -1}}}, {{{2, 0}}, {{0, 1}}}}));
}

TEST_F(LevelEditorTest, LoadingOntoASmallerBoardAppliesTheFittingRecordsAndClearsEveryOtherTile)
{
    StartEditor(Game_GridCoord{2, 1}, true);
    // Switched on beforehand so that the later check proves the load cleared this tile, rather
    // than finding one that was blank all along.
    Game_EditorConnectionToggle_Toggle(Toggle(TileAt(1, 0), 2), nullptr);
    // The level is of the board's grid kind but larger. The record at (0, 0) fits; the one at (2,
    // 1) has no tile on a 2x1 board and must be passed over without stopping the load.
    panel->level = Level(true, Game_GridCoord{3, 2}, {{{0, 0}, {{0, 1}, {1, 1}}}, {{2, 1}, {{0, -1}}}});
    panel->level->index = 41;
    VelmoEngine_Object_set_name(corvan::vm::AsBase<VelmoEngine_Object>(panel->level), corvan::vm::NewStringFromUtf8("Loaded"), nullptr);
    Game_LevelEditorPanel_Load(panel, nullptr);
    EXPECT_EQ(ActiveToggles(TileAt(0, 0)), (std::vector<int>{0, 1}));
    EXPECT_TRUE(ActiveToggles(TileAt(1, 0)).empty()) << "a tile without a record is cleared";
    // Loading also brings the level's index and name into the panel, so that a following save
    // works on the values of the loaded level.
    EXPECT_EQ(panel->levelIndex, 41);
    EXPECT_EQ(corvan::vm::StringToUtf8(panel->levelName), "Loaded");
}

TEST_F(LevelEditorTest, ATurnMovesEveryToggleOneStepClockwise)
{
    StartEditor(Game_GridCoord{1, 1}, true);
    Game_EditorTileView* hex = TileAt(0, 0);
    // Setting connections replaces the earlier ones. Directions (0, 1) and (1, -1) are toggles 0
    // and 2, and one turn makes them 1 and 3, which read back as (1, 1) and (0, -1).
    Game_EditorTileView_SetActiveConnections(hex, List({{0, 1}, {1, -1}}), nullptr);
    ASSERT_EQ(ActiveToggles(hex), (std::vector<int>{0, 2}));
    Game_EditorTileView_RotateOnce(hex, nullptr);
    EXPECT_EQ(ActiveToggles(hex), (std::vector<int>{1, 3}));
    EXPECT_EQ(Items(Game_EditorTileView_GetActiveConnections(hex, nullptr)), (Coords{{1, 1}, {0, -1}}));
    // The previous turn left toggles 1 and 3 on; they must go off here, or the check for toggle 0
    // alone would fail after the turn.
    Game_EditorTileView_SetActiveConnections(hex, List({{-1, 1}}), nullptr);
    Game_EditorTileView_RotateOnce(hex, nullptr);
    EXPECT_EQ(ActiveToggles(hex), (std::vector<int>{0})) << "the last toggle wraps round to the first";

    auto* build = reinterpret_cast<Game_Signal2_2_Game_GridCoord_Boolean*>(Instance("BuildEditorBoardSignal"));
    Game_Signal2_2_Game_GridCoord_Boolean_Dispatch(build, Game_GridCoord{1, 1}, false, nullptr);
    // The tile has to be looked up again, because the build replaced the hex tile on the board.
    Game_EditorTileView* square = TileAt(0, 0);
    ASSERT_FALSE(square->isHex);
    Game_EditorTileView_SetActiveConnections(square, List({{0, 1}, {0, -1}}), nullptr);
    Game_EditorTileView_RotateOnce(square, nullptr);
    EXPECT_EQ(ActiveToggles(square), (std::vector<int>{1, 3}));
}

TEST_F(LevelEditorTest, RandomTurnsDrawOneValuePerTileInDictionaryOrder)
{
    StartEditor(Game_GridCoord{3, 2}, true);
    // Every tile gets a connection first. A blank tile would be filled by the random turn, which
    // would use draws of its own and shift the sequence compared below. Starting from toggle 0
    // also makes a turn by n steps end at toggle n.
    for (const auto& [key, tile] : TilesByKey())
        Game_EditorTileView_SetActiveConnections(tile, List({{0, 1}}), nullptr);
    VelmoEngine_Random_InitState(1234, nullptr);
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i)
        draws.push_back(VelmoEngine_Random_RangeOfInts(0, 6, nullptr));
    // Seeding again with the same number replays the six draws just recorded, now taken by the
    // command itself. One draw more or fewer per tile, or another tile order, would break the
    // match.
    VelmoEngine_Random_InitState(1234, nullptr);
    Game_Signal_Dispatch(reinterpret_cast<Game_Signal*>(Instance("EditorRandomizeSignal")), nullptr);
    const auto tiles = TilesByKey();
    for (size_t i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(ActiveToggles(tiles[i].second), (std::vector<int>{draws[i]})) << "tile " << i;
}

TEST_F(LevelEditorTest, ThePanelRefusesAMissingLevelAndAnotherGridKindWithItsErrorLines)
{
    StartEditor(Game_GridCoord{2, 2}, true);
    GameTests_Flow_CallProbe* prepared = nullptr;
    {
        VmClassRecord* probeClass = ClassIn("GameTests", "GameTests.Flow", "CallProbe");
        prepared = corvan::vm::NewObject<GameTests_Flow_CallProbe>(probeClass);
        auto* action = reinterpret_cast<System_Action*>(corvan::vm::AllocateManagedObject(ClassIn("mscorlib", "System", "Action")));
        // Binds the delegate to the probe's method without parameters, so each time the prepare
        // signal goes out the probe's count rises by one.
        corvan::vm::ConstructDelegate(&action->object, &prepared->object, reinterpret_cast<intptr_t>(FindManagedMethodFiltered(probeClass, "OnCall", 0, 0)));
        Game_Signal_AddListener(reinterpret_cast<Game_Signal*>(panel->prepareSignal_k__BackingField), action, nullptr);
    }
    {
        CapturedLog log;
        Game_LevelEditorPanel_Save(panel, nullptr);
        // The count is 1 even though the save is then refused for want of a level: the signal does
        // not depend on the save succeeding.
        EXPECT_EQ(prepared->calls, 1) << "the prepare signal goes out first";
        EXPECT_NE(FindLogged(log, "LevelEditorPanel: no level asset is set"), nullptr);
        EXPECT_EQ(Game_LevelEditorPanel_MakeAssetPath(panel, nullptr), nullptr);
        // Loading without a level has nothing to compare; the call only has to return normally.
        Game_LevelEditorPanel_Load(panel, nullptr);
    }
    // This toggle and the index 3 are markers: the refused level would bring in toggle 0 and index
    // 9, so finding the old values shows that the refusal comes before anything is copied.
    Game_EditorConnectionToggle_Toggle(Toggle(TileAt(0, 0), 1), nullptr);
    panel->levelIndex = 3;
    panel->level = Level(false, Game_GridCoord{2, 2}, {{{0, 0}, {{0, 1}}}});
    panel->level->index = 9;
    // A new capture starts here, so only lines logged by the refused load are searched.
    CapturedLog log;
    Game_LevelEditorPanel_Load(panel, nullptr);
    EXPECT_NE(FindLogged(log, "LevelEditorPanel: the level's grid kind is not the editor board's"), nullptr);
    EXPECT_EQ(panel->levelIndex, 3);
    EXPECT_EQ(corvan::vm::StringToUtf8(panel->levelName), "Level");
    EXPECT_EQ(ActiveToggles(TileAt(0, 0)), (std::vector<int>{1})) << "nothing was loaded";
}

TEST_F(LevelEditorTest, AnEmptyNameBecomesTheDateNameBeforeItIsWrittenIntoTheAsset)
{
    StartEditor(Game_GridCoord{2, 2}, true);
    panel->level = Level(true, Game_GridCoord{2, 2}, {});
    panel->levelName = corvan::vm::NewStringFromUtf8("");
    panel->levelIndex = 12;
    // Making the path also changes state: it fills in the name and writes name and index into the
    // level. The panel's name must therefore be read after this call, not before.
    const std::string path = corvan::vm::StringToUtf8(Game_LevelEditorPanel_MakeAssetPath(panel, nullptr));
    const std::string name = corvan::vm::StringToUtf8(panel->levelName);
    // Only the shape of the name can be checked, as it depends on the clock: "level_", eight
    // digits, an underscore and six digits, with nothing before or after.
    EXPECT_TRUE(std::regex_match(name, std::regex("level_[0-9]{8}_[0-9]{6}"))) << name;
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(panel->level), nullptr)), name);
    EXPECT_EQ(panel->level->index, 12);
    EXPECT_EQ(path, "Levels/Edited/" + name + ".level");
}

TEST_F(LevelEditorTest, TheCommandPairsAreBoundStartSaveSetUpLevelStartThenReload)
{
    StartEditor(Game_GridCoord{3, 2}, true);
    auto* registry = reinterpret_cast<Game_BindingRegistry*>(context->m_commandMap);
    auto* bindings = reinterpret_cast<System_Collections_Generic_Dictionary_2_Object_Object*>(corvan::vm::CodegenNullCheck(registry)->m_bindings);
    // The keys are compared as object pointers, so the injection map must hand out the same signal
    // instance that was bound. Comparing the whole list also catches a binding too many, one too
    // few or one out of order.
    std::vector<CorvanObject*> keys;
    System_Collections_Generic_Dictionary_2_Enumerator_Object_Object entries =
        System_Collections_Generic_Dictionary_2_Object_Object_GetEnumerator(bindings, nullptr);
    while (System_Collections_Generic_Dictionary_2_Enumerator_Object_Object_MoveNext(&entries, nullptr))
        keys.push_back(System_Collections_Generic_Dictionary_2_Enumerator_Object_Object_get_Current(&entries, nullptr).key);
    // The registry's keys, the context's signal instances, in the order they were bound.
    std::vector<CorvanObject*> expected;
    for (const char* signal : {"EditorStartSignal", "SaveEditorLevelSignal", "MapReadySignal", "StartLevelSignal", "EditorReloadSignal"})
        expected.push_back(Instance(signal));
    EXPECT_EQ(keys, expected);
}

TEST_F(LevelEditorTest, TheEditorsOwnMapReadySignalReachesItsOwnSetUp)
{
    StartEditor(Game_GridCoord{3, 2}, true);
    Game_HexMap* map = Game_LevelDataConverter_ToHexMap(Level(true, Game_GridCoord{3, 2}, {{{0, 0}, {{0, 1}}}, {{0, 1}, {{0, -1}}}}), nullptr);
    auto* ready = reinterpret_cast<Game_Signal2_2_Object_Boolean*>(Instance("MapReadySignal"));
    Game_Signal2_2_Object_Boolean_Dispatch(ready, &map->object, false, nullptr);
    auto* model = reinterpret_cast<Game_PuzzleModel*>(Instance("PuzzleModel"));
    // The very same map object is expected, not a copy, so a set-up that built its own map would
    // fail here.
    EXPECT_EQ(Game_PuzzleModel_get_Map(model, nullptr), map) << "the editor context's set-up command handed the map to the model";
}

TEST_F(LevelEditorTest, ASavedBoardOfFacingTilesIsSolvedAndTheLevelFileGivesTheSameMapBack)
{
    StartEditor(Game_GridCoord{3, 2}, true);
    Game_EditorConnectionToggle_Toggle(Toggle(TileAt(0, 0), 0), nullptr);  // Up, towards (0, 1)
    Game_EditorConnectionToggle_Toggle(Toggle(TileAt(0, 1), 3), nullptr);  // Down, towards (0, 0)
    Game_LevelData* saved = Save();
    // Builds a fresh puzzle from the given level each time, so the saved level and the one read
    // back are judged independently.
    auto solved = [&](Game_LevelData* level) {
        auto* puzzle = corvan::vm::NewObject<Game_PuzzleBoard>(GameClass("PuzzleBoard"));
        Game_PuzzleBoard_ctor(puzzle, Game_LevelDataConverter_ToHexMap(level, nullptr), nullptr);
        return Game_PuzzleBoard_IsSolved(puzzle, nullptr);
    };
    EXPECT_TRUE(solved(saved));
    const std::string folder = Temporary();
    // The two inner folders do not exist yet in the new temporary folder, so the write has to
    // create them.
    const std::string path = folder + "/Levels/Edited/two.level";
    VelmoEngine_Object_set_name(corvan::vm::AsBase<VelmoEngine_Object>(saved), corvan::vm::NewStringFromUtf8("two"), nullptr);
    ASSERT_TRUE(Game_LevelFileSaver_WriteLevelFile(saved, corvan::vm::NewStringFromUtf8(path.c_str()), nullptr));
    Game_LevelData* back = Game_LevelFileSaver_ReadLevelFile(corvan::vm::NewStringFromUtf8(path.c_str()), nullptr);
    ASSERT_NE(back, nullptr);
    // Comparing the records covers positions, connections and their order; size, kind and name are
    // stored apart from the tiles and are checked one by one.
    EXPECT_EQ(RecordsOf(back), RecordsOf(saved));
    EXPECT_EQ(back->size.x, 3);
    EXPECT_EQ(back->size.y, 2);
    EXPECT_TRUE(back->isHex);
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(back), nullptr)), "two");
    EXPECT_TRUE(solved(back));
    std::system(("rm -rf '" + folder + "'").c_str());
}

TEST_F(LevelEditorTest, TheLevelFileIsReplacedWholeAndABadFileIsRefusedNamingItsLine)
{
    StartEditor(Game_GridCoord{1, 1}, true);
    const std::string folder = Temporary();
    const std::string path = folder + "/one.level";
    // Reads in binary mode so that the comparisons below are on the exact bytes of the file.
    auto read = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // The longer file is written first and the level without tiles second. If the file were
    // overwritten in place without being cut short, tile lines of the first would remain after the
    // end of the second.
    Game_LevelData* big = Level(true, Game_GridCoord{3, 2}, {{{0, 0}, {{0, 1}}}, {{0, 1}, {{0, -1}}}, {{1, 0}, {{1, 1}}}});
    Game_LevelData* small = Level(true, Game_GridCoord{1, 1}, {});
    ASSERT_TRUE(Game_LevelFileSaver_WriteLevelFile(big, corvan::vm::NewStringFromUtf8(path.c_str()), nullptr));
    const std::string first = read(path);
    ASSERT_TRUE(Game_LevelFileSaver_WriteLevelFile(small, corvan::vm::NewStringFromUtf8(path.c_str()), nullptr));
    const std::string second = read(path);
    EXPECT_LT(second.size(), first.size());
    EXPECT_EQ(second.find("\ntile = "), std::string::npos) << "no stale tail of the longer file";
    EXPECT_FALSE(std::ifstream(path + ".saving").good()) << "no temporary file is left";

    {
        // A level the reader would refuse (a tile off its grid) is not written: the file keeps what it had.
        Game_LevelData* off = Level(true, Game_GridCoord{1, 1}, {{{4, 4}, {{0, 1}}}});
        CapturedLog log;
        // The refusal names the line that would be wrong if the level were written, and the file
        // must still hold exactly the text of the last good write.
        EXPECT_FALSE(Game_LevelFileSaver_WriteLevelFile(off, corvan::vm::NewStringFromUtf8(path.c_str()), nullptr));
        EXPECT_NE(FindLogged(log, "cannot be stored as a level file (line 9: the tile (4, 4) is off the 1x1 grid)"), nullptr);
        EXPECT_EQ(read(path), second);
    }
    {
        // A target that cannot be replaced (a folder) fails, logged, and leaves no temporary file.
        CapturedLog log;
        EXPECT_FALSE(Game_LevelFileSaver_WriteLevelFile(small, corvan::vm::NewStringFromUtf8(folder.c_str()), nullptr));
        EXPECT_NE(FindLogged(log, "could not be written"), nullptr);
        EXPECT_FALSE(std::ifstream(folder + ".saving").good());
    }
    std::ofstream(folder + "/bad.level") << "size = 3x2\ngrid = hex\nindex = 0\nname = n\ntile = 7 0 0\n";
    CapturedLog log;
    EXPECT_EQ(Game_LevelFileSaver_ReadLevelFile(corvan::vm::NewStringFromUtf8((folder + "/bad.level").c_str()), nullptr), nullptr);
    EXPECT_NE(FindLogged(log, folder + "/bad.level: line 5: the tile (7, 0) is off the 3x2 grid"), nullptr);
    // A file that cannot be opened gives null like a bad one, but with its own message and no line
    // number.
    EXPECT_EQ(Game_LevelFileSaver_ReadLevelFile(corvan::vm::NewStringFromUtf8((folder + "/missing.level").c_str()), nullptr), nullptr);
    EXPECT_NE(FindLogged(log, folder + "/missing.level: cannot be read"), nullptr);
    std::system(("rm -rf '" + folder + "'").c_str());
}

TEST_F(LevelEditorTest, TilesShowTheMatchingPatternTurnedBackOrNone)
{
    StartEditor(Game_GridCoord{1, 1}, true);
    Game_EditorTileView* hex = TileAt(0, 0);
    // Without this the tile would find no pattern in any case, and the cases that expect a match
    // would fail.
    hex->patternSet = patternSet;
    struct Case
    {
        bool hex;
        Coords connections;
        // The number of directions minus the turns needed to reach a stored pattern. A pattern
        // that matches without turning therefore gives the full count, 6 or 4, and not 0.
        int steps;  // -1: no pattern
    };
    // Traced for square (1, 0) with (0, -1): bits 1 and 2, "0110". Three clockwise turns move them
    // to 4 and 5, which wrap to 0 and 1, giving "1100", and 4 - 3 = 1. Two opposite connections
    // stay opposite under any turn, so they match none of the set in either kind.
    const Case cases[] = {
        {true, {{-1, 1}}, 6},         // "000001" as it is
        {true, {{0, 1}}, 1},          // "100000" is "000001" after five turns: one step back
        {true, {{0, 1}, {0, -1}}, -1},  // "100100" matches nothing of the set
        {false, {{0, 1}}, 4},         // "1000" as it is
        {false, {{1, 0}}, 1},         // "0100": three turns to "1000"
        {false, {{1, 0}, {0, -1}}, 1},  // "0110": three turns to "1100"
        {false, {{0, 1}, {0, -1}}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << (c.hex ? "hex" : "square") << " case with " << c.connections.size() << " connections");
        // One tile serves both kinds: the connections are passed in as a list, so only this flag
        // has to change and the six toggles are not involved.
        hex->isHex = c.hex;
        Game_Pair_2_VelmoEngine_Sprite_Int32* match = Game_EditorTileView_FindPatternSprite(hex, List(c.connections), nullptr);
        if (c.steps < 0)
            EXPECT_EQ(match, nullptr);
        else
        {
            ASSERT_NE(match, nullptr);
            // Only the step count is compared. A missing match is told by a null result, not by a
            // special step number.
            EXPECT_EQ(match->m_Second, c.steps);
        }
    }
}
} // namespace
} // namespace game_scene_tests

namespace game_scene_tests
{
namespace
{
TEST_F(LevelEditorTest, TheReloadPairSendsThePanelsLevelAsAMapToTheEditorsOwnSetUp)
{
    StartEditor(Game_GridCoord{3, 2}, true);
    // The reload asks for its level through the interface, so the panel itself must be the object
    // bound there, not another instance.
    EXPECT_EQ(Instance("ILevelSource"), &panel->object) << "the panel is the reload's level source";
    auto* model = reinterpret_cast<Game_PuzzleModel*>(Instance("PuzzleModel"));
    auto* reload = reinterpret_cast<Game_Signal*>(Instance("EditorReloadSignal"));
    {
        CapturedLog log;
        Game_LevelEditorPanel_Reload(panel, nullptr);
        // The missing level is caught by the panel before the reload signal is sent, which is why
        // this part needs no map in place.
        EXPECT_NE(FindLogged(log, "LevelEditorPanel: no level asset is set"), nullptr) << "and nothing goes out";
    }
    panel->level = Level(true, Game_GridCoord{3, 2}, {{{0, 0}, {{0, 1}}}, {{0, 1}, {{0, -1}}}});
    Game_LevelEditorPanel_Reload(panel, nullptr);
    Game_HexMap* first = Game_PuzzleModel_get_Map(model, nullptr);
    ASSERT_NE(first, nullptr) << "the reload reached the editor context's set-up";
    ASSERT_NE(Game_HexMap_GetTile_XY(first, 0, 1, nullptr), nullptr);
    // The cell (2, 1) is inside the 3x2 grid but has no record, so the map has no tile there and
    // answers null.
    EXPECT_EQ(Game_HexMap_GetTile_XY(first, 2, 1, nullptr), nullptr) << "only the level's tiles";
    Game_Signal_Dispatch(reload, nullptr);
    // Sending the signal without the panel's method still takes the panel's level. The level is
    // unchanged, so a different pointer shows that the map was converted again and not reused.
    EXPECT_NE(Game_PuzzleModel_get_Map(model, nullptr), first) << "the signal itself reloads: a fresh map each time";
}

TEST_F(LevelEditorTest, ThePanelsButtonsStepTheSizeSwitchTheGridKindAndRebuildTheBoard)
{
    struct Case
    {
        int32_t action;
        Game_GridCoord start;
        Game_GridCoord size;
        bool hex;
    };
    // Actions 0 and 1 add and remove a column, 2 and 3 add and remove a row, and 4 switches the
    // grid kind without touching the size. At the limits 1 and 32 a press leaves the size as it
    // is.
    const Case cases[] = {
        {0, {3, 2}, {4, 2}, true}, {1, {3, 2}, {2, 2}, true}, {2, {3, 2}, {3, 3}, true}, {3, {3, 2}, {3, 1}, true},
        {1, {1, 1}, {1, 1}, true},   // no side below 1
        {0, {32, 1}, {32, 1}, true}, // nor above 32
        {4, {2, 2}, {2, 2}, false},
    };
    StartEditor(Game_GridCoord{3, 2}, true);
    auto* control = Managed<Game_EditorPanelControl>(Attach(*Node("Button"), "EditorPanelControl", "Game"));
    control->panel = panel;
    control->board = board;
    for (const Case& c : cases)
    {
        // Each case from its own start: the panel set and its board built again.
        panel->size = c.start;
        // Action 4 leaves the panel on the square grid, so the kind is put back along with the
        // size before each case.
        panel->isHex = true;
        Game_LevelEditorPanel_Rebuild(panel, nullptr);
        ASSERT_EQ(TilesByKey().size(), size_t(c.start.x * c.start.y));
        control->action = c.action;
        Game_EditorPanelControl_Press(control, nullptr);
        EXPECT_EQ(panel->size.x, c.size.x) << "action " << c.action;
        EXPECT_EQ(panel->size.y, c.size.y) << "action " << c.action;
        EXPECT_EQ(panel->isHex, c.hex) << "action " << c.action;
        // The tiles are read again after the press, since the ones from before it belong to the
        // earlier build.
        const auto tiles = TilesByKey();
        ASSERT_EQ(tiles.size(), size_t(c.size.x * c.size.y)) << "action " << c.action << ": the board is built again";
        EXPECT_EQ(tiles.front().second->isHex, c.hex) << "action " << c.action;
    }
}

TEST_F(LevelEditorTest, ThePanelsBoardButtonsTurnEveryTileAndUnknownActionsAreLogged)
{
    StartEditor(Game_GridCoord{2, 1}, true);
    auto* control = Managed<Game_EditorPanelControl>(Attach(*Node("Button"), "EditorPanelControl", "Game"));
    control->panel = panel;
    control->board = board;
    // All tiles start with toggle 0 alone, so exactly one step for each tile shows as toggle 1
    // alone.
    for (const auto& [key, tile] : TilesByKey())
        Game_EditorTileView_SetActiveConnections(tile, List({{0, 1}}), nullptr);
    control->action = 6;
    Game_EditorPanelControl_Press(control, nullptr);
    for (const auto& [key, tile] : TilesByKey())
        EXPECT_EQ(ActiveToggles(tile), (std::vector<int>{1})) << "tile " << key << " turned one step";
    control->action = 99;
    {
        CapturedLog log;
        Game_EditorPanelControl_Press(control, nullptr);
        EXPECT_NE(FindLogged(log, "EditorPanelControl: unknown action 99"), nullptr);
    }
    control->action = 6;
    // With the board taken away, an action that needs it must log and return. The turning action
    // is used again so that a turn made in spite of that would show.
    control->board = nullptr;
    CapturedLog log;
    Game_EditorPanelControl_Press(control, nullptr);
    EXPECT_NE(FindLogged(log, "EditorPanelControl: no board is set"), nullptr);
    // This last look covers both refused presses: neither the unknown action nor the one without a
    // board may have moved the tiles from toggle 1.
    for (const auto& [key, tile] : TilesByKey())
        EXPECT_EQ(ActiveToggles(tile), (std::vector<int>{1})) << "nothing turned";
}
} // namespace
} // namespace game_scene_tests
