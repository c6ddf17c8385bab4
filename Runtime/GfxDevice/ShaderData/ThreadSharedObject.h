// ThreadSharedObject: the base of objects shared between threads: the memory label that frees the object
// and an atomic reference count (1 on construction). The thread that drops the last reference destroys
// the object through its virtual destructor, after a full barrier, and frees it with its label.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

class ThreadSharedObjectBase
{
public:
    explicit ThreadSharedObjectBase(MemoryLabel label) : m_Label(label), m_RefCount(1) {}
    virtual ~ThreadSharedObjectBase() {}

    void AddRef() const { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys and frees the object (which must have been made with
    // VELMO_NEW under its label).
    void Release() const
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            std::atomic_thread_fence(std::memory_order_seq_cst);
            MemoryLabel label = m_Label;
            ThreadSharedObjectBase* self = const_cast<ThreadSharedObjectBase*>(this);
            self->~ThreadSharedObjectBase();
            VELMO_FREE(label, self);
        }
    }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

protected:
    ThreadSharedObjectBase(const ThreadSharedObjectBase& other) : m_Label(other.m_Label), m_RefCount(1) {}

private:
    MemoryLabel m_Label;
    mutable std::atomic<int32_t> m_RefCount;
};
