// The walk both property tables take down a generated type tree: each field at levels 1 to 64 with the CRC-32 of its
// dotted path ("a.b.c", the names a curve's attribute hash is made of) and whether it is a leaf.
#pragma once
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstdint>
#include <cstring>

struct PropertyPathField
{
    const TypeTreeNode& node;
    TypeTreeNodeRef ref;
    int level;
    // The finished CRC-32 of the field's dotted path.
    uint32_t hash;
    bool leaf;
};

// Calls visit(const PropertyPathField&) for every field below the root, in tree order; deeper fields are skipped.
template <typename Visit>
void WalkPropertyPaths(const TypeTree& tree, Visit&& visit)
{
    constexpr int kMaxDepth = 64;
    // The running CRC of the dotted path down to each level; level 0 is the object itself.
    uint32_t states[kMaxDepth + 1] = {};
    const size_t count = tree.GetNodeCount();
    for (size_t i = 1; i < count; ++i)
    {
        const TypeTreeNode& node = tree.GetNode(uint32_t(i));
        const int level = node.m_Level;
        if (level < 1 || level > kMaxDepth)
            continue;
        const TypeTreeNodeRef ref(&tree, uint32_t(i));
        uint32_t crc = level == 1 ? CRC32Table::kInitial : CRC32Table::Update(states[level - 1], ".", 1);
        const char* name = ref.FieldName();
        crc = CRC32Table::Update(crc, name, std::strlen(name));
        states[level] = crc;
        const bool leaf = i + 1 == count || tree.GetNode(uint32_t(i + 1)).m_Level <= level;
        visit(PropertyPathField{node, ref, level, CRC32Table::Finish(crc), leaf});
    }
}
