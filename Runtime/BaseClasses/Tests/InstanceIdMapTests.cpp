#include "Runtime/BaseClasses/InstanceIdMap.h"
#include <gtest/gtest.h>
#include <cstdint>

namespace
{
Object* Fake(int32_t i)
{
    return reinterpret_cast<Object*>(static_cast<uintptr_t>(0x1000 + 16 * static_cast<uint32_t>(i)));
}
}  // namespace

TEST(InstanceIdMap, FindsInsertsAndErases)
{
    InstanceIdMap map(32);
    EXPECT_EQ(map.Find(-12), nullptr);
    EXPECT_TRUE(map.Insert(-12, Fake(1)));
    EXPECT_TRUE(map.Insert(2, Fake(2)));
    EXPECT_FALSE(map.Insert(-12, Fake(3)));  // an identifier that is present keeps its entry
    EXPECT_EQ(map.Find(-12), Fake(1));
    EXPECT_EQ(map.Find(2), Fake(2));
    EXPECT_EQ(map.Find(4), nullptr);
    EXPECT_EQ(map.Size(), 2u);

    EXPECT_TRUE(map.Erase(-12));
    EXPECT_FALSE(map.Erase(-12));
    EXPECT_EQ(map.Find(-12), nullptr);
    EXPECT_EQ(map.Find(2), Fake(2));
    EXPECT_TRUE(map.Insert(-12, Fake(4)));
    EXPECT_EQ(map.Find(-12), Fake(4));

    // The bucket markers are never keys.
    EXPECT_FALSE(map.Insert(InstanceIdMap::kEmptyKey, Fake(5)));
    EXPECT_FALSE(map.Insert(InstanceIdMap::kErasedKey, Fake(5)));
    EXPECT_FALSE(map.Erase(InstanceIdMap::kErasedKey));
    EXPECT_EQ(map.Size(), 2u);
}

TEST(InstanceIdMap, GrowsBelowHalfLoadAndShrinksAfterErasuresButNeverBelow32Buckets)
{
    InstanceIdMap map(32);
    const int32_t count = 5000;
    for (int32_t i = 0; i < count; ++i)
    {
        ASSERT_TRUE(map.Insert(-12 - 2 * i, Fake(i)));
        ASSERT_LE(map.Size() * 2, map.BucketCount());
    }
    for (int32_t i = 0; i < count; ++i)
        ASSERT_EQ(map.Find(-12 - 2 * i), Fake(i));
    const size_t grown = map.BucketCount();
    EXPECT_EQ(grown, 16384u);

    // Erasure alone does not shrink; the next insertion does.
    for (int32_t i = 0; i < count - 10; ++i)
        ASSERT_TRUE(map.Erase(-12 - 2 * i));
    EXPECT_EQ(map.BucketCount(), grown);
    ASSERT_TRUE(map.Insert(100, Fake(100)));
    EXPECT_LT(map.BucketCount(), grown);
    EXPECT_GE(map.BucketCount(), 32u);
    EXPECT_EQ(map.Size(), 11u);
    for (int32_t i = count - 10; i < count; ++i)
        EXPECT_EQ(map.Find(-12 - 2 * i), Fake(i));

    for (int32_t i = count - 10; i < count; ++i)
        ASSERT_TRUE(map.Erase(-12 - 2 * i));
    ASSERT_TRUE(map.Erase(100));
    ASSERT_TRUE(map.Insert(200, Fake(200)));
    EXPECT_EQ(map.BucketCount(), 32u);
    EXPECT_EQ(map.Find(200), Fake(200));
}

TEST(InstanceIdMap, StartsWithTheProcessWideBucketCount)
{
    InstanceIdMap map;
    EXPECT_EQ(map.BucketCount(), 131072u);
}

// A reservation ahead of a batch of new identifiers leaves the table where inserting them one by one does (bucket
// count, entries, the shrink an erasure armed) and the batch then inserts without another rebuild. Situations: a
// shrink due that the batch grows back past, a shrink due with a small batch, growth over several doublings with
// no erasures, erased buckets with no shrink due (left to the insertions), the 32-bucket floor.
TEST(InstanceIdMap, AReservationEndsWhereOneByOneInsertionsDo)
{
    struct Case
    {
        const char* name;
        size_t initialBuckets;
        int32_t before;  // identifiers inserted first
        int32_t erased;  // of those, erased again
        int32_t batch;   // new identifiers reserved for and inserted
        bool settled;    // the reservation leaves nothing for the insertions to rebuild
    };
    const Case cases[] = {
        {"shrink then regrow", 16384, 6000, 3000, 3000, true}, {"shrink, small batch", 16384, 6000, 5900, 20, true},
        {"growth, no erasure", 32, 10, 0, 5000, true},         {"erased, no shrink due", 256, 100, 30, 200, false},
        {"down to the floor", 4096, 40, 40, 3, true},          {"empty batch", 4096, 40, 40, 0, true},
    };
    for (const Case& c : cases)
    {
        InstanceIdMap reserved(c.initialBuckets);
        InstanceIdMap plain(c.initialBuckets);
        for (InstanceIdMap* map : {&reserved, &plain})
        {
            for (int32_t i = 0; i < c.before; ++i)
                map->Insert(-12 - 2 * i, Fake(i));
            for (int32_t i = 0; i < c.erased; ++i)
                map->Erase(-12 - 2 * i);
        }
        reserved.ReserveForNewIdentifiers(size_t(c.batch));
        const size_t afterReservation = reserved.BucketCount();
        for (int32_t i = 0; i < c.batch; ++i)
        {
            const int32_t id = 2 + 2 * i;
            ASSERT_TRUE(reserved.Insert(id, Fake(100000 + i))) << c.name;
            ASSERT_TRUE(plain.Insert(id, Fake(100000 + i))) << c.name;
            if (c.settled)
            {
                ASSERT_EQ(reserved.BucketCount(), afterReservation) << c.name << " rebuilt again at " << i;
            }
        }
        EXPECT_EQ(reserved.BucketCount(), plain.BucketCount()) << c.name;
        EXPECT_EQ(reserved.Size(), plain.Size()) << c.name;
        size_t visited = 0;
        reserved.ForEach([&](int32_t id, Object* object) {
            ++visited;
            EXPECT_EQ(plain.Find(id), object) << c.name;
        });
        EXPECT_EQ(visited, plain.Size()) << c.name;
        for (int32_t i = c.erased; i < c.before; ++i)
            EXPECT_EQ(reserved.Find(-12 - 2 * i), Fake(i)) << c.name;
        for (int32_t i = 0; i < c.erased; ++i)
            EXPECT_EQ(reserved.Find(-12 - 2 * i), nullptr) << c.name;

        // A shrink the reservation carried out is not due again at the next insertion (nor one it left armed lost).
        ASSERT_TRUE(reserved.Insert(1 << 30, Fake(7)));
        ASSERT_TRUE(plain.Insert(1 << 30, Fake(7)));
        EXPECT_EQ(reserved.BucketCount(), plain.BucketCount()) << c.name;
    }
}
