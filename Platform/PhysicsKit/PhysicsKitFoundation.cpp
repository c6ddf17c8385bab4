#include "Platform/PhysicsKit/PhysicsKitFoundation.h"
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <LinearMath/btAlignedAllocator.h>
#include "Platform/PhysicsKit/PhysicsKitMesh.h"

namespace physx
{
namespace
{
PxFoundation* s_Foundation = nullptr;
bool s_Refuse = false;
std::atomic<uint64_t> s_LiveAllocations{0};

// Bullet's allocation hooks take no user data: they reach the host's allocator through the one foundation.
// Blocks carry a header with their start, so any alignment Bullet asks for is honoured over the host's 16 bytes.
void* AllocateAligned(size_t size, int alignment)
{
    const size_t align = alignment > 16 ? size_t(alignment) : 16;
    const size_t total = size + align + sizeof(void*);
    auto* raw = static_cast<unsigned char*>(s_Foundation->getAllocatorCallback().allocate(total, "Bullet", __FILE__, __LINE__));
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
    const uintptr_t aligned = (start + align - 1) & ~uintptr_t(align - 1);
    reinterpret_cast<void**>(aligned)[-1] = raw;
    s_LiveAllocations.fetch_add(1, std::memory_order_relaxed);
    return reinterpret_cast<void*>(aligned);
}

void FreeAligned(void* ptr)
{
    if (ptr == nullptr)
        return;
    s_LiveAllocations.fetch_sub(1, std::memory_order_relaxed);
    s_Foundation->getAllocatorCallback().deallocate(static_cast<void**>(ptr)[-1]);
}

void* Allocate(size_t size)
{
    return AllocateAligned(size, 16);
}
}  // namespace

PxFoundation* PxCreateFoundation(uint32_t version, PxAllocatorCallback& allocator, PxErrorCallback& errors)
{
    if (s_Foundation != nullptr)
    {
        errors.reportError(eINVALID_OPERATION, "Foundation object exists already. Only one instance per process can be created.", __FILE__, __LINE__);
        return nullptr;
    }
    if (version != kPxKitVersion)
    {
        errors.reportError(eINVALID_PARAMETER, "Wrong version: foundation version does not match the kit.", __FILE__, __LINE__);
        return nullptr;
    }
    if (s_Refuse)
    {
        errors.reportError(eINTERNAL_ERROR, "Foundation could not be created.", __FILE__, __LINE__);
        return nullptr;
    }
    s_Foundation = new PxFoundation(allocator, errors);
    s_LiveAllocations.store(0, std::memory_order_relaxed);
    btAlignedAllocSetCustom(&Allocate, &FreeAligned);
    btAlignedAllocSetCustomAligned(&AllocateAligned, &FreeAligned);
    return s_Foundation;
}

PxFoundation* PxGetFoundation()
{
    return s_Foundation;
}

uint64_t PxFoundation::getLiveAllocationCount() const
{
    return s_LiveAllocations.load(std::memory_order_relaxed);
}

void PxFoundation::release()
{
    // Every kit object has been released by now (the host's order) but meshes, which assets may hold longer: their
    // trees go now, by the allocator that made them. Bullet's own defaults take over again.
    PxTriangleMesh::retireAll();
    btAlignedAllocSetCustom(nullptr, nullptr);
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
    if (s_Foundation == this)
        s_Foundation = nullptr;
    delete this;
}

void PxRefuseFoundationForTests(bool refuse)
{
    s_Refuse = refuse;
}

void PxReportError(PxErrorCode code, const char* file, int line, const char* format, ...)
{
    if (s_Foundation == nullptr)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    s_Foundation->getErrorCallback().reportError(code, text, file, line);
}
}  // namespace physx
