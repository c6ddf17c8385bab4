// The records a texture hands to the graphics device: its sampler settings and one upload of
// pixel data (all mip levels packed one after another, the largest first).
#pragma once
#include <cstdint>

struct GfxSamplerDesc
{
    int32_t dimension = 2;     // 2 2D, 3 volume, 4 cube, 5 2D array, 6 cube array
    int32_t filter = 1;        // 0 point, 1 bilinear, 2 trilinear
    int32_t wrapU = 0;         // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    int32_t wrapV = 0;
    int32_t wrapW = 0;
    int32_t anisotropy = 1;
    float mipBias = 0.0f;
    bool hasMipMaps = false;
    bool srgb = false;         // sample with sRGB decoding
    int32_t depthCompare = 2;  // 0 compare less-or-equal, 1 raw depth, 2 no comparison
};

enum GfxTextureUploadFlags : uint32_t
{
    // The data stays valid until the device is told to release it (no copy is needed).
    kGfxUploadDataStaysValid = 1u << 0,
    // The texture keeps its CPU copy.
    kGfxUploadReadable = 1u << 1,
};

struct GfxTextureUpload
{
    int32_t dimension = 2;
    const uint8_t* data = nullptr;
    uint64_t dataSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;         // volume depth, array slices, cubemap count
    uint32_t format = 0;       // GfxFormat
    int32_t mipCount = 1;
    uint32_t uploadFlags = 0;  // GfxTextureUploadFlags
    int32_t usageMode = 0;
    uint64_t faceOrSliceSize = 0;  // cubes and arrays: bytes of one face or slice with its mips
    // Sub-data uploads: the level and the rectangle's origin.
    int32_t mipLevel = 0;
    int32_t x = 0;
    int32_t y = 0;
};
