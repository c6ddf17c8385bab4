// The functors of reference remapping: the referenced-objects collector (follows references under
// meta flag 0x40) and the clone table (points references into the cloned set at the clones).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/OpenHashTable.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

class Object;

class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    IDCollectorFunctor();
    // Under 0x40: resolves the identifier (which may load the object) and, the first time it is
    // seen, adds it and remaps the object's references with this collector. Answers unchanged.
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

    // Collects the object and everything reachable from it through 0x40 fields.
    void CollectFrom(Object& object);
    const core::open_hash_set<int32_t>& GetCollected() const { return m_Collected; }
    bool Contains(int32_t instanceID) const { return m_Collected.count(instanceID) != 0; }

private:
    core::open_hash_set<int32_t> m_Collected;
};

class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    struct Pair
    {
        int32_t source;
        int32_t clone;
    };

    // The pairs need not be sorted: the table keeps a sorted copy.
    explicit RemapFunctorTempRemapTable(const dynamic_array<Pair>& pairs);
    // Refers to pairs already sorted by source identifier, which must outlive the table (no copy).
    RemapFunctorTempRemapTable(const Pair* sortedPairs, size_t count);
    // The clone of a source identifier, or the identifier itself when it is not in the table.
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

    // The clone of id among pairs sorted by source identifier, or fallback when no pair has it.
    static int32_t FindClone(const Pair* sortedPairs, size_t count, int32_t id, int32_t fallback);

private:
    dynamic_array<Pair> m_Copy;
    const Pair* m_Pairs;
    size_t m_Count;
};
