// Rectangles of pixels of one mip level read as float or 32-bit colours and written from float
// colours, and bilinear sampling with the texture's wrap modes. Colour arrays are row-major from
// the level's first row.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Graphics/Image/TextureFormat.h"

bool GetImagePixels(const uint8_t* pixels, int32_t levelWidth, int32_t levelHeight, TextureFormat format, int32_t x, int32_t y, int32_t width,
                    int32_t height, ColorRGBAf* out);
bool GetImagePixels32(const uint8_t* pixels, int32_t levelWidth, int32_t levelHeight, TextureFormat format, int32_t x, int32_t y, int32_t width,
                      int32_t height, ColorRGBA32* out);
// Logs (and writes nothing) for block formats, bad sizes, short arrays and rectangles outside.
void SetImagePixels(uint8_t* pixels, int32_t levelWidth, int32_t levelHeight, TextureFormat format, int32_t x, int32_t y, int32_t width,
                    int32_t height, int32_t count, const ColorRGBAf* colors);
// wrap 0 repeats, anything else clamps; no half-texel offset (u = 0 is texel 0).
ColorRGBAf SampleImageBilinear(const uint8_t* pixels, int32_t width, int32_t height, TextureFormat format, int32_t wrapU, int32_t wrapV, float u,
                               float v);
ColorRGBA32 DecodeRGB9E5ToRGBA32(uint32_t texel);
int32_t GetDecompressionBlockSize(TextureFormat format);
