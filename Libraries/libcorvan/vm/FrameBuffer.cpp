/*
 * Each thread gets one growable array of method records, kept under a pthread key and allocated
 * through the memory hooks. CreateFrameBuffer fills the thread's slot, CurrentFrameBuffer reads
 * it, and AppendFrame works on whatever buffer it is passed. No lock is taken, so a buffer has to
 * stay with the thread that made it.
 */
#include "Libraries/libcorvan/vm/FrameBuffer.h"

#include "Libraries/libcorvan/utils/MemoryHooks.h"

#include <pthread.h>

namespace corvan::vm
{
namespace
{
void DestroyBuffer(void* value)
{
    auto* buffer = static_cast<FrameBuffer*>(value);
    if (buffer == nullptr)
        return;
    utils::HookFree(buffer->frames);
    utils::HookFree(buffer);
}

// The key's destructor frees the buffer of a thread that ends without detaching (or that captured without ever
// attaching).
pthread_key_t FrameBufferKey()
{
    // A function-local static is initialised once even when threads race here, so they all share
    // one key.
    static const pthread_key_t key = [] {
        pthread_key_t made;
        pthread_key_create(&made, &DestroyBuffer);
        return made;
    }();
    return key;
}
} // namespace

FrameBuffer* CreateFrameBuffer()
{
    const pthread_key_t key = FrameBufferKey();
    if (auto* existing = static_cast<FrameBuffer*>(pthread_getspecific(key)))
        return existing;
    auto* buffer = static_cast<FrameBuffer*>(utils::HookMalloc(sizeof(FrameBuffer)));
    if (buffer == nullptr)
        return nullptr;
    buffer->frames = static_cast<const VmMethodRecord**>(utils::HookMalloc(kFrameBufferInitialCapacity * sizeof(VmMethodRecord*)));
    buffer->count = 0;
    // Without an array the buffer is still returned, with capacity 0, and the first AppendFrame
    // asks for the memory again.
    buffer->capacity = buffer->frames != nullptr ? kFrameBufferInitialCapacity : 0;
    if (pthread_setspecific(key, buffer) != 0)
    {
        DestroyBuffer(buffer);
        return nullptr;
    }
    return buffer;
}

FrameBuffer* CurrentFrameBuffer()
{
    return static_cast<FrameBuffer*>(pthread_getspecific(FrameBufferKey()));
}

void FreeFrameBuffer()
{
    const pthread_key_t key = FrameBufferKey();
    auto* buffer = static_cast<FrameBuffer*>(pthread_getspecific(key));
    if (buffer == nullptr)
        return;
    // Emptied before the free; otherwise the key's destructor would free the same buffer again
    // when the thread ends.
    pthread_setspecific(key, nullptr);
    DestroyBuffer(buffer);
}

bool AppendFrame(FrameBuffer* buffer, const VmMethodRecord* method)
{
    if (buffer->count == buffer->capacity)
    {
        // A buffer full at 64 frames grows to 128.
        const uint32_t capacity = buffer->capacity == 0 ? kFrameBufferInitialCapacity : buffer->capacity * 2;
        auto* grown = static_cast<const VmMethodRecord**>(utils::HookRealloc(buffer->frames, capacity * sizeof(VmMethodRecord*)));
        if (grown == nullptr)
            return false;
        buffer->frames = grown;
        buffer->capacity = capacity;
    }
    buffer->frames[buffer->count++] = method;
    return true;
}
} // namespace corvan::vm
