// The host layers' record lines: appended whole under an absolute folder (made as needed), refused with an error
// for a missing or relative folder, which must never turn into a folder under "/".
#include "Platform/GameKit/GameKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace
{
std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(GameKitRecordLines, LinesAreAppendedWholeUnderAnAbsoluteFolderOnly)
{
    char pattern[] = "/tmp/velmo-gamekit-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::string error;
    const std::string first = "{\"leaderboard\": " + game_kit::JsonString("a \"b\"\n") + "}";
    ASSERT_TRUE(game_kit::AppendLine(folder + "/Library", "GameKit", "scores.jsonl", first, error)) << error;
    ASSERT_TRUE(game_kit::AppendLine(folder + "/Library", "GameKit", "scores.jsonl", "{}", error)) << error;
    EXPECT_EQ(Lines(folder + "/Library/GameKit/scores.jsonl"), (std::vector<std::string>{"{\"leaderboard\": \"a \\\"b\\\"\\u000a\"}", "{}"}));
    const struct
    {
        const char* root;
        const char* error;
    } refused[] = {{"", "no folder to record in"}, {"Library", "Library: not an absolute folder"}};
    for (const auto& c : refused)
    {
        error.clear();
        EXPECT_FALSE(game_kit::AppendLine(c.root, "GameKit", "scores.jsonl", "{}", error)) << c.root;
        EXPECT_EQ(error, c.error);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}
} // namespace
