// VersionedHandleAllocator: 32-bit handles of a 24-bit slot index and an 8-bit version, so that a
// stale handle can be told from a live one. Not locked: used under its owner's lock or on one thread.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

typedef uint32_t VersionedHandle;

class VersionedHandleAllocator
{
public:
    static constexpr uint32_t kIndexMask = 0x00FFFFFF;
    static constexpr uint32_t kVersionShift = 24;
    static constexpr uint32_t kMaxSlots = 0x00FFFFFF;       // 24-bit indices, slot 0 reserved
    static constexpr VersionedHandle kInvalidHandle = 0;    // index 0 is never handed out

    explicit VersionedHandleAllocator(MemoryLabel label);
    ~VersionedHandleAllocator() { Destroy(); }

    VersionedHandleAllocator(const VersionedHandleAllocator&) = delete;
    VersionedHandleAllocator& operator=(const VersionedHandleAllocator&) = delete;

    // A handle with a fresh version. When every slot is taken the bound is reported and
    // kInvalidHandle returned.
    VersionedHandle Allocate();
    // As Allocate, returning only the slot index (0 when refused).
    uint32_t AllocateIndex() { return IndexOf(Allocate()); }

    // Returns the handle's slot to the free list. A handle that is not live (stale, freed twice,
    // foreign) is reported and ignored, so the free list cannot be corrupted.
    void Free(VersionedHandle handle);
    void FreeIndex(uint32_t index);

    bool IsValid(VersionedHandle handle) const
    {
        uint32_t index = IndexOf(handle);
        return index < m_Slots.size() && m_Slots[index] == handle;
    }

    // Frees every live handle; versions are kept so the old handles stay invalid.
    void FreeAll();
    // Frees the slot storage; the allocator hands out nothing afterwards.
    void Destroy();

    static uint32_t IndexOf(VersionedHandle handle) { return handle & kIndexMask; }
    static uint32_t VersionOf(VersionedHandle handle) { return handle >> kVersionShift; }

    size_t GetSlotCount() const { return m_Slots.size(); }
    int32_t GetFreeHead() const { return m_FreeHead; }

private:
    dynamic_array<uint32_t> m_Slots;
    int32_t m_FreeHead;
};
