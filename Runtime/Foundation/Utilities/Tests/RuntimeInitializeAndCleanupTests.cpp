#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace
{
typedef RegisterRuntimeInitializeAndCleanup Registry;

// One named step of a test; its functions append "+name" / "-name" to the test's own event list,
// so entries left behind by earlier tests never disturb a later one.
struct Step
{
    std::vector<std::string>* events;
    const char* name;
    Step* registersLate = nullptr;  // registered by this step's initialize function
};

// The registry lives as long as the process and keeps every entry: each run of a case registers steps
// of its own (kept for the process, as the registry holds their addresses), so a repeated run of the
// executable meets the earlier runs' entries, run and cleaned up into their own lists, never its own.
struct CaseRun
{
    std::vector<std::string> events;
    Step steps[4];
};

CaseRun& NewCaseRun(const char* const (&names)[4])
{
    static std::deque<CaseRun> runs;
    CaseRun& run = runs.emplace_back();
    for (int i = 0; i < 4; ++i)
        run.steps[i] = Step{&run.events, names[i]};
    return run;
}

void InitializeStep(void* userData)
{
    Step* step = static_cast<Step*>(userData);
    step->events->push_back(std::string("+") + step->name);
}

void CleanupStep(void* userData)
{
    Step* step = static_cast<Step*>(userData);
    step->events->push_back(std::string("-") + step->name);
}

TEST(RuntimeInitializeAndCleanup, InitializesByOrderOnceAndCleansUpInReverse)
{
    CaseRun& run = NewCaseRun({"a", "b", "c", "d"});
    std::vector<std::string>& events = run.events;
    Step &a = run.steps[0], &b = run.steps[1], &c = run.steps[2], &d = run.steps[3];
    Registry::Register(&InitializeStep, &CleanupStep, 5, &a);
    Registry::Register(&InitializeStep, &CleanupStep, 0, &b);
    Registry::Register(&InitializeStep, &CleanupStep, 5, &c);
    Registry::Register(nullptr, &CleanupStep, 3, &d);  // cleanup only

    Registry::InitializeAll();
    Registry::InitializeAll();  // nothing runs twice
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "+b");
    // Equal orders run in no fixed order relative to each other.
    EXPECT_TRUE((events[1] == "+a" && events[2] == "+c") || (events[1] == "+c" && events[2] == "+a"));

    events.clear();
    Registry::CleanupAll();
    ASSERT_EQ(events.size(), 4u);
    const std::string lastOfFive = events[0];
    EXPECT_TRUE(lastOfFive == "-a" || lastOfFive == "-c");
    EXPECT_EQ(events[1], lastOfFive == "-a" ? "-c" : "-a");
    EXPECT_EQ(events[2], "-d");
    EXPECT_EQ(events[3], "-b");

    // A cleaned-up engine can be brought up again: the next pass initialises every entry anew.
    events.clear();
    Registry::InitializeAll();
    EXPECT_EQ(events.size(), 3u);
    Registry::CleanupAll();
}

void InitializeAndRegisterMore(void* userData)
{
    InitializeStep(userData);
    // Lowest order of all, but registered mid-pass: it runs after the sorted entries.
    Registry::Register(&InitializeStep, &CleanupStep, -100, static_cast<Step*>(userData)->registersLate);
}

TEST(RuntimeInitializeAndCleanup, EntriesRegisteredDuringThePassRunInItAndCleanUpFirst)
{
    CaseRun& run = NewCaseRun({"first", "second", "late", "unused"});
    std::vector<std::string>& events = run.events;
    Step &first = run.steps[0], &second = run.steps[1];
    first.registersLate = &run.steps[2];
    Registry::Register(&InitializeAndRegisterMore, &CleanupStep, 1, &first);
    Registry::Register(&InitializeStep, &CleanupStep, 2, &second);
    const int countBefore = Registry::GetRegisteredCount();

    Registry::InitializeAll();
    EXPECT_EQ(events, (std::vector<std::string>{"+first", "+second", "+late"}));
    EXPECT_EQ(Registry::GetRegisteredCount(), countBefore + 1);

    events.clear();
    Registry::CleanupAll();
    EXPECT_EQ(events, (std::vector<std::string>{"-late", "-second", "-first"}));
}

TEST(RuntimeInitializeAndCleanup, AnEntryRegisteredAgainIsKeptOnce)
{
    CaseRun& run = NewCaseRun({"once", "other", "unused", "unused"});
    const int countBefore = Registry::GetRegisteredCount();
    for (int i = 0; i < 3; ++i)
        Registry::Register(&InitializeStep, &CleanupStep, 4, &run.steps[0]);
    Registry::Register(&InitializeStep, &CleanupStep, 4, &run.steps[1]);  // other user data: an entry of its own
    EXPECT_EQ(Registry::GetRegisteredCount(), countBefore + 2);
    Registry::InitializeAll();
    EXPECT_EQ(run.events, (std::vector<std::string>{"+once", "+other"}));
    Registry::CleanupAll();
}

bool PrintToStandardError(int, const char* format, va_list args)
{
    vfprintf(stderr, format, args);
    return false;
}

TEST(RuntimeInitializeAndCleanupDeathTest, The501stRegistrationReportsTheLimitAndExits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetConsoleOutputHandler(&PrintToStandardError);
            static char distinct[Registry::kMaxEntries + 1];
            for (int i = 0; Registry::GetRegisteredCount() < Registry::kMaxEntries; ++i)
                Registry::Register(nullptr, nullptr, 0, &distinct[i]);
            fprintf(stderr, "table full\n");
            Registry::Register(nullptr, nullptr, 0, &distinct[Registry::kMaxEntries]);
            fprintf(stderr, "still running\n");
        },
        testing::ExitedWithCode(255),
        "table full\nRegisterRuntimeInitializeAndCleanup::Register has reached the limit 500 MaxLimit 500\n");
}
}
