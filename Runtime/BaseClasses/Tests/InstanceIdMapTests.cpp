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
