// The check of a stored record tree against its block: every offset of a counted array, an empty one's included,
// lands inside the block, and a tree that passes is safe to walk. Damaged forms of a small tree (the empty array's
// distance set to the extremes, cut blocks, flipped bits) either fail with a fault or walk inside the block.
#include <gtest/gtest.h>
#include <cstring>
#include <limits>
#include <random>
#include "Runtime/Serialize/BlobReadCheck.h"
#include "Runtime/Serialize/BlobWriteTransfer.h"

namespace
{
struct Item
{
    int32_t value = 0;
    movrel::OffsetArray<float> weights;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferValue(value);
        transfer.AlignTo(8);
        transfer.TransferValue(weights.count);
        transfer.TransferArray(weights.count, weights.data);
    }
};

// Two arrays, the first empty.
struct Tree
{
    movrel::OffsetArray<Item> none;
    movrel::OffsetArray<Item> items;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferValue(none.count);
        transfer.TransferArray(none.count, none.data);
        transfer.TransferValue(items.count);
        transfer.TransferArray(items.count, items.data);
    }
};

constexpr size_t kEmptyOffsetAt = offsetof(Tree, none) + offsetof(movrel::OffsetArray<Item>, data);

// A tree of two items, each with weights, laid out by the blob writer.
dynamic_array<uint8_t> StoredTree()
{
    float weights[3] = {1, 2, 3};
    Item items[2];
    items[0].value = 5;
    items[0].weights.count = 3;
    items[0].weights.data.Set(weights);
    items[1].value = 6;
    items[1].weights.count = 1;
    items[1].weights.data.Set(weights + 2);
    Tree tree;
    tree.items.count = 2;
    tree.items.data.Set(items);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BlobWriteTransfer writer(bytes, 0, -2);
    writer.TransferStruct(tree, sizeof(Tree), 16);
    return bytes;
}

// Walks what passed the check the way its users do, and says whether every address stayed inside the block.
bool WalksInside(const uint8_t* block, size_t size)
{
    const uintptr_t begin = reinterpret_cast<uintptr_t>(block), end = begin + size;
    auto inside = [&](const void* from, const void* to) {
        return reinterpret_cast<uintptr_t>(from) >= begin && reinterpret_cast<uintptr_t>(to) <= end;
    };
    const Tree& tree = *reinterpret_cast<const Tree*>(block);
    bool ok = true;
    for (const movrel::OffsetArray<Item>* array : {&tree.none, &tree.items})
    {
        if (array->data.IsNull())
            continue;
        ok = ok && inside(array->begin(), array->end());
        for (const Item& item : *array)
            if (!item.weights.data.IsNull())
                ok = ok && inside(item.weights.begin(), item.weights.end());
    }
    return ok;
}

bool Passes(dynamic_array<uint8_t>& bytes, size_t size, const char** fault = nullptr)
{
    return BlobReadCheck::Check<Tree>(bytes.data(), size, fault);
}
}  // namespace

TEST(BlobReadCheck, AnEmptyArraysOffsetMustBeNullOrInsideItsBlock)
{
    dynamic_array<uint8_t> stored = StoredTree();
    ASSERT_TRUE(Passes(stored, stored.size()));
    int64_t written;
    std::memcpy(&written, stored.data() + kEmptyOffsetAt, 8);
    EXPECT_EQ(written, 0);
    const int64_t fieldAt = int64_t(kEmptyOffsetAt), size = int64_t(stored.size());
    const struct
    {
        const char* what;
        int64_t offset;
        bool passes;
    } cases[] = {
        {"the start of the block", -fieldAt, true},
        {"the end of the block", size - fieldAt, true},
        {"off its alignment, inside", 3, true},
        {"one byte before the block", -fieldAt - 1, false},
        {"one byte past the block", size - fieldAt + 1, false},
        {"the largest distance", std::numeric_limits<int64_t>::max(), false},
        {"the smallest distance", std::numeric_limits<int64_t>::min(), false},
        {"a distance that wraps the address", -int64_t(reinterpret_cast<uintptr_t>(stored.data())) - 4096, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        dynamic_array<uint8_t> bytes(stored);
        std::memcpy(bytes.data() + kEmptyOffsetAt, &c.offset, 8);
        const char* fault = nullptr;
        EXPECT_EQ(Passes(bytes, bytes.size(), &fault), c.passes);
        if (!c.passes)
        {
            EXPECT_STREQ(fault, "an empty array's offset points outside its block");
        }
        else
        {
            EXPECT_TRUE(WalksInside(bytes.data(), bytes.size()));
        }
    }
}

TEST(BlobReadCheck, CutAndFlippedTreesFailOrWalkInsideTheirBlock)
{
    const dynamic_array<uint8_t> stored = StoredTree();
    for (size_t length = 0; length < stored.size(); ++length)
    {
        dynamic_array<uint8_t> bytes(stored);
        const bool walks = !Passes(bytes, length) || WalksInside(bytes.data(), length);
        EXPECT_TRUE(walks) << "cut at " << length;
    }
    std::mt19937 random(9041);
    size_t passed = 0;
    for (int round = 0; round < 5000; ++round)
    {
        dynamic_array<uint8_t> bytes(stored);
        for (int flips = 1 + round % 3; flips > 0; --flips)
            bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        // The empty array's distance gets a high bit now and then, as damage far from the block would give.
        if (round % 7 == 0)
            bytes[kEmptyOffsetAt + 4 + random() % 4] ^= static_cast<uint8_t>(0x80u >> (random() % 8));
        if (!Passes(bytes, bytes.size()))
            continue;
        ++passed;
        ASSERT_TRUE(WalksInside(bytes.data(), bytes.size())) << "round " << round;
    }
    EXPECT_GT(passed, 0u);
}
