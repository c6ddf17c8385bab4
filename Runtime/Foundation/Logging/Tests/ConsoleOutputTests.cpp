/*
 * Checks where console text ends up and how long text is cut into lines. Most tests install a
 * ConsoleCapture, act, then compare the recorded writes, while standard output is captured
 * separately where it matters. The recorded lines and the pass-on switch are static and so shared
 * between tests: constructing a capture clears the lines but leaves the switch alone.
 */
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Logging/Tests/ConsoleCapture.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Texts()
{
    std::vector<std::string> texts;
    for (const CapturedConsoleLine& line : ConsoleCapture::Lines())
        texts.push_back(line.text);
    return texts;
}

TEST(ConsoleOutput, WritesToStandardOutputWithoutHandler)
{
    testing::internal::CaptureStdout();
    ConsolePrintf("%d-%s\n", 4, "four");
    // A plain log entry has stack traces off by default and no long-form bit, so just the message
    // and a line feed are printed, without file or line.
    ReportLogMessage("logged", 0, "x.cpp", 1, kLogModeLog);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "4-four\nlogged\n");
}

TEST(ConsoleOutput, HandlerSeesThePlainKindAndDecidesWhetherStandardOutputFollows)
{
    ConsoleCapture capture;
    testing::internal::CaptureStdout();
    ConsoleCapture::PassOn() = false;
    ConsolePrintf("kept %d\n", 1);
    ConsoleCapture::PassOn() = true;
    ConsolePrintf("both %d\n", 2);
    // Put back by hand, since the capture's destructor does not reset it and later tests would
    // inherit it.
    ConsoleCapture::PassOn() = false;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "both 2\n");
    ASSERT_EQ(ConsoleCapture::Lines().size(), 2u);
    EXPECT_EQ(ConsoleCapture::Lines()[0].kind, kConsoleKindPlain);
    EXPECT_EQ(ConsoleCapture::Lines()[0].text, "kept 1\n");
    EXPECT_EQ(ConsoleCapture::Lines()[1].text, "both 2\n");
}

TEST(PrintLongText, CutsLinesLongerThanTheMaximum)
{
    ConsoleCapture capture;
    // The -1 selects the default maximum of 1023, so 3000 characters split into 1023 + 1023 + 954.
    PrintLongText(std::string(3000, 'a').c_str(), -1);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], std::string(1023, 'a') + "\n");
    EXPECT_EQ(texts[1], std::string(1023, 'a') + "\n");
    EXPECT_EQ(texts[2], std::string(954, 'a') + "\n");
    // The text must travel as an argument, never as the format, or a percent sign in it would be
    // interpreted.
    for (const CapturedConsoleLine& line : ConsoleCapture::Lines())
        EXPECT_EQ(line.format, "%s\n");
}

TEST(PrintLongText, SplitsAtLineBreaksAndSkipsRunsOfThem)
{
    struct Case { const char* text; int max; std::vector<std::string> pieces; };
    const Case cases[] = {
        {"\r\n\nfirst\nsecond\r\n\r\nthird", -1, {"first\n", "second\n", "third\n"}},
        {"one\rtwo\n", -1, {"one\n", "two\n"}},
        {"abcdef\nxy", 3, {"abc\n", "def\n", "xy\n"}},  // an exact multiple leaves no empty piece
        {"abcdefg", 0, {"abcdefg\n"}},                   // a maximum below 1 means the default
        {"\n\r\n", -1, {}},
        {"", -1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // A new capture per case starts with no recorded lines.
        ConsoleCapture capture;
        PrintLongText(c.text, c.max);
        EXPECT_EQ(Texts(), c.pieces);
    }
    ConsoleCapture capture;
    PrintLongText(nullptr);
    EXPECT_TRUE(Texts().empty());
}

TEST(PrintLongText, HandlesMaximaAboveTheDefault)
{
    ConsoleCapture capture;
    const std::string line(5000, 'z');
    // A maximum of 4096 needs a 4097-byte buffer, more than the 1024 on the stack, so this takes
    // the heap path. Each 5000-character line gives pieces of 4096 and 904.
    PrintLongText((line + "\n" + line).c_str(), 4096);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], std::string(4096, 'z') + "\n");
    EXPECT_EQ(texts[1], std::string(904, 'z') + "\n");
    EXPECT_EQ(texts[3], std::string(904, 'z') + "\n");
}
}
