// The level generation routine through the runtime: a search tries one seed per step, a stored seed generates once
// with its own set, a failing stored seed falls back to the search, side-by-side searches keep their sets, and the
// routine's enumerator members.
#include "Managed/Game/Tests/GameTestRuntime.h"
#include "Managed/Game/Tests/GeneratorFixture.h"

#include "Libraries/libcorvan/vm/Object.h"

namespace
{
using namespace game_tests;
using LevelGeneratorTest = GameTest;

// Keeps only the recorded draws marked "init" and takes their first operand as the seed. The
// generator makes one such draw per attempt, so the result is the list of attempts in order.
// Nothing shows up here until a test has set `Recorded().on`.
std::vector<int32_t> SeedsTried()
{
    std::vector<int32_t> seeds;
    for (const Draw& d : Recorded().draws)
        if (d.kind == "init")
            seeds.push_back(int32_t(d.a));
    return seeds;
}

// Steps the request's routine until it finishes, at most `limit` steps; the number of steps taken.
int32_t RunToEnd(Game_LevelRequest* request, int32_t limit = 10000)
{
    // The count starts at 1 because the loop condition has already made a step before the body
    // runs. A routine that ends on its first step therefore gives 1, and a run cut off at `limit`
    // has made exactly `limit` steps.
    int32_t steps = 1;
    while (Game_LevelRequest_Step(request, nullptr) && steps < limit)
        ++steps;
    return steps;
}

// A set that rejects most seeds: few cells may stay empty.
GenerationSetup Picky()
{
    GenerationSetup s;
    s.maxEmptyCells = 6;
    return s;
}

// The first seed from `from` on that `setup` accepts (or rejects, when `accepted` is false).
int32_t FirstSeed(const GenerationSetup& setup, bool accepted, int32_t from = 0)
{
    Game_HexMapGenerator* generator = Generator(setup);
    // The loop has no upper bound, so the caller must pass a setup for which a matching seed
    // exists. A null map from the generator means the seed was rejected.
    for (int32_t seed = from;; ++seed)
        if ((Game_HexMapGenerator_Generate(generator, seed, nullptr) != nullptr) == accepted)
            return seed;
}

TEST_F(LevelGeneratorTest, SearchTriesOneSeedOfTheLevelsBlockPerStep)
{
    const GenerationSetup picky = Picky();
    // 350 is the first seed of level 7's block with 50 attempts per level (7 x 50), and the block
    // ends at 399. The two assertions below keep the expected seed past the first one, so that at
    // least one attempt fails, and inside the block, so that the search is not exhausted.
    const int32_t expected = FirstSeed(picky, true, 350);
    ASSERT_GT(expected, 350) << "the fixture wants a level whose first seed fails";
    ASSERT_LT(expected, 400);
    Game_LevelGenerator* generator = Game_OfflineLevels_NewGenerator(Parameters(picky), nullptr);
    Game_LevelRequest* request = Game_OfflineLevels_NewRequest(nullptr);
    // Recording starts only now, so the seeds FirstSeed tried above are not counted as attempts of
    // the search.
    Recorded().on = true;
    // The -1 stands for "no stored seed" and sends the routine straight to the search; the 0 after
    // it is the id of the parameter set.
    Game_LevelRequest_Start(request, generator, 7, -1, 0, nullptr);
    // Each rejected seed costs one step that returns true. Were the expected seed 353, three steps
    // here would try 350, 351 and 352, and the step after the loop would try 353 and finish.
    for (int32_t step = 0; step < expected - 350; ++step)
    {
        ASSERT_TRUE(Game_LevelRequest_Step(request, nullptr)) << step;
        EXPECT_EQ(SeedsTried().size(), size_t(step + 1)) << "one attempt per step";
        // After a rejected attempt the routine yields a boxed integer 0, so Current must be an
        // object to unbox and not null.
        CorvanObject* current = System_Collections_IEnumerator_get_Current_Interface(request->routine);
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(corvan::vm::UnboxValuePointer(current)), 0);
    }
    EXPECT_FALSE(Game_LevelRequest_Step(request, nullptr));
    std::vector<int32_t> seeds(size_t(expected - 350 + 1));
    for (size_t i = 0; i < seeds.size(); ++i)
        seeds[i] = 350 + int32_t(i);
    EXPECT_EQ(SeedsTried(), seeds);
    EXPECT_EQ(request->reports, 1);
    EXPECT_EQ(request->seed, expected);
    ASSERT_NE(request->map, nullptr);
    ASSERT_EQ(Recorded().logLines.size(), 1u);
    EXPECT_EQ(Recorded().logLines[0].first, VelmoEngine_LogType_Log);
    // Attempts are counted from 1 in the message, hence 349 and not 350: seed 353 would be attempt
    // 4.
    EXPECT_EQ(Recorded().logLines[0].second, "Generated level 7 on attempt " + std::to_string(expected - 349));
    EXPECT_EQ(generator->onGenerated, nullptr) << "the request stops listening once reported";
}

TEST_F(LevelGeneratorTest, AnExhaustedSearchEndsWithItsErrorAndReportsNothing)
{
    GenerationSetup never;
    // No map gets through with both limits at zero, so every attempt is a rejection. Three
    // attempts per level also shrink level 4's block to the seeds 12 to 14 (4 x 3 onwards).
    never.maxDepth = 0, never.maxEmptyCells = 0, never.attemptsPerLevel = 3;
    Game_LevelGenerator* generator = Game_OfflineLevels_NewGenerator(Parameters(never), nullptr);
    Game_LevelRequest* request = Game_OfflineLevels_NewRequest(nullptr);
    Recorded().on = true;
    Game_LevelRequest_Start(request, generator, 4, -1, 0, nullptr);
    // The third rejection still yields like the others. The error comes only on the step after it,
    // when no attempt is left.
    for (int32_t step = 0; step < 3; ++step)
        ASSERT_TRUE(Game_LevelRequest_Step(request, nullptr));
    const auto raised = RaisedBy([&] { Game_LevelRequest_Step(request, nullptr); });
    EXPECT_EQ(raised.first, "Exception");
    EXPECT_EQ(raised.second, "No seed of level 4 passed the checks within 3 attempts.");
    EXPECT_EQ(SeedsTried(), (std::vector<int32_t>{12, 13, 14}));
    EXPECT_EQ(request->reports, 0);
    EXPECT_TRUE(Recorded().logLines.empty());
}

TEST_F(LevelGeneratorTest, AStoredSeedGeneratesOnceWithTheSetItNames)
{
    GenerationSetup other;
    // This set differs from the default one in its sizes and mirroring, so that the description
    // compared below tells which set made the map.
    other.id = 2, other.minWidth = other.maxWidth = 4, other.maxHeight = 6, other.mirrorChance = 0.0f;
    const int32_t seed = FirstSeed(other, true, 1000);
    const std::string expected = Describe(Game_HexMapGenerator_Generate(Generator(other), seed, nullptr));
    Game_LevelGenerator* generator = Game_OfflineLevels_NewGenerator(Parameters(GenerationSetup{}), nullptr);
    // The named set is added second. The request has to find it by its id 2, since falling back to
    // the first set would use the default one.
    Game_OfflineLevels_AddParameters(generator, Parameters(other), nullptr);
    Game_LevelRequest* request = Game_OfflineLevels_NewRequest(nullptr);
    Recorded().on = true;
    Game_LevelRequest_Start(request, generator, 40, seed, 2, nullptr);
    // A stored seed that passes is generated and reported within the first step, without a yield
    // in between.
    EXPECT_EQ(RunToEnd(request), 1);
    EXPECT_EQ(SeedsTried(), std::vector<int32_t>{seed});
    EXPECT_EQ(request->reports, 1);
    EXPECT_EQ(request->seed, seed);
    EXPECT_EQ(Describe(request->map), expected);
    EXPECT_TRUE(Recorded().logLines.empty());
}

TEST_F(LevelGeneratorTest, AStoredSeedThatFailsTheChecksFallsBackToTheSearch)
{
    const GenerationSetup picky = Picky();
    const int32_t rejected = FirstSeed(picky, false);
    Game_LevelGenerator* generator = Game_OfflineLevels_NewGenerator(Parameters(picky), nullptr);
    Game_LevelRequest* request = Game_OfflineLevels_NewRequest(nullptr);
    Recorded().on = true;
    Game_LevelRequest_Start(request, generator, 3, rejected, 0, nullptr);
    RunToEnd(request);
    const std::vector<int32_t> seeds = SeedsTried();
    // One attempt for the stored seed and at least one for the search that follows; the checks on
    // `seeds[1]` below rely on this.
    ASSERT_GE(seeds.size(), 2u);
    EXPECT_EQ(seeds[0], rejected);
    EXPECT_EQ(seeds[1], 150) << "level 3's block starts at 3 x 50";
    EXPECT_EQ(request->reports, 1);
    ASSERT_NE(request->map, nullptr);
    // The search stops at the first seed that passes, so the reported seed is the last one tried
    // and not the stored one.
    EXPECT_EQ(request->seed, seeds.back());
    ASSERT_EQ(Recorded().logLines.size(), 2u);
    EXPECT_EQ(Recorded().logLines[0].first, VelmoEngine_LogType_Error);
    EXPECT_NE(Recorded().logLines[0].second.find("stored seed " + std::to_string(rejected)), std::string::npos);
}

TEST_F(LevelGeneratorTest, AStoredSeedWithoutListenerGeneratesNothing)
{
    Game_LevelGenerator* generator = Game_OfflineLevels_NewGenerator(Parameters(GenerationSetup{}), nullptr);
    // The routine is made directly, without a request, so nobody has subscribed to the generator's
    // event. With the stored seed 5 it must end on its first step without a single draw.
    CorvanObject* routine = Game_LevelGenerator_Generate(generator, 0, 5, 0, nullptr);
    Recorded().on = true;
    EXPECT_FALSE(System_Collections_IEnumerator_MoveNext_Interface(routine));
    EXPECT_TRUE(Recorded().draws.empty());
}

// Every listener of the generator hears every report, so the searches' own results are read from their routines.
TEST_F(LevelGeneratorTest, SideBySideSearchesEachKeepTheirOwnSet)
{
    const GenerationSetup first = Picky();
    GenerationSetup second;
    second.id = 1, second.minWidth = second.maxWidth = 3, second.maxHeight = 4, second.attemptsPerLevel = 20;
    // Every run gets a generator of its own with both sets, so the runs done alone leave nothing
    // behind for the side-by-side run.
    auto newGenerator = [&] {
        Game_LevelGenerator* generator = Game_OfflineLevels_NewGenerator(Parameters(first), nullptr);
        Game_OfflineLevels_AddParameters(generator, Parameters(second), nullptr);
        return generator;
    };
    auto result = [](CorvanObject* routine) {
        auto* r = reinterpret_cast<Game_LevelGenerator_Routine*>(routine);
        // Rebuilds the seed from the routine's own fields. With the second set, attempt 3 of level
        // 5 is 3 + 5 x 20 = 103; a routine that had picked up the other set's limit of 50 would
        // give 253.
        return std::make_pair(r->attempt + r->levelIndex * r->parameters->attemptsPerLevel, Describe(r->map));
    };
    auto alone = [&](int32_t id) {
        CorvanObject* routine = Game_LevelGenerator_Generate(newGenerator(), 5, -1, id, nullptr);
        while (System_Collections_IEnumerator_MoveNext_Interface(routine))
            ;
        return result(routine);
    };
    const auto firstAlone = alone(0), secondAlone = alone(1);
    EXPECT_GE(secondAlone.first, 100) << "the second set's own limit places level 5 at 5 x 20";
    EXPECT_LT(secondAlone.first, 120);

    Game_LevelGenerator* generator = newGenerator();
    Game_LevelRequest* a = Game_OfflineLevels_NewRequest(nullptr);
    Game_LevelRequest* b = Game_OfflineLevels_NewRequest(nullptr);
    // Both requests run on the same generator and level and differ only in the set id, so anything
    // one routine kept on the generator would show in the other's result.
    Game_LevelRequest_Start(a, generator, 5, -1, 0, nullptr);
    Game_LevelRequest_Start(b, generator, 5, -1, 1, nullptr);
    bool aRuns = true, bRuns = true;
    // The bound only guards against a search that never ends: the sets allow 50 and 20 attempts,
    // far fewer than 200 frames. A finished request is not stepped again.
    for (int32_t frame = 0; (aRuns || bRuns) && frame < 200; ++frame)
    {
        if (aRuns)
            aRuns = Game_LevelRequest_Step(a, nullptr);
        if (bRuns)
            bRuns = Game_LevelRequest_Step(b, nullptr);
    }
    EXPECT_EQ(result(a->routine), firstAlone);
    EXPECT_EQ(result(b->routine), secondAlone);
    EXPECT_EQ(a->reports + b->reports, 2) << "each request hears the first report and stops listening";
}

TEST_F(LevelGeneratorTest, RoutineEnumeratorMembersAndParameterLookup)
{
    GenerationSetup never;
    // No seed passes this set, so the first MoveNext below is sure to yield and leave the routine
    // suspended, which is the state Dispose is tested in.
    never.maxDepth = 0, never.maxEmptyCells = 0, never.id = 4;
    Game_LevelGenerator* generator = Game_OfflineLevels_NewGenerator(Parameters(never), nullptr);
    EXPECT_EQ(Game_LevelGenerator_FindParameters(generator, 4, nullptr)->id, 4);
    EXPECT_EQ(Game_LevelGenerator_FindParameters(generator, 9, nullptr)->id, 4) << "an unknown id gives the first set";

    CorvanObject* routine = Game_LevelGenerator_Generate(generator, 1, -1, 4, nullptr);
    // Current is null before the first MoveNext and holds the yielded object after it.
    EXPECT_EQ(System_Collections_IEnumerator_get_Current_Interface(routine), nullptr);
    EXPECT_TRUE(System_Collections_IEnumerator_MoveNext_Interface(routine));
    EXPECT_NE(System_Collections_IEnumerator_get_Current_Interface(routine), nullptr);
    EXPECT_EQ(RaisedBy([&] { System_Collections_IEnumerator_Reset_Interface(routine); }).first, "NotSupportedException");
    System_IDisposable_Dispose_Interface(routine);
    Recorded().on = true;
    EXPECT_FALSE(System_Collections_IEnumerator_MoveNext_Interface(routine));
    EXPECT_TRUE(Recorded().draws.empty()) << "a disposed routine tries no further seed";
}
} // namespace
