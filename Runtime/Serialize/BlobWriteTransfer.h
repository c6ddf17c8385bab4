// BlobWriteTransfer: lays out a structure linked by self-relative pointers (OffsetPtr) in one contiguous buffer: the
// root first, every pointee appended after it at its next aligned offset, each pointer rewritten to its pointee's new
// distance. Copying the buffer into one allocation gives a relocatable deep copy. The structure's own routines drive
// it: a value transferred while a new block is pending opens that block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <type_traits>
#include "Runtime/Foundation/Utilities/OffsetPointer.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ByteSwap.h"

// The engine's one offset pointer: a field holding the distance in bytes from itself to its target; 0 is null.
using movrel::OffsetPtr;

class BlobWriteTransfer
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;

    // Target platform codes whose offset pointers are 8 bytes.
    static bool UsesWideOffsets(int32_t targetPlatform)
    {
        return targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25 || targetPlatform == -2;
    }

    BlobWriteTransfer(dynamic_array<uint8_t>& output, uint32_t flags, int32_t targetPlatform);

    uint32_t GetFlags() const { return m_Flags; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsNewBlockPending() const { return m_NewBlockPending; }
    // Record routines that read a count from a pointee ask first whether the walk is still sound; writing always is.
    bool Ok() const { return true; }
    bool HasWideOffsets() const { return m_WideOffsets; }
    bool SwapsBytes() const { return m_SwapBytes; }
    size_t OffsetSize() const { return m_WideOffsets ? 8 : 4; }
    size_t BlockDepth() const { return m_Blocks.size(); }

    // A block of size zero bytes at the buffer's end aligned up; the values that follow are written into it.
    void PushBlock(size_t size, const void* structure, size_t alignment);
    void PopBlock() { m_Blocks.pop_back(); }
    // An offset at an absolute buffer position: 8 or 4 bytes, swapped under the switch.
    void WriteAt(uint64_t position, int64_t value);
    // After the cursor was aligned to 8: writes the distance to where the pointee's block will start (0 without one)
    // and makes the pointee's routine, run next, open that block.
    void WriteOffsetPtr(bool hasTarget, size_t alignment);
    // Moves the top block's cursor to the next position of the alignment.
    void AlignCursor(size_t alignment);
    // The same, named alike in every record transfer (a counted array starts on an 8-byte boundary).
    void AlignTo(size_t alignment) { AlignCursor(alignment); }

    // A plain value: stored at the cursor (in a block of its own when one is pending).
    template<class T>
    void TransferValue(const T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        const bool opened = OpenPendingBlock(sizeof(T), &value, alignof(T));
        AlignCursor(alignof(T));
        T stored = value;
        if (m_SwapBytes)
            SwapValueBytes(stored);
        Block& top = m_Blocks.back();
        StoreBytes(top.offset + top.cursor, &stored, sizeof(T));
        top.cursor += sizeof(T);
        if (opened)
            PopBlock();
    }
    // A compound value of the given size and alignment, field by field through its Transfer routine.
    template<class T>
    void TransferStruct(T& value, size_t size = sizeof(T), size_t alignment = alignof(T))
    {
        const bool opened = OpenPendingBlock(size, &value, alignment);
        AlignCursor(alignment);
        value.Transfer(*this);
        if (opened)
            PopBlock();
    }
    // An OffsetPtr field and its pointee (a compound value).
    template<class T>
    void TransferOffsetPtr(const OffsetPtr<T>& pointer)
    {
        if (WriteOptionalPointer(!pointer.IsNull(), alignof(T)))
            TransferStruct(*pointer.Get());
        EndOptionalPointer();
    }
    // The element pointer of a counted array (its count is transferred before it): present exactly when there are
    // elements; the elements follow in one block. A null pointer under a non-zero count writes null, which a reader
    // rejects, rather than reading through it.
    template<class T>
    void TransferArray(uint32_t count, const OffsetPtr<T>& elements, size_t alignment = alignof(T))
    {
        const bool present = count != 0 && !elements.IsNull();
        if (WriteOptionalPointer(present, alignment))
        {
            BeginPointee(sizeof(T) * static_cast<size_t>(count), elements.Get(), alignment);
            for (uint32_t i = 0; i < count; ++i)
                TransferElement(elements.Get()[i]);
            EndPointee();
        }
        EndOptionalPointer();
    }

    // A pointee block of `size` bytes: the values transferred until EndPointee are written into it.
    void BeginPointee(size_t size, const void* pointee, size_t alignment) { PushBlock(size, pointee, alignment); }
    void EndPointee() { PopBlock(); }
    // An offset pointer field at the cursor (aligned to 8): its distance to where the pointee will start, 0 when
    // absent. Returns `present`; the pointee's routine runs next, then EndOptionalPointer.
    bool WriteOptionalPointer(bool present, size_t alignment)
    {
        AlignCursor(8);
        WriteOffsetPtr(present, alignment);
        return present;
    }
    // An absent pointee opens no block for the value after it.
    void EndOptionalPointer() { m_NewBlockPending = false; }

private:
    template<class T>
    void TransferElement(const T& element)
    {
        if constexpr (std::is_arithmetic_v<T>)
            TransferValue(element);
        else
            TransferStruct(const_cast<T&>(element));
    }

    struct Block
    {
        uint64_t offset;
        uint64_t cursor;
        const void* structure;
        uint64_t size;
    };

    // A routine that writes past its block's size grows the buffer rather than writing outside it.
    void StoreBytes(uint64_t position, const void* bytes, size_t count);
    bool OpenPendingBlock(size_t size, const void* structure, size_t alignment)
    {
        if (!m_NewBlockPending)
            return false;
        PushBlock(size, structure, alignment);
        return true;
    }
    static uint64_t AlignUp(uint64_t value, size_t alignment)
    {
        return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
    }

    uint32_t m_Flags;
    void* m_UserData;
    dynamic_array<uint8_t>& m_Output;
    int32_t m_TargetPlatform;
    bool m_NewBlockPending;
    bool m_WideOffsets;
    bool m_SwapBytes;
    std::deque<Block> m_Blocks;
};
