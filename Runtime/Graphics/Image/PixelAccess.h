// Single pixels of images in every format images support, as 8-bit or float colours; texels of raw
// texture data with wrapping or clamping; the decode constants of encoded high-range textures.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Graphics/Image/ImageReference.h"

void PackPixelColor32(uint8_t* pixel, const ColorRGBA32& color, TextureFormat format);
void PackPixelColorF(uint8_t* pixel, const ColorRGBAf& color, TextureFormat format);
// Unsupported formats log an error and leave the output as it was.
void UnpackPixelColor32(const uint8_t* pixel, TextureFormat format, ColorRGBA32& out);
void UnpackPixelColorF(const uint8_t* pixel, TextureFormat format, ColorRGBAf& out);

// The shared-exponent form of format 22.
uint32_t PackRGB9E5(float r, float g, float b);

// The wrap rule of pixel addressing: clamped into 0..size-1, or repeated.
int32_t WrapPixelCoordinate(int32_t c, int32_t size, bool clamp);
void SetImagePixel(ImageReference& image, int32_t x, int32_t y, bool clampX, bool clampY, const ColorRGBAf& color);
ColorRGBAf GetImagePixelColorF(const ImageReference& image, int32_t x, int32_t y);
// A texel of raw data; block formats without a local decoder answer (1, 1, 1, 1) with an error.
ColorRGBAf GetTexturePixel(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, bool clampX, bool clampY, int32_t x, int32_t y);

// The decode values of a usage mode scaled by an intensity (HDRDecodeValues itself is the
// property sheets').
Vector4f HDRDecodeValuesWithIntensity(int32_t usageMode, bool srgbTexture, int32_t activeColorSpace, float intensity);
