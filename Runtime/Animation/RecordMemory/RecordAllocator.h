// The record allocators every runtime record and its arrays are made through: one on the engine's labelled heaps,
// one that hands out a block in place, front to back (records compacted or cloned into one block). Records are
// destroyed through the allocator that made them.
#pragma once

#include "Runtime/Foundation/Utilities/OffsetPointer.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"

#include <cstddef>
#include <cstdint>

namespace movrel::memory
{
class Allocator
{
public:
    // A block of at least `size` bytes on the power-of-two `alignment`, or null.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    // Releases a block from this allocator; null does nothing.
    virtual void Deallocate(void* address) = 0;

protected:
    // Never deleted through the interface: allocators live where their owner keeps them.
    ~Allocator() = default;
};

class MovrelAllocator final : public Allocator
{
public:
    explicit MovrelAllocator(MemoryLabel label) : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* address) override;
    MemoryLabel Label() const { return m_Label; }

private:
    MemoryLabel m_Label;
};

// Hands out `size` bytes from `start` on; when the block has too little left the position stays and the answer is
// null. Deallocate does nothing: the whole block goes at once.
class InPlaceAllocator final : public Allocator
{
public:
    InPlaceAllocator(void* start, size_t size)
        : m_Position(reinterpret_cast<uintptr_t>(start)), m_Start(reinterpret_cast<uintptr_t>(start)), m_Size(size)
    {
    }
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    // Bytes handed out so far, alignment padding included.
    size_t Used() const { return static_cast<size_t>(m_Position - m_Start); }

private:
    uintptr_t m_Position;
    uintptr_t m_Start;
    size_t m_Size;
};

// A counted array of `count` elements made through `allocator` (left empty and null for 0 or a failed allocation;
// false only for the failure). Elements are not constructed: records are plain data.
template <class T>
bool AllocateArray(Allocator& allocator, OffsetArray<T>& array, uint32_t count, size_t alignment = alignof(T))
{
    array.count = 0;
    array.data = nullptr;
    if (count == 0)
        return true;
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * static_cast<size_t>(count), alignment));
    if (elements == nullptr)
        return false;
    array.data = elements;
    array.count = count;
    return true;
}

// Releases an array made by AllocateArray and leaves it empty.
template <class T>
void DeallocateArray(Allocator& allocator, OffsetArray<T>& array)
{
    allocator.Deallocate(array.data.Get());
    array.data = nullptr;
    array.count = 0;
}
} // namespace movrel::memory
