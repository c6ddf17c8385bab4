// Graphics formats (GfxFormat, 0..141): the format numbers the graphics device and its back ends use for
// textures and render surfaces, each described by one row of a constant table.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

typedef uint32_t GfxFormat;

enum
{
    kGfxFormatCount = 142,
    kGfxFormatNone = 0,
    kRenderTextureFormatNone = 26,
};

enum GfxFormatFlags : uint32_t
{
    kGfxFormatCompressed = 1u << 0,
    kGfxFormatPacked = 1u << 1,
    kGfxFormatSRGB = 1u << 2,
    kGfxFormatNormalized = 1u << 3,
    kGfxFormatUnsigned = 1u << 4,
    kGfxFormatSigned = 1u << 5,
    kGfxFormatInteger = 1u << 6,
    kGfxFormatFloat = 1u << 7,
    kGfxFormatDepth = 1u << 8,
    kGfxFormatStencil = 1u << 9,
    kGfxFormatMinimumOneBlock = 1u << 10,
};

// Swizzle sources.
enum { kSwizzleR = 0, kSwizzleG, kSwizzleB, kSwizzleA, kSwizzleZero, kSwizzleOne };

struct GfxFormatInfo
{
    uint8_t blockBytes;
    uint8_t blockWidth, blockHeight, blockDepth;
    uint32_t swizzle[4];
    uint32_t fallbackFormat;  // 0: none
    uint32_t alphaVariant;    // 0: none
    uint32_t textureFormat;   // 0: none
    uint32_t renderTextureFormat;  // 26: none
    uint8_t colorComponents;
    uint8_t alphaComponents;
    const char* familyName;
    uint32_t flags;
};

// The row of format; a number above 141 is reported once per call site's value and answers row 0.
const GfxFormatInfo& GetGfxFormatInfo(GfxFormat format);

inline uint32_t GfxFormatColorComponents(GfxFormat f) { return GetGfxFormatInfo(f).colorComponents; }
inline uint32_t GfxFormatAlphaComponents(GfxFormat f) { return GetGfxFormatInfo(f).alphaComponents; }
inline uint32_t GfxFormatBlockSize(GfxFormat f) { return GetGfxFormatInfo(f).blockBytes; }
inline uint32_t GfxFormatToTextureFormat(GfxFormat f) { return GetGfxFormatInfo(f).textureFormat; }
// The graphics format a texture format (0..63) is stored in, in a colour space (1 sRGB; formats
// without an sRGB form answer the linear one); none outside the range.
GfxFormat GfxFormatOfTextureFormat(int32_t textureFormat, int32_t colorSpace);
inline bool IsCompressedGfxFormat(GfxFormat f) { return (GetGfxFormatInfo(f).flags & kGfxFormatCompressed) != 0; }
inline bool IsSRGBGfxFormat(GfxFormat f) { return (GetGfxFormatInfo(f).flags & kGfxFormatSRGB) != 0; }
inline bool IsFloatGfxFormat(GfxFormat f) { return (GetGfxFormatInfo(f).flags & kGfxFormatFloat) != 0; }
inline bool IsDepthGfxFormat(GfxFormat f) { return (GetGfxFormatInfo(f).flags & kGfxFormatDepth) != 0; }
inline bool IsStencilGfxFormat(GfxFormat f) { return (GetGfxFormatInfo(f).flags & kGfxFormatStencil) != 0; }
bool IsAlphaOnlyGfxFormat(GfxFormat format);
bool IsFloat32GfxFormat(GfxFormat format);
bool IsHalfGfxFormat(GfxFormat format);
bool IsIntegerLikeGfxFormat(GfxFormat format);
uint32_t GfxFormatMinimumDimension(GfxFormat format);

// Byte sizes of one image (0 for a width or height below 1).
uint64_t ComputeGfxImageSize(int32_t width, int32_t height, GfxFormat format);
uint64_t ComputeGfxImageSize3D(int32_t width, int32_t height, int32_t depth, GfxFormat format);
// Mip levels of a width x height x depth texture (0 for 0x0x0).
int32_t CalcMipCount(int32_t width, int32_t height, int32_t depth);

// "RGBA8 UNorm", "RGB Compressed DXT1 sRGB", "D16 UInt", "None" ...
core::string GfxFormatDescription(GfxFormat format);
// The console warning printed when a compressed format is replaced by its fallback on upload.
void WarnGfxFormatDecompressed(GfxFormat format);

// (capability bit, usage mask) of a format usage 0..3; (0, 0) outside.
struct FormatUsageCaps
{
    uint32_t capabilityBit;
    uint32_t usageMask;
};
FormatUsageCaps FormatUsageCapsBit(int32_t usage);
