#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>
#include "Runtime/BaseClasses/Instantiation/CloneIdPairs.h"

namespace
{
// Stand-ins for the objects: the pairs only carry them.
Object* Tag(int32_t id)
{
    return reinterpret_cast<Object*>(static_cast<uintptr_t>(static_cast<uint32_t>(id)) * 16u + 16u);
}

// Identifiers of both signs and far apart (the persistent ones are positive, the runtime ones negative), shuffled,
// for sets on both sides of the size where the sort changes method: pairs come out in source order, each with its
// own objects, and every source finds its clone.
TEST(CloneIdPairsTest, PairsAreSortedBySourceAndKeepTheirObjects)
{
    std::mt19937 random(47);
    for (size_t count : {1u, 7u, 255u, 256u, 3000u})
    {
        std::vector<int32_t> sources;
        for (size_t i = 0; i < count; ++i)
            sources.push_back(i % 3 == 0 ? int32_t(i * 2 + 2) : i % 3 == 1 ? -int32_t(i * 2 + 11) : int32_t(0x7FFF0000 - i * 4096));
        std::shuffle(sources.begin(), sources.end(), random);
        CloneIdPairs pairs;
        for (int32_t source : sources)
            pairs.Add(source, source ^ 0x5555, Tag(source), Tag(source ^ 0x5555));
        pairs.Sort();
        ASSERT_EQ(pairs.Size(), count);
        for (size_t i = 0; i < count; ++i)
        {
            if (i > 0)
            {
                EXPECT_LT(pairs[i - 1].source, pairs[i].source) << count;
            }
            EXPECT_EQ(pairs[i].clone, pairs[i].source ^ 0x5555);
            EXPECT_EQ(pairs.ObjectsAt(i).source, Tag(pairs[i].source));
            EXPECT_EQ(pairs.ObjectsAt(i).clone, Tag(pairs[i].clone));
        }
        for (int32_t source : sources)
            EXPECT_EQ(pairs.CloneOf(source), source ^ 0x5555);
        EXPECT_EQ(pairs.CloneOf(1), 0);
    }
}
}  // namespace
