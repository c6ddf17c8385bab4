// The game service stand-in: answers on the next delivery, the sign-in outcome from the settings, scores appended
// whole as JSON lines (texts escaped), nothing written for a signed-out player or without a library folder.
#include "Platform/GameKit/GameKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{
class GameKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-gamekit-XXXXXX";
        folder = mkdtemp(pattern);
        game_kit::Configure({true, folder + "/Library"});
    }
    void TearDown() override
    {
        game_kit::Configure({});
        std::system(("rm -rf " + folder).c_str());
    }
    std::vector<std::string> Lines(const std::string& file) const
    {
        std::ifstream in(folder + "/Library/GameKit/" + file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::string folder;
};

TEST_F(GameKitTest, SignInAndReportsAreAnsweredOnTheNextDelivery)
{
    std::vector<std::string> answers;
    game_kit::Authenticate([&](bool ok) { answers.push_back(ok ? "signed in" : "sign-in failed"); });
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(game_kit::IsAuthenticated());
    game_kit::DeliverAnswers();
    EXPECT_EQ(answers, std::vector<std::string>{"signed in"});
    EXPECT_TRUE(game_kit::IsAuthenticated());

    game_kit::ReportScore("levels_completed", 12, [&](bool ok) { answers.push_back(ok ? "reported" : "not reported"); });
    game_kit::ReportScore("a \"b\"\\\n\xff", -3, nullptr);
    EXPECT_EQ(answers.size(), 1u);
    game_kit::DeliverAnswers();
    EXPECT_EQ(answers.back(), "reported");
    EXPECT_EQ(Lines("scores.jsonl"), (std::vector<std::string>{"{\"leaderboard\": \"levels_completed\", \"score\": 12}",
                                                                "{\"leaderboard\": \"a \\\"b\\\"\\\\\\u000a\\ufffd\", \"score\": -3}"}));
    game_kit::ShowLeaderboard("levels_completed");
    EXPECT_EQ(game_kit::LeaderboardsShown(), 1);
    EXPECT_EQ(Lines("boards.jsonl"), std::vector<std::string>{"{\"shown\": \"levels_completed\"}"});
}

TEST_F(GameKitTest, AFailedSignInAndASignedOutReportWriteNothing)
{
    game_kit::Configure({false, folder + "/Library"});
    bool signedIn = true;
    game_kit::Authenticate([&](bool ok) { signedIn = ok; });
    game_kit::DeliverAnswers();
    EXPECT_FALSE(signedIn);
    EXPECT_FALSE(game_kit::IsAuthenticated());
    bool reported = true;
    game_kit::ReportScore("levels_completed", 5, [&](bool ok) { reported = ok; });
    game_kit::DeliverAnswers();
    EXPECT_FALSE(reported);
    EXPECT_TRUE(Lines("scores.jsonl").empty());
}

TEST_F(GameKitTest, WithoutALibraryFolderAReportFails)
{
    game_kit::Configure({true, ""});
    game_kit::Authenticate(nullptr);
    game_kit::DeliverAnswers();
    bool reported = true;
    game_kit::ReportScore("levels_completed", 5, [&](bool ok) { reported = ok; });
    game_kit::DeliverAnswers();
    EXPECT_FALSE(reported);
}
} // namespace
