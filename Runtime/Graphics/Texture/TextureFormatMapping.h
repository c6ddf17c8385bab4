// Texture formats on the device: the graphics format an upload uses, the device-size rule and the
// block alignment of the compressed families.
#pragma once
#include <cstdint>
#include "Runtime/Graphics/GfxFormat.h"
#include "Runtime/Graphics/Image/TextureFormat.h"

// The device format of a texture format in a colour space (1 sRGB); sRGB falls back to linear.
GfxFormat TextureFormatToGfxFormat(TextureFormat format, int32_t colorSpace);
// 4 for the 4x4 block families, else 1.
int32_t GetBlockAlignment(TextureFormat format);
// The size of the device texture on one axis (power-of-two rounding where the device needs it).
int32_t GetGPUTextureSize(int32_t size, bool hasMipMap, TextureFormat format);
// The level of a source whose size best covers the target.
int32_t GetMipLevelForSize(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth, int32_t targetHeight);
// Whether the device can sample a compressed format (false for every uncompressed one).
bool IsUnsupportedCompressedTextureFormat(TextureFormat format);
// Texels of a file in the other byte order: 16-bit formats swap words, format 6 32-bit words.
void ByteSwapTexelData(TextureFormat format, uint8_t* pixels, size_t byteCount);
