// Software decompression of block formats the device cannot sample.
#pragma once
#include <cstdint>
#include "Runtime/Graphics/Image/TextureFormat.h"

// Decodes a block image into plain pixels of the destination format; false when the family has no
// decoder here (every family for now: callers then have no CPU view of block data).
bool DecompressTextureImage(TextureFormat sourceFormat, int32_t width, int32_t height, const uint8_t* source, TextureFormat destinationFormat,
                            uint8_t* destination, int32_t destinationRowBytes);
