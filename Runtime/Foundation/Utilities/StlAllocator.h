// stl_allocator: a standard-library allocator that charges its blocks to a MemoryLabel,
// for the std::vector / std::set / std::map the engine uses:
//   std::vector<int, stl_allocator<int, kMemSTL>> values;
#pragma once
#include <cstddef>
#include "Runtime/Foundation/Memory/MemoryManager.h"

template<class T, MemoryLabel Label = kMemSTL, size_t Align = 16>
class stl_allocator
{
public:
    typedef T value_type;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    template<class U>
    struct rebind
    {
        typedef stl_allocator<U, Label, Align> other;
    };

    constexpr stl_allocator() noexcept = default;
    template<class U>
    constexpr stl_allocator(const stl_allocator<U, Label, Align>&) noexcept {}

    T* allocate(size_t n)
    {
        constexpr size_t alignment = alignof(T) > Align ? alignof(T) : Align;
        return static_cast<T*>(AllocateWithLabel(n * sizeof(T), alignment, Label, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(T* p, size_t) noexcept { FreeWithLabel(p, Label); }

    template<class U>
    bool operator==(const stl_allocator<U, Label, Align>&) const noexcept { return true; }
    template<class U>
    bool operator!=(const stl_allocator<U, Label, Align>&) const noexcept { return false; }
};
