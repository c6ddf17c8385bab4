// The pixel engine under ImageReference: row conversions between formats, point and bilinear
// scaling, clears, row flips and clipped blits at an offset. Functions are chosen once per blit
// from fixed tables; two conversions chain through ARGB32 where no direct one exists.
#pragma once
#include <cstdint>
#include "Runtime/Graphics/Image/ImageReference.h"

struct PixelRowJob
{
    uint8_t* destination;
    const uint8_t* source;
    const uint8_t* secondSource;  // kernels: the lower source row
    uint64_t count;
    uint32_t xPosition;  // kernels: 16.16 source column of the first output pixel
    int32_t xStep;
    union
    {
        float yFractionFloat;  // float kernels
        uint32_t yFraction;    // byte kernels: 0..65535 of 65536
    };
};

typedef void (*PixelRowFunction)(const PixelRowJob& job);

struct RowConverter
{
    bool composite = false;
    PixelRowFunction first = nullptr;
    PixelRowFunction second = nullptr;
    uint8_t* scratch = nullptr;
    int32_t scratchCapacity = 0;
    int32_t intermediateBytesPerPixel = 0;

    bool IsValid() const { return first != nullptr && (!composite || second != nullptr); }
    void FreeScratch();
};

// kind 0: conversion, 1: point sampler of the source's pixel size, 2: byte bilinear kernel.
PixelRowFunction GetPixelRowFunction(TextureFormat source, TextureFormat destination, int kind);
RowConverter MakeRowConverter(TextureFormat source, TextureFormat destination);
void RunRowConverter(RowConverter& converter, const PixelRowJob& job);
void EnsureRowConverterScratch(RowConverter& converter, int32_t count);
void ConvertImageRows(const ImageReference& destination, const ImageReference& source, RowConverter& converter);

// Mode 0 copies and converts the common top-left region; modes 1 and 2 scale to fill the
// destination when the sizes differ (point, bilinear).
void BlitImagePixels(const ImageReference& source, const ImageReference& destination, int blitMode);
void BlitImagePixelsFlipped(const ImageReference& source, const ImageReference& destination, int blitMode);
void BlitImagePixelsAt(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y);
void BlitImagePixelsAtFlipped(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y);
// color: red bits 0-7, green 8-15, blue 16-23, alpha 24-31; mask bit 0 colour, bit 1 alpha.
void ClearImagePixels(const ImageReference& image, uint32_t color, int channelMask);
void FlipImageRows(const ImageReference& image);

void BlitFloatImagePixels(const ImageReference& source, const ImageReference& destination, int blitMode);
void ConvertImageToFloat(const ImageReference& source, const ImageReference& destination);
void ScaleFloatImageBilinear(const ImageReference& source, const ImageReference& destination);
void ConvertFloatImageToBytes(const ImageReference& source, const ImageReference& destination);

struct RectInt32
{
    int32_t x, y, width, height;
};
void IntersectRectInt(RectInt32& rect, const RectInt32& other);

// The luminance of a colour (0.299, 0.587, 0.114 weights, each truncated; white gives 254).
uint8_t LuminanceOf(uint8_t r, uint8_t g, uint8_t b);
float HalfToFloat(uint16_t half);

// Whole-pixel colour access of byte and float formats (the slow path of pixel access).
bool IsFloatSideFormat(TextureFormat format);
