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

// Sets whose identifiers lie close together (a tree made in one go, a prefab's positive identifiers, a mix of odd
// and even, gaps wider than the sets' own spacing, the widest a set's size allows and just past it) come out sorted
// as the spread ones do; a source paired twice keeps the first pair it was given ahead of the later one.
TEST(CloneIdPairsTest, CloseIdentifiersAndRepeatedSourcesSortAsSpreadOnes)
{
    struct Case
    {
        const char* name;
        int32_t first;
        int32_t step;
        size_t count;
        size_t repeatEvery;  // 0: no source repeats
    };
    const Case cases[] = {
        {"runtime tree", -12 - 2 * 2999, 2, 3000, 0}, {"stored prefab", 2, 2, 600, 0},   {"odd and even", -900, 1, 700, 0},
        {"gaps", 1000, 6, 400, 0},                    {"widest dense", -4000, 8, 500, 0}, {"just too wide", 40, 10, 500, 0},
        {"repeats", -5000, 2, 800, 97},
    };
    std::mt19937 random(11);
    for (const Case& c : cases)
    {
        std::vector<int32_t> sources;
        for (size_t i = 0; i < c.count; ++i)
            sources.push_back(c.first + int32_t(i) * c.step);
        std::shuffle(sources.begin(), sources.end(), random);
        CloneIdPairs pairs;
        for (size_t i = 0; i < sources.size(); ++i)
        {
            pairs.Add(sources[i], sources[i] ^ 0x5555, Tag(sources[i]), Tag(sources[i] ^ 0x5555));
            // The repeat maps to another clone: the first pair must stay the one found.
            if (c.repeatEvery != 0 && i % c.repeatEvery == 0)
                pairs.Add(sources[i], 77, Tag(sources[i]), Tag(77));
        }
        pairs.Sort();
        const size_t repeats = c.repeatEvery != 0 ? (c.count + c.repeatEvery - 1) / c.repeatEvery : 0;
        ASSERT_EQ(pairs.Size(), c.count + repeats) << c.name;
        for (size_t i = 1; i < pairs.Size(); ++i)
            ASSERT_LE(pairs[i - 1].source, pairs[i].source) << c.name;
        for (size_t i = 0; i < pairs.Size(); ++i)
        {
            EXPECT_EQ(pairs.ObjectsAt(i).source, Tag(pairs[i].source)) << c.name;
            EXPECT_EQ(pairs.ObjectsAt(i).clone, Tag(pairs[i].clone)) << c.name;
        }
        for (int32_t source : sources)
            EXPECT_EQ(pairs.CloneOf(source), source ^ 0x5555) << c.name;
        EXPECT_EQ(pairs.CloneOf(c.first - 2), 0) << c.name;
        EXPECT_EQ(pairs.CloneOf(c.first + 1), c.step == 1 ? (c.first + 1) ^ 0x5555 : 0) << c.name;
    }
}
}  // namespace
