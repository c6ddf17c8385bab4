// Software decoders of the ETC1, ETC2, EAC alpha and EAC R11/RG11 block formats (texture formats 34, 45, 46, 47
// and 41 to 44) into RGBA32 pixels, for devices that cannot sample them and for CPU reads of their texels.
#pragma once
#include <cstddef>
#include <cstdint>

// Whole images: blocks in row order; a size that is not a multiple of 4 clips the edge blocks to the
// destination. False, nothing written, when sourceBytes is shorter than the image's blocks.
bool DecodeETCRGB(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, int32_t destinationWidth,
                  int32_t destinationHeight);
bool DecodeETC2PunchThrough(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height,
                            int32_t destinationWidth, int32_t destinationHeight);
bool DecodeETC2RGBA(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, int32_t destinationWidth,
                    int32_t destinationHeight);
// EAC R11 (channels 1) or RG11 (channels 2), unsigned or signed: red and green in 8 bits (a signed value's negative
// part reads 0), blue 0, alpha 255.
bool DecodeEAC(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, int32_t destinationWidth,
               int32_t destinationHeight, bool isSigned, int channels);

// One block read as a big-endian 64-bit word, written at destination (the block's top-left pixel) with the
// row stride in bytes, pixelsPerRow pixels of each of rows rows.
void DecodeETC2ColorBlock(uint64_t block, uint8_t* destination, int32_t rowStride, int32_t pixelsPerRow, int32_t rows);
void DecodeETC2PunchThroughBlock(uint64_t block, uint8_t* destination, int32_t rowStride, int32_t pixelsPerRow, int32_t rows);
// Writes only the alpha bytes: destination is the top-left pixel's alpha byte.
void DecodeEACAlphaBlock(uint64_t block, uint8_t* destination, int32_t rowStride, int32_t pixelsPerRow, int32_t rows);

// The big-endian 64-bit word of an 8-byte block.
uint64_t ReadETCBlockWord(const uint8_t* block);

// Format 47 through the clipped block walk even where whole blocks fit: the baseline the whole-block path
// is measured against.
bool DecodeETC2RGBAClipped(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height);
