/*
 * Pins down where a SharedString keeps its text and who frees it. Common names, empty text and
 * null point into the common string buffer with a reference count of 0, while other text lives in
 * one counted block shared by its copies. The first two tests compare the live block count of
 * kMemTest before and after, so nothing else may keep a block under that label meanwhile.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Serialize/CommonStringBuffer.h"
#include "Runtime/Serialize/SharedString.h"

namespace
{
// A label without an allocator counts as 0 blocks, which would make two counts equal without
// measuring anything; the sharing test asserts that the allocator exists before it expects before
// + 1.
int32_t LiveBlocks(MemoryLabel label)
{
    BaseAllocator* allocator = MemorySystem::GetAllocator(label);
    return allocator != nullptr ? allocator->LiveBlockCount() : 0;
}

TEST(SharedStringTest, CommonNamesAndTheEmptyTextPointIntoTheCommonBufferAndAllocateNothing)
{
    const int32_t before = LiveBlocks(kMemTest);
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // A null expected value checks only that the text is pooled, not at which address.
    const Case cases[] = {
        {"GameObject", nullptr},
        {"", CommonString(kCommonString_Empty)},
        {nullptr, CommonString(kCommonString_Empty)},
        {"Type*", CommonString(kCommon_Type_)},
    };
    for (const Case& c : cases)
    {
        SharedString name(c.text, kMemTest);
        EXPECT_TRUE(name.IsPooled()) << (c.text ? c.text : "(null)");
        EXPECT_TRUE(IsInCommonStringBuffer(name.c_str()));
        if (c.expected != nullptr)
        {
            EXPECT_EQ(name.c_str(), c.expected);
        }
        EXPECT_EQ(name.ReferenceCount(), 0);
        SharedString copy(name);
        EXPECT_EQ(copy.c_str(), name.c_str());
    }
    SharedString empty;
    empty.SetEmpty();
    EXPECT_EQ(empty.c_str(), CommonString(kCommonString_Empty));
    empty.Release();
    // Released differs from empty: after Release the pointer is null, not the common empty text.
    EXPECT_EQ(empty.c_str(), nullptr);
    EXPECT_EQ(LiveBlocks(kMemTest), before);
}

TEST(SharedStringTest, AnOwnTextIsSharedByCopiesAndFreedWithItsLabelByTheLastHolder)
{
    const int32_t before = LiveBlocks(kMemTest);
    SharedString* first = new SharedString("Player", kMemTest);
    EXPECT_FALSE(first->IsPooled());
    EXPECT_STREQ(first->c_str(), "Player");
    EXPECT_EQ(first->ReferenceCount(), 1);
    EXPECT_EQ(first->BlockLabel(), kMemTest);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first->c_str()) % 8, 0u);

    SharedString second;
    second = *first;
    EXPECT_EQ(second.c_str(), first->c_str());
    EXPECT_EQ(first->ReferenceCount(), 2);

    SharedString& alias = second;
    second = alias;  // assigning a holder to itself keeps its one count
    EXPECT_EQ(second.ReferenceCount(), 2);
    delete first;
    EXPECT_EQ(second.ReferenceCount(), 1);
    EXPECT_STREQ(second.c_str(), "Player");
    ASSERT_NE(MemorySystem::GetAllocator(kMemTest), nullptr);
    EXPECT_EQ(LiveBlocks(kMemTest), before + 1);

    second.Assign("GameObject", kMemTest);  // replacing the last holder frees the block
    EXPECT_TRUE(second.IsPooled());
    EXPECT_EQ(LiveBlocks(kMemTest), before);
}

TEST(SharedStringTest, AssigningACopyOfTheSameBlockOverItselfKeepsTheText)
{
    SharedString a("Level 12 boss", kMemTest);
    SharedString b(a);
    // Both holders already share one block, so the assignment has to end with that block alive and
    // 2 counts, not 1 or 3.
    a.Assign(b);
    EXPECT_STREQ(a.c_str(), "Level 12 boss");
    EXPECT_EQ(a.ReferenceCount(), 2);
}
}
