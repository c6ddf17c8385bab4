// The file-system root's writer-preferring reader/writer lock in one 64-bit word: an uncontended
// lookup costs one compare-and-swap; the semaphores are touched only under contention.
// Bits 0-20 active readers, 21-41 waiting readers, 42-62 writers (active and waiting).
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Threads/PlatformSemaphore.h"

class FileSystemHandlerLock
{
public:
    FileSystemHandlerLock() : m_Word(0) {}
    FileSystemHandlerLock(const FileSystemHandlerLock&) = delete;
    FileSystemHandlerLock& operator=(const FileSystemHandlerLock&) = delete;

    void LockRead();
    void UnlockRead();
    void LockWrite();
    void UnlockWrite();

    uint64_t GetWord() const { return m_Word.load(std::memory_order_acquire); }

    class ReadScope
    {
    public:
        explicit ReadScope(FileSystemHandlerLock& lock) : m_Lock(lock) { m_Lock.LockRead(); }
        ~ReadScope() { m_Lock.UnlockRead(); }
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;
    private:
        FileSystemHandlerLock& m_Lock;
    };
    class WriteScope
    {
    public:
        explicit WriteScope(FileSystemHandlerLock& lock) : m_Lock(lock) { m_Lock.LockWrite(); }
        ~WriteScope() { m_Lock.UnlockWrite(); }
        WriteScope(const WriteScope&) = delete;
        WriteScope& operator=(const WriteScope&) = delete;
    private:
        FileSystemHandlerLock& m_Lock;
    };

    static constexpr uint64_t kFieldMask = 0x1FFFFF;
    static constexpr int kWaitingShift = 21;
    static constexpr int kWriterShift = 42;
    static uint64_t ActiveReaders(uint64_t w) { return w & kFieldMask; }
    static uint64_t WaitingReaders(uint64_t w) { return (w >> kWaitingShift) & kFieldMask; }
    static uint64_t Writers(uint64_t w) { return (w >> kWriterShift) & kFieldMask; }

private:
    std::atomic<uint64_t> m_Word;
    Semaphore m_ReadersSemaphore;
    Semaphore m_WritersSemaphore;
};
