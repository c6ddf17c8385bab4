// Encoding images to OpenEXR bytes (the tinyexr kit): float channels written as 32-bit floats
// (flags bit 0) or halves, compressed with ZIP (bit 1), RLE (bit 2), PIZ (bit 3) or not at all.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Graphics/Image/ImageReference.h"

enum ExrEncodeFlags : uint32_t
{
    kExrOutputFloat = 1u << 0,
    kExrCompressZIP = 1u << 1,
    kExrCompressRLE = 1u << 2,
    kExrCompressPIZ = 1u << 3,
};

// RGBAFloat for formats with alpha, else three floats; true when bytes were produced.
bool EncodeImageToEXR(const ImageReference& image, dynamic_array<uint8_t>& output, uint32_t flags);
// The compression the flags select (tinyexr's numbering).
int ExrCompressionForFlags(uint32_t flags);
