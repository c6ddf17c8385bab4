// CombinedBlockAllocator: lays out several arrays in one allocation and patches the pointers to
// them, so that a record and its arrays cost one allocation and one free.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"

class CombinedBlockAllocator
{
public:
    enum { kMaxArrays = 32 };
    static constexpr int32_t kNoParent = -1;

    CombinedBlockAllocator();

    // Adds an array of count elements. With parent kNoParent, slot is the address of the pointer to
    // patch; otherwise slot holds the byte offset of that pointer inside array `parent` of this
    // block. Returns the array's index (usable as a later parent), or -1 when the arguments are
    // rejected; a rejected array makes Commit fail.
    int AddArray(void** slot, int32_t parent, size_t elementSize, size_t count, size_t alignment);

    template<class T>
    int AddArray(T** slot, size_t count, size_t alignment = alignof(T))
    {
        return AddArray(reinterpret_cast<void**>(slot), kNoParent, sizeof(T), count, alignment);
    }

    // Array whose pointer lives at byte offset offsetInParent of array `parent`.
    int AddArrayInParent(int32_t parent, size_t offsetInParent, size_t elementSize, size_t count, size_t alignment)
    {
        return AddArray(reinterpret_cast<void**>(offsetInParent), parent, elementSize, count, alignment);
    }

    // Allocates the block and writes every array's address into its slot. Returns null, patching
    // nothing, when an array was rejected or the block cannot be allocated. The caller frees the
    // block with FreeWithLabel under the same label.
    void* Commit(MemoryLabel label);

    size_t GetTotalSize() const { return m_TotalSize; }
    size_t GetAlignment() const { return m_Alignment; }
    int GetArrayCount() const { return m_ArrayCount; }
    size_t GetArrayOffset(int index) const { return m_Arrays[index].offset; }
    size_t GetArraySize(int index) const { return m_Arrays[index].size; }

private:
    struct ArrayEntry
    {
        int32_t parent;
        size_t offset;
        size_t size;
        void** slot;
    };

    size_t m_TotalSize;
    int m_ArrayCount;
    size_t m_Alignment;
    bool m_Rejected;
    ArrayEntry m_Arrays[kMaxArrays];
};
