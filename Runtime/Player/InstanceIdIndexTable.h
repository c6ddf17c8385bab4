// Instance identifier to index, for the unused-asset collection's object mapping: open addressing with linear
// probing over a power-of-two table at most half full, so a build is one pass of stores and a lookup mostly one
// probe, without the node allocations of a standard hash map. Identifier 0 marks a free slot (no object has it).
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class InstanceIdIndexTable
{
public:
    explicit InstanceIdIndexTable(MemoryLabel label) : m_Keys(label), m_Values(label) {}

    // Room for count identifiers; clears the table.
    void Reset(size_t count)
    {
        size_t capacity = 16;
        while (capacity < count * 2)
            capacity <<= 1;
        m_Keys.clear();
        m_Keys.resize_initialized(capacity, 0);
        m_Values.resize_uninitialized(capacity);
        m_Mask = static_cast<uint32_t>(capacity - 1);
    }
    // Identifier 0 is ignored; an identifier inserted again takes the new index.
    void Insert(int32_t id, uint32_t index)
    {
        if (id == 0 || m_Keys.empty())
            return;
        for (uint32_t slot = Hash(id) & m_Mask;; slot = (slot + 1) & m_Mask)
        {
            if (m_Keys[slot] == 0 || m_Keys[slot] == id)
            {
                m_Keys[slot] = id;
                m_Values[slot] = index;
                return;
            }
        }
    }
    // Null when absent.
    const uint32_t* Find(int32_t id) const
    {
        if (id == 0 || m_Keys.empty())
            return nullptr;
        for (uint32_t slot = Hash(id) & m_Mask;; slot = (slot + 1) & m_Mask)
        {
            if (m_Keys[slot] == id)
                return &m_Values[slot];
            if (m_Keys[slot] == 0)
                return nullptr;
        }
    }

private:
    // Identifiers come in steps of two: the multiply spreads them over the table's low bits.
    static uint32_t Hash(int32_t id)
    {
        const uint32_t h = static_cast<uint32_t>(id) * 0x9E3779B1u;
        return h ^ (h >> 15);
    }

    dynamic_array<int32_t> m_Keys;
    dynamic_array<uint32_t> m_Values;
    uint32_t m_Mask = 0;
};
