// The score store is outside input: the game's own lines and the kit's read back; a cut or flipped store reads
// whole or is refused with a message and set aside, never half.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "Platform/GameKit/GameKitScoreStore.h"

namespace
{
// The first line has the game's own short form, the second the kit's full one. The second score is
// 2 to the power of 40, which a 32-bit value would lose, and the quotes in the player's ID need
// escaping.
std::string Store()
{
    game_kit::KitScore score;
    score.leaderboard = "moves";
    score.value = 1099511627776LL;
    score.playerID = "G:\"pal\"";
    score.date = 1700000000;
    return "{\"leaderboard\": \"moves\", \"score\": 40}\n" + game_kit::ScoreLine(score) + "\n";
}

TEST(GameKitScoreStore, CutAndFlippedStoresAreReadWholeOrSetAside)
{
    char pattern[] = "/tmp/velmo-gamekit-scorestore-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string library = pattern;
    const std::string path = game_kit::ScoreStorePath(library);
    // The ofstream below makes no folder, so the one in the store's path must exist first.
    ASSERT_EQ(mkdir((library + "/GameKit").c_str(), 0700), 0);
    const std::string good = Store();

    std::vector<game_kit::KitScore> scores;
    std::string error;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << good;
    ASSERT_TRUE(game_kit::ReadScoreStore(path, "G:me", scores, error)) << error;
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].playerID, "G:me");   // the game's own line
    EXPECT_EQ(scores[0].value, 40);
    EXPECT_EQ(scores[1].playerID, "G:\"pal\"");
    EXPECT_EQ(scores[1].value, 1099511627776LL);
    EXPECT_EQ(scores[1].date, 1700000000);

    std::vector<std::string> variants;
    // Starts at 1, as an empty file reads as a store without scores. A cut right after the first
    // line feed also reads whole, with one score.
    for (size_t length = 1; length < good.size(); ++length)
        variants.push_back(good.substr(0, length));
    // A flip need not be refused: bit 0 can turn 40 into 41, still a good line. A flipped first
    // line feed joins both lines into one, which is no JSON object.
    for (size_t at = 0; at < good.size(); ++at)
        for (int bit : {0, 3, 6})
        {
            std::string flipped = good;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            variants.push_back(flipped);
        }
    for (const std::string& bytes : variants)
    {
        std::remove((path + ".damaged").c_str());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        // ReadScoreStore takes text already in error for a failed line, so the message of the
        // variant before must go first.
        error.clear();
        struct stat info;
        if (game_kit::ReadScoreStore(path, "G:me", scores, error))
        {
            EXPECT_LE(scores.size(), 2u);
            EXPECT_EQ(stat(path.c_str(), &info), 0);
        }
        else
        {
            EXPECT_NE(error.find("set aside"), std::string::npos) << error;
            EXPECT_TRUE(scores.empty());
            EXPECT_NE(stat(path.c_str(), &info), 0);
            EXPECT_EQ(stat((path + ".damaged").c_str(), &info), 0);
        }
    }
    std::system(("rm -rf '" + library + "'").c_str());
}
} // namespace
