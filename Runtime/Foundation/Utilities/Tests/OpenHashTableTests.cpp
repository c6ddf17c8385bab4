/*
 * Tests an open-addressing hash map and set that mark free and erased buckets with two reserved
 * key values. Both markers have to be set before the table is fully usable: the empty key for
 * inserting, the deleted key for erasing. Bucket counts reveal when a rebuild happens: inserts
 * trigger growth and shrinking, while erase only leaves markers behind. A random run against
 * std::map covers mixed operations, and the last test covers calls made before the markers are
 * set.
 */
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/OpenHashTable.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace
{
typedef open_hash_map<int, int> IntMap;

// Reserves -1 and -2 as markers, so tests must not use them as keys. Other negative keys are
// ordinary.
IntMap MakeMap(size_t minBuckets = 0)
{
    IntMap map(minBuckets);
    map.set_empty_key(-1);
    map.set_deleted_key(-2);
    return map;
}
}  // namespace

TEST(OpenHashTable, HashesIntegersWithTheJenkinsMix)
{
    EXPECT_EQ(0x6b4ed927u, core::HashInteger32(0));  // reference value of the six mixing steps
    EXPECT_NE(core::HashInteger32(1), core::HashInteger32(2));
}

TEST(OpenHashTable, StartsAt32BucketsAndGrowsOnThe17thInsert)
{
    EXPECT_EQ(32u, IntMap(0).bucket_count());
    // The argument is a minimum number of buckets, rounded up to a power of two: 20 fits in 32,
    // and 100 needs 128.
    EXPECT_EQ(32u, IntMap(20).bucket_count());
    EXPECT_EQ(128u, IntMap(100).bucket_count());

    IntMap map = MakeMap();
    // 16 entries fill half of 32 buckets, which is still allowed; the 17th goes past half and
    // doubles the table.
    for (int i = 0; i < 16; ++i)
        map.insert(std::make_pair(i, i * 2));
    EXPECT_EQ(32u, map.bucket_count());
    map.insert(std::make_pair(16, 32));
    EXPECT_EQ(64u, map.bucket_count());
    for (int i = 0; i <= 16; ++i)
    {
        auto it = map.find(i);
        ASSERT_NE(map.end(), it);
        EXPECT_EQ(i * 2, it->second);
    }
}

TEST(OpenHashTable, InsertKeepsTheStoredValueOfAPresentKey)
{
    IntMap map = MakeMap();
    EXPECT_TRUE(map.insert(std::make_pair(5, 50)).second);
    auto again = map.insert(std::make_pair(5, 99));
    EXPECT_FALSE(again.second);
    EXPECT_EQ(50, again.first->second);
    // operator[] first inserts a zero value for the missing key, so adding 3 gives 3.
    map[6] += 3;
    EXPECT_EQ(3, map[6]);
    EXPECT_EQ(2u, map.size());
}

TEST(OpenHashTable, EraseLeavesAMarkerThatInsertReuses)
{
    IntMap map = MakeMap();
    for (int i = 0; i < 10; ++i)
        map.insert(std::make_pair(i, i));
    EXPECT_EQ(1u, map.erase(4));
    EXPECT_EQ(0u, map.erase(4));
    EXPECT_EQ(map.end(), map.find(4));
    EXPECT_EQ(9u, map.size());
    for (int i = 0; i < 10; ++i)
    {
        if (i != 4)
        {
            EXPECT_NE(map.end(), map.find(i)) << i;  // probe chains stay intact across the marker
        }
    }

    // A rebuild would move the entries to a new bucket array, so an unchanged address for key 3
    // shows that the insert kept the old one.
    const int* slotBefore = &map.find(3)->first;
    map.insert(std::make_pair(4, 40));
    EXPECT_EQ(10u, map.size());
    EXPECT_EQ(40, map.find(4)->second);
    EXPECT_EQ(slotBefore, &map.find(3)->first);  // no rebuild happened

    int visited = 0;
    // Iteration has to skip both empty and erased buckets; a marker leaking out would show as a
    // negative key.
    for (const auto& kv : map)
    {
        EXPECT_GE(kv.first, 0);
        ++visited;
    }
    EXPECT_EQ(10, visited);
}

TEST(OpenHashTable, ShrinksAfterMassEraseButNeverBelow32)
{
    IntMap map = MakeMap();
    for (int i = 0; i < 1000; ++i)
        map.insert(std::make_pair(i, i));
    // Growth past half full doubles at inserts 17, 33, 65, 129, 257 and 513, taking 32 to 2048.
    EXPECT_EQ(2048u, map.bucket_count());
    for (int i = 0; i < 995; ++i)
        map.erase(i);
    EXPECT_EQ(2048u, map.bucket_count());  // erase alone does not rebuild
    // The shrink is made up for on the next insert. With 5 live entries halving could go on below
    // 32, but the minimum stops it there.
    map.insert(std::make_pair(5000, 1));
    EXPECT_EQ(32u, map.bucket_count());
    EXPECT_EQ(6u, map.size());
    for (int i = 995; i < 1000; ++i)
        EXPECT_NE(map.end(), map.find(i));

    // 100 live of 2048: halving stops where 100 is no longer below a fifth of the size.
    IntMap partial = MakeMap();
    for (int i = 0; i < 1000; ++i)
        partial.insert(std::make_pair(i, i));
    for (int i = 100; i < 1000; ++i)
        partial.erase(i);
    // 100 is below 512 / 5 = 102.4, so 512 is halved once more; it is not below 256 / 5 = 51.2, so
    // 256 stays.
    partial.insert(std::make_pair(-5, 0));
    EXPECT_EQ(256u, partial.bucket_count());
    EXPECT_EQ(101u, partial.size());
}

TEST(OpenHashTable, ClearReturnsTo32EmptyBuckets)
{
    IntMap map = MakeMap();
    for (int i = 0; i < 100; ++i)
        map.insert(std::make_pair(i, i));
    map.clear();
    EXPECT_EQ(32u, map.bucket_count());
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.begin(), map.end());
    // The marker keys survive clear, so inserting works without setting them again.
    map.insert(std::make_pair(1, 1));
    EXPECT_EQ(1u, map.size());
}

TEST(OpenHashTable, MatchesAReferenceUnderRandomOperations)
{
    std::mt19937 random(1234);
    IntMap map = MakeMap();
    std::map<int, int> reference;
    for (int step = 0; step < 20000; ++step)
    {
        // Only 500 different keys over 20000 steps, so erased buckets are constantly refilled and
        // duplicates are common.
        int key = static_cast<int>(random() % 500);
        switch (random() % 3)
        {
            case 0:
                EXPECT_EQ(reference.insert(std::make_pair(key, step)).second, map.insert(std::make_pair(key, step)).second);
                break;
            case 1:
                EXPECT_EQ(reference.erase(key), map.erase(key));
                break;
            default:
                EXPECT_EQ(reference.count(key), map.count(key));
                break;
        }
    }
    EXPECT_EQ(reference.size(), map.size());
    IntMap copy(map);
    // Collecting into an ordered map makes the comparison independent of bucket order, and reading
    // from the copy checks the copy constructor too.
    std::map<int, int> seen(copy.begin(), copy.end());
    EXPECT_EQ(reference, seen);
}

TEST(OpenHashTable, SetsAndStringKeys)
{
    open_hash_set<core::string> names;
    // Both marker strings are reserved and can't be stored as names.
    names.set_empty_key(core::string());
    names.set_deleted_key(core::string("\x01"));
    names.insert(core::string("alpha"));
    names.insert(core::string("a key long enough to sit on the heap"));
    EXPECT_TRUE(names.contains(core::string("alpha")));
    EXPECT_FALSE(names.contains(core::string("beta")));
    for (int i = 0; i < 40; ++i)
        names.insert(core::string("name number ") + core::string(std::to_string(i)));  // rebuilds move string buckets
    // 2 + 40 entries pass the growth points at 17 and 33, so the strings have lived through two
    // rebuilds.
    EXPECT_EQ(42u, names.size());
    EXPECT_EQ(1u, names.erase(core::string("alpha")));
    EXPECT_TRUE(names.contains(core::string("name number 39")));

    open_hash_set<const void*> pointers;
    // Only the empty key is set, which is enough as long as nothing is erased.
    pointers.set_empty_key(nullptr);
    int a, b;
    pointers.insert(&a);
    EXPECT_TRUE(pointers.contains(&a));
    EXPECT_FALSE(pointers.contains(&b));
}

TEST(OpenHashTable, ReportsUseBeforeMarkersAreSet)
{
    RecordedLogEntries log;
    IntMap noMarkers;
    EXPECT_FALSE(noMarkers.insert(std::make_pair(1, 1)).second);
    EXPECT_EQ(noMarkers.end(), noMarkers.find(1));
    IntMap noDeleted;
    noDeleted.set_empty_key(-1);
    noDeleted.insert(std::make_pair(1, 1));
    // Without a deleted key the erase is refused: it returns 0 and the entry stays.
    EXPECT_EQ(0u, noDeleted.erase(1));
    EXPECT_EQ(1u, noDeleted.size());
    EXPECT_EQ(2u, log.Count());
}
