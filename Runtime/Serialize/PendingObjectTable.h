// The persistent manager's objects produced or read but not yet integrated, by instance
// identifier. The entries live in one array of slots (reused through a free list) and the hash
// (open addressing, empty key -1, erased key -2) maps an identifier to its slot, so the hash's
// buckets stay small and an entry can be reached again by slot without a second lookup. Guarded
// by the manager's integration mutex.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/OpenHashTable.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;
class TypeTree;

struct PendingObject
{
    int32_t instanceID;
    const TypeTree* storedTypeTree;  // the file's, not owned
    Object* object;
    bool readByTypeTree;
    bool readComplete;
    bool readRequested;
};

class PendingObjectTable
{
public:
    enum : uint32_t { kNoSlot = 0xFFFFFFFFu };

    explicit PendingObjectTable(MemoryLabel label);

    // The slot of the identifier, kNoSlot when absent.
    uint32_t Find(int32_t instanceID) const;
    // The identifier's slot; inserted (with the given entry) when absent. inserted tells which.
    uint32_t FindOrInsert(const PendingObject& entry, bool& inserted);
    // Valid until the next insertion.
    PendingObject& At(uint32_t slot) { return m_Slots[slot]; }
    PendingObject* FindEntry(int32_t instanceID);
    void Erase(int32_t instanceID);
    void Clear();
    void Reserve(size_t count);
    size_t Size() const { return m_Index.size(); }
    bool Empty() const { return m_Index.empty(); }

    template<class F>
    void ForEach(F&& function)
    {
        for (auto& entry : m_Index)
            function(m_Slots[entry.second]);
    }

private:
    // Identifiers handed out together are consecutive even numbers: half the identifier keeps
    // them in neighbouring buckets (no collisions, few cache lines) where a mixing hash would
    // scatter them over the table.
    struct IdentifierHash
    {
        size_t operator()(int32_t instanceID) const { return static_cast<uint32_t>(instanceID) >> 1; }
    };
    core::open_hash_map<int32_t, uint32_t, IdentifierHash> m_Index;
    dynamic_array<PendingObject> m_Slots;
    dynamic_array<uint32_t> m_FreeSlots;
};
