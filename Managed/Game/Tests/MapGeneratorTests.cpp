// The seeded generator through the runtime: the order and arguments of its draws, its size and mirror choices, its
// checks, and that one seed gives one map. The engine's random calls are the real ones over the global state.
#include "Managed/Game/Tests/GameTestRuntime.h"
#include "Managed/Game/Tests/GeneratorFixture.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Runtime/Foundation/Math/RandomState.h"


namespace
{
using namespace game_tests;
using MapGeneratorTest = GameTest;

// Drops the arguments, so that a check can look at the sequence of calls alone.
std::vector<std::string> Kinds(const std::vector<Draw>& draws)
{
    std::vector<std::string> kinds;
    for (const Draw& d : draws)
        kinds.push_back(d.kind);
    return kinds;
}

TEST_F(MapGeneratorTest, WidthAboveHeightRaisesBeforeAnyDraw)
{
    GenerationSetup s;
    s.maxWidth = 6, s.maxHeight = 5;
    Game_HexMapGenerator* generator = Generator(s);
    // Recording starts after the generator is built, so the list holds only what Generate does.
    Recorded().on = true;
    EXPECT_EQ(RaisedBy([&] { Game_HexMapGenerator_Generate(generator, 11, nullptr); }).first, "Exception");
    // Seeding comes before the size check: the "init" entry with seed 11 is there, and no draw
    // follows it.
    EXPECT_EQ(Recorded().draws, std::vector<Draw>({{"init", 11, 0}}));
}

TEST_F(MapGeneratorTest, SizeAndMirrorChoicesDrawInOrder)
{
    // 5 x 5 with a mirror: both halvings are possible, so a second float decides.
    GenerationSetup square;
    // Integer ranges exclude their upper end, so the recorded 5 to 6 for width and for height can
    // only give 5.
    square.minWidth = square.maxWidth = square.maxHeight = 5;
    square.mirrorChance = 1.0f;
    for (int32_t seed = 1; seed <= 6; ++seed)
    {
        Game_HexMapGenerator* generator = Generator(square);
        // Draws accumulate in the shared recording, so it is cleared for each seed; otherwise the
        // first six entries would stay those of seed 1.
        Recorded() = Recording{};
        Recorded().on = true;
        Game_HexMapGenerator_Generate(generator, seed, nullptr);
        const std::vector<Draw>& d = Recorded().draws;
        // Guards the range below, which reads six entries.
        ASSERT_GE(d.size(), 6u);
        EXPECT_EQ(std::vector<Draw>(d.begin(), d.begin() + 6),
                  std::vector<Draw>({{"init", double(seed), 0}, {"int", 5, 6}, {"int", 5, 6}, {"int", 2, 4}, {"float", 0, 1}, {"float", 0, 1}}));
        const bool vertical = generator->mirrorVertical;
        EXPECT_TRUE(generator->mirror);
        // The generator's size is that of the half being grown: 5 halves to 2, in height for a
        // vertical mirror and in width otherwise.
        EXPECT_EQ(generator->width, vertical ? 5 : 2);
        EXPECT_EQ(generator->height, vertical ? 2 : 5);
    }
    // 3 x 7: only the height can be halved, and no second float is drawn.
    GenerationSetup tall;
    tall.minWidth = tall.maxWidth = 3, tall.maxHeight = 7;
    tall.mirrorChance = 1.0f;
    Game_HexMapGenerator* generator = Generator(tall);
    int32_t seed = 0;
    // A drawn height of 6 or 7 halves to 3, so seeds are tried from 1 upwards until the
    // generator's height is 3.
    do
    {
        Recorded() = Recording{};
        Recorded().on = true;
        Game_HexMapGenerator_Generate(generator, ++seed, nullptr);
    } while (Recorded().draws[2].kind != "int" || generator->height != 3);
    EXPECT_TRUE(generator->mirror);
    EXPECT_TRUE(generator->mirrorVertical);
    EXPECT_EQ(generator->width, 3);
    // Entries 0 to 4 are the seeding, width, height, path count and first float, so a second float
    // would stand at index 5.
    EXPECT_NE(Recorded().draws[5].kind, "float") << "the start pick follows the one float";
    // 3 x 3: no mirror whatever the float says, and the float is still drawn.
    GenerationSetup small;
    small.minWidth = small.maxWidth = small.maxHeight = 3;
    small.mirrorChance = 1.0f;
    Game_HexMapGenerator* plain = Generator(small);
    Recorded() = Recording{};
    Recorded().on = true;
    Game_HexMapGenerator_Generate(plain, 5, nullptr);
    EXPECT_FALSE(plain->mirror);
    EXPECT_EQ(Kinds(Recorded().draws)[4], "float");
    // The start is picked from 0 up to but not including the number of candidate positions, so one
    // interior position is recorded as 0 to 1.
    EXPECT_EQ(Recorded().draws[5], (Draw{"int", 0, 1})) << "a 3 x 3 grid has one interior position";
}

TEST_F(MapGeneratorTest, OneSmallGenerationDrawsTheHandWorkedList)
{
    // 2 x 2, one path one step long, no branching, no mirror: every draw is known from the start position.
    GenerationSetup s;
    s.minWidth = s.maxWidth = s.maxHeight = 2;
    s.minPaths = s.maxPaths = 1;
    s.maxDepth = 1;
    s.maxBranches = 0;
    s.mirrorChance = 0.0f;
    // Four is the cell count of a 2 x 2 grid, so the number of empty cells cannot reject the map.
    s.maxEmptyCells = 4;
    Game_HexMapGenerator* generator = Generator(s);
    Recorded().on = true;
    Game_HexMap* map = Game_HexMapGenerator_Generate(generator, 1234, nullptr);
    Recorded().on = false;
    // The grown pair: the start tile (id 0) and its neighbour (id 1).
    Game_HexMap* grown = generator->map;
    Game_Tile* start = Game_HexMap_FindTileById(grown, 0, nullptr);
    ASSERT_NE(start, nullptr);
    // How many neighbours lie inside the grid depends on where the start landed, so the upper end
    // of the neighbour pick is taken from the map.
    const int32_t startMoves = static_cast<int32_t>(Items(Game_HexMap_GetNeighbourPositions(grown, start->m_Position, nullptr)).size());
    std::vector<Draw> expected = {{"init", 1234, 0}, {"int", 2, 3}, {"int", 2, 3}, {"int", 1, 2}, {"float", 0, 1},
                                  {"int", 0, 4}, {"int", 0, double(startMoves)}};
    const Game_GridCoord size = Game_HexMap_GetBounds(grown, nullptr)->m_First;
    // The two last draws, one for each tile, happen only once the checks pass. Bounds 2 wide and 1
    // high give seven entries and a null map; bounds 1 wide and 2 high give nine entries and a
    // map.
    if (size.y >= size.x)
        expected.insert(expected.end(), {{"int", 0, 6}, {"int", 0, 6}});
    EXPECT_EQ(Recorded().draws, expected);
    EXPECT_EQ(map == nullptr, size.y < size.x) << "only the portrait check can fail here";
}

TEST_F(MapGeneratorTest, ZeroDepthGivesNullAndChecksStopAtTheFirstFailure)
{
    GenerationSetup s;
    s.maxDepth = 0;
    s.maxEmptyCells = 0;
    EXPECT_EQ(Game_HexMapGenerator_Generate(Generator(s), 3, nullptr), nullptr);
    EXPECT_TRUE(Recorded().logLines.empty()) << "the empty-cell check fails first and logs nothing";

    Game_HexMap* map = Game_HexMapFactory_CreateHex(C(3, 3), nullptr);
    Game_HexMap_AddTile(map, Tile(Game_DirectionType_Hex, 0, C(1, 1), 0, {{0, 1}}), nullptr);
    auto* checks = reinterpret_cast<System_Collections_Generic_List_1_Object*>(Generator(GenerationSetup{})->checks);
    std::vector<bool> results;
    // Each check is called directly, so a failure does not hide the later results as it does
    // inside Generate. For this single tile only the third fails, and it logs the one error.
    for (int32_t i = 0; i < System_Collections_Generic_List_1_Object_get_Count(checks, nullptr); ++i)
        results.push_back(Game_MapCheck_IsValid_Virtual(
            reinterpret_cast<Game_MapCheck*>(System_Collections_Generic_List_1_Object_get_Item(checks, i, nullptr)), map));
    EXPECT_EQ(results, std::vector<bool>({true, true, false, true}));
    ASSERT_EQ(Recorded().logLines.size(), 1u);
    EXPECT_EQ(Recorded().logLines[0].first, VelmoEngine_LogType_Error);

    // A tile with no connections at all fails the fourth check, which accepted the tile above. Its
    // message is the second log line, counted on top of the earlier one.
    Game_HexMap* isolated = Game_HexMapFactory_CreateHex(C(2, 2), nullptr);
    Game_HexMap_AddTile(isolated, Tile(Game_DirectionType_Hex, 0, C(0, 0), 0, {}), nullptr);
    auto* last = reinterpret_cast<Game_MapCheck*>(System_Collections_Generic_List_1_Object_get_Item(checks, 3, nullptr));
    EXPECT_FALSE(Game_MapCheck_IsValid_Virtual(last, isolated));
    EXPECT_EQ(Recorded().logLines.size(), 2u);
}

TEST_F(MapGeneratorTest, OneSeedGivesOneSolvableMap)
{
    // This generator is reused for all 60 seeds while the comparison uses a fresh one each time,
    // so state carried over from an earlier seed would show as a difference.
    Game_HexMapGenerator* generator = Generator(GenerationSetup{});
    int32_t accepted = 0;
    for (int32_t seed = 0; seed < 60; ++seed)
    {
        Game_HexMap* first = Game_HexMapGenerator_Generate(generator, seed, nullptr);
        // The description is taken before the board turns any tile. It is also made for a null
        // map, so both runs must agree on rejecting a seed.
        const std::string described = Describe(first);
        EXPECT_EQ(Describe(Game_HexMapGenerator_Generate(Generator(GenerationSetup{}), seed, nullptr)), described) << seed;
        if (first == nullptr)
            continue;
        ++accepted;
        // Turning every tile back to rotation 0 through the board solves it.
        Game_PuzzleBoard* board = GameTests_Make_Board(first, nullptr);
        // Empty cells are skipped. The inner loop reads the rotation from the map's own tile, so
        // it ends only because RotateTile changes that same tile and its rotation comes round to 0
        // again.
        for (int32_t x = 0; x < first->m_Size.x; ++x)
            for (int32_t y = 0; y < first->m_Size.y; ++y)
                if (Game_Tile* t = Game_HexMap_GetTile_XY(first, x, y, nullptr))
                    while (t->m_Rotation != 0)
                        Game_PuzzleBoard_RotateTile(board, t->m_Id, nullptr);
        EXPECT_TRUE(Game_PuzzleBoard_IsSolved(board, nullptr)) << seed;
    }
    // Without an accepted map the solving check above would never run and the test would prove
    // nothing about it.
    EXPECT_GT(accepted, 0);
}

TEST_F(MapGeneratorTest, ManagedDrawsEqualTheEngineStateOverManyMixedDraws)
{
    // Two generators start from one seed: the engine's global state behind the managed calls, and
    // this local state advanced by the native functions.
    RandomState mine{};
    VelmoEngine_Random_InitState(987654, nullptr);
    SeedRandomState(mine, 987654u);
    for (int32_t i = 0; i < 10000; ++i)
    {
        // The kinds of draw alternate so that a call advancing the state by a different amount
        // upsets the draws after it. The assertions stop at the first mismatch, since later ones
        // would only follow from it.
        switch (i % 4)
        {
        case 0: ASSERT_EQ(VelmoEngine_Random_Range(0.0f, 1.0f, nullptr), RandomRangeFloat(mine, 0.0f, 1.0f)) << i; break;
        // The upper end grows with i, from -3 to 1 at the first such draw up to -3 to 9997 at the
        // last, so many range widths are covered.
        case 1: ASSERT_EQ(VelmoEngine_Random_RangeOfInts(-3, i, nullptr), RandomRangeInt(mine, -3, i)) << i; break;
        // An empty range returns its lower end. The local state is not advanced here, so the next
        // draws agree only if the managed call consumes nothing either.
        case 2: ASSERT_EQ(VelmoEngine_Random_RangeOfInts(7, 7, nullptr), 7); break;
        default: ASSERT_EQ(VelmoEngine_Random_get_value(nullptr), RandomUnitValue(mine)) << i; break;
        }
    }
}
} // namespace
