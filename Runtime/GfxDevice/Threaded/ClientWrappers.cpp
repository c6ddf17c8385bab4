/*
 * Resolves client records to real device objects and manages their lifetime. A vertex declaration
 * gets its real counterpart on first use and keeps it, while the wrappers themselves come from one
 * reference-counted cache guarded by a mutex. Each acquire of that cache needs one matching
 * release.
 */
#include "Runtime/GfxDevice/Threaded/ClientWrappers.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/GfxDevice/GfxDevice.h"

VertexDeclaration* ResolveVertexDeclaration(GfxDevice& realDevice, VertexDeclaration* declaration)
{
    if (declaration == nullptr)
        return nullptr;
    ThreadedVertexDeclaration* wrapper = static_cast<ThreadedVertexDeclaration*>(declaration);
    // Acquire pairs with the release store below: a thread that sees the pointer also sees the
    // declaration it points to.
    VertexDeclaration* real = wrapper->real.load(std::memory_order_acquire);
    if (real == nullptr)
    {
        real = realDevice.GetVertexDeclaration(wrapper->GetLayout());
        wrapper->real.store(real, std::memory_order_release);
    }
    return real;
}

VertexDeclaration* ThreadedVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelLayout& layout)
{
    return VELMO_NEW(ThreadedVertexDeclaration, kMemGfxThread)(layout);
}

void ThreadedVertexDeclarationCache::DeleteVertexDeclaration(VertexDeclaration* declaration)
{
    // The real declaration belongs to the real device's own cache.
    VELMO_DELETE(static_cast<ThreadedVertexDeclaration*>(declaration), kMemGfxThread);
}

namespace
{
Mutex s_CacheMutex;
ThreadedVertexDeclarationCache* s_Cache = nullptr;
int s_CacheReferences = 0;
}  // namespace

ThreadedVertexDeclarationCache& AcquireSharedVertexDeclarationCache()
{
    Mutex::AutoLock lock(s_CacheMutex);
    if (s_Cache == nullptr)
        s_Cache = VELMO_NEW(ThreadedVertexDeclarationCache, kMemGfxDevice)();
    ++s_CacheReferences;
    return *s_Cache;
}

void ReleaseSharedVertexDeclarationCache()
{
    Mutex::AutoLock lock(s_CacheMutex);
    // Without a cache the count is left alone, so it cannot fall below zero. With two references,
    // the first release goes from 2 to 1 and returns; the second reaches 0 and deletes.
    if (s_Cache == nullptr || --s_CacheReferences > 0)
        return;
    VELMO_DELETE(s_Cache, kMemGfxDevice);
    s_Cache = nullptr;
}

void DestroyClientComputeProgram(GfxDevice& realDevice, GpuComputeProgram* program)
{
    if (program == nullptr)
        return;
    ClientComputeProgram* handle = reinterpret_cast<ClientComputeProgram*>(program);
    // A record whose real program was never filled in is just freed.
    if (handle->real != nullptr)
        realDevice.DestroyComputeProgram(handle->real);
    VELMO_DELETE(handle, kMemGfxThread);
}
