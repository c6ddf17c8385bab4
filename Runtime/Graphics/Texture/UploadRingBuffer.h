// The memory streamed texels are read into: one block of a power-of-two size handed out and given
// back strictly in order, wrapping to the start when the tail is too short. The processing thread
// allocates and releases; positions are atomic so other threads may look at them.
#pragma once
#include <atomic>
#include <cstdint>

class UploadRingBuffer
{
public:
    // capacity is rounded up to a power of two.
    explicit UploadRingBuffer(uint32_t capacity);
    ~UploadRingBuffer();
    UploadRingBuffer(const UploadRingBuffer&) = delete;
    UploadRingBuffer& operator=(const UploadRingBuffer&) = delete;

    // n bytes after the previous block (or at the start once wrapped); null when they do not fit.
    uint8_t* Allocate(uint32_t n);
    // Gives back the oldest n bytes.
    void Release(uint32_t n);

    uint32_t Capacity() const { return m_Capacity; }
    uint32_t ReadPosition() const { return m_Read.load(std::memory_order_relaxed); }
    uint32_t WritePosition() const { return m_Write.load(std::memory_order_relaxed); }
    bool Wrapped() const { return m_Wrapped.load(std::memory_order_relaxed) != 0; }

    static uint32_t RoundUpToPowerOfTwo(uint32_t value);

private:
    uint8_t* m_Data;
    uint32_t m_Capacity;
    std::atomic<uint32_t> m_Read{0};
    std::atomic<uint32_t> m_Write{0};
    std::atomic<uint32_t> m_Wrapped{0};
    std::atomic<uint32_t> m_EndMark{0};
};
