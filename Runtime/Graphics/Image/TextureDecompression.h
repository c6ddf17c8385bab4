// Software decompression of block formats the device cannot sample, and the console warning that says so.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Graphics/Image/TextureFormat.h"

// Decodes a width x height block image of sourceBytes bytes into RGBA32 pixels: destinationWidth pixels a
// row, destinationHeight rows; only the top-left width x height pixels that fit are written. Decoded here:
// PVRTC (30..33, power-of-two sizes), ETC and ETC2 (34, 45, 46, 47), EAC (41..44) and ASTC (48..59). False, nothing
// written, for every other format and for source data shorter than the image's blocks.
bool DecompressTextureImage(TextureFormat format, int32_t width, int32_t height, const uint8_t* source, size_t sourceBytes,
                            int32_t destinationWidth, int32_t destinationHeight, uint8_t* destination);

// Prints the console warning that a texture of the format is decompressed because the device cannot sample it.
void WarnTextureFormatDecompressed(TextureFormat format);

typedef bool (*TextureImageDecoder)(TextureFormat format, int32_t width, int32_t height, const uint8_t* source, size_t sourceBytes,
                                    int32_t destinationWidth, int32_t destinationHeight, uint8_t* destination);

// Decodes width x height texels of a block image (blocks of blockSize texels a side) into destination,
// width x height RGBA32 pixels with no gap between rows. A decoder may write whole blocks only, so a size
// that is not a whole number of blocks is decoded into a temporary image rounded up to blocks, and only its
// width x height corner reaches the destination. False when the decoder fails.
bool DecompressTextureImageToRGBA32(TextureFormat sourceFormat, int32_t blockSize, int32_t width, int32_t height, const uint8_t* source,
                                    size_t sourceBytes, uint8_t* destination, TextureImageDecoder decode = &DecompressTextureImage);
