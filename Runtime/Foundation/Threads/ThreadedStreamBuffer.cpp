/*
 * Carries a stream of items from a writer to a reader through a ring, a growing recording or a
 * finished recording. Each side keeps a private offset, lap base and limit, and reserving below
 * the limit touches no shared state. Past the limit, MakeWriteRoom or WaitForReadableData wraps,
 * grows, waits or refuses. Commits publish lap base plus offset and wake the other side. Item
 * sizes and alignments are not stored, so the reader must request the same sequence that was
 * written. In threaded mode one thread writes and one reads; creating, resetting and destroying
 * need both to be outside the stream.
 */
#include "Runtime/Foundation/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/MonotonicClock.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"

namespace
{
    // Zero needs its own test, since 0 & (0 - 1) is 0 as well.
    bool IsPowerOfTwo(size_t value) { return value != 0 && (value & (value - 1)) == 0; }

    int32_t Clamp(int64_t value, int32_t high)
    {
        if (value < 0)
            return 0;
        return value > high ? high : static_cast<int32_t>(value);
    }

    // Works only for powers of two, where alignment - 1 is a mask of the low bits: 68 with 16
    // gives 83 & ~15 = 80.
    size_t RoundUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
}

ThreadedStreamBuffer::ThreadedStreamBuffer()
{
    ThreadedStreamBuffer::ResetToEmpty();
}

ThreadedStreamBuffer::ThreadedStreamBuffer(Mode mode, size_t size, MemoryLabel label)
{
    // Create begins with Destroy, which looks at m_OwnedBuffer, so the fields must hold their
    // empty values first. They also remain in place when Create fails.
    ThreadedStreamBuffer::ResetToEmpty();
    Create(mode, size, label);
}

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    Destroy();
}

void ThreadedStreamBuffer::ResetToEmpty()
{
    m_Mode = kModeReadOnly;
    m_OwnedBuffer = nullptr;
    m_Label = kMemDefault;
    m_GrowStep = kGrowStep;
    m_SpinCount = kSpinCount;
    m_WriterWaiting.store(0, std::memory_order_relaxed);
    m_ReaderWaiting.store(0, std::memory_order_relaxed);
    m_ReadWaitSeconds = 0.0;
    m_WriteWaitSeconds = 0.0;
    m_ReaderCommitted.value.store(0, std::memory_order_relaxed);
    m_WriterCommitted.value.store(0, std::memory_order_relaxed);
    m_Reader = SideState();
    m_Writer = SideState();
}

// Whatever the stream held is dropped first, even when the new arguments are then refused. A
// failure leaves an empty read-only stream.
bool ThreadedStreamBuffer::Create(Mode mode, size_t size, MemoryLabel label)
{
    Destroy();
    if (mode != kModeThreaded && mode != kModeReadOnly && mode != kModeGrowable)
    {
        VELMO_LOG_ERROR("ThreadedStreamBuffer: unknown mode");
        return false;
    }
    // Offsets and limits are int32_t, so a larger buffer could not be addressed.
    if (size > INT32_MAX)
    {
        VELMO_LOG_ERROR("ThreadedStreamBuffer: buffer size above 2 GB");
        return false;
    }
    if (mode == kModeThreaded && size == 0)
    {
        // Nothing could ever be carried and both sides would wait for good.
        VELMO_LOG_ERROR("ThreadedStreamBuffer: a threaded stream needs a buffer");
        return false;
    }

    char* buffer = nullptr;
    if (size != 0)
    {
        buffer = static_cast<char*>(AllocateWithLabel(size, 64, label, kAllocateOptionNone, "", 43));
        if (buffer == nullptr)
            return false;
    }

    m_Mode = mode;
    // Kept because Destroy frees with the same label, and because a growable stream created with
    // size 0 makes its first allocation later in MakeWriteRoom.
    m_Label = label;
    m_OwnedBuffer = buffer;
    m_Reader.buffer = m_Writer.buffer = buffer;
    m_Reader.bufferSize = m_Writer.bufferSize = static_cast<int32_t>(size);
    // The first lap is free in full, so the writer reaches MakeWriteRoom only when an item passes
    // the end of the buffer.
    m_Writer.limit = static_cast<int32_t>(size);

    if (mode == kModeThreaded)
    {
        PlatformSemaphore::Create(m_WriterSemaphore);
        PlatformSemaphore::Create(m_ReaderSemaphore);
        if (!m_WriterSemaphore.IsCreated() || !m_ReaderSemaphore.IsCreated())
        {
            Destroy();
            return false;
        }
    }
    return true;
}

// The data is used in place and must outlive its use here. m_OwnedBuffer stays null, so Destroy
// does not free it.
void ThreadedStreamBuffer::CreateReadOnly(const void* data, size_t size)
{
    Destroy();
    if (size > INT32_MAX)
    {
        VELMO_LOG_ERROR("ThreadedStreamBuffer: recording above 2 GB");
        return;
    }
    // The recording is only read; the writer-side pointer is never written through.
    char* buffer = const_cast<char*>(static_cast<const char*>(data));
    m_Mode = kModeReadOnly;
    m_Reader.buffer = m_Writer.buffer = buffer;
    m_Reader.bufferSize = m_Writer.bufferSize = static_cast<int32_t>(size);
    // All of the data is readable at once. WaitForReadableData runs only for a read past the end,
    // and works the limit out again from the committed position stored below.
    m_Reader.limit = static_cast<int32_t>(size);
    m_Writer.offset = static_cast<int32_t>(size);
    m_ReaderCommitted.value.store(static_cast<uint32_t>(size), std::memory_order_relaxed);
    m_WriterCommitted.value.store(static_cast<uint32_t>(size), std::memory_order_relaxed);
}

// Pointers handed out by the reserve calls into an owned buffer end here. Borrowed recordings are
// left alone.
void ThreadedStreamBuffer::Destroy()
{
    if (m_OwnedBuffer != nullptr)
        FreeWithLabel(m_OwnedBuffer, m_Label);
    m_OwnedBuffer = nullptr;
    PlatformSemaphore::Destroy(m_WriterSemaphore);
    PlatformSemaphore::Destroy(m_ReaderSemaphore);
    ResetToEmpty();
}

// A read-only stream just rewinds and can be read again. The other modes forget their contents but
// keep the buffer at its present size.
void ThreadedStreamBuffer::Reset()
{
    if (m_Mode == kModeReadOnly)
    {
        m_Reader.offset = 0;
        m_Reader.lapBase = 0;
        m_Reader.limit = m_Reader.bufferSize;
        return;
    }
    // Committed positions go back too, or the reader would take stale bytes for new data.
    m_ReaderCommitted.value.store(0, std::memory_order_relaxed);
    m_WriterCommitted.value.store(0, std::memory_order_relaxed);
    // With a limit of 0 the reader's next item goes through WaitForReadableData, which looks at
    // what has been written since.
    m_Reader.offset = m_Reader.limit = 0;
    m_Reader.lapBase = 0;
    m_Writer.offset = 0;
    m_Writer.lapBase = 0;
    m_Writer.limit = m_Writer.bufferSize;
}

// Only computes where the item would lie and leaves the side unchanged. From offset 5, 8 bytes
// with alignment 8 take 8..16. The caller stores the end once the room or data is there.
bool ThreadedStreamBuffer::ItemBounds(const SideState& side, size_t size, size_t alignment, int32_t& offset, int32_t& end)
{
    // Owned buffers are allocated with alignment 64, so up to that value an aligned offset is also
    // an aligned address.
    if (!IsPowerOfTwo(alignment) || alignment > 64)
    {
        VELMO_LOG_ERROR("ThreadedStreamBuffer: item alignment must be a power of two up to 64");
        return false;
    }
    size_t start = RoundUp(static_cast<size_t>(side.offset), alignment);
    if (size > static_cast<size_t>(INT32_MAX) - start)
    {
        VELMO_LOG_ERROR("ThreadedStreamBuffer: item too large");
        return false;
    }
    offset = static_cast<int32_t>(start);
    end = static_cast<int32_t>(start + size);
    return true;
}

// Unlike ItemBounds this pads the end too: 40 bytes with alignment 16 from offset 4 take 16..64,
// and the marker follows at 64. Writer and reader both compute the padding, so they must agree on
// length and alignment.
bool ThreadedStreamBuffer::ChunkBounds(const SideState& side, size_t length, size_t alignment, int32_t& offset, int32_t& end) const
{
    size_t start = static_cast<size_t>(side.offset);
    // Up to alignment 4 the chunk starts directly behind the size or marker before it.
    if (alignment > 4)
        start = RoundUp(start, alignment);
    size_t occupied = RoundUp(length, alignment > 4 ? alignment : 4);
    if (occupied > static_cast<size_t>(INT32_MAX) - start)
    {
        VELMO_LOG_ERROR("ThreadedStreamBuffer: chunk too large");
        return false;
    }
    offset = static_cast<int32_t>(start);
    end = static_cast<int32_t>(start + occupied);
    return true;
}

// Positions are 32-bit counts that wrap; only their differences are meaningful.
int32_t ThreadedStreamBuffer::WritableLimit(uint32_t readerCommitted) const
{
    // Counts from the start of the writer's lap. In a ring of 64 with lap base 64, a reader
    // committed to 40 leaves 40 + 64 - 64 = 40 bytes writable; the rest still holds unread data of
    // the previous lap.
    int32_t ahead = static_cast<int32_t>(readerCommitted + static_cast<uint32_t>(m_Writer.bufferSize) - m_Writer.lapBase);
    return Clamp(ahead, m_Writer.bufferSize);
}

int32_t ThreadedStreamBuffer::ReadableLimit(uint32_t writerCommitted) const
{
    // The reader can enter a lap before the writer does: 40 committed against lap base 64 gives
    // -24, which is clamped to 0 and means wait.
    int32_t available = static_cast<int32_t>(writerCommitted - m_Reader.lapBase);
    return Clamp(available, m_Reader.bufferSize);
}

void ThreadedStreamBuffer::WakeIfWaiting(std::atomic<int32_t>& flag, GcdSemaphore& semaphore)
{
    int32_t expected = 1;
    // The plain load keeps the usual case, nobody waiting, free of an atomic exchange. The
    // exchange lets only one side clear a raised flag, so each raise brings at most one signal.
    if (flag.load(std::memory_order_relaxed) == 1 && flag.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
        PlatformSemaphore::Signal(semaphore);
}

// Raises this side's waiting flag and sleeps until the other side signals. The flag is raised
// before the other side's position is looked at again (with a full barrier between), and the other
// side clears the flag before it signals, so of "position changed" and "flag seen" at least one
// happens: a wake-up cannot be lost. When the position did change, this side takes its flag back
// itself; if the other side got there first its signal is on the way and the wait consumes it, so
// no stray signal is left over either.
void ThreadedStreamBuffer::SleepUntilChanged(std::atomic<int32_t>& ownFlag, GcdSemaphore& ownSemaphore,
                                             std::atomic<int32_t>& otherFlag, GcdSemaphore& otherSemaphore,
                                             const CommittedPosition& watched, uint32_t seen, double& blockedSeconds)
{
    ownFlag.fetch_add(1, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The caller computed its limit from seen, so a commit made since that load shows up here
    // instead of being slept through.
    if (watched.value.load(std::memory_order_seq_cst) != seen)
    {
        int32_t expected = 1;
        if (ownFlag.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
            return;
    }
    // A side that waits while this one waits too would never be woken otherwise.
    WakeIfWaiting(otherFlag, otherSemaphore);

    uint64_t start = GetAbsoluteTimeTicks();
    // The waker has already set the flag back to 0, so the next sleep can raise it to 1 again.
    PlatformSemaphore::Wait(ownSemaphore);
    uint64_t stop = GetAbsoluteTimeTicks();
    // Only time around the semaphore wait is added; spinning is not counted.
    blockedSeconds += static_cast<double>(MachTicksToNanoseconds(stop - start)) * 1e-9;
}

// Called when an item ends past the writer's limit. It may move offset and end to the next lap, so
// callers must use the values it leaves behind.
bool ThreadedStreamBuffer::MakeWriteRoom(int32_t& offset, int32_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        int64_t grown = static_cast<int64_t>(m_Writer.bufferSize) + m_GrowStep;
        // A 100-byte buffer asked for an end of 104 grows by the full step. The item's own end
        // wins only when it lies beyond that.
        int64_t newSize = end > grown ? end : grown;
        if (newSize > INT32_MAX)
        {
            VELMO_LOG_ERROR("ThreadedStreamBuffer: recording above 2 GB");
            return false;
        }
        char* buffer = m_OwnedBuffer == nullptr
            ? static_cast<char*>(AllocateWithLabel(static_cast<size_t>(newSize), 64, m_Label, kAllocateOptionNone, "", 369))
            : static_cast<char*>(ReallocateWithLabel(m_OwnedBuffer, static_cast<size_t>(newSize), 64, m_Label, kAllocateOptionNone, "", 369));
        // On failure the old buffer and everything recorded in it stay as they were.
        if (buffer == nullptr)
            return false;
        m_OwnedBuffer = buffer;
        // Reallocation may move the data, so pointers from earlier reserve calls are no longer
        // valid. Both sides are switched without synchronisation, which works because this mode is
        // not shared between threads.
        m_Reader.buffer = m_Writer.buffer = buffer;
        m_Reader.bufferSize = m_Writer.bufferSize = static_cast<int32_t>(newSize);
        m_Writer.limit = static_cast<int32_t>(newSize);
        return true;
    }
    if (m_Mode != kModeThreaded)
    {
        VELMO_LOG_ERROR("ThreadedStreamBuffer: writing to a read-only stream");
        return false;
    }
    // Measured without the padding in front, since the item can start at offset 0 of a lap. A
    // larger one would wait for good.
    if (end - offset > m_Writer.bufferSize)
    {
        VELMO_LOG_ERROR("ThreadedStreamBuffer: item larger than the buffer");
        return false;
    }
    // Before waiting for room, publish what is written: a reader that has caught up with the last commit
    // would otherwise wait for data while this side waits for room, and neither would go on. The reader
    // takes items whole, so a partly written run of items only makes it wait for the rest.
    if (m_WriterCommitted.value.load(std::memory_order_relaxed) != m_Writer.lapBase + static_cast<uint32_t>(m_Writer.offset))
        CommitWrite();

    // Items are never split. In a ring of 64, a 40-byte item at offset 40 moves to 0..40 of the
    // next lap and bytes 40..64 are skipped. No marker records this: the reader makes the same
    // jump because it computes the same end.
    if (end > m_Writer.bufferSize)
    {
        end -= offset;
        offset = 0;
        m_Writer.offset = 0;
        m_Writer.lapBase += static_cast<uint32_t>(m_Writer.bufferSize);
    }

    // Pairs with the release store in CommitRead, so the reader is done with the bytes before they
    // are overwritten.
    uint32_t seen = m_ReaderCommitted.value.load(std::memory_order_acquire);
    int32_t limit = WritableLimit(seen);
    for (int32_t spins = 0; limit < end;)
    {
        // The count is not restarted after a sleep, so a call that has slept once goes straight
        // back to sleep if it must wait again.
        if (spins < m_SpinCount)
        {
            ++spins;
            CpuYieldHint();
        }
        else
        {
            SleepUntilChanged(m_WriterWaiting, m_WriterSemaphore, m_ReaderWaiting, m_ReaderSemaphore,
                              m_ReaderCommitted, seen, m_WriteWaitSeconds);
        }
        // One commit may free less than the item needs, so the limit is worked out again after
        // every spin or wake-up.
        seen = m_ReaderCommitted.value.load(std::memory_order_acquire);
        limit = WritableLimit(seen);
    }
    // Caching the limit lets the following items skip the shared position until they pass it.
    m_Writer.limit = limit;
    return true;
}

bool ThreadedStreamBuffer::WaitForReadableData(int32_t& offset, int32_t& end)
{
    // A growable stream can be read up to the write offset, committed or not. A read-only one ends
    // at the size given to CreateReadOnly.
    if (m_Mode != kModeThreaded)
    {
        // One thread (or none) produces here: data that is not there now never arrives.
        int32_t available = m_Mode == kModeGrowable ? m_Writer.offset : ReadableLimit(m_WriterCommitted.value.load(std::memory_order_relaxed));
        m_Reader.limit = available < m_Reader.bufferSize ? available : m_Reader.bufferSize;
        if (end > m_Reader.limit)
        {
            VELMO_LOG_ERROR("ThreadedStreamBuffer: reading past the end of the recorded data");
            return false;
        }
        return true;
    }
    if (end - offset > m_Reader.bufferSize)
    {
        VELMO_LOG_ERROR("ThreadedStreamBuffer: item larger than the buffer");
        return false;
    }

    // The same wrap as in MakeWriteRoom, taken even if the writer has not got there yet. Nothing
    // is committed here, so items read but not yet committed keep their room during the wait.
    if (end > m_Reader.bufferSize)
    {
        end -= offset;
        offset = 0;
        m_Reader.offset = 0;
        m_Reader.lapBase += static_cast<uint32_t>(m_Reader.bufferSize);
    }

    // Pairs with the release store in CommitWrite, which makes the item bytes visible before they
    // are read.
    uint32_t seen = m_WriterCommitted.value.load(std::memory_order_acquire);
    int32_t limit = ReadableLimit(seen);
    for (int32_t spins = 0; limit < end;)
    {
        if (spins < m_SpinCount)
        {
            ++spins;
            CpuYieldHint();
        }
        else
        {
            SleepUntilChanged(m_ReaderWaiting, m_ReaderSemaphore, m_WriterWaiting, m_WriterSemaphore,
                              m_WriterCommitted, seen, m_ReadWaitSeconds);
        }
        seen = m_WriterCommitted.value.load(std::memory_order_acquire);
        limit = ReadableLimit(seen);
    }
    m_Reader.limit = limit;
    return true;
}

// The caller fills the returned bytes before its next reserve or commit: MakeWriteRoom may publish
// everything reserved so far. Null means refused, with the write position unchanged.
void* ThreadedStreamBuffer::WriteReserve(size_t size, size_t alignment)
{
    int32_t offset = 0;
    int32_t end = 0;
    if (!ItemBounds(m_Writer, size, alignment, offset, end))
        return nullptr;
    if (end > m_Writer.limit && !MakeWriteRoom(offset, end))
        return nullptr;
    m_Writer.offset = end;
    return m_Writer.buffer + offset;
}

void ThreadedStreamBuffer::CommitWrite()
{
    // A release store as well as the fence: the fence alone publishes the items to the reader's acquire load, but
    // thread checkers do not follow fences and report every item read as a race.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Publishes every item reserved so far. The position includes skipped bytes: offset 40 in the
    // second lap of a 64-byte ring is 104.
    m_WriterCommitted.value.store(m_Writer.lapBase + static_cast<uint32_t>(m_Writer.offset), std::memory_order_release);
    // Keeps the flag check behind the store. Otherwise this side could miss a raised flag while
    // the sleeper misses the new position, and the wake-up would be lost.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_Mode == kModeThreaded)
        WakeIfWaiting(m_ReaderWaiting, m_ReaderSemaphore);
}

// In threaded mode this blocks until the whole item is committed. The bytes stay in the ring and
// may be overwritten once CommitRead has handed them back.
const void* ThreadedStreamBuffer::ReadReserve(size_t size, size_t alignment)
{
    int32_t offset = 0;
    int32_t end = 0;
    if (!ItemBounds(m_Reader, size, alignment, offset, end))
        return nullptr;
    if (end > m_Reader.limit && !WaitForReadableData(offset, end))
        return nullptr;
    m_Reader.offset = end;
    return m_Reader.buffer + offset;
}

void ThreadedStreamBuffer::CommitRead()
{
    // Release for the same reason as in CommitWrite: the room handed back is reused only after these reads.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Hands back the room of every item read so far, so their pointers must no longer be used.
    m_ReaderCommitted.value.store(m_Reader.lapBase + static_cast<uint32_t>(m_Reader.offset), std::memory_order_release);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_Mode == kModeThreaded)
        WakeIfWaiting(m_WriterWaiting, m_WriterSemaphore);
}

// Writes the size, then padded chunks with a marker behind each. Committing per chunk lets data
// larger than the ring pass while the reader drains it. If a later chunk fails, those already
// committed stay in the stream.
bool ThreadedStreamBuffer::WriteChunked(const void* data, size_t size, size_t alignment, size_t chunkSize)
{
    if (chunkSize == 0 || !IsPowerOfTwo(alignment) || alignment > 64 || size > INT32_MAX)
    {
        VELMO_LOG_ERROR("ThreadedStreamBuffer: bad chunked write (chunk size 0, alignment or size)");
        return false;
    }
    if (!WriteValue(static_cast<int32_t>(size)))
        return false;

    const char* source = static_cast<const char*>(data);
    for (size_t remaining = size; remaining != 0;)
    {
        size_t length = remaining < chunkSize ? remaining : chunkSize;
        int32_t offset = 0;
        int32_t end = 0;
        if (!ChunkBounds(m_Writer, length, alignment, offset, end))
            return false;
        if (end > m_Writer.limit && !MakeWriteRoom(offset, end))
            return false;
        memcpy(m_Writer.buffer + offset, source, length);
        m_Writer.offset = end;
        // The marker is reserved as its own item and may land in the next lap when the chunk ends
        // at the buffer's end. The reader reserves it the same way.
        if (!WriteValue(kChunkMarker))
            return false;
        CommitWrite();
        source += length;
        remaining -= length;
    }
    // With size 0 the loop does not run, and this commit is what publishes the size.
    CommitWrite();
    return true;
}

// Takes the same size, alignment and chunk size as the write, because the chunk positions are
// computed from them.
bool ThreadedStreamBuffer::ReadChunked(void* destination, size_t size, size_t alignment, size_t chunkSize)
{
    if (chunkSize == 0 || !IsPowerOfTwo(alignment) || alignment > 64 || size > INT32_MAX)
    {
        VELMO_LOG_ERROR("ThreadedStreamBuffer: bad chunked read (chunk size 0, alignment or size)");
        return false;
    }
    // Steps over the stored size; the loop below goes by the size argument.
    if (ReadReserve(sizeof(int32_t)) == nullptr)
        return false;

    char* target = static_cast<char*>(destination);
    for (size_t remaining = size; remaining != 0;)
    {
        size_t length = remaining < chunkSize ? remaining : chunkSize;
        int32_t offset = 0;
        int32_t end = 0;
        if (!ChunkBounds(m_Reader, length, alignment, offset, end))
            return false;
        if (end > m_Reader.limit && !WaitForReadableData(offset, end))
            return false;
        // A null destination skips the copy while the position still advances, which discards the
        // block.
        if (target != nullptr)
        {
            memcpy(target, m_Reader.buffer + offset, length);
            target += length;
        }
        m_Reader.offset = end;
        if (ReadReserve(sizeof(int32_t)) == nullptr)
            return false;
        // Returning the room after each chunk is what lets the writer go on when the block is
        // larger than the ring.
        CommitRead();
        remaining -= length;
    }
    return true;
}
