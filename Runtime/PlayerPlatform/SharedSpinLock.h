// A reader/writer spin lock in one 64-bit word: 0 free, kExclusive held by one writer, any other
// value the number of readers. Holders only run a few lookups, so waiters yield instead of sleeping.
#pragma once
#include <atomic>
#include <cstdint>

struct SharedSpinLock
{
    static constexpr uint64_t kExclusive = 0xFFFFFFF1u;  // the 32-bit pattern of -15

    std::atomic<uint64_t> word{0};

    void LockExclusive();
    void UnlockExclusive() { word.store(0, std::memory_order_release); }
    void LockShared();
    void UnlockShared() { word.fetch_sub(1, std::memory_order_release); }
};

// Scoped holders.
class SharedSpinLockReadScope
{
public:
    explicit SharedSpinLockReadScope(SharedSpinLock& lock) : m_Lock(lock) { m_Lock.LockShared(); }
    ~SharedSpinLockReadScope() { m_Lock.UnlockShared(); }
    SharedSpinLockReadScope(const SharedSpinLockReadScope&) = delete;
    SharedSpinLockReadScope& operator=(const SharedSpinLockReadScope&) = delete;

private:
    SharedSpinLock& m_Lock;
};

class SharedSpinLockWriteScope
{
public:
    explicit SharedSpinLockWriteScope(SharedSpinLock& lock) : m_Lock(lock) { m_Lock.LockExclusive(); }
    ~SharedSpinLockWriteScope() { m_Lock.UnlockExclusive(); }
    SharedSpinLockWriteScope(const SharedSpinLockWriteScope&) = delete;
    SharedSpinLockWriteScope& operator=(const SharedSpinLockWriteScope&) = delete;

private:
    SharedSpinLock& m_Lock;
};
