/*
 * Gives out and takes back the kit's blocks, through the host's callbacks when installed and the C
 * heap otherwise. One lock guards the installed set, and Memory_Initialize refuses to change it
 * while the atomic count of live blocks is not zero.
 */
#include "Platform/AudioKit/AudioKitMemory.h"
#include <cstdlib>
#include <mutex>

namespace AudioKit
{
namespace
{
struct Callbacks
{
    MemoryAllocCallback alloc = nullptr;
    MemoryReallocCallback realloc = nullptr;
    MemoryFreeCallback free = nullptr;
};

std::mutex& CallbackLock()
{
    static std::mutex lock;
    return lock;
}

Callbacks& Installed()
{
    static Callbacks callbacks;
    return callbacks;
}

std::atomic<uint64_t>& Live()
{
    static std::atomic<uint64_t> live{0};
    return live;
}

constexpr size_t kAlignment = 16;
}  // namespace

Result Memory_Initialize(MemoryAllocCallback alloc, MemoryReallocCallback realloc, MemoryFreeCallback free)
{
    const bool all = alloc != nullptr && realloc != nullptr && free != nullptr;
    const bool none = alloc == nullptr && realloc == nullptr && free == nullptr;
    // With alloc but no free, for example, a host block would end in std::free.
    if (!all && !none)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> guard(CallbackLock());
    if (Live().load() != 0)
        return kErrInitialized;
    Installed() = Callbacks{alloc, realloc, free};
    return kOk;
}

void* MemoryAllocate(size_t bytes, MemoryType type)
{
    // KitAllocator takes null as failure, so an empty request still asks for a real block.
    if (bytes == 0)
        bytes = 1;
    if (bytes > UINT32_MAX)
        return nullptr;
    Callbacks callbacks;
    {
        // Copied under the lock but called outside it, so a callback that itself allocates here
        // does not deadlock on the mutex.
        std::lock_guard<std::mutex> guard(CallbackLock());
        callbacks = Installed();
    }
    // The heap size is rounded up to a multiple of the alignment: 20 bytes become (20 + 15) & ~15
    // = 32.
    void* block = callbacks.alloc != nullptr ? callbacks.alloc(static_cast<uint32_t>(bytes), type, "AudioKit")
                                             : std::aligned_alloc(kAlignment, (bytes + kAlignment - 1) & ~(kAlignment - 1));
    if (block != nullptr)
        Live().fetch_add(1);
    return block;
}

void MemoryFree(void* block, MemoryType type)
{
    if (block == nullptr)
        return;
    Callbacks callbacks;
    {
        std::lock_guard<std::mutex> guard(CallbackLock());
        callbacks = Installed();
    }
    if (callbacks.free != nullptr)
        callbacks.free(block, type, "AudioKit");
    else
        std::free(block);
    Live().fetch_sub(1);
}

uint64_t LiveMemoryBlocks()
{
    return Live().load();
}
}  // namespace AudioKit
