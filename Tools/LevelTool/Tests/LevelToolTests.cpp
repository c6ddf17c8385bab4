// The level tool as a process: bad arguments and bad parameter files end with a message and exit status 1, and
// damaged parameter files never crash it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
struct Result
{
    int status = -1;  // the exit status; -1 when the process did not exit normally (a signal)
    std::string output;
};

// Runs the tool with `arguments`, standard error joined to standard output.
Result RunTool(const std::string& arguments)
{
    const std::string command = std::string(velmo_test_paths::TestPath("VELMO_LEVEL_TOOL")) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    Result result;
    char buffer[4096];
    while (pipe != nullptr && std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        result.output += buffer;
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    result.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string DefaultSet() { return std::string(velmo_test_paths::TestPath("VELMO_CONTENT_LEVELS")) + "/default.parameters"; }

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct TempFile
{
    TempFile()
    {
        char pattern[] = "/tmp/velmo-level-tool-XXXXXX";
        const int fd = mkstemp(pattern);
        close(fd);
        path = pattern;
    }
    ~TempFile() { std::remove(path.c_str()); }
    void Write(const std::string& text) const { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }
    std::string path;
};

TEST(LevelToolTests, BadArgumentsAndParameterFilesEndWithAMessageAndStatusOne)
{
    const std::string set = "--parameters " + DefaultSet() + " ";
    struct Case
    {
        std::string arguments, message;
    };
    const std::vector<Case> cases = {
        {"", "no command given"},
        {set + "walk 3", "unknown command 'walk'"},
        {set + "level", "'level' takes N"},
        {set + "level 1 2", "'level' takes N"},
        {set + "level -1", "is not a number from 0 to 2147483647"},
        {set + "level 3x", "is not a number"},
        {set + "level 99999999999", "is not a number"},
        {set + "range 5 2", "LAST is below FIRST"},
        {set + "range 0 200000", "a range holds at most 100000 levels"},
        {"--parameters", "--parameters needs a file"},
        {"--parameters /nonexistent/set level 1", "cannot read /nonexistent/set"},
    };
    for (const Case& c : cases)
    {
        const Result result = RunTool(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n" << result.output;
    }
    EXPECT_NE(RunTool(set + "level 1x").output.find("usage: velmo-level-tool"), std::string::npos) << "bad arguments show the usage";

    TempFile file;
    file.Write(ReadFile(DefaultSet()) + "maxDepth = 100000\n");
    const Result twice = RunTool("--parameters " + file.path + " level 1");
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.output.find("maxDepth is given twice"), std::string::npos) << twice.output;

    const Result good = RunTool(set + "level 1");
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_EQ(good.output.rfind("level 1 seed ", 0), 0u) << good.output;
    EXPECT_EQ(RunTool("--help").status, 0);
}

// Everything but the first line: a level's tiles and drawing, which its seed alone decides.
std::string Body(const std::string& level)
{
    const size_t end = level.find('\n');
    return end == std::string::npos ? std::string() : level.substr(end + 1);
}

TEST(LevelToolTests, EverySeedALevelPrintsReplaysAsThatLevel)
{
    const std::string set = "--parameters " + DefaultSet() + " ";
    // Below, at and above the level where N x attemptsPerLevel leaves 32 bits.
    for (const char* level : {"17", "42949671", "42949672", "50000000", "2147483647"})
    {
        const Result printed = RunTool(set + "level " + level);
        ASSERT_EQ(printed.status, 0) << level << "\n" << printed.output;
        std::istringstream header(printed.output);
        std::string word, seed;
        header >> word >> word >> word >> seed;
        const Result replayed = RunTool(set + "seed " + seed);
        ASSERT_EQ(replayed.status, 0) << "level " << level << " printed seed " << seed << "\n" << replayed.output;
        EXPECT_EQ(replayed.output.rfind("level - seed " + seed + " attempt - ", 0), 0u) << replayed.output;
        EXPECT_EQ(Body(replayed.output), Body(printed.output)) << "level " << level << " seed " << seed;
    }
    EXPECT_NE(RunTool(set + "seed -2147483649").output.find("is not a number from -2147483648 to 2147483647"), std::string::npos);
}

TEST(LevelToolTests, LevelsAreSeparatedByOneBlankLine)
{
    const Result result = RunTool("--parameters " + DefaultSet() + " range 0 2");
    ASSERT_EQ(result.status, 0) << result.output;
    std::vector<std::string> levels;
    for (size_t start = 0; start < result.output.size();)
    {
        const size_t gap = result.output.find("\n\n", start);
        levels.push_back(result.output.substr(start, gap == std::string::npos ? std::string::npos : gap + 1 - start));
        start = gap == std::string::npos ? result.output.size() : gap + 2;
    }
    ASSERT_EQ(levels.size(), 3u) << result.output;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(levels[i].rfind("level " + std::to_string(i) + " seed ", 0), 0u) << levels[i];
    EXPECT_NE(result.output.substr(result.output.size() - 2), "\n\n") << "no blank line after the last level";
}

// Truncated and bit-flipped copies of the default set: each run prints levels or refuses the file, and never dies
// of a signal.
TEST(LevelToolTests, DamagedParameterFilesNeverCrashTheTool)
{
    const std::string text = ReadFile(DefaultSet());
    ASSERT_FALSE(text.empty());
    TempFile file;
    uint32_t state = 2024;
    for (int i = 0; i < 40; ++i)
    {
        state = state * 1664525u + 1013904223u;
        std::string damaged = text;
        if (i % 2 == 0)
            damaged.resize((state >> 8) % text.size());
        else
            damaged[(state >> 8) % damaged.size()] ^= char(1u << (state % 8));
        file.Write(damaged);
        const Result result = RunTool("--parameters " + file.path + " range 0 3");
        ASSERT_TRUE(result.status == 0 || result.status == 1) << "case " << i << ":\n" << damaged << "\n" << result.output;
        if (result.status == 1)
        {
            EXPECT_NE(result.output.find("velmo-level-tool: "), std::string::npos) << result.output;
        }
    }
}
} // namespace
