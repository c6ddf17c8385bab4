// The level tool as a process: bad arguments and bad parameter files end with a message and exit status 1, and
// damaged parameter files never crash it.
#include <gtest/gtest.h>

#include "Platform/Host/HostTouchScript.h"
#include "Tools/LevelTool/BoardPlacement.h"

#include <cmath>
#include <cstdio>
#include <map>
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
    // The line goes through the shell, which splits `arguments` at spaces, so one string can carry
    // the options, the command and its numbers.
    const std::string command = std::string(velmo_test_paths::TestPath("VELMO_LEVEL_TOOL")) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    Result result;
    char buffer[4096];
    // The pipe is read to its end before pclose, so a tool with much to print is not left blocked
    // on a full pipe. A line longer than the buffer arrives in pieces and is joined again.
    while (pipe != nullptr && std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        result.output += buffer;
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    // pclose gives a wait status that has to be unpacked, not the exit code itself. A pipe that
    // could not be opened or closed also ends as -1, which matches neither 0 nor 1, so a test that
    // expects one of those fails.
    result.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string DefaultSet() { return std::string(velmo_test_paths::TestPath("VELMO_CONTENT_LEVELS")) + "/default.parameters"; }

std::string ContentFolder() { return velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES"); }

// A path that cannot be opened gives an empty string and no error, so a caller that needs the
// contents has to test for that.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Owns one file on disk for the length of a test. A copy would remove the same path in its own
// destructor, so pass it by reference.
struct TempFile
{
    TempFile()
    {
        char pattern[] = "/tmp/velmo-level-tool-XXXXXX";
        // mkstemp replaces the X's in the array itself and creates the file, which is why the
        // pattern is a writable array and is copied to `path` only afterwards. The descriptor is
        // not needed, as Write opens the file by name.
        const int fd = mkstemp(pattern);
        close(fd);
        path = pattern;
    }
    ~TempFile() { std::remove(path.c_str()); }
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool is run on it. Truncating lets one TempFile serve many cases in turn.
    void Write(const std::string& text) const { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }
    std::string path;
};

TEST(LevelToolTests, BadArgumentsAndParameterFilesEndWithAMessageAndStatusOne)
{
    // Options have to stand before the command, so this prefix comes first and ends in a space for
    // the rest to be appended.
    const std::string set = "--parameters " + DefaultSet() + " ";
    struct Case
    {
        std::string arguments, message;
    };
    // Messages are fragments looked for anywhere in the output, so the usage text after them does
    // no harm. `range 0 200000` parses well and fails on its length, while `99999999999` does not
    // fit 32 bits and fails as a number. The /nonexistent content folder passes the argument
    // checks and fails later, when the scene is read.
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
        {set + "--screen 375x667 touches 0 1", "--screen needs WxH@S"},
        {set + "--screen 375x667@9 touches 0 1", "--screen needs WxH@S"},
        {set + "--screen", "--screen needs WxH@S"},
        {set + "--content /nonexistent touches 0 1", "cannot read /nonexistent/Scenes/Board.scene"},
        {set + "--content " + ContentFolder() + " level 1", "--content and --screen are for 'touches' only"},
        {set + "--frames 3 level 1", "unknown option '--frames'"},
        {set + "touches 3", "'touches' takes FIRST and LAST"},
    };
    for (const Case& c : cases)
    {
        const Result result = RunTool(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n" << result.output;
    }
    EXPECT_NE(RunTool(set + "level 1x").output.find("usage: velmo-level-tool"), std::string::npos) << "bad arguments show the usage";

    TempFile file;
    // The added line is a second maxDepth because the default set already gives one. The value
    // itself is not what the test is about: the duplicate key must be refused.
    file.Write(ReadFile(DefaultSet()) + "maxDepth = 100000\n");
    const Result twice = RunTool("--parameters " + file.path + " level 1");
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.output.find("maxDepth is given twice"), std::string::npos) << twice.output;

    const Result good = RunTool(set + "level 1");
    EXPECT_EQ(good.status, 0) << good.output;
    // rfind with position 0 can match at the start of the text alone, so this is a "starts with"
    // test; the other tests use it the same way.
    EXPECT_EQ(good.output.rfind("level 1 seed ", 0), 0u) << good.output;
    EXPECT_EQ(RunTool("--help").status, 0);
}

// Everything but the first line: a level's tiles and drawing, which its seed alone decides.
std::string Body(const std::string& level)
{
    // The first line differs between a level and its replayed seed, since the seed's has dashes
    // for level and attempt, so comparing whole outputs would fail. Text without a line break
    // gives an empty body.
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
        // The header begins "level <L> seed <S>", so three words are passed over and the fourth is
        // the seed. It stays text, so a negative seed goes back to the tool exactly as printed.
        header >> word >> word >> word >> seed;
        const Result replayed = RunTool(set + "seed " + seed);
        ASSERT_EQ(replayed.status, 0) << "level " << level << " printed seed " << seed << "\n" << replayed.output;
        EXPECT_EQ(replayed.output.rfind("level - seed " + seed + " attempt - ", 0), 0u) << replayed.output;
        EXPECT_EQ(Body(replayed.output), Body(printed.output)) << "level " << level << " seed " << seed;
    }
    // One below the least 32-bit number: it has to be refused, not wrapped to a seed that would
    // generate something.
    EXPECT_NE(RunTool(set + "seed -2147483649").output.find("is not a number from -2147483648 to 2147483647"), std::string::npos);
}

TEST(LevelToolTests, LevelsAreSeparatedByOneBlankLine)
{
    const Result result = RunTool("--parameters " + DefaultSet() + " range 0 2");
    ASSERT_EQ(result.status, 0) << result.output;
    std::vector<std::string> levels;
    // Each piece keeps its own closing line break and the search goes on behind the blank line.
    // For "a\n\nb\n" the gap is at 1, the first piece is "a\n", the next start is 3 and the rest
    // is "b\n".
    for (size_t start = 0; start < result.output.size();)
    {
        const size_t gap = result.output.find("\n\n", start);
        levels.push_back(result.output.substr(start, gap == std::string::npos ? std::string::npos : gap + 1 - start));
        start = gap == std::string::npos ? result.output.size() : gap + 2;
    }
    ASSERT_EQ(levels.size(), 3u) << result.output;
    // This also catches a second blank line between levels: the following piece would then begin
    // with a line break instead of its header.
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
    // The fixed start value gives the same 40 damaged files on every run, so a case number from a
    // failure can be run again.
    uint32_t state = 2024;
    for (int i = 0; i < 40; ++i)
    {
        // Unsigned arithmetic wraps at 32 bits, which this number sequence relies on. The position
        // below is taken from bit 8 upwards and the bit to flip from the lowest three.
        state = state * 1664525u + 1013904223u;
        // A fresh copy per case keeps the damage to a single cut or a single bit; it does not add
        // up.
        std::string damaged = text;
        // Even cases cut the text to a length from 0 to one less than its size, so the empty file
        // is possible too. Odd cases flip one bit of one byte and keep the length.
        if (i % 2 == 0)
            damaged.resize((state >> 8) % text.size());
        else
            damaged[(state >> 8) % damaged.size()] ^= char(1u << (state % 8));
        file.Write(damaged);
        const Result result = RunTool("--parameters " + file.path + " range 0 3");
        // Status 0 is accepted because a changed digit or a cut can leave a file that still reads.
        // The damaged text is part of the message, so a failing case can be rebuilt from the log.
        ASSERT_TRUE(result.status == 0 || result.status == 1) << "case " << i << ":\n" << damaged << "\n" << result.output;
        if (result.status == 1)
        {
            EXPECT_NE(result.output.find("velmo-level-tool: "), std::string::npos) << result.output;
        }
    }
}
} // namespace

// The touch script for a run of levels is in the player's line form; each level's taps land on its tiles' centres
// as the first scene places them on the given screen, at most five on a tile, each a press then a release on the
// next frame, frames rising through the script.
TEST(LevelToolTests, TouchScriptsParseAndTapTheLevelsTiles)
{
    const std::string set = "--parameters " + DefaultSet() + " ";
    // The expected points come from the same placement code that the tool uses, so this test shows
    // that the script agrees with that placement, not that the placement itself is right.
    board_placement::BoardContent content;
    std::string error;
    ASSERT_TRUE(board_placement::ReadBoardContent(ContentFolder(), content, error)) << error;
    struct Case
    {
        std::string screen;
        double width, height, scale;
        int first, last;
        // On a home never prompted the win of level 4 (the highest level won becomes 5) opens the rating panel, so a
        // range that holds level 4 taps its "Later", 96 canvas units right of the screen's centre and 45 below, the
        // canvas scaled by the blend of the width and height ratios to 375 x 667.
        int prompted;
        // On 375 x 667 the point is 187.5 + 96 = 283.5 and 333.5 + 45 = 378.5, y down. On 320 x
        // 480 the ratios 320/375 and 480/667 have the geometric mean 0.7836, which gives 160 +
        // 75.23 = 235.23 and 240 + 35.26 = 275.26, within the tolerance used below. Unused when
        // `prompted` is -1.
        float laterX, laterY;
    };
    // The last two ranges end just below level 4 and start just above it, so neither may hold a
    // tap on "Later".
    for (const Case& c : {Case{"", 375, 667, 2, 0, 99, 4, 283.5f, 378.5f}, Case{"--screen 320x480@1 ", 320, 480, 1, 3, 7, 4, 235.23f, 275.27f},
                          Case{"", 375, 667, 2, 0, 3, -1, 0, 0}, Case{"", 375, 667, 2, 5, 7, -1, 0, 0}})
    {
        SCOPED_TRACE(c.screen + std::to_string(c.first) + " " + std::to_string(c.last));
        const Result script = RunTool(set + "--content " + ContentFolder() + " " + c.screen + "touches " + std::to_string(c.first) + " " +
                                      std::to_string(c.last));
        ASSERT_EQ(script.status, 0) << script.output;
        // The output is used twice: as parsed events here, and as text further down, where the
        // comment lines tell which level a press belongs to.
        std::vector<HostTouchEvent> events;
        ASSERT_TRUE(ParseTouchScript(script.output, "touches", events, error)) << error;
        ASSERT_FALSE(events.empty());
        for (size_t i = 0; i < events.size(); ++i)
        {
            EXPECT_EQ(events[i].phase, i % 2 == 0 ? 0 : 3) << i;
            if (i % 2 == 1)
            {
                EXPECT_EQ(events[i].frame, events[i - 1].frame + 1) << i;
            }
            else if (i > 0)
            {
                // Strictly greater, so a press never shares a frame with the release before it.
                EXPECT_GT(events[i].frame, events[i - 1].frame) << i;
            }
        }
        // The levels' tiles, from the tool's own text of the same range.
        const Result range = RunTool(set + "range " + std::to_string(c.first) + " " + std::to_string(c.last));
        ASSERT_EQ(range.status, 0) << range.output;
        std::map<int, std::vector<board_placement::GridTile>> grids;
        std::istringstream rangeLines(range.output);
        int reading = -1;
        for (std::string line; std::getline(rangeLines, line);)
        {
            // sscanf returns how many values it stored: 1 marks a level's header and 2 a tile
            // line, whose id is skipped by %*d and not counted. Lines of the drawing match
            // neither. `x` holds a level number in the first case and a column in the second.
            int x = 0, y = 0;
            if (std::sscanf(line.c_str(), "level %d seed", &x) == 1)
                reading = x;
            else if (std::sscanf(line.c_str(), "tile %*d %d %d", &x, &y) == 2)
                grids[reading].push_back({x, y});
        }
        // Level by level: the taps between one "# level" heading and its "solved" line hit that level's tiles.
        std::istringstream lines(script.output);
        // Index of the next press among the events; it has to move in step with the press lines of
        // the text.
        size_t event = 0;
        // `level` starts one below the range because a heading raises it before use. `taps` is set
        // from the heading and counts down with the presses on tiles.
        int level = c.first - 1, taps = 0;
        // A comment line sets one of these and the next press clears it, so a press is judged by
        // the comment just above it.
        bool continuing = false, closing = false;
        std::vector<int> closedAfter;
        std::vector<std::pair<float, float>> centres;
        std::map<std::pair<float, float>, int> perTile;
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("# level ", 0) == 0 && line.find("solved") == std::string::npos)
            {
                ++level;
                ASSERT_EQ(std::sscanf(line.c_str(), "# level %*d: %d taps", &taps), 1) << line;
                // The heading must carry the counted number, so a level left out, repeated or out
                // of order fails here.
                EXPECT_EQ(line.rfind("# level " + std::to_string(level) + ":", 0), 0u) << line;
                const std::vector<board_placement::GridTile>& grid = grids[level];
                ASSERT_FALSE(grid.empty()) << "level " << level;
                const int w = int(std::lround(c.width * c.scale)), h = int(std::lround(c.height * c.scale));
                centres.clear();
                for (const board_placement::WorldPoint& centre : board_placement::PlaceBoard(content, grid, w, h).centres)
                {
                    const board_placement::WorldPoint pixel = board_placement::WorldToPixel(content, centre, w, h);
                    // Placement answers in pixels and the script is in view points, hence the
                    // division by the scale: pixel 375 at scale 2 is point 187.5.
                    centres.push_back({float(pixel.x / c.scale), float(pixel.y / c.scale)});
                }
                perTile.clear();
                continue;
            }
            if (line.find("solved: close the prompt") != std::string::npos)
            {
                // Zero here means that exactly as many tile taps came as the heading promised.
                EXPECT_EQ(taps, 0) << "level " << level << ": its heading counts other taps";
                closedAfter.push_back(level);
                closing = true;
                continue;
            }
            if (line.find("solved: continue") != std::string::npos)
            {
                EXPECT_EQ(taps, 0) << "level " << level << ": its heading counts other taps";
                continuing = true;
                continue;
            }
            if (line.rfind("frame ", 0) != 0 || line.find(" began ") == std::string::npos)
                continue;
            ASSERT_LT(event, events.size());
            const HostTouchEvent& press = events[event];
            // Two events per press line: the release was checked above and its text line is
            // skipped.
            event += 2;
            if (closing)
            {
                EXPECT_NEAR(press.x, c.laterX, 0.01) << line;
                EXPECT_NEAR(press.y, c.laterY, 0.01) << line;
                closing = false;
                continue;
            }
            if (continuing)
            {
                EXPECT_NEAR(press.x, c.width / 2, 0.01) << line;
                EXPECT_NEAR(press.y, c.height / 2, 0.01) << line;
                continuing = false;
                continue;
            }
            --taps;
            bool onATile = false;
            // The script prints two decimals, so a point can be off by up to 0.005; an exact
            // comparison would miss.
            for (const auto& centre : centres)
                if (std::fabs(press.x - centre.first) < 0.01f && std::fabs(press.y - centre.second) < 0.01f)
                {
                    onATile = true;
                    // Counted under the tile's own centre, not the rounded press, so all taps on a
                    // tile share one key. Six turns make a full circle, so a sixth tap would only
                    // lead back to the starting rotation.
                    EXPECT_LE(++perTile[centre], 5) << "level " << level << ": a tile is turned round more than once";
                }
            EXPECT_TRUE(onATile) << "level " << level << ": " << line;
            EXPECT_TRUE(press.x >= 0 && press.y >= 0 && press.x <= c.width && press.y <= c.height) << line;
        }
        EXPECT_EQ(level, c.last);
        // No event may be left over: each pair belonged to a press line seen in the text.
        EXPECT_EQ(event, events.size());
        // Checks both the level and the number of closings: a second prompt in the run, or one in
        // a range without level 4, fails.
        EXPECT_EQ(closedAfter, c.prompted < 0 ? std::vector<int>{} : std::vector<int>{c.prompted});
    }
}

// A level file is printed as a generated level is, headed by its values and the solved test of the tiles as stored;
// a file that is no level fails naming its line, before anything is printed.
TEST(LevelToolTests, ALevelFilePrintsItsTilesAndWhetherItIsSolved)
{
    TempFile file;
    struct Case
    {
        std::string text;
        int status;
        std::string output;
    };
    const std::string head = "size = 3x2\ngrid = hex\nindex = 4\nname = Two ends\n";
    // In the first case the two tiles' connections, 0,1 and 0,-1, point at each other and the
    // level is solved; turning the first tile by one step breaks that. A level with no tiles
    // counts as solved, and the escape in its name is printed as it was written.
    const Case cases[] = {
        {head + "tile = 0 0 0 0,1\ntile = 0 1 0 0,-1\n", 0,
         "file " + file.path + " name Two ends index 4 grid hex size 3x2 tiles 2 solved yes\ntile 0 0 0 0 0,1\ntile 1 0 1 0 0,-1\n"},
        {head + "tile = 0 0 1 0,1\ntile = 0 1 0 0,-1\n", 0,
         "file " + file.path + " name Two ends index 4 grid hex size 3x2 tiles 2 solved no\ntile 0 0 0 1 0,1\ntile 1 0 1 0 0,-1\n"},
        {"size = 3x2\ngrid = hex\nindex = 4\nname = \\nline\n", 0, "file " + file.path + " name \\nline index 4 grid hex size 3x2 tiles 0 solved yes\n"},
        {head + "tile = 0 0 0 0,1\ntile = 0 0 0 0,-1\n", 1, "velmo-level-tool: " + file.path + ": line 6: two tiles at (0, 0)\n"},
        {"size = 3x2\n", 1, "velmo-level-tool: " + file.path + ": the level has no 'grid' line\n"},
    };
    for (const Case& c : cases)
    {
        file.Write(c.text);
        const Result result = RunTool("file " + file.path);
        EXPECT_EQ(result.status, c.status) << result.output;
        // Only the beginning is compared, because a good file's output goes on with the drawing.
        EXPECT_EQ(result.output.substr(0, c.output.size()), c.output) << c.text;
    }
    // Compared as a whole, so this also shows that no usage text follows when the file, not the
    // command line, is at fault.
    EXPECT_EQ(RunTool("file /nonexistent/level.level").output, "velmo-level-tool: cannot read /nonexistent/level.level\n");
    EXPECT_NE(RunTool("file").output.find("'file' takes FILE"), std::string::npos);
}
