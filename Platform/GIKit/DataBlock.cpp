/*
 * Reads one block, an 8-byte header and its payload, and frees it again. The stream ends up behind
 * the block whether it was loaded or skipped, so calls can follow one another.
 */
#include "Platform/GIKit/DataBlock.h"
#include "Platform/GIKit/GeoAllocator.h"

Enlighten::BlockReadResult Enlighten::ReadDataBlock(Geo::IGeoInputStream& stream, DataBlock* selectedOrNull)
{
    DataBlock scratch;
    DataBlock& block = selectedOrNull != nullptr ? *selectedOrNull : scratch;
    // Read field by field, as the struct's memory order differs from the file's.
    if (stream.Read(&block.type, 2, 1) != 1 || stream.Read(&block.solver, 2, 1) != 1 ||
        stream.Read(&block.length, 4, 1) != 1)
        return BlockReadResult::kCorrupt;
    // The length comes from the file: one longer than the rest of the file is never allocated.
    if (block.length < 0 || static_cast<uint64_t>(block.length) > Geo::BytesLeft(stream))
    {
        // Leaves no length standing without a payload.
        block.length = 0;
        return BlockReadResult::kCorrupt;
    }
    if (selectedOrNull == nullptr)
    {
        stream.Seek(stream.Tell() + static_cast<uint64_t>(block.length));
        return BlockReadResult::kRead;
    }
    if (block.length < 1)
        return BlockReadResult::kRead;
    // Stored in the block before the read, so FreeDataBlock can release it if the read fails.
    block.payload = Geo::GeoAlignedMalloc(static_cast<size_t>(block.length), 16, __FILE__, __LINE__, "DataBlock payload");
    if (block.payload == nullptr)
        return BlockReadResult::kOutOfMemory;
    if (stream.Read(block.payload, static_cast<size_t>(block.length), 1) != 1)
        return BlockReadResult::kCorrupt;
    return BlockReadResult::kRead;
}

void Enlighten::FreeDataBlock(DataBlock& block)
{
    Geo::GeoAlignedFree(block.payload, __FILE__, __LINE__, "DataBlock payload");
    // Clears the pointer, so the block no longer refers to freed memory.
    block = DataBlock();
}
