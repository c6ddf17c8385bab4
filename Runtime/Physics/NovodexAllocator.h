// The kit's allocator: every kit and Bullet block is an engine allocation under the "Physics" label.
#pragma once
#include "Platform/PhysicsKit/PhysicsKitCallbacks.h"

class NovodexAllocator final : public physx::PxAllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* file, int line) override;
    void deallocate(void* ptr) override;
};
