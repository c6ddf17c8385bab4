// A precomputed data block as the kit holds it in memory, and its reading from a container.
#pragma once
#include <cstdint>
#include "Platform/GIKit/GeoStream.h"

namespace Enlighten
{
struct DataBlock
{
    void* payload = nullptr;  // null when length < 1
    int32_t length = 0;
    uint16_t type = 0;
    uint16_t solver = 0;
};

enum class BlockReadResult
{
    kRead,
    kCorrupt,       // header missing, negative length, or a length longer than what the stream still holds
    kOutOfMemory,
};

// A selected block gets its payload allocated (alignment 16) and read; a skipped block has its header
// read into scratch and its payload passed over by seeking, without allocating.
BlockReadResult ReadDataBlock(Geo::IGeoInputStream& stream, DataBlock* selectedOrNull);
void FreeDataBlock(DataBlock& block);
} // namespace Enlighten
