// RenderNodeScratch: the per-frame memory render nodes keep their small draw records in. Records never
// move (a full block is kept and a new one of at least 32768 bytes started), all are freed together.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class RenderNodeScratch
{
public:
    static constexpr size_t kBlockBytes = 32768;
    static constexpr size_t kAlignment = 16;

    explicit RenderNodeScratch(MemoryLabel label) : m_Label(label), m_Blocks(label) {}
    ~RenderNodeScratch() { Reset(); }
    RenderNodeScratch(const RenderNodeScratch&) = delete;
    RenderNodeScratch& operator=(const RenderNodeScratch&) = delete;

    void* Allocate(size_t bytes)
    {
        bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
        if (m_Blocks.empty() || m_Used + bytes > m_Capacity)
        {
            const size_t size = bytes > kBlockBytes ? bytes : kBlockBytes;
            m_Blocks.push_back(static_cast<uint8_t*>(VELMO_MALLOC_ALIGNED(m_Label, size, kAlignment)));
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
    size_t BlockCount() const { return m_Blocks.size(); }

private:
    MemoryLabel m_Label;
    dynamic_array<uint8_t*> m_Blocks;
    size_t m_Used = 0;
    size_t m_Capacity = 0;
};
