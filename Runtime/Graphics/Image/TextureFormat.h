// TextureFormat: the stored pixel layout of textures and images (0..65, plus the image-only
// 1000..1002), its size rules and the format sets the texture code tests against.
#pragma once
#include <cstdint>

typedef int32_t TextureFormat;

enum : int32_t
{
    kTexFormatNone = 0,
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatAlphaLum16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatYUY2 = 21,
    kTexFormatRGB9e5Float = 22,
    kTexFormatRGBFloat = 23,
    kTexFormatBC6H = 24,
    kTexFormatBC7 = 25,
    kTexFormatBC4 = 26,
    kTexFormatBC5 = 27,
    kTexFormatDXT1Crunched = 28,
    kTexFormatDXT5Crunched = 29,
    kTexFormatPVRTCRGB2 = 30,
    kTexFormatPVRTCRGBA2 = 31,
    kTexFormatPVRTCRGB4 = 32,
    kTexFormatPVRTCRGBA4 = 33,
    // EAC: one channel (R11) and two (RG11), unsigned then signed.
    kTexFormatEACR = 41,
    kTexFormatEACRSigned = 42,
    kTexFormatEACRG = 43,
    kTexFormatEACRGSigned = 44,
    // ASTC: blocks of 4, 5, 6, 8, 10 and 12 pixels a side in that order from each of these.
    kTexFormatASTCRGB4x4 = 48,
    kTexFormatASTCRGBA4x4 = 54,
    kTexFormatRG16 = 62,
    kTexFormatR8 = 63,
    kTexFormatMaxValid = 65,
    kTexFormatABGR32 = 1000,     // image only: bytes A, B, G, R
    kTexFormatLuminance8 = 1001,  // image only: one luminance byte
    kTexFormatARGB1555 = 1002,   // image only: A in bit 15, R 10-14, G 5-9, B 0-4
};

// Width times the format's bytes per pixel (0 for block formats). Only 0..63 and 1000..1002.
int32_t TextureFormatRowBytes(int32_t width, TextureFormat format);
// Bytes per pixel of an uncompressed format (0 for block formats and unknown values).
int32_t GetBytesPerPixel(TextureFormat format);

uint64_t ComputeTextureImageSize(int32_t width, int32_t height, TextureFormat format);
uint64_t ComputeMipLevelSize(int32_t width, int32_t height, TextureFormat format, int32_t level);
uint64_t ComputeMipChainSize(int32_t width, int32_t height, TextureFormat format, int32_t levelCount);
uint64_t ComputeFullMipChainSize(int32_t width, int32_t height, TextureFormat format);

// The sets of the texture code.
bool IsCompressedTextureFormat(TextureFormat format);
bool HasAlphaTextureFormat(TextureFormat format);
bool IsHalfTextureFormat(TextureFormat format);
bool IsFloatTextureFormat(TextureFormat format);
bool IsHighRangeTextureFormat(TextureFormat format);
// Sets of render-texture formats (RenderTextureFormat numbers) the texture, render-texture and camera code share.
bool IsDepthOnlyRTFormat(int32_t renderTextureFormat);
bool IsHalfRTFormat(int32_t renderTextureFormat);
bool IsFloatRTFormat(int32_t renderTextureFormat);
bool IsHDRRTFormat(int32_t renderTextureFormat);
// The values a stored texture may carry: 1..65 but the unused 37..40 and the Crunch values
// 28 and 29, which this system cannot decode.
bool IsValidStoredTextureFormat(TextureFormat format);
// Formats an image can hold pixels of: 1..8, 13..23, 62, 63, 1000, 1002.
bool IsValidImageFormat(TextureFormat format);

// Copies the block rows of a compressed image into a larger block image; with zeroFill the rest
// of every destination row and the block rows below the source are zeroed.
void CopyCompressedBlockRows(TextureFormat format, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, uint8_t* destination,
                             int32_t destinationWidth, int32_t destinationHeight, bool zeroFill);
