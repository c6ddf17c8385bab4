// The touch script's keyboard lines: what they must look like, and the user's typing they act out on the shell's
// keyboard at their tick (and not before, nor on a keyboard that is not shown).
#include "Classes/KeyboardScriptLines.h"
#include "Classes/PlayerCommandLine.h"
#include "Classes/UI/Keyboard.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostSystemKeyboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <fstream>
#include <unistd.h>

namespace
{
// The script's lines, the keyboard's instance and the host keyboard outlive a test, so they are
// emptied on both sides of each one.
class KeyboardScriptLinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearKeyboardScriptLines();
        KeyboardDelegate::Destroy();
        HostSystemKeyboard::Reset();
    }
    void TearDown() override
    {
        ClearKeyboardScriptLines();
        KeyboardDelegate::Destroy();
        HostSystemKeyboard::Reset();
    }
    // The parameters are set first because they make the instance, and a show without an instance
    // does nothing. The text starts empty.
    static void Open(bool multiline = false)
    {
        ShellKeyboardSetParams(0, 1, multiline, false, 0, nullptr, 0, nullptr, 0);
        ShellKeyboardShow();
    }
    // Reading the text makes the instance when there is none, so this may be called before Open.
    static std::u16string Text()
    {
        std::u16string text;
        ShellKeyboardGetText(text);
        return text;
    }
};

TEST_F(KeyboardScriptLinesTest, BadLinesAreRefusedWithTheirProblem)
{
    struct Case
    {
        const char* line;
        const char* problem;
    };
    // A doubled backslash in these literals is a single one in the line, so "\\x" is an unknown
    // escape and "ends\\" stops in the middle of one. The problem column is a part of the message,
    // not all of it.
    const Case cases[] = {
        {"frame 0 keyboard done", "is not a whole number of at least 1"},
        {"frame x keyboard done", "is not a whole number of at least 1"},
        {"frame 3 keyboard press hi", "none of text, type, select, done, cancel, hide"},
        {"frame 3 keyboard hide now", "nothing may follow"},
        {"frame 3 keyboard type \\x", "backslash"},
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
        // A new string for each line, so that a message left by an earlier line cannot pass for
        // this one's.
        std::string problem;
        EXPECT_FALSE(AddKeyboardScriptLine(c.line, problem)) << c.line;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.line << ": " << problem;
    }
}

TEST_F(KeyboardScriptLinesTest, LinesActOnTheShownKeyboardAtTheirTick)
{
    std::string problem;
    // Adding a line only stores it. In the fourth-tick line the two bytes c3 a9 are one character,
    // the escaped n becomes a line break, and the two backslashes at the end become one.
    for (const char* line : {"frame 2 keyboard text early", "frame 4 keyboard text h\xc3\xa9llo\\nworld \\\\", "frame 5 keyboard select 1 3",
                             "frame 6 keyboard cancel"})
        ASSERT_TRUE(AddKeyboardScriptLine(line, problem)) << line << ": " << problem;
    DeliverKeyboardLinesForTick(2);
    EXPECT_EQ(Text(), u"") << "no keyboard was shown";
    Open();
    // The keyboard is open now, and the text stays empty: the line of tick 2 was dropped when its
    // tick passed and is not made up for later.
    DeliverKeyboardLinesForTick(3);
    EXPECT_EQ(Text(), u"");
    DeliverKeyboardLinesForTick(4);
    EXPECT_EQ(Text(), u"h\u00e9llo\nworld \\");
    // The two numbers are a start and a length: 1 and 3 select the units at 1, 2 and 3.
    DeliverKeyboardLinesForTick(5);
    int start = 0;
    int length = 0;
    ShellKeyboardSelection(&start, &length);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 3);
    DeliverKeyboardLinesForTick(6);
    // A cancel also counts as done, so a caller waiting for done sees both ways of ending.
    EXPECT_TRUE(ShellKeyboardWasCanceled());
    EXPECT_TRUE(ShellKeyboardIsDone());
    EXPECT_FALSE(ShellKeyboardIsActive());
}

// Typing goes through the keyboard's refusal of emoji; the system's hide takes the area and leaves the edit open.
TEST_F(KeyboardScriptLinesTest, TypedTextPassesTheRefusalAndASystemHideKeepsTheEdit)
{
    std::string problem;
    // Tick 3 has two lines, and one delivery acts out both. The "x" shares its line with the emoji
    // and is lost with it; the "c" has its own line and arrives.
    for (const char* line : {"frame 2 keyboard type ab", "frame 3 keyboard type x\xf0\x9f\x98\x80", "frame 3 keyboard type c", "frame 4 keyboard hide",
                             "frame 5 keyboard type d", "frame 6 keyboard done"})
        ASSERT_TRUE(AddKeyboardScriptLine(line, problem)) << line << ": " << problem;
    // The lines were added once, before this loop, and serve both passes: delivering a tick does
    // not use its lines up.
    for (bool multiline : {false, true})
    {
        // The second pass needs a new instance, since the first one ended its edit as done.
        KeyboardDelegate::Destroy();
        Open(multiline);
        DeliverKeyboardLinesForTick(2);
        DeliverKeyboardLinesForTick(3);
        EXPECT_EQ(Text(), u"abc") << "the emoji's replacement is refused whole";
        float area[4] = {};
        ShellKeyboardArea(&area[0], &area[1], &area[2], &area[3]);
        EXPECT_GT(area[3], 0.0f);
        DeliverKeyboardLinesForTick(4);
        ShellKeyboardArea(&area[0], &area[1], &area[2], &area[3]);
        // The product is zero as soon as either the width or the height is, so the check does not
        // depend on which of them the keyboard clears.
        EXPECT_EQ(area[2] * area[3], 0.0f);
        EXPECT_TRUE(ShellKeyboardIsActive()) << "multiline " << multiline;
        EXPECT_FALSE(ShellKeyboardIsDone());
        // Typing still reaches the input although the keyboard's area is gone.
        DeliverKeyboardLinesForTick(5);
        EXPECT_EQ(Text(), u"abcd") << "still editing";
        DeliverKeyboardLinesForTick(6);
        EXPECT_TRUE(ShellKeyboardIsDone());
        EXPECT_FALSE(ShellKeyboardWasCanceled());
        EXPECT_FALSE(ShellKeyboardIsActive()) << "done also after the system had taken the keyboard down";
    }
}

// Cut and bit-flipped lines are outside input: each is taken or refused with a problem, and typing what was taken
// into an open keyboard keeps its text well-formed where the line was (no half of a character arrives).
TEST_F(KeyboardScriptLinesTest, CutAndFlippedLinesAreTakenOrRefusedWithAProblem)
{
    // The first line holds a two-byte and a four-byte character, so some cuts fall inside a
    // character.
    const std::string good[] = {"frame 3 keyboard type h\xc3\xa9\xf0\x9f\x98\x80!", "frame 3 keyboard text a\\nb\\\\", "frame 3 keyboard select 12 4",
                                "frame 3 keyboard hide", "frame 3 keyboard cancel"};
    std::mt19937 random(111);
    // Opened before the lines are stored, so that it is shown when their ticks are delivered.
    Open();
    for (const std::string& line : good)
    {
        // The cuts run from the empty line up to the whole one. Which of them are taken is left
        // open; only a refusal without a message fails.
        for (size_t cut = 0; cut <= line.size(); ++cut)
        {
            std::string problem;
            const bool taken = AddKeyboardScriptLine(line.substr(0, cut), problem);
            EXPECT_TRUE(taken || !problem.empty()) << line.substr(0, cut);
        }
        for (int round = 0; round < 400; ++round)
        {
            std::string flipped = line;
            // Exactly one bit changes, anywhere in the line, the frame number included.
            flipped[random() % flipped.size()] ^= static_cast<char>(1 << (random() % 8));
            std::string problem;
            const bool taken = AddKeyboardScriptLine(flipped, problem);
            EXPECT_TRUE(taken || !problem.empty()) << flipped;
        }
    }
    // A flipped bit can turn the 3 into a 2 or a 1, so the earlier ticks may have lines too. They
    // are delivered in rising order.
    for (int tick = 1; tick <= 4; ++tick)
        DeliverKeyboardLinesForTick(tick);
    const std::u16string text = Text();
    // Both halves are checked: a low surrogate needs a high one before it, a high one a low one
    // after it. The tests for the text's first and last unit come first and keep the neighbour's
    // index inside the text.
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
        ASSERT_FALSE(low && (i == 0 || !(text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF))) << "a lone low surrogate at " << i;
        ASSERT_FALSE(high && (i + 1 == text.size() || !(text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF))) << "a lone high surrogate at " << i;
    }
}

TEST_F(KeyboardScriptLinesTest, AScriptFileAndATouchLineCarryKeyboardLines)
{
    // mkdtemp writes the folder's name over the X's, so the pattern has to be an array that can be
    // changed.
    char pattern[] = "/tmp/velmo-keyboard-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    PlayerCommandLine options;
    options.touchesFile = folder + "/script.txt";
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // LoadPlayerTouches reads it.
    std::ofstream(options.touchesFile) << "frame 2 began 0 10 10\nframe 4 keyboard text typed\nframe 6 ended 0 10 10\n";
    // The other way in: a single line from the options instead of the file.
    options.touchLines.push_back("frame 7 keyboard done");
    std::string error;
    ASSERT_TRUE(LoadPlayerTouches(options, error)) << error;
    EXPECT_EQ(options.touches.size(), 2u) << "the keyboard line is not a touch";
    // No line was added by hand here; what the ticks deliver was stored by LoadPlayerTouches.
    Open();
    DeliverKeyboardLinesForTick(4);
    EXPECT_EQ(Text(), u"typed");
    DeliverKeyboardLinesForTick(7);
    EXPECT_TRUE(ShellKeyboardIsDone());

    // Opening the file again replaces its content. The second line names no action, so the message
    // has to begin with the file and line number 2.
    std::ofstream(options.touchesFile) << "frame 2 began 0 10 10\nframe 4 keyboard\n";
    EXPECT_FALSE(LoadPlayerTouches(options, error));
    EXPECT_EQ(error.rfind(options.touchesFile + ":2: ", 0), 0u) << error;
    std::filesystem::remove_all(folder);
}
} // namespace
