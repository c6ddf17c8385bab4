// A compute program on Metal: the kernel's pipeline state and the thread-group size its blob names. A blob is
// the Metal text of the kernel (entry "computeMain") followed by the group size as three little-endian int32.
#pragma once
#include <cstddef>
#include <cstdint>

class MTKComputePipelineState;

struct ComputeProgramMetal
{
    MTKComputePipelineState* pipeline = nullptr;  // owned
    int32_t threadGroupSize[3] = {1, 1, 1};
};

// The parts of a compute blob. The text ends where the blob's last 12 bytes begin, or at a NUL before them.
struct MetalComputeBlob
{
    const char* source = nullptr;
    size_t sourceLength = 0;
    int32_t threadGroupSize[3] = {0, 0, 0};
};

// False, with a "Metal: …" message, for a blob too short to hold the group size, an empty text, or a group
// size with a dimension below 1.
bool ParseMetalComputeBlob(const uint8_t* blob, size_t size, MetalComputeBlob& out);
