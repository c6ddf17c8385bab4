// The static arena: one fixed static buffer from which the memory system and the allocators it
// sets up are placed by bumping a pointer. Overrunning it stops the program at once.
#pragma once
#include <cstddef>
#include <new>
#include <utility>

namespace StaticArena
{
enum : size_t { kArenaBytes = 15376 };

void* Allocate(size_t size, size_t alignment);
// The bump position, and going back to one taken earlier (everything placed after it must be
// destroyed already): lets the allocators be set up again after a shutdown.
size_t Mark();
void Rewind(size_t mark);
size_t BytesUsed();

template<class T, class... Args>
T* New(Args&&... args)
{
    return new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
}
}  // namespace StaticArena
