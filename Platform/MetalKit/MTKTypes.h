// The layer's value types and enumerations, numbered as the platform numbers them so that values stored
// by the engine (pixel formats in pipeline keys, load and store actions) mean the same here.
#pragma once
#include <cstdint>

// Plain constants and small value structs that the layer's other code passes around, with a few
// declared helpers that size and classify pixel formats. The enumerators are unscoped and
// explicitly numbered, so they convert to integers without a cast, and reordering the lists
// changes nothing while renumbering changes what stored values mean. Pixel formats need 16 bits
// because the list reaches 260; the other enumerations fit a byte, except the usage bits. Some
// share their numbers with the Vulkan enumeration of the same purpose and some do not, so a plain
// cast to Vulkan is not valid in general.
enum MTKPixelFormat : uint16_t
{
    kMTKPixelFormatInvalid = 0,
    kMTKPixelFormatA8Unorm = 1,
    kMTKPixelFormatR8Unorm = 10,
    kMTKPixelFormatR16Unorm = 20,
    kMTKPixelFormatRG8Unorm = 30,
    kMTKPixelFormatR16Float = 25,
    kMTKPixelFormatR32Float = 55,
    kMTKPixelFormatRG16Float = 65,
    kMTKPixelFormatRGBA8Unorm = 70,
    kMTKPixelFormatRGBA8Unorm_sRGB = 71,
    kMTKPixelFormatBGRA8Unorm = 80,
    kMTKPixelFormatBGRA8Unorm_sRGB = 81,
    kMTKPixelFormatRGB10A2Unorm = 90,
    kMTKPixelFormatRGB9E5Float = 93,
    kMTKPixelFormatRG32Float = 105,
    kMTKPixelFormatRGBA16Float = 115,
    kMTKPixelFormatRGBA32Float = 125,
    // The BC formats store 4x4 blocks, so copies are measured in blocks: BC1 and BC4 take 8 bytes
    // a block, the others 16. A BC1 row 256 pixels wide is 64 blocks, or 512 bytes.
    kMTKPixelFormatBC1_RGBA = 130,
    kMTKPixelFormatBC1_RGBA_sRGB = 131,
    kMTKPixelFormatBC2_RGBA = 132,
    kMTKPixelFormatBC2_RGBA_sRGB = 133,
    kMTKPixelFormatBC3_RGBA = 134,
    kMTKPixelFormatBC3_RGBA_sRGB = 135,
    kMTKPixelFormatBC4_RUnorm = 140,
    kMTKPixelFormatBC4_RSnorm = 141,
    kMTKPixelFormatBC5_RGUnorm = 142,
    kMTKPixelFormatBC5_RGSnorm = 143,
    kMTKPixelFormatBC6H_RGBFloat = 150,
    kMTKPixelFormatBC6H_RGBUfloat = 151,
    kMTKPixelFormatBC7_RGBAUnorm = 152,
    kMTKPixelFormatBC7_RGBAUnorm_sRGB = 153,
    kMTKPixelFormatDepth16Unorm = 250,
    kMTKPixelFormatDepth32Float = 252,
    kMTKPixelFormatStencil8 = 253,
    kMTKPixelFormatDepth24Unorm_Stencil8 = 255,
    kMTKPixelFormatDepth32Float_Stencil8 = 260,
};

// Bytes per pixel of an uncompressed format, 0 for one the layer does not know.
uint32_t MTKPixelFormatBytesPerPixel(MTKPixelFormat format);
// Block-compressed formats (4x4 blocks): true with the bytes of one block.
bool MTKPixelFormatIsCompressed(MTKPixelFormat format, uint32_t* blockBytes = nullptr);
// Bytes of one row of blocks (of pixels for a plain format) width pixels wide, and the rows of height pixels.
size_t MTKPixelFormatRowBytes(MTKPixelFormat format, uint32_t width);
// For a block-compressed format this counts rows of blocks: 16 pixels of height are 4 rows.
uint32_t MTKPixelFormatRowCount(MTKPixelFormat format, uint32_t height);
// Depth and stencil are separate questions because a combined format such as Depth32Float_Stencil8
// holds both.
bool MTKPixelFormatIsDepth(MTKPixelFormat format);
bool MTKPixelFormatIsStencil(MTKPixelFormat format);
// Whether texels of the format can be read as another format of the same size: known plain colour formats.
bool MTKPixelFormatReinterpretable(MTKPixelFormat format);
// Whether colour blending can be enabled on an attachment of this format.
bool MTKPixelFormatIsBlendable(MTKPixelFormat format);

enum MTKTextureType : uint8_t
{
    kMTKTextureType1D = 0,
    kMTKTextureType1DArray = 1,
    kMTKTextureType2D = 2,
    kMTKTextureType2DArray = 3,
    kMTKTextureType2DMultisample = 4,
    kMTKTextureTypeCube = 5,
    // arrayLength cubes of 6 faces each; slice 6 * cube + face. Needs the device's cube-array support.
    kMTKTextureTypeCubeArray = 6,
    // Depth planes are not slices: a volume has one slice, and its planes halve with the level, so
    // depth 8 leaves 2 planes at level 2.
    kMTKTextureType3D = 7,
};

// Bits to be combined, which is why the texture settings hold a uint32_t: ShaderRead |
// RenderTarget is 5, not an enumerator.
enum MTKTextureUsage : uint32_t
{
    kMTKTextureUsageUnknown = 0,
    kMTKTextureUsageShaderRead = 1,
    kMTKTextureUsageShaderWrite = 2,
    kMTKTextureUsageRenderTarget = 4,
    kMTKTextureUsagePixelFormatView = 16,
};

enum MTKStorageMode : uint8_t
{
    kMTKStorageModeShared = 0,
    kMTKStorageModeManaged = 1,
    kMTKStorageModePrivate = 2,
    kMTKStorageModeMemoryless = 3,
};

// Not Vulkan's numbering, where load is 0, clear 1 and don't-care 2. A zeroed action here leaves
// the attachment's old contents undefined.
enum MTKLoadAction : uint8_t
{
    kMTKLoadActionDontCare = 0,
    kMTKLoadActionLoad = 1,
    kMTKLoadActionClear = 2,
};

// Vulkan numbers store 0 and don't-care 1, the reverse of these two.
enum MTKStoreAction : uint8_t
{
    kMTKStoreActionDontCare = 0,
    kMTKStoreActionStore = 1,
    // Keeps only the resolved image; the samples themselves survive only with
    // StoreAndMultisampleResolve.
    kMTKStoreActionMultisampleResolve = 2,
    kMTKStoreActionStoreAndMultisampleResolve = 3,
    kMTKStoreActionUnknown = 4,
};

enum MTKPrimitiveType : uint8_t
{
    kMTKPrimitiveTypePoint = 0,
    kMTKPrimitiveTypeLine = 1,
    kMTKPrimitiveTypeLineStrip = 2,
    kMTKPrimitiveTypeTriangle = 3,
    kMTKPrimitiveTypeTriangleStrip = 4,
};

// The value is not the index size, though 2 << value gives it: 2 bytes for UInt16, 4 for UInt32.
enum MTKIndexType : uint8_t
{
    kMTKIndexTypeUInt16 = 0,
    kMTKIndexTypeUInt32 = 1,
};

enum MTKCompareFunction : uint8_t
{
    kMTKCompareNever = 0,
    kMTKCompareLess = 1,
    kMTKCompareEqual = 2,
    kMTKCompareLessEqual = 3,
    kMTKCompareGreater = 4,
    kMTKCompareNotEqual = 5,
    kMTKCompareGreaterEqual = 6,
    kMTKCompareAlways = 7,
};

enum MTKStencilOperation : uint8_t
{
    kMTKStencilKeep = 0,
    kMTKStencilZero = 1,
    kMTKStencilReplace = 2,
    kMTKStencilIncrementClamp = 3,
    kMTKStencilDecrementClamp = 4,
    kMTKStencilInvert = 5,
    kMTKStencilIncrementWrap = 6,
    kMTKStencilDecrementWrap = 7,
};

// Matches Vulkan's factors only up to 3: Vulkan puts destination colour at 4 and source alpha at
// 6, so a cast would swap them.
enum MTKBlendFactor : uint8_t
{
    kMTKBlendZero = 0,
    kMTKBlendOne = 1,
    kMTKBlendSourceColor = 2,
    kMTKBlendOneMinusSourceColor = 3,
    kMTKBlendSourceAlpha = 4,
    kMTKBlendOneMinusSourceAlpha = 5,
    kMTKBlendDestinationColor = 6,
    kMTKBlendOneMinusDestinationColor = 7,
    kMTKBlendDestinationAlpha = 8,
    kMTKBlendOneMinusDestinationAlpha = 9,
    // The colour factor is min(source alpha, 1 - destination alpha): 0.75 over 0.5 gives 0.5. The
    // alpha factor is 1.
    kMTKBlendSourceAlphaSaturated = 10,
};

enum MTKBlendOperation : uint8_t
{
    kMTKBlendOpAdd = 0,
    kMTKBlendOpSubtract = 1,
    // Destination minus source, where Subtract is source minus destination.
    kMTKBlendOpReverseSubtract = 2,
    // Min and Max compare the unscaled colours; the blend factors have no effect.
    kMTKBlendOpMin = 3,
    kMTKBlendOpMax = 4,
};

enum MTKCullMode : uint8_t
{
    kMTKCullNone = 0,
    kMTKCullFront = 1,
    kMTKCullBack = 2,
};

// The reverse of VkFrontFace, where counter-clockwise is 0; a cast would turn culling inside out.
enum MTKWinding : uint8_t
{
    kMTKWindingClockwise = 0,
    kMTKWindingCounterClockwise = 1,
};

enum MTKTriangleFillMode : uint8_t
{
    kMTKFillModeFill = 0,
    kMTKFillModeLines = 1,
};

enum MTKVertexFormat : uint8_t
{
    kMTKVertexFormatInvalid = 0,
    kMTKVertexFormatUChar2 = 1,
    kMTKVertexFormatUChar3 = 2,
    kMTKVertexFormatUChar4 = 3,
    kMTKVertexFormatChar2 = 4,
    kMTKVertexFormatChar3 = 5,
    kMTKVertexFormatChar4 = 6,
    // Normalized formats reach the shader as fractions (a byte of 255 reads as 1.0), the plain
    // ones above as integers.
    kMTKVertexFormatUChar2Normalized = 7,
    kMTKVertexFormatUChar3Normalized = 8,
    kMTKVertexFormatUChar4Normalized = 9,
    kMTKVertexFormatChar2Normalized = 10,
    kMTKVertexFormatChar3Normalized = 11,
    kMTKVertexFormatChar4Normalized = 12,
    kMTKVertexFormatUShort2 = 13,
    kMTKVertexFormatUShort3 = 14,
    kMTKVertexFormatUShort4 = 15,
    kMTKVertexFormatShort2 = 16,
    kMTKVertexFormatShort3 = 17,
    kMTKVertexFormatShort4 = 18,
    kMTKVertexFormatUShort2Normalized = 19,
    kMTKVertexFormatUShort3Normalized = 20,
    kMTKVertexFormatUShort4Normalized = 21,
    kMTKVertexFormatShort2Normalized = 22,
    kMTKVertexFormatShort3Normalized = 23,
    kMTKVertexFormatShort4Normalized = 24,
    kMTKVertexFormatHalf2 = 25,
    kMTKVertexFormatHalf3 = 26,
    kMTKVertexFormatHalf4 = 27,
    kMTKVertexFormatFloat = 28,
    kMTKVertexFormatFloat2 = 29,
    kMTKVertexFormatFloat3 = 30,
    kMTKVertexFormatFloat4 = 31,
    kMTKVertexFormatInt = 32,
    kMTKVertexFormatInt2 = 33,
    kMTKVertexFormatInt3 = 34,
    kMTKVertexFormatInt4 = 35,
    kMTKVertexFormatUInt = 36,
    kMTKVertexFormatUInt2 = 37,
    kMTKVertexFormatUInt3 = 38,
    kMTKVertexFormatUInt4 = 39,
};

enum MTKVertexStepFunction : uint8_t
{
    kMTKStepFunctionConstant = 0,
    kMTKStepFunctionPerVertex = 1,
    kMTKStepFunctionPerInstance = 2,
};

// Starts at 1, so a zeroed value names no stage.
enum MTKFunctionType : uint8_t
{
    kMTKFunctionTypeVertex = 1,
    kMTKFunctionTypeFragment = 2,
    kMTKFunctionTypeKernel = 3,
};

// Numbered in order of progress, with Error last: a test for at least Completed also accepts a
// failed buffer.
enum MTKCommandBufferStatus : uint8_t
{
    kMTKCommandBufferStatusNotEnqueued = 0,
    kMTKCommandBufferStatusEnqueued = 1,
    kMTKCommandBufferStatusCommitted = 2,
    kMTKCommandBufferStatusScheduled = 3,
    kMTKCommandBufferStatusCompleted = 4,
    kMTKCommandBufferStatusError = 5,
};

// Opaque black unless set.
struct MTKClearColor
{
    double red = 0.0, green = 0.0, blue = 0.0, alpha = 1.0;
};

// The default depth range is 0 to 1, but width and height start at 0 and must be set.
struct MTKViewport
{
    double originX = 0.0, originY = 0.0, width = 0.0, height = 0.0, znear = 0.0, zfar = 1.0;
};

struct MTKScissorRect
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

struct MTKOrigin
{
    uint32_t x = 0, y = 0, z = 0;
};

// Depth starts at 0 as well, so a size filled in by hand for a flat image needs depth 1.
struct MTKSize
{
    uint32_t width = 0, height = 0, depth = 0;
};

struct MTKRegion
{
    MTKOrigin origin;
    MTKSize size;
    // One plane at z 0, with depth 1 so that the region is not empty. Make2D(16, 8, 64, 32) covers
    // columns 16 to 79 and rows 8 to 39. Level and slice are not part of a region; the texture
    // calls take them separately.
    static MTKRegion Make2D(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
    {
        MTKRegion region;
        region.origin = {x, y, 0};
        region.size = {width, height, 1};
        return region;
    }
};

// The indices a stage can bind buffers, textures and samplers at.
const uint32_t kMTKMaxBufferIndex = 31;
// A count, so the valid attachment indices are 0 to 7.
const uint32_t kMTKMaxColorAttachments = 8;
