// Test helper for readers of stored objects: cut and bit-flipped copies of an object's stream, read back plainly and
// by name, then repaired by the object's consistency check, each looked at by the caller's check.
#pragma once
#include <gtest/gtest.h>
#include <random>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

// Cut and flipped copies of an object's stream read back plainly and by name, then repaired; check looks at each.
template<class Check>
inline void FuzzReads(Object& source, Object& read, unsigned seed, Check check, uint32_t flags = kTransferSkipOwnerBoundFields)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter writer(bytes);
        ASSERT_GE(WriteObjectToCache(source, writer, flags), 0);
    }
    TypeTree tree;
    GenerateTypeTree(source, tree, flags);
    std::mt19937 random(seed);
    for (int round = 0; round < 300; ++round)
    {
        dynamic_array<uint8_t> mutated = bytes;
        if (round % 2 == 0)
            mutated.resize_uninitialized(random() % mutated.size());
        else
            for (int flip = 0; flip < 4; ++flip)
                mutated[random() % mutated.size()] ^= uint8_t(1u << (random() % 8));
        MemoryCacheReader reader(mutated);
        if (round % 4 < 2)
            ReadObjectFromCache(read, reader, 0, mutated.size(), flags, kMemBaseObject);
        else
            ReadObjectByName(read, tree.Root(), reader, 0, mutated.size(), flags, kMemBaseObject);
        read.CheckConsistency();
        check();
    }
}

