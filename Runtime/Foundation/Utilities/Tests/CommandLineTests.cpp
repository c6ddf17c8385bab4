#include <gtest/gtest.h>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"

namespace
{
class CommandLineTest : public ::testing::Test
{
protected:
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
    EXPECT_EQ(GetStackTraceMode(LogType_Log), 1);
    SetStackTraceModeForAll(0);
}

TEST_F(CommandLineTest, WorksWithoutArguments)
{
    CommandLine::Initialize(0, nullptr);
    EXPECT_FALSE(CommandLine::HasArgument("anything"));
    EXPECT_STREQ(CommandLine::GetArgumentValue("anything"), "");
    EXPECT_FALSE(CommandLine::HasArgument(nullptr));
}
}  // namespace
