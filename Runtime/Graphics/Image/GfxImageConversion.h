// Converting pixel data between graphics formats, slice by slice (back ends that must upload a
// format the device lacks convert through these).
#pragma once
#include <cstdint>
#include "Runtime/Graphics/GfxFormat.h"

// Compressed sources are decompressed slice by slice; false when a slice could not be converted.
bool ConvertGfxImageSlices(GfxFormat sourceFormat, const uint8_t* source, GfxFormat destinationFormat, uint8_t* destination,
                           int32_t destinationRowBytes, int32_t width, int32_t height, int32_t sliceCount);
// The destination's row bytes from its own format.
bool ConvertGfxImage(GfxFormat sourceFormat, const uint8_t* source, GfxFormat destinationFormat, uint8_t* destination, int32_t width,
                     int32_t height, int32_t sliceCount);
