#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <gtest/gtest.h>
#include <cstdio>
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
};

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
    static std::vector<std::string> events;
    static Step a{&events, "a"}, b{&events, "b"}, c{&events, "c"}, d{&events, "d"};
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

std::vector<std::string> g_LateEvents;
Step g_Late{&g_LateEvents, "late"};
void InitializeAndRegisterMore(void* userData)
{
    InitializeStep(userData);
    // Lowest order of all, but registered mid-pass: it runs after the sorted entries.
    Registry::Register(&InitializeStep, &CleanupStep, -100, &g_Late);
}

TEST(RuntimeInitializeAndCleanup, EntriesRegisteredDuringThePassRunInItAndCleanUpFirst)
{
    static Step first{&g_LateEvents, "first"}, second{&g_LateEvents, "second"};
    Registry::Register(&InitializeAndRegisterMore, &CleanupStep, 1, &first);
    Registry::Register(&InitializeStep, &CleanupStep, 2, &second);
    const int countBefore = Registry::GetRegisteredCount();

    Registry::InitializeAll();
    EXPECT_EQ(g_LateEvents, (std::vector<std::string>{"+first", "+second", "+late"}));
    EXPECT_EQ(Registry::GetRegisteredCount(), countBefore + 1);

    g_LateEvents.clear();
    Registry::CleanupAll();
    EXPECT_EQ(g_LateEvents, (std::vector<std::string>{"-late", "-second", "-first"}));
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
            while (Registry::GetRegisteredCount() < Registry::kMaxEntries)
                Registry::Register(nullptr, nullptr, 0, nullptr);
            fprintf(stderr, "table full\n");
            Registry::Register(nullptr, nullptr, 0, nullptr);
            fprintf(stderr, "still running\n");
        },
        testing::ExitedWithCode(255),
        "table full\nRegisterRuntimeInitializeAndCleanup::Register has reached the limit 500 MaxLimit 500\n");
}
}
