/*
 * Creates, copies and frees the reference-counted ring of trail points, whose memory comes from a
 * labelled allocator.
 */
#include "Runtime/Lines/SharedTrailPoints.h"
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"

SharedTrailPoints* SharedTrailPoints::Create(MemoryLabel label)
{
    void* memory = AllocateWithLabel(sizeof(SharedTrailPoints), alignof(SharedTrailPoints), label, kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) SharedTrailPoints(label);
}

SharedTrailPoints* SharedTrailPoints::Unshare(SharedTrailPoints* holder)
{
    if (holder->GetRefCount() == 1)
        return holder;
    SharedTrailPoints* copy = Create(holder->m_Label);
    copy->ring = holder->ring;
    holder->Release();
    return copy;
}

void SharedTrailPoints::Release()
{
    // Only the holder that takes the count from 1 to 0 goes on; the fence then shows it the
    // others' writes.
    if (m_RefCount.fetch_sub(1, std::memory_order_release) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_acquire);
    // Read before the destructor runs, as the free still needs it.
    const MemoryLabel label = m_Label;
    this->~SharedTrailPoints();
    FreeWithLabel(this, label);
}
