/*
 * Feeds hand-written argument arrays to CommandLine::Initialize and checks what the static queries
 * then answer. The parsed arguments are process-wide state, so each test initializes first and the
 * fixture empties them afterwards. Covered are name matching, where a switch's values end, the run
 * modes derived from switches, and the stack trace setting that Initialize applies as a side
 * effect.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"

namespace
{
class CommandLineTest : public ::testing::Test
{
protected:
    // Without this reset, the arguments of one test would still answer the queries of the next.
    void TearDown() override { CommandLine::Initialize(0, nullptr); }
};

TEST_F(CommandLineTest, FindsDashedArgumentsIgnoringLetterCase)
{
    const char* argv[] = {"player", "-DebugAllocator", "0", "-batchmode", "value-without-dash", "-logFile"};
    CommandLine::Initialize(6, argv);
    struct Case
    {
        const char* name;
        bool present;
        const char* value;
    };
    const Case cases[] = {
        {"debugallocator", true, "0"},
        {"DEBUGALLOCATOR", true, "0"},
        {"batchmode", true, "value-without-dash"},
        {"logFile", true, ""},     // last argument: no value
        {"debug", false, ""},      // a prefix is not a match
        {"player", false, ""},     // needs the dash
        {"value-without-dash", false, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CommandLine::HasArgument(c.name), c.present) << c.name;
        EXPECT_STREQ(CommandLine::GetArgumentValue(c.name), c.value) << c.name;
        // The core::string overloads must agree with the const char* ones, so each case runs
        // through both.
        EXPECT_EQ(CommandLine::HasArgument(core::string(c.name)), c.present) << c.name;
        EXPECT_STREQ(CommandLine::GetArgumentValue(core::string(c.name)).c_str(), c.value) << c.name;
    }
}

TEST_F(CommandLineTest, AppliesTheStackTraceLogTypeToEveryLogType)
{
    struct Case
    {
        const char* value;
        int setting;
    };
    const Case cases[] = {{"None", 0}, {"ScriptOnly", 1}, {"Full", 2}};
    for (const Case& c : cases)
    {
        // Starts from 1 so that both "None" (0) and "Full" (2) have to move the setting; this also
        // undoes the previous case.
        SetStackTraceModeForAll(1);
        const char* argv[] = {"player", "-stackTraceLogType", c.value};
        CommandLine::Initialize(3, argv);
        for (LogType type : {LogType_Error, LogType_Assert, LogType_Warning, LogType_Log, LogType_Exception})
            EXPECT_EQ(GetStackTraceMode(type), c.setting) << c.value;
    }

    // Other spellings change nothing.
    SetStackTraceModeForAll(1);
    const char* argv[] = {"player", "-stackTraceLogType", "full"};
    CommandLine::Initialize(3, argv);
    // Names match in any letter case, but this value does not: "full" is not "Full", so the mode
    // set before stays.
    EXPECT_EQ(GetStackTraceMode(LogType_Log), 1);
    // The mode is global and TearDown does not touch it, so the test sets it to 0 itself.
    SetStackTraceModeForAll(0);
}

TEST_F(CommandLineTest, WorksWithoutArguments)
{
    CommandLine::Initialize(0, nullptr);
    EXPECT_FALSE(CommandLine::HasArgument("anything"));
    EXPECT_STREQ(CommandLine::GetArgumentValue("anything"), "");
    // A null name is allowed and counts as absent.
    EXPECT_FALSE(CommandLine::HasArgument(nullptr));
    EXPECT_TRUE(CommandLine::GetArgumentValues("anything").empty());
    EXPECT_FALSE(CommandLine::IsBatchMode() || CommandLine::IsRunningTests());
    EXPECT_TRUE(CommandLine::IsInteractive());
}

TEST_F(CommandLineTest, ValuesStopAtTheNextSwitchAndNegativeNumbersAreValues)
{
    const char* argv[] = {"player", "-vrmode", "-5", "x", "-y", "z", "-vrmode", "second", "-stackTraceLogType", "-batchmode", "-last", "-", ""};
    CommandLine::Initialize(13, argv);
    const dynamic_array<core::string> values = CommandLine::GetArgumentValues("vrmode");
    // Collection begins after the first -vrmode and ends at -y, giving "-5" and "x". The later
    // -vrmode does not add "second".
    ASSERT_EQ(values.size(), 2u);
    EXPECT_STREQ(values[0].c_str(), "-5");
    EXPECT_STREQ(values[1].c_str(), "x");
    // A switch right after a switch is not its value.
    EXPECT_STREQ(CommandLine::GetArgumentValue("stackTraceLogType"), "");
    // A lone dash has no name after it, so it is a value and not a switch.
    EXPECT_STREQ(CommandLine::GetArgumentValue("last"), "-");
    EXPECT_EQ(CommandLine::GetArgumentValues("last").size(), 1u);  // the empty argument is no value
    EXPECT_TRUE(CommandLine::IsBatchMode());
    EXPECT_FALSE(CommandLine::IsInteractive());
}

TEST_F(CommandLineTest, ModesComeFromTheirSwitchesOnly)
{
    struct Case
    {
        std::vector<const char*> argv;
        bool batch, tests, interactive;
    } cases[] = {
        {{"player", "batchmode"}, false, false, true},
        {{"player", "-BATCHMODE"}, true, false, false},
        {{"player", "-runEditorTests"}, false, true, false},
        {{"player", "-runtests"}, false, true, false},
        {{"player", "-automated"}, false, false, false},
    };
    for (const Case& c : cases)
    {
        // An argument list of two entries gives a count of 2; index 0 is the program name, so the
        // switch under test is at index 1.
        CommandLine::Initialize(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(CommandLine::IsBatchMode(), c.batch) << c.argv[1];
        EXPECT_EQ(CommandLine::IsRunningTests(), c.tests) << c.argv[1];
        EXPECT_EQ(CommandLine::IsInteractive(), c.interactive) << c.argv[1];
    }
    // The setter turns batch mode on although the last case, -automated, left it off.
    CommandLine::SetBatchMode(true);
    EXPECT_TRUE(CommandLine::IsBatchMode());
    CommandLine::Initialize(0, nullptr);
}
}  // namespace
