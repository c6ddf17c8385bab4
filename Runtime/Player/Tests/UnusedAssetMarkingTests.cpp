/*
 * Checks the callback list and the marking context used to find live objects, without running a
 * collection. The Mark function here notes ids in a set and queues new ones in the context, and
 * the callbacks log their names, so the tests can compare both order and marks.
 */
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include "Runtime/Player/UnusedAssetMarking.h"

namespace
{
std::vector<std::string> s_UnusedAssetMarkingCalls;
std::set<int32_t> s_Marked;

void Mark(int32_t instanceID, UnusedAssetMarkingContext& context)
{
    // The insert succeeds only for a new id, so marking 5 from two callbacks queues it once.
    if (s_Marked.insert(instanceID).second)
        context.pending.push_back(static_cast<uint32_t>(instanceID));
}

void Plain(UnusedAssetMarkingContext& context)
{
    s_UnusedAssetMarkingCalls.push_back("plain");
    context.markReachable(5, context);
}

void Added(UnusedAssetMarkingContext&)
{
    s_UnusedAssetMarkingCalls.push_back("added");
}

void WithUserData(const void* userData, UnusedAssetMarkingContext& context)
{
    s_UnusedAssetMarkingCalls.push_back(static_cast<const char*>(userData));
    context.markReachable(5, context);
    UnusedAssetMarkCallbacks().Register(&Added);  // registered while the list runs: called in this pass
}

TEST(UnusedAssetMarking, CallbacksRunInOrderWithUserDataFirstAndLateEntriesToo)
{
    s_UnusedAssetMarkingCalls.clear();
    s_Marked.clear();
    CallbackList<UnusedAssetMarkingContext&>& list = UnusedAssetMarkCallbacks();
    // The list is global: it is emptied here and again at the end, so no callback leaks between
    // tests.
    list.Clear();
    static const char kUser[] = "user data";
    list.Register(&Plain);
    list.Register(&WithUserData, kUser);
    UnusedAssetMarkingContext context(nullptr, &Mark);
    InvokeUnusedAssetMarkCallbacks(list, context);
    const std::vector<std::string> expected = {"plain", "user data", "added"};
    EXPECT_EQ(s_UnusedAssetMarkingCalls, expected);
    EXPECT_EQ(context.pending.size(), 1u) << "the same object twice is marked once";
    list.Clear();
}

TEST(UnusedAssetMarking, ABatchSkipsObjectsWithoutAnEngineObject)
{
    s_Marked.clear();
    UnusedAssetMarkingContext context(nullptr, &Mark);
    ScriptingObjectPtr batch[3] = {nullptr, nullptr, nullptr};
    MarkLiveScriptingObjects(batch, 3, context);
    // A negative count must be accepted as an empty batch.
    MarkLiveScriptingObjects(batch, -1, context);
    EXPECT_TRUE(context.pending.empty());
    BeginLiveScriptingObjectWalk(context);
    EndLiveScriptingObjectWalk(context);
}
}
