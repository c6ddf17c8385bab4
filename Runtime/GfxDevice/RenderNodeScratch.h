// RenderNodeScratch: the per-frame memory render nodes keep their small draw records in. Records never
// move (a full block is kept and a new one of at least 32768 bytes started), all are freed together,
// or, for a scratch kept from frame to frame, rewound: its standard-size blocks are kept as spares that
// later blocks (its own, or those of the job scratches it lends them to) are taken from.
// Sizes are rounded up to 8 bytes; blocks start 16-aligned.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class RenderNodeScratch
{
public:
    static constexpr size_t kBlockBytes = 32768;
    static constexpr size_t kBlockAlignment = 16;
    static constexpr size_t kGranularity = 8;

    explicit RenderNodeScratch(MemoryLabel label) : m_Label(label), m_Blocks(label), m_Standard(label), m_Spare(label) {}
    ~RenderNodeScratch() { Reset(); }
    RenderNodeScratch(const RenderNodeScratch&) = delete;
    RenderNodeScratch& operator=(const RenderNodeScratch&) = delete;

    void* Allocate(size_t bytes)
    {
        bytes = (bytes + kGranularity - 1) & ~(kGranularity - 1);
        if (m_Blocks.empty() || m_Used + bytes > m_Capacity)
        {
            const size_t size = bytes > kBlockBytes ? bytes : kBlockBytes;
            uint8_t* block;
            if (size == kBlockBytes && !m_Spare.empty())
            {
                block = m_Spare.back();
                m_Spare.pop_back();
            }
            else
                block = static_cast<uint8_t*>(VELMO_MALLOC_ALIGNED(m_Label, size, kBlockAlignment));
            m_Blocks.push_back(block);
            m_Standard.push_back(size == kBlockBytes);
            m_Capacity = size;
            m_Used = 0;
        }
        void* result = m_Blocks.back() + m_Used;
        m_Used += bytes;
        return result;
    }
    // Frees every block, spares too.
    void Reset()
    {
        for (uint8_t* block : m_Blocks)
            VELMO_FREE(m_Label, block);
        for (uint8_t* block : m_Spare)
            VELMO_FREE(m_Label, block);
        m_Blocks.clear_elements();
        m_Standard.clear_elements();
        m_Spare.clear_elements();
        m_Used = m_Capacity = 0;
    }
    // Drops every record: standard-size blocks become spares, larger ones are freed.
    void Rewind()
    {
        for (size_t i = 0; i < m_Blocks.size(); ++i)
        {
            if (m_Standard[i])
                m_Spare.push_back(m_Blocks[i]);
            else
                VELMO_FREE(m_Label, m_Blocks[i]);
        }
        m_Blocks.clear_elements();
        m_Standard.clear_elements();
        m_Used = m_Capacity = 0;
    }
    // Hands one spare block (if any) to the other scratch (same label), whose next block it becomes. False when
    // none was handed.
    bool LendSpareTo(RenderNodeScratch& other)
    {
        if (m_Spare.empty() || other.m_Label != m_Label)
            return false;
        other.m_Spare.push_back(m_Spare.back());
        m_Spare.pop_back();
        return true;
    }
    // Takes over the other scratch's blocks and spares (same label); they are freed with this one's. The
    // current block stays the one allocations continue in.
    void Adopt(RenderNodeScratch& other)
    {
        for (uint8_t* block : other.m_Spare)
            m_Spare.push_back(block);
        other.m_Spare.clear_elements();
        if (other.m_Blocks.empty())
            return;
        const bool hasCurrent = !m_Blocks.empty();
        uint8_t* current = hasCurrent ? m_Blocks.back() : nullptr;
        const bool currentStandard = hasCurrent && m_Standard.back();
        if (hasCurrent)
        {
            m_Blocks.pop_back();
            m_Standard.pop_back();
        }
        for (size_t i = 0; i < other.m_Blocks.size(); ++i)
        {
            m_Blocks.push_back(other.m_Blocks[i]);
            m_Standard.push_back(other.m_Standard[i]);
        }
        if (hasCurrent)
        {
            m_Blocks.push_back(current);
            m_Standard.push_back(currentStandard);
        }
        else
        {
            m_Used = other.m_Used;
            m_Capacity = other.m_Capacity;
        }
        other.m_Blocks.clear_elements();
        other.m_Standard.clear_elements();
        other.m_Used = other.m_Capacity = 0;
    }
    size_t BlockCount() const { return m_Blocks.size(); }
    size_t SpareCount() const { return m_Spare.size(); }
    MemoryLabel GetLabel() const { return m_Label; }
    // Only while it holds no block: the label later blocks are made with.
    void SetLabel(MemoryLabel label)
    {
        if (m_Blocks.empty() && m_Spare.empty())
            m_Label = label;
    }
    size_t UsedInCurrentBlock() const { return m_Used; }

private:
    MemoryLabel m_Label;
    dynamic_array<uint8_t*> m_Blocks;
    dynamic_array<bool> m_Standard;  // per block: of kBlockBytes, so it may be kept as a spare
    dynamic_array<uint8_t*> m_Spare;
    size_t m_Used = 0;
    size_t m_Capacity = 0;
};
