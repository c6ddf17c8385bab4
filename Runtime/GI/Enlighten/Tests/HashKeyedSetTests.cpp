/*
 * Checks that a HashKeyedSet is judged by its keys alone: neither the order in which they were
 * appended nor repeats change its hash or its difference from another set. Difference takes the
 * old set and then the new one, returns how many entries came and went, and lists both groups. The
 * element types carry extra data beside the key, and the tests check which side's data ends up in
 * the result.
 */
#include <gtest/gtest.h>
#include "Runtime/GI/Enlighten/HashKeyedSet.h"

namespace
{
// Both halves follow from n, so different numbers give different keys: K(2) is (2, 6).
Hash128 K(uint64_t n) { return Hash128(n, n * 3); }

HashKeyedSet<Hash128Key> Keys(std::initializer_list<uint64_t> values)
{
    HashKeyedSet<Hash128Key> set;
    for (uint64_t v : values)
        set.Append({K(v)});
    return set;
}
} // namespace

TEST(HashKeyedSet, SameKeysInAnyOrderOrRepeatedHashAlikeAndDifferByNothing)
{
    const struct
    {
        std::initializer_list<uint64_t> a;
        std::initializer_list<uint64_t> b;
    } cases[] = {{{}, {}}, {{1, 2, 3}, {3, 1, 2}}, {{5, 5, 7}, {7, 5}}};
    for (const auto& c : cases)
    {
        HashKeyedSet<Hash128Key> a = Keys(c.a);
        HashKeyedSet<Hash128Key> b = Keys(c.b);
        HashSetDifference<Hash128Key, Hash128Key> result;
        EXPECT_EQ(Difference(a, b, result), 0);
        EXPECT_TRUE(result.added.empty());
        EXPECT_TRUE(result.removed.empty());
        // Read after Difference: by then {5, 5, 7} has come down to two entries, as many as {7,
        // 5}.
        EXPECT_EQ(a.size(), b.size());
    }
    EXPECT_EQ(Keys({}).ContentHash(), Hash128(0, 0));
}

TEST(HashKeyedSet, DifferenceListsWhatCameAndWent)
{
    HashKeyedSet<Hash128Key> oldSet = Keys({1, 3});
    HashKeyedSet<Hash128Key> newSet = Keys({3, 2});
    HashSetDifference<Hash128Key, Hash128Key> result;
    // The result is the sum of both lists: 2 came, 1 went, and 3 is in both sets.
    EXPECT_EQ(Difference(oldSet, newSet, result), 2);
    ASSERT_EQ(result.added.size(), 1u);
    EXPECT_EQ(result.added[0].key, K(2));
    ASSERT_EQ(result.removed.size(), 1u);
    EXPECT_EQ(result.removed[0].key, K(1));

    HashKeyedSet<Hash128Key> empty;
    HashSetDifference<Hash128Key, Hash128Key> all;
    // Against an empty old set, all entries of the new one count as added.
    EXPECT_EQ(Difference(empty, oldSet, all), 2);
    EXPECT_EQ(all.added.size(), 2u);
}

// Only the hash decides whether two lights are the same; the instance id is carried along. The
// same content under new ids must therefore not cause any removal or update.
TEST(HashKeyedSet, LightsWithOtherInstanceIdsAreUnchanged)
{
    HashKeyedSet<LightKey> a;
    HashKeyedSet<LightKey> b;
    a.Append({K(1), 10});
    a.Append({K(2), 20});
    b.Append({K(2), 99});
    b.Append({K(1), 98});
    HashSetDifference<LightKey, LightKey> result;
    EXPECT_EQ(Difference(a, b, result), 0);
    // Appending after a comparison has to make the set fit for the next one. The added entry comes
    // from the new set, with that set's id 7.
    b.Append({K(4), 7});
    EXPECT_EQ(Difference(a, b, result), 1);
    ASSERT_EQ(result.added.size(), 1u);
    EXPECT_EQ(result.added[0].instanceID, 7);
}

// The two sides may hold different types as long as both have a key. Removed entries keep the old
// side's type, so the second hash of pair 1 is still at hand once the pair is found to be
// unwanted.
TEST(HashKeyedSet, PairsAgainstKeysKeepTheRemovedPairsSecondHash)
{
    HashKeyedSet<HashPair> pairs;
    pairs.Append({K(1), K(100)});
    pairs.Append({K(2), K(200)});
    HashKeyedSet<Hash128Key> wanted = Keys({2, 5});
    HashSetDifference<Hash128Key, HashPair> result;
    EXPECT_EQ(Difference(pairs, wanted, result), 2);
    ASSERT_EQ(result.removed.size(), 1u);
    EXPECT_EQ(result.removed[0].second, K(100));
    EXPECT_EQ(result.added[0].key, K(5));
}

TEST(HashKeyedSet, EraseAndFind)
{
    HashKeyedSet<Hash128Key> set = Keys({4, 2, 9});
    EXPECT_NE(set.Find(K(2)), set.end());
    EXPECT_EQ(set.Find(K(3)), set.end());
    const Hash128 before = set.ContentHash();
    set.EraseKey(K(3));
    // Erasing an absent key must not force a new sort or hash. The flags are read before
    // ContentHash, which could otherwise refresh them and hide the difference.
    EXPECT_FALSE(set.NeedsSort());
    EXPECT_FALSE(set.HashStale());
    EXPECT_EQ(set.ContentHash(), before);
    set.EraseKey(K(2));
    EXPECT_EQ(set.size(), 2u);
    // After an erase the hash equals that of a set built from the remaining keys alone, in
    // whatever order.
    EXPECT_EQ(set.ContentHash(), Keys({9, 4}).ContentHash());
    const Hash128 keys[] = {K(8), K(8), K(1)};
    // Replaces the whole content: 4 and 9 are gone, and the repeated 8 counts once.
    set.AssignKeys(keys, 3);
    EXPECT_EQ(set.ContentHash(), Keys({1, 8}).ContentHash());
    set.Clear();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_EQ(set.ContentHash(), Hash128(0, 0));
}
