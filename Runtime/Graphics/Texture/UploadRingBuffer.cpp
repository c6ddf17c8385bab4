/*
 * Hands out blocks of one aligned allocation in order and takes them back in the same order. It
 * keeps no block headers, so Release has to be given the sizes Allocate was. The wrapped flag
 * tells which side of the write position is free, and while it is set the end mark holds where the
 * blocks before the wrap stop.
 */
#include "Runtime/Graphics/Texture/UploadRingBuffer.h"
#include <algorithm>
#include "Runtime/Foundation/Memory/MemoryManager.h"

uint32_t UploadRingBuffer::RoundUpToPowerOfTwo(uint32_t value)
{
    uint32_t p = 1;
    // 5 gives 8 and 0 gives 1. The stop at the top bit ends the loop for larger values, where one
    // more shift would give 0 for ever.
    while (p < value && p != 0x80000000u)
        p <<= 1;
    return p;
}

UploadRingBuffer::UploadRingBuffer(uint32_t capacity) : m_Capacity(RoundUpToPowerOfTwo(capacity))
{
    m_Data = static_cast<uint8_t*>(VELMO_MALLOC_ALIGNED(kMemGfxDevice, m_Capacity, 16));
}

UploadRingBuffer::~UploadRingBuffer()
{
    VELMO_FREE(kMemGfxDevice, m_Data);
}

uint8_t* UploadRingBuffer::Allocate(uint32_t n)
{
    if (m_Data == nullptr)
        return nullptr;
    const uint32_t read = m_Read.load(std::memory_order_relaxed);
    const uint32_t write = m_Write.load(std::memory_order_relaxed);
    uint32_t free = 0, position = write;
    // One byte stays unused so that the write position never catches up with the read position
    // here.
    if (m_Wrapped.load(std::memory_order_relaxed) != 0)
        free = read > write ? read - write - 1 : 0;
    else if (read <= write)
    {
        const uint32_t tail = m_Capacity - write;
        const uint32_t head = read < write ? read : m_Capacity;
        // With capacity 64, read 40 and write 56, a request for 16 finds a tail of 8 and moves to
        // the start.
        if (tail >= n || head < n)
            free = tail;
        else
        {
            free = head;
            position = 0;
        }
    }
    if (free < n)
        return nullptr;
    if (position == 0 && write != 0)
    {
        m_EndMark.store(write, std::memory_order_relaxed);
        m_Write.store(0, std::memory_order_relaxed);
        m_Wrapped.store(1, std::memory_order_relaxed);
    }
    m_Write.store(position + n, std::memory_order_release);
    return m_Data + position;
}

void UploadRingBuffer::Release(uint32_t n)
{
    const uint32_t read = m_Read.load(std::memory_order_relaxed);
    const uint32_t write = m_Write.load(std::memory_order_relaxed);
    if (m_Wrapped.load(std::memory_order_relaxed) != 0)
    {
        const uint32_t end = m_EndMark.load(std::memory_order_relaxed);
        const uint32_t left = end >= read ? end - read : 0;
        if (write != 0 && left == 0)
        {
            // The blocks before the wrap are all given back: continue at the start.
            m_Read.store(std::min(n, write), std::memory_order_relaxed);
            m_Wrapped.store(0, std::memory_order_relaxed);
        }
        else
            m_Read.store(read + std::min(n, left), std::memory_order_relaxed);
        return;
    }
    m_Read.store(read + (write > read ? std::min(n, write - read) : 0), std::memory_order_relaxed);
}
