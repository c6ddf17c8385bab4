/*
 * Creates, copies and frees the reference-counted position record, whose memory comes from a
 * labelled allocator.
 */
#include "Runtime/Lines/SharedLinePositions.h"
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"

SharedLinePositions* SharedLinePositions::Create(MemoryLabel label)
{
    void* memory = AllocateWithLabel(sizeof(SharedLinePositions), alignof(SharedLinePositions), label, kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) SharedLinePositions(label);
}

SharedLinePositions* SharedLinePositions::MakeUnique(SharedLinePositions* record)
{
    if (record->GetRefCount() == 1)
        return record;
    SharedLinePositions* copy = Create(record->m_Label);
    copy->positions = record->positions;
    record->Release();
    return copy;
}

void SharedLinePositions::Release()
{
    // The release decrement and the acquire fence make every holder's earlier accesses happen
    // before the destruction.
    if (m_RefCount.fetch_sub(1, std::memory_order_release) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_acquire);
    // Copied out because the destructor ends the member's life before the memory is freed.
    const MemoryLabel label = m_Label;
    this->~SharedLinePositions();
    FreeWithLabel(this, label);
}
