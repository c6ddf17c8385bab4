#include "Runtime/Foundation/Utilities/FileSystemHandlerLock.h"

void FileSystemHandlerLock::LockRead()
{
    uint64_t old = m_Word.load(std::memory_order_relaxed);
    uint64_t next;
    do
    {
        next = Writers(old) == 0 ? old + 1 : old + (uint64_t(1) << kWaitingShift);
    } while (!m_Word.compare_exchange_weak(old, next, std::memory_order_acquire, std::memory_order_relaxed));
    if (Writers(old) != 0)
        m_ReadersSemaphore.WaitForSignal();
}

void FileSystemHandlerLock::UnlockRead()
{
    const uint64_t old = m_Word.fetch_sub(1, std::memory_order_release);
    if (ActiveReaders(old) == 1 && Writers(old) != 0)
        m_WritersSemaphore.Signal();
}

void FileSystemHandlerLock::LockWrite()
{
    const uint64_t old = m_Word.fetch_add(uint64_t(1) << kWriterShift, std::memory_order_acquire);
    if (ActiveReaders(old) != 0 || Writers(old) != 0)
        m_WritersSemaphore.WaitForSignal();
}

void FileSystemHandlerLock::UnlockWrite()
{
    uint64_t old = m_Word.load(std::memory_order_relaxed);
    uint64_t next;
    uint64_t released;
    do
    {
        next = old - (uint64_t(1) << kWriterShift);
        released = WaitingReaders(old);
        if (released != 0)
            next = (next & (kFieldMask << kWriterShift)) | released;  // every waiting reader becomes active
    } while (!m_Word.compare_exchange_weak(old, next, std::memory_order_release, std::memory_order_relaxed));

    if (released != 0)
    {
        for (uint64_t i = 0; i < released; ++i)
            m_ReadersSemaphore.Signal();
    }
    else if (Writers(next) != 0)
    {
        m_WritersSemaphore.Signal();
    }
}
