// The counted block by which weak holders find an object of the sound layer: the owner makes it, holds the first
// reference and clears the target when it goes; every holder adds a reference; the last release frees the block
// under the label it was made with. Holders may copy it on any thread, so only the count is atomic.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

template<class T>
class SoundWeakShared
{
public:
    static SoundWeakShared* Create(T* target) { return VELMO_NEW(SoundWeakShared, kMemAudio)(target, kMemAudio); }

    void AddRef() { m_Count.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_Count.fetch_sub(1, std::memory_order_release) == 1)
        {
            std::atomic_thread_fence(std::memory_order_acquire);
            const MemoryLabel label = m_Label;
            VELMO_DELETE(this, label);
        }
    }
    int32_t Count() const { return m_Count.load(std::memory_order_acquire); }
    T* Target() const { return m_Target; }
    void ClearTarget() { m_Target = nullptr; }

    SoundWeakShared(T* target, MemoryLabel label) : m_Label(label), m_Target(target) {}

private:
    MemoryLabel m_Label;
    std::atomic<int32_t> m_Count{1};
    T* m_Target;
};

// A counted pointer to a shared block; copying adds a reference, destroying drops one.
template<class T>
class SoundWeakRef
{
public:
    SoundWeakRef() = default;
    explicit SoundWeakRef(SoundWeakShared<T>* shared) : m_Shared(shared)
    {
        if (m_Shared != nullptr)
            m_Shared->AddRef();
    }
    SoundWeakRef(const SoundWeakRef& other) : SoundWeakRef(other.m_Shared) {}
    SoundWeakRef& operator=(const SoundWeakRef& other)
    {
        if (other.m_Shared != m_Shared)
        {
            SoundWeakRef copy(other);
            Swap(copy);
        }
        return *this;
    }
    ~SoundWeakRef() { Reset(); }
    void Reset()
    {
        if (m_Shared != nullptr)
            m_Shared->Release();
        m_Shared = nullptr;
    }
    void Swap(SoundWeakRef& other)
    {
        SoundWeakShared<T>* shared = m_Shared;
        m_Shared = other.m_Shared;
        other.m_Shared = shared;
    }
    T* Target() const { return m_Shared != nullptr ? m_Shared->Target() : nullptr; }
    SoundWeakShared<T>* Shared() const { return m_Shared; }

private:
    SoundWeakShared<T>* m_Shared = nullptr;
};
