// A compute program on Metal: the kernel's pipeline state and the thread-group size its blob names. A blob is
// the Metal text of the kernel (entry "computeMain") followed by the group size as three little-endian int32.
#pragma once
#include <cstddef>
#include <cstdint>

class MTKComputePipelineState;
class MTKTexture;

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

// What the open compute encoder has bound at each of the kernel's indices since SetComputeProgram. Textures are
// kept by id (a texture may be deleted before the dispatch) and looked up again when they are checked; -1 is the
// zero texture bound for a sampled id without a record.
struct MetalComputeBound
{
    uint64_t bufferBytes[31] = {};  // 0: nothing bound
    int32_t textureIDs[16] = {};
    bool samplers[16] = {};
};

// Null when the texture can be written by a kernel or fragment function, else why not ("no texture is bound" for
// none).
const char* MetalWrittenTextureUnfit(const MTKTexture* texture);

// True when every resource the kernel declares can be taken from what is bound: a buffer at each buffer index
// holding at least the block's fixed members,
// a texture and sampler at each sampled index, and a single-sample 2D colour texture made with the shader-write
// usage at each written one. Otherwise false with a "Metal: …" message naming the first that cannot.
bool MetalComputeResourcesFit(const MTKComputePipelineState& pipeline, const MetalComputeBound& bound, MTKTexture* const textures[16]);
