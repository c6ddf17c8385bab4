#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include <gtest/gtest.h>
#include <vector>

TEST(DynamicArray, PushBackDoublesFromOne)
{
    dynamic_array<int> a;
    EXPECT_EQ(kMemDynamicArray, a.get_memory_label());
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        a.push_back(i);
        capacities.push_back(a.capacity());
    }
    EXPECT_EQ((std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}), capacities);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(i, a[i]);
}

TEST(DynamicArray, ResizeUninitializedGrowsExactlyOrByDoubling)
{
    struct Case
    {
        size_t n;
        bool exact;
        size_t expected;
    };
    const Case cases[] = {{10, true, 10}, {10, false, 10}, {5, false, 8}, {5, true, 5}, {3, false, 4}};
    for (const Case& c : cases)
    {
        dynamic_array<int> a;
        a.reserve(4);
        a.resize_uninitialized(c.n, c.exact);
        EXPECT_EQ(c.expected, a.capacity()) << c.n << " exact " << c.exact;
        EXPECT_EQ(c.n, a.size());
    }

    dynamic_array<int> filled;
    filled.push_back(7);
    filled.resize_initialized(4, 9);
    EXPECT_EQ((std::vector<int>{7, 9, 9, 9}), std::vector<int>(filled.begin(), filled.end()));
}

// An array placed over room of its owner's and emptied (as a game object's component list is) fills that room, then
// moves to a block of its own when it passes it, and frees only that block.
TEST(DynamicArray, FillsForeignRoomBeforeGrowingIntoItsOwnBlock)
{
    struct Holder
    {
        int room[2] = {-1, -1};
        int guard = 99;
        dynamic_array<int> list;
    } holder;
    holder.list.assign_external(holder.room, 2);
    holder.list.clear_elements();
    EXPECT_TRUE(holder.list.empty());
    EXPECT_EQ(2u, holder.list.capacity());
    EXPECT_FALSE(holder.list.owns_data());
    holder.list.push_back(5);
    holder.list.push_back(6);
    EXPECT_EQ(holder.room, holder.list.data());
    EXPECT_EQ(5, holder.room[0]);
    EXPECT_EQ(6, holder.room[1]);
    EXPECT_EQ(99, holder.guard);  // nothing written past the room
    holder.list.erase(holder.list.begin());
    holder.list.push_back(7);
    EXPECT_EQ(holder.room, holder.list.data());
    holder.list.push_back(8);  // past the room
    EXPECT_TRUE(holder.list.owns_data());
    EXPECT_NE(holder.room, holder.list.data());
    EXPECT_EQ((std::vector<int>{6, 7, 8}), std::vector<int>(holder.list.begin(), holder.list.end()));
    EXPECT_EQ(99, holder.guard);
    holder.list.free_storage();  // frees the owned block only (the sanitizer build catches a free of the room)
    holder.list.assign_external(holder.room, 2);
    holder.list.clear_elements();
    holder.list.reserve(2);  // room enough: stays
    EXPECT_EQ(holder.room, holder.list.data());
}

TEST(DynamicArray, NeverFreesOrReallocatesForeignStorage)
{
    int foreign[3] = {1, 2, 3};
    {
        dynamic_array<int> a;
        a.assign_external(foreign, 3);
        EXPECT_FALSE(a.owns_data());
        EXPECT_EQ(3u, a.capacity());
        EXPECT_EQ(foreign, a.data());

        a[0] = 10;  // writes through: the storage is shared, not copied
        EXPECT_EQ(10, foreign[0]);

        a.push_back(4);  // grows into a new owned block
        EXPECT_TRUE(a.owns_data());
        EXPECT_NE(foreign, a.data());
        EXPECT_EQ(6u, a.capacity());
        EXPECT_EQ((std::vector<int>{10, 2, 3, 4}), std::vector<int>(a.begin(), a.end()));
        a[1] = 20;
    }  // destruction frees only the owned block (the sanitizer build catches a free of the stack array)
    EXPECT_EQ(10, foreign[0]);
    EXPECT_EQ(2, foreign[1]);
    EXPECT_EQ(3, foreign[2]);

    dynamic_array<int> cleared;
    cleared.assign_external(foreign, 3);
    cleared.clear();
    EXPECT_EQ(nullptr, cleared.data());
    EXPECT_EQ(0u, cleared.capacity());

    dynamic_array<int> copy;
    copy.assign_external(foreign, 3);
    dynamic_array<int> owned(copy);  // a copy owns its elements
    EXPECT_TRUE(owned.owns_data());
    EXPECT_EQ(3u, owned.capacity());

    dynamic_array<int> source;
    source.push_back(99);
    copy = source;  // assignment drops the foreign storage instead of writing into it
    EXPECT_TRUE(copy.owns_data());
    EXPECT_EQ(99, copy[0]);
    EXPECT_EQ(10, foreign[0]);
}

TEST(DynamicArray, PushBackOfItsOwnElementSurvivesGrowth)
{
    dynamic_array<core::string> a;
    a.push_back(core::string("an element long enough to be on the heap"));
    for (int i = 0; i < 5; ++i)
        a.push_back(a[0]);
    ASSERT_EQ(6u, a.size());
    for (const core::string& s : a)
        EXPECT_EQ("an element long enough to be on the heap", s);
}

TEST(DynamicArray, NestedArraysCopyAndFreeTheirElements)
{
    dynamic_array<dynamic_array<int>> paths(kMemFile);
    for (int p = 0; p < 3; ++p)
    {
        dynamic_array<int> path;
        for (int i = 0; i <= p; ++i)
            path.push_back(p * 10 + i);
        paths.push_back(std::move(path));
    }
    dynamic_array<dynamic_array<int>> copy(paths);
    EXPECT_EQ(kMemFile, copy.get_memory_label());
    ASSERT_EQ(3u, copy.size());
    EXPECT_NE(paths[2].data(), copy[2].data());
    EXPECT_EQ(22, copy[2][2]);
    paths.erase(paths.begin());
    EXPECT_EQ(10, paths[0][0]);
    EXPECT_EQ(2u, paths.size());
}

TEST(DynamicArray, AlignsStorageToItsParameter)
{
    dynamic_array<float, 64> a;
    a.push_back(1.0f);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a.data()) % 64);
}

TEST(DynamicArrayDeathTest, GrowthThatCannotBeServedStopsInsteadOfWritingThroughNull)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dynamic_array<uint64_t> array;
    array.push_back(1);
    // The report goes to the console (standard output); the death itself is what matters here.
    EXPECT_DEATH(array.reserve(SIZE_MAX / 16), "");
    EXPECT_EQ(array[0], 1u);
}
