// WeakPtrSharedData: the shared control block behind weak pointers to objects that may die while
// others still refer to them. The target's owner clears the target when the target dies; the block
// lives on until its last holder lets go. Not locked: used under its owner's lock or on one thread.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"

class WeakPtrSharedData
{
public:
    explicit WeakPtrSharedData(MemoryLabel label) : m_Label(label), m_RefCount(1) {}
    // Releases nothing of its own; deleting goes through the engine's operator delete.
    virtual ~WeakPtrSharedData() {}

    WeakPtrSharedData(const WeakPtrSharedData&) = delete;
    WeakPtrSharedData& operator=(const WeakPtrSharedData&) = delete;

    MemoryLabel GetLabel() const { return m_Label; }
    int32_t GetRefCount() const { return m_RefCount; }

    void Retain() { ++m_RefCount; }
    // Drops one reference and deletes the block with the last; true when it was deleted.
    bool Release()
    {
        if (--m_RefCount > 0)
            return false;
        delete this;
        return true;
    }

protected:
    MemoryLabel m_Label;
    int32_t m_RefCount;
};

// The shared data of one target type: adds the target pointer and the operation that returns it.
template<class T>
class WeakPtrSharedDataOf : public WeakPtrSharedData
{
public:
    WeakPtrSharedDataOf(T* target, MemoryLabel label) : WeakPtrSharedData(label), m_Target(target) {}

    // Null once the target has died.
    virtual T* GetTarget() const { return m_Target; }
    void ClearTarget() { m_Target = nullptr; }

private:
    T* m_Target;
};
