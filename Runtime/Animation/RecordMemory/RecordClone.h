// Cloning a record tree into one block, and taking one in from stored bytes. A clone is written by the blob writer
// (root first, every pointee after it, every offset pointer rewritten), so all its pointers point inside the new
// block and one deallocate releases it. Stored bytes are checked by the tree's own routine before use: a bad offset
// or count fails with a log line and gives no record.
#pragma once

#include "Runtime/Animation/RecordMemory/RecordAllocator.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/BlobReadCheck.h"
#include "Runtime/Serialize/BlobWriteTransfer.h"

#include <cstring>

namespace movrel
{
// The record tree's bytes as the blob writer lays them out (8-byte offsets, no byte swapping).
template <class T>
void WriteRecordBytes(T& record, dynamic_array<uint8_t>& bytes)
{
    bytes.clear();
    BlobWriteTransfer writer(bytes, 0, -2);
    writer.TransferStruct(record, sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
}

// The clone in one block from `allocator` (alignment 16), its length in `length`; null when the block cannot be had.
template <class T>
T* CloneRecord(T& record, memory::Allocator& allocator, size_t& length)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteRecordBytes(record, bytes);
    length = bytes.size();
    void* block = allocator.Allocate(length, 16);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, bytes.data(), length);
    return static_cast<T*>(block);
}

// A record tree taken from `size` stored bytes into one block from `allocator`; null, with an error logged naming
// `what`, when the bytes do not hold a sound tree.
template <class T>
T* ReadRecord(const void* stored, size_t size, memory::Allocator& allocator, const char* what)
{
    if (stored == nullptr || size < sizeof(T))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "%s: stored record is truncated (%zu bytes)", what,
                               size);
        return nullptr;
    }
    void* block = allocator.Allocate(size, 16);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, stored, size);
    const char* fault = nullptr;
    if (!BlobReadCheck::Check<T>(block, size, &fault))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "%s: stored record is corrupt: %s", what, fault);
        allocator.Deallocate(block);
        return nullptr;
    }
    return static_cast<T*>(block);
}
} // namespace movrel
