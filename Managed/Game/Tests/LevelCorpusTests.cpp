// The default parameter set over many levels, through the runtime: every level 0-999 is found within the set's
// attempts and solves when its tiles are turned back, levels 0-99 keep their checked-in digest, and a level is the
// same map twice in a process and in two processes (the level tool's).
#include "Managed/Game/Tests/GameTestRuntime.h"
#include "Managed/Game/Native/LevelHost.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
using namespace game_tests;
using LevelCorpusTest = GameTest;
constexpr int32_t kHexTurns = 6;

// Stored seed tables were made against these levels: a change to the generator, its draws or the default set
// changes this digest, and the tables (and this value) must be made again.
constexpr uint64_t kLevels0To99Digest = 0x962ce92a2294bf0cull;

std::string ContentFile(const char* name)
{
    std::ifstream in(std::string(velmo_test_paths::TestPath("VELMO_CONTENT_LEVELS")) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Game_LevelGenerator* DefaultGenerator()
{
    game_content::GeneratorParameterValues values;
    std::string error;
    EXPECT_TRUE(game_content::ReadGeneratorParameters(ContentFile("default.parameters"), values, error)) << error;
    return Game_OfflineLevels_NewGenerator(game_host::NewParameters(values), nullptr);
}

std::string ToolOutput(const std::string& arguments)
{
    const std::string command = std::string(velmo_test_paths::TestPath("VELMO_LEVEL_TOOL")) + " --parameters " + velmo_test_paths::TestPath("VELMO_CONTENT_LEVELS") +
                                "/default.parameters " + arguments + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    std::string output;
    char buffer[4096];
    while (pipe != nullptr && std::fgets(buffer, sizeof(buffer), pipe.get()) != nullptr)
        output += buffer;
    return output;
}

TEST_F(LevelCorpusTest, EveryLevelUpTo999IsFoundAndSolvesWhenItsTilesAreTurnedBack)
{
    Game_LevelGenerator* generator = DefaultGenerator();
    const int32_t limit = reinterpret_cast<Game_HexMapGeneratorParameters*>(
                              System_Collections_Generic_List_1_Object_get_Item(
                                  reinterpret_cast<System_Collections_Generic_List_1_Object*>(generator->parameterSets), 0, nullptr))
                              ->attemptsPerLevel;
    int64_t attempts = 0;
    for (int32_t level = 0; level < 1000; ++level)
    {
        game_host::GeneratedLevel generated;
        const auto raised = RaisedBy([&] { generated = game_host::GenerateLevel(generator, level); });
        ASSERT_EQ(raised.first, "") << "level " << level << ": " << raised.second;
        ASSERT_NE(generated.map, nullptr) << level;
        ASSERT_LE(generated.attempt, limit);
        EXPECT_EQ(generated.seed, level * limit + generated.attempt - 1);
        attempts += generated.attempt;
        Game_PuzzleBoard* board = GameTests_Make_Board(generated.map, nullptr);
        std::vector<std::pair<int32_t, int32_t>> turns;
        game_host::ForEachTile(generated.map, [&](Game_Tile* tile) { turns.emplace_back(tile->m_Id, tile->m_Rotation); });
        for (auto [id, rotation] : turns)
            for (int32_t r = rotation; r % kHexTurns != 0; ++r)
                Game_PuzzleBoard_RotateTile(board, id, nullptr);
        EXPECT_TRUE(Game_PuzzleBoard_IsSolved(board, nullptr)) << level;
    }
    RecordProperty("acceptedPerMille", int(1000 * 1000 / attempts));
    std::printf("default set: 1000 levels in %" PRId64 " attempts (%.1f%% of seeds accepted)\n", attempts, 100000.0 / double(attempts));
}

TEST_F(LevelCorpusTest, Levels0To99KeepTheirDigestAndALevelIsTheSameMapTwice)
{
    Game_LevelGenerator* generator = DefaultGenerator();
    uint64_t digest = game_host::kDigestStart;
    for (int32_t level = 0; level < 100; ++level)
        digest = game_host::AddLevelToDigest(digest, game_host::GenerateLevel(generator, level));
    EXPECT_EQ(digest, kLevels0To99Digest) << std::hex << digest;

    // Again after other levels on the same generator, and on a new one.
    const std::string first = game_host::LevelText(game_host::GenerateLevel(generator, 17));
    EXPECT_EQ(game_host::LevelText(game_host::GenerateLevel(generator, 17)), first);
    EXPECT_EQ(game_host::LevelText(game_host::GenerateLevel(DefaultGenerator(), 17)), first);
}

TEST_F(LevelCorpusTest, TwoProcessesGiveTheSameLevelsAsThisOne)
{
    Game_LevelGenerator* generator = DefaultGenerator();
    std::string here;
    for (int32_t level = 0; level <= 20; ++level)
        here += (level == 0 ? "" : "\n") + game_host::LevelText(game_host::GenerateLevel(generator, level));
    const std::string once = ToolOutput("range 0 20");
    EXPECT_EQ(once, here);
    EXPECT_EQ(ToolOutput("range 0 20"), once);
    char line[64];
    std::snprintf(line, sizeof(line), "levels 0-99 digest 0x%016" PRIx64 "\n", kLevels0To99Digest);
    EXPECT_EQ(ToolOutput("digest 0 99"), line);
}
} // namespace
