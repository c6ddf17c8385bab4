// The touch script's keyboard lines: what they must look like, and the user's typing they act out on the host's
// keyboard at their tick (and not before, nor on a keyboard that is not shown).
#include "Classes/KeyboardScriptLines.h"
#include "Classes/PlayerCommandLine.h"
#include "Platform/Host/HostKeyboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
class KeyboardScriptLinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearKeyboardScriptLines();
        ResetHostKeyboard();
    }
    void TearDown() override
    {
        ClearKeyboardScriptLines();
        ResetHostKeyboard();
    }
};

TEST_F(KeyboardScriptLinesTest, BadLinesAreRefusedWithTheirProblem)
{
    struct Case
    {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"frame 0 keyboard done", "is not a whole number of at least 1"},
        {"frame x keyboard done", "is not a whole number of at least 1"},
        {"frame 3 keyboard type hi", "none of text, select, done, cancel"},
        {"frame 3 keyboard done now", "nothing may follow"},
        {"frame 3 keyboard select 1", "with whole numbers"},
        {"frame 3 keyboard select -1 2", "with whole numbers"},
        {"frame 3 keyboard select 1 2 3", "with whole numbers"},
        {"frame 3 keyboard text a\\tb", "backslash"},
        {"frame 3 keyboard text ends\\", "backslash"},
        {"frame 3 keyboard text \xff\xfe", "not UTF-8"},
    };
    for (const Case& c : cases)
    {
        std::string problem;
        EXPECT_FALSE(AddKeyboardScriptLine(c.line, problem)) << c.line;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.line << ": " << problem;
    }
}

TEST_F(KeyboardScriptLinesTest, LinesActOnTheShownKeyboardAtTheirTick)
{
    std::string problem;
    for (const char* line : {"frame 2 keyboard text early", "frame 4 keyboard text h\xc3\xa9llo\\nworld \\\\", "frame 5 keyboard select 1 3",
                             "frame 6 keyboard cancel"})
        ASSERT_TRUE(AddKeyboardScriptLine(line, problem)) << line << ": " << problem;
    DeliverKeyboardLinesForTick(2);
    EXPECT_EQ(HostKeyboardText(), u"") << "no keyboard was shown";
    HostKeyboardOpen(HostKeyboardRequest());
    DeliverKeyboardLinesForTick(3);
    EXPECT_EQ(HostKeyboardText(), u"");
    DeliverKeyboardLinesForTick(4);
    EXPECT_EQ(HostKeyboardText(), u"h\u00e9llo\nworld \\");
    DeliverKeyboardLinesForTick(5);
    int32_t start = 0;
    int32_t length = 0;
    HostKeyboardSelection(start, length);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 3);
    DeliverKeyboardLinesForTick(6);
    EXPECT_TRUE(HostKeyboardWasCanceled());
}

TEST_F(KeyboardScriptLinesTest, AScriptFileAndATouchLineCarryKeyboardLines)
{
    char pattern[] = "/tmp/velmo-keyboard-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    PlayerCommandLine options;
    options.touchesFile = folder + "/script.txt";
    std::ofstream(options.touchesFile) << "frame 2 began 0 10 10\nframe 4 keyboard text typed\nframe 6 ended 0 10 10\n";
    options.touchLines.push_back("frame 7 keyboard done");
    std::string error;
    ASSERT_TRUE(LoadPlayerTouches(options, error)) << error;
    EXPECT_EQ(options.touches.size(), 2u) << "the keyboard line is not a touch";
    HostKeyboardOpen(HostKeyboardRequest());
    DeliverKeyboardLinesForTick(4);
    EXPECT_EQ(HostKeyboardText(), u"typed");
    DeliverKeyboardLinesForTick(7);
    EXPECT_TRUE(HostKeyboardIsDone());

    std::ofstream(options.touchesFile) << "frame 2 began 0 10 10\nframe 4 keyboard\n";
    EXPECT_FALSE(LoadPlayerTouches(options, error));
    EXPECT_EQ(error.rfind(options.touchesFile + ":2: ", 0), 0u) << error;
    std::filesystem::remove_all(folder);
}
} // namespace
