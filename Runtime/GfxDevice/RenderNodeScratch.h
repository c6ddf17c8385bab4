// RenderNodeScratch: the per-frame memory render nodes keep their small draw records in. Records never
// move (a full block is kept and a new one of at least 32768 bytes started), all are freed together.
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

    explicit RenderNodeScratch(MemoryLabel label) : m_Label(label), m_Blocks(label) {}
    ~RenderNodeScratch() { Reset(); }
    RenderNodeScratch(const RenderNodeScratch&) = delete;
    RenderNodeScratch& operator=(const RenderNodeScratch&) = delete;

    void* Allocate(size_t bytes)
    {
        bytes = (bytes + kGranularity - 1) & ~(kGranularity - 1);
        if (m_Blocks.empty() || m_Used + bytes > m_Capacity)
        {
            const size_t size = bytes > kBlockBytes ? bytes : kBlockBytes;
            m_Blocks.push_back(static_cast<uint8_t*>(VELMO_MALLOC_ALIGNED(m_Label, size, kBlockAlignment)));
            m_Capacity = size;
            m_Used = 0;
        }
        void* result = m_Blocks.back() + m_Used;
        m_Used += bytes;
        return result;
    }
    // Frees every block.
    void Reset()
    {
        for (uint8_t* block : m_Blocks)
            VELMO_FREE(m_Label, block);
        m_Blocks.clear_elements();
        m_Used = m_Capacity = 0;
    }
    // Takes over the other scratch's blocks (same label); they are freed with this one's. The current
    // block stays the one allocations continue in.
    void Adopt(RenderNodeScratch& other)
    {
        if (other.m_Blocks.empty())
            return;
        uint8_t* current = m_Blocks.empty() ? nullptr : m_Blocks.back();
        if (current != nullptr)
            m_Blocks.pop_back();
        for (uint8_t* block : other.m_Blocks)
            m_Blocks.push_back(block);
        if (current != nullptr)
            m_Blocks.push_back(current);
        else
        {
            m_Used = other.m_Used;
            m_Capacity = other.m_Capacity;
        }
        other.m_Blocks.clear_elements();
        other.m_Used = other.m_Capacity = 0;
    }
    size_t BlockCount() const { return m_Blocks.size(); }
    MemoryLabel GetLabel() const { return m_Label; }
    // Only while it holds no block: the label later blocks are made with.
    void SetLabel(MemoryLabel label)
    {
        if (m_Blocks.empty())
            m_Label = label;
    }
    size_t UsedInCurrentBlock() const { return m_Used; }

private:
    MemoryLabel m_Label;
    dynamic_array<uint8_t*> m_Blocks;
    size_t m_Used = 0;
    size_t m_Capacity = 0;
};
