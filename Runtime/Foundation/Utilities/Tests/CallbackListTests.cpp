/*
 * Registers free functions that append to one shared vector, then compares that vector after
 * Invoke to see who was called, in what order and with which arguments. The vector outlives each
 * test, so tests clear it before they invoke anything. The cases cover user data, removal, the
 * capacity limit and a callback that removes itself during a pass.
 */
#include "Runtime/Foundation/Utilities/CallbackList.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include <gtest/gtest.h>
#include <vector>

namespace
{
std::vector<int> g_Calls;

void Plain(int value) { g_Calls.push_back(value); }
// Packs both arguments into one number: user data 2 and value 7 record 2007, so a swapped or
// missing argument shows.
void WithUserData(const void* userData, int value) { g_Calls.push_back(*static_cast<const int*>(userData) * 1000 + value); }

typedef CallbackList<int> IntCallbacks;
}  // namespace

TEST(CallbackList, InvokesInOrderWithUserDataFirst)
{
    g_Calls.clear();
    IntCallbacks list;
    int one = 1, two = 2;
    list.Register(Plain);
    list.Register(WithUserData, &one);
    list.Register(nullptr, WithUserData, &two);
    list.Invoke(7);
    EXPECT_EQ((std::vector<int>{7, 1007, 2007}), g_Calls);
}

TEST(CallbackList, UnregisterMatchesFunctionAndUserDataAndKeepsOrder)
{
    g_Calls.clear();
    IntCallbacks list;
    int a = 1, b = 2, c = 3, unregistered = 4;
    list.Register(WithUserData, &a);
    list.Register(WithUserData, &b);
    list.Register(WithUserData, &c);
    list.Unregister(WithUserData, &unregistered);
    list.Unregister(Plain, &a);  // no match: nothing happens
    EXPECT_EQ(3, list.GetCount());
    list.Unregister(WithUserData, &b);
    EXPECT_EQ(2, list.GetCount());
    list.Invoke(0);
    EXPECT_EQ((std::vector<int>{1000, 3000}), g_Calls);
    EXPECT_FALSE(list.IsRegistered(WithUserData, &b));
}

TEST(CallbackList, RefusesThe66thRegistration)
{
    g_Calls.clear();
    RecordedLogEntries log;
    IntCallbacks list;
    for (int i = 0; i < 65; ++i)
        EXPECT_TRUE(list.Register(Plain));
    // The list holds 65 entries, duplicates included; the refused one leaves the count and the
    // earlier entries as they were.
    EXPECT_FALSE(list.Register(Plain));
    EXPECT_EQ(65, list.GetCount());
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("Callback registration failed. Increase kMaxCallback.", log.Entries()[0].message);
    EXPECT_EQ(LogType_Error, log.Entries()[0].type);
    list.Invoke(1);
    EXPECT_EQ(65u, g_Calls.size());
}

namespace
{
// Global because RemovesItself gets no user data through which to reach its list.
IntCallbacks g_SelfRemoving;
void RemovesItself(int value)
{
    g_Calls.push_back(value);
    g_SelfRemoving.Unregister(RemovesItself);
}
}  // namespace

TEST(CallbackList, ReReadsTheCountAfterEachCall)
{
    g_Calls.clear();
    // The list outlives the test, so a repeated run in one process must start by emptying it.
    g_SelfRemoving.Clear();
    g_SelfRemoving.Register(RemovesItself);
    g_SelfRemoving.Register(Plain);
    g_SelfRemoving.Invoke(5);
    EXPECT_EQ(1, g_SelfRemoving.GetCount());
    // The entry that moved into the removed slot is skipped in this pass, as the count is re-read.
    EXPECT_EQ((std::vector<int>{5}), g_Calls);
}
