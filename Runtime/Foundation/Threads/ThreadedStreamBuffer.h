// ThreadedStreamBuffer: carries a byte stream from one producer to one consumer. Mode 0 is a ring
// shared by a writer thread and a reader thread that spin, then sleep on semaphores, while the
// other side is behind; mode 1 reads a finished recording; mode 2 is a growable buffer written and
// read by one thread.
//
// Items are laid out by their producer and addressed by (offset, end) within the buffer; an item is
// never split across the buffer's end but moved to offset 0 of the next lap, on both sides alike.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Threads/PlatformSemaphore.h"

class ThreadedStreamBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0,
        kModeReadOnly = 1,
        kModeGrowable = 2
    };

    static constexpr int32_t kGrowStep = 8192;
    static constexpr int32_t kSpinCount = 10000;
    static constexpr int32_t kChunkMarker = 1234;

    ThreadedStreamBuffer();
    ThreadedStreamBuffer(Mode mode, size_t size, MemoryLabel label);
    virtual ~ThreadedStreamBuffer();

    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    // Back to the empty constructed state (mode 1, no buffer). Owned storage must have been freed.
    virtual void ResetToEmpty();
    // Overflow handler of an extension mode that nothing selects.
    virtual void HandleOverflow(int32_t& /*offset*/, int32_t& /*end*/) {}

    // Sets up in a mode; a non-zero size allocates the buffer. Mode 0 creates the semaphores.
    // Returns false (reporting why) when the size cannot be used or the buffer cannot be had.
    bool Create(Mode mode, size_t size, MemoryLabel label);
    // Reader over data that is complete from the start (not owned, not copied).
    void CreateReadOnly(const void* data, size_t size);
    // Frees an owned buffer, releases the semaphores, and resets to the empty state.
    void Destroy();

    // Empties the stream: positions and lap bases back to 0. A read-only stream rewinds instead.
    void Reset();

    Mode GetMode() const { return m_Mode; }
    // Mode 2: the bytes recorded so far.
    size_t GetCurrentSize() const { return static_cast<size_t>(m_Writer.offset); }
    const void* GetBuffer() const { return m_Reader.buffer; }
    size_t GetBufferSize() const { return static_cast<size_t>(m_Writer.bufferSize); }
    double GetReadWaitSeconds() const { return m_ReadWaitSeconds; }
    double GetWriteWaitSeconds() const { return m_WriteWaitSeconds; }
    // Whether a side has gone to sleep on its semaphore (diagnostics; changes at any moment).
    bool IsReaderWaiting() const { return m_ReaderWaiting.load(std::memory_order_relaxed) != 0; }
    bool IsWriterWaiting() const { return m_WriterWaiting.load(std::memory_order_relaxed) != 0; }

    // Writer side. Reserve room for an item at `alignment` (a power of two up to 64), write it,
    // then CommitWrite to publish everything written so far. Null when the item can never fit.
    void* WriteReserve(size_t size, size_t alignment = 4);
    void CommitWrite();
    template<class T>
    bool WriteValue(const T& value)
    {
        void* room = WriteReserve(sizeof(T), alignof(T) < 4 ? 4 : alignof(T));
        if (room == nullptr)
            return false;
        memcpy(room, &value, sizeof(T));
        return true;
    }
    // Streams data of any size in chunks, committing after each so the reader can follow.
    bool WriteChunked(const void* data, size_t size, size_t alignment, size_t chunkSize);

    // Reader side. Waits (mode 0) until the item is readable; null when it can never be.
    // CommitRead hands everything read so far back to the writer.
    const void* ReadReserve(size_t size, size_t alignment = 4);
    void CommitRead();
    template<class T>
    bool ReadValue(T& value)
    {
        const void* item = ReadReserve(sizeof(T), alignof(T) < 4 ? 4 : alignof(T));
        if (item == nullptr)
            return false;
        memcpy(&value, item, sizeof(T));
        return true;
    }
    // Reads what WriteChunked wrote with the same size, alignment and chunk size; a null
    // destination skips the data.
    bool ReadChunked(void* destination, size_t size, size_t alignment, size_t chunkSize);

    // Low-level room making: may move (offset, end) to the next lap. False when it cannot succeed.
    bool MakeWriteRoom(int32_t& offset, int32_t& end);
    bool WaitForReadableData(int32_t& offset, int32_t& end);

private:
    struct alignas(64) CommittedPosition
    {
        std::atomic<uint32_t> value{0};
    };
    struct alignas(64) SideState
    {
        int32_t offset = 0;
        int32_t limit = 0;
        uint32_t lapBase = 0;
        int32_t bufferSize = 0;
        char* buffer = nullptr;
    };

    bool ChunkBounds(const SideState& side, size_t length, size_t alignment, int32_t& offset, int32_t& end) const;
    static bool ItemBounds(const SideState& side, size_t size, size_t alignment, int32_t& offset, int32_t& end);
    int32_t WritableLimit(uint32_t readerCommitted) const;
    int32_t ReadableLimit(uint32_t writerCommitted) const;
    void SleepUntilChanged(std::atomic<int32_t>& ownFlag, GcdSemaphore& ownSemaphore,
                           std::atomic<int32_t>& otherFlag, GcdSemaphore& otherSemaphore,
                           const CommittedPosition& watched, uint32_t seen, double& blockedSeconds);
    static void WakeIfWaiting(std::atomic<int32_t>& flag, GcdSemaphore& semaphore);

    Mode m_Mode;
    char* m_OwnedBuffer;
    MemoryLabel m_Label;
    int32_t m_GrowStep;
    int32_t m_SpinCount;
    GcdSemaphore m_WriterSemaphore;
    GcdSemaphore m_ReaderSemaphore;
    std::atomic<int32_t> m_WriterWaiting;
    std::atomic<int32_t> m_ReaderWaiting;
    double m_ReadWaitSeconds;
    double m_WriteWaitSeconds;

    CommittedPosition m_ReaderCommitted;
    CommittedPosition m_WriterCommitted;
    SideState m_Reader;
    SideState m_Writer;
};
