// Software decompression of block formats the device cannot sample.
#pragma once
#include <cstdint>
#include "Runtime/Graphics/Image/TextureFormat.h"

// Decodes a block image into plain pixels of the destination format; false when the family has no
// decoder here (every family for now: callers then have no CPU view of block data).
bool DecompressTextureImage(TextureFormat sourceFormat, int32_t width, int32_t height, const uint8_t* source, TextureFormat destinationFormat,
                            uint8_t* destination, int32_t destinationRowBytes);

typedef bool (*TextureImageDecoder)(TextureFormat sourceFormat, int32_t width, int32_t height, const uint8_t* source,
                                    TextureFormat destinationFormat, uint8_t* destination, int32_t destinationRowBytes);

// Decodes width x height texels of a block image (blocks of blockSize texels a side) into destination,
// width x height RGBA32 pixels with no gap between rows. A decoder writes whole blocks, so a size that is
// not a whole number of blocks is decoded into a temporary image rounded up to blocks, and only its
// width x height corner reaches the destination. False when the decoder fails.
bool DecompressTextureImageToRGBA32(TextureFormat sourceFormat, int32_t blockSize, int32_t width, int32_t height, const uint8_t* source,
                                    uint8_t* destination, TextureImageDecoder decode = &DecompressTextureImage);
