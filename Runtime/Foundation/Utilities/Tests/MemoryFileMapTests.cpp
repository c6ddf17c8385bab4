/*
 * Checks a map from path strings to file entries, kept as a red-black tree, against std::map. A
 * long random run applies the same operation to both, and ExpectSameAs regularly walks them side
 * by side and verifies the tree's colour rules through BlackHeight. A second test fixes
 * duplicates, sort order and the empty map by hand.
 */
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include "Runtime/Foundation/Utilities/MemoryFileMap.h"

namespace
{
// Turns a number into a distinct pointer value to compare. It points to no object and must not be
// dereferenced.
MemoryFileEntry* Tag(uintptr_t n)
{
    return reinterpret_cast<MemoryFileEntry*>(n);
}

// Depth of black nodes on every path; -1 when a red node has a red child or the paths differ.
int BlackHeight(const MemoryFileMap::Node* node)
{
    if (node == nullptr)
        return 1;
    // A missing child counts as black, so only existing red children break the rule.
    if (!node->black && ((node->left && !node->left->black) || (node->right && !node->right->black)))
        return -1;
    // A failure below travels up as -1. A black leaf gives 1 + 1 = 2, while a red leaf gives 1.
    const int left = BlackHeight(node->left), right = BlackHeight(node->right);
    if (left < 0 || left != right)
        return -1;
    return left + (node->black ? 1 : 0);
}

void ExpectSameAs(const MemoryFileMap& map, const std::map<std::string, uintptr_t>& model)
{
    ASSERT_EQ(map.Count(), model.size());
    MemoryFileMap::Node* node = map.First();
    for (const auto& item : model)
    {
        ASSERT_NE(node, map.End());
        EXPECT_EQ(std::string(node->key.c_str(), node->key.size()), item.first);
        EXPECT_EQ(node->value, Tag(item.second));
        node = map.Next(node);
    }
    EXPECT_EQ(node, map.End());
    // The end node's left link leads to the root. For an empty map it is null, and BlackHeight
    // returns 1, so the check still holds.
    EXPECT_GT(BlackHeight(map.End()->left), 0);
}

// Random inserts, finds and erases against the standard ordered map, checking order, values and the tree's colours.
TEST(MemoryFileMap, BehavesLikeAnOrderedMap)
{
    std::mt19937 random(7);
    // Keys have 0 to 4 characters from six, so at most 1 + 6 + 36 + 216 + 1296 = 1555 differ. Over
    // 20000 rounds, duplicates, hits and misses all come up often.
    const char alphabet[] = "ab/.-A";
    MemoryFileMap map;
    std::map<std::string, uintptr_t> model;
    for (int round = 0; round < 20000; ++round)
    {
        std::string key(random() % 5, ' ');
        // The modulus leaves out the terminating zero of the alphabet.
        for (char& c : key)
            c = alphabet[random() % (sizeof(alphabet) - 1)];
        const core::string engineKey(key.c_str(), key.size());
        switch (random() % 3)
        {
            case 0:
            {
                const auto [node, inserted] = map.Insert(engineKey, Tag(round + 1));
                // Like Insert, emplace keeps the old value when the key exists, so the model stays
                // comparable.
                const bool modelInserted = model.emplace(key, round + 1).second;
                ASSERT_EQ(inserted, modelInserted);
                EXPECT_EQ(node->value, Tag(model[key]));
                break;
            }
            case 1:
            {
                MemoryFileMap::Node* node = map.Find(engineKey);
                const auto found = model.find(key);
                ASSERT_EQ(node == map.End(), found == model.end());
                if (found != model.end())
                {
                    // Erase returns the successor in key order, or End after the last key.
                    MemoryFileMap::Node* next = map.Erase(node);
                    const auto modelNext = model.erase(found);
                    if (modelNext == model.end())
                        EXPECT_EQ(next, map.End());
                    else
                        EXPECT_EQ(std::string(next->key.c_str()), modelNext->first);
                }
                break;
            }
            default:
                EXPECT_EQ(map.Find(engineKey) == map.End(), model.find(key) == model.end());
        }
        if (round % 1000 == 0)
            ExpectSameAs(map, model);
    }
    ExpectSameAs(map, model);
    // Always removing the smallest key drains the tree from one side, which forces repeated
    // rebalancing.
    while (map.First() != map.End())
        map.Erase(map.First());
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.Find(core::string("a")), map.End());
}

TEST(MemoryFileMap, EdgeCases)
{
    MemoryFileMap map;
    EXPECT_EQ(map.Find(core::string()), map.End());
    EXPECT_EQ(map.First(), map.End());
    EXPECT_TRUE(map.Insert(core::string("d"), Tag(1)).second);
    // The second insert returns the existing node with its first value, Tag(1), and does not
    // overwrite it.
    const auto again = map.Insert(core::string("d"), Tag(2));
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->value, Tag(1));
    EXPECT_EQ(map.Count(), 1u);
    map.Insert(core::string("d/x"), Tag(3));
    map.Insert(core::string("d.x"), Tag(4));
    map.Insert(core::string("d0"), Tag(5));
    // "." sorts before "/" and "0" after it: the directory's contents form one run between them.
    MemoryFileMap::Node* node = map.First();
    const char* order[] = {"d", "d.x", "d/x", "d0"};
    for (const char* key : order)
    {
        EXPECT_STREQ(node->key.c_str(), key);
        node = map.Next(node);
    }
    // Erasing "d" returns the node of the next key, which then is also First.
    EXPECT_EQ(map.Erase(map.First())->key, core::string("d.x"));
    EXPECT_STREQ(map.First()->key.c_str(), "d.x");
    map.Clear();
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.First(), map.End());
}
} // namespace
