/*
 * Keeps a stack of open blocks over one growing output buffer, where each block has a start offset
 * and a cursor relative to it. An offset pointer is written before its pointee's block exists, so
 * its distance is predicted from the buffer's current end, and the block opened next must land
 * there.
 */
#include "Runtime/Serialize/BlobWriteTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"

// A block is pending from the start, so the first value or structure transferred opens the root
// block.
BlobWriteTransfer::BlobWriteTransfer(dynamic_array<uint8_t>& output, uint32_t flags, int32_t targetPlatform)
    : m_Flags(flags), m_UserData(nullptr), m_Output(output), m_TargetPlatform(targetPlatform), m_NewBlockPending(true),
      m_WideOffsets(UsesWideOffsets(targetPlatform)), m_SwapBytes((flags & kTransferSwapEndianess) != 0)
{
}

void BlobWriteTransfer::PushBlock(size_t size, const void* structure, size_t alignment)
{
    // With 20 bytes written and an alignment of 8, the block starts at 24; the skipped bytes are
    // zero.
    const uint64_t offset = AlignUp(m_Output.size(), alignment);
    m_Output.resize_initialized(static_cast<size_t>(offset + size), 0);
    m_Blocks.push_back(Block{offset, 0, structure, size});
    m_NewBlockPending = false;
}

void BlobWriteTransfer::AlignCursor(size_t alignment)
{
    Block& top = m_Blocks.back();
    // Aligns the absolute position: a block at 20 with its cursor at 2 moves to 24 for alignment
    // 8, giving cursor 4.
    top.cursor = AlignUp(top.offset + top.cursor, alignment) - top.offset;
}

void BlobWriteTransfer::WriteAt(uint64_t position, int64_t value)
{
    if (m_WideOffsets)
    {
        uint64_t stored = static_cast<uint64_t>(value);
        if (m_SwapBytes)
            stored = SwapBytes64(stored);
        StoreBytes(position, &stored, 8);
    }
    else
    {
        uint32_t stored = static_cast<uint32_t>(static_cast<int32_t>(value));
        if (m_SwapBytes)
            stored = SwapBytes32(stored);
        StoreBytes(position, &stored, 4);
    }
}

void BlobWriteTransfer::WriteOffsetPtr(bool hasTarget, size_t alignment)
{
    m_NewBlockPending = hasTarget;
    Block& top = m_Blocks.back();
    const uint64_t position = top.offset + top.cursor;
    // PushBlock repeats this sum, so size and alignment must not change in between. A field at 8
    // with its target at 24 stores 16.
    const uint64_t target = AlignUp(m_Output.size(), alignment);
    WriteAt(position, hasTarget ? static_cast<int64_t>(target - position) : 0);
    top.cursor += OffsetSize();
}

void BlobWriteTransfer::StoreBytes(uint64_t position, const void* bytes, size_t count)
{
    if (position + count > m_Output.size())
        m_Output.resize_initialized(static_cast<size_t>(position + count), 0);
    std::memcpy(m_Output.data() + position, bytes, count);
}
