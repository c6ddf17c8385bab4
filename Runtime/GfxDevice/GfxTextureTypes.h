// The texture records the device interface passes: an upload (pixels, format, sizes, levels), the
// sampling settings of a texture. Read-backs write into the images' ImageReference
// (Runtime/Graphics/Image/ImageReference.h, below the device layer).
#pragma once
#include <cstddef>
#include <cstdint>

// One texture upload: mip levels back to back, largest first (for cube maps the six faces of each level
// in +X, -X, +Y, -Y, +Z, -Z order; for arrays and 3D textures the layers of each level).
struct GfxTextureUpload
{
    const void* data = nullptr;
    size_t dataSize = 0;        // bytes at data; an upload that needs more is refused
    uint32_t format = 8;        // graphics format (GfxFormat)
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;          // layers or slices
    int32_t mipCount = 1;
    int32_t dimension = 2;      // 2 2D, 3 3D, 4 cube, 5 2D array, 6 cube array
    int32_t x = 0, y = 0;       // destination of a sub-data upload
    int32_t mipLevel = 0;       // level of a sub-data upload
    uint32_t flags = 0;
};

// Filter 0 point, 1 bilinear, 2 trilinear; wraps 0 repeat, 1 clamp, 2 mirror, 3 mirror once.
struct GfxSamplerDesc
{
    int32_t dimension = 2;
    int32_t filter = 1;
    int32_t wrapU = 0, wrapV = 0, wrapW = 0;
    int32_t anisotropy = 1;
    float mipBias = 0.0f;
    bool hasMipmaps = false;
};

// Bits of GfxTextureUpload::flags.
enum GfxTextureUploadFlags : uint32_t
{
    // The data stays valid until the device is told to release it (no copy is needed).
    kGfxUploadDataStaysValid = 1u << 0,
    // The texture keeps its CPU copy.
    kGfxUploadReadable = 1u << 1,
};
