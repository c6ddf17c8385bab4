// ASTC decoding (texture formats 48..59) through the ARM ASTC codec library, for devices that cannot sample it
// and for CPU reads of its texels.
#pragma once
#include <cstddef>
#include <cstdint>

// Decodes a width x height image of blockWidth x blockHeight blocks (16 bytes each, row-major) into
// destination, destinationWidth pixels a row, clipped to the destination. False, nothing written, when
// the source is shorter than the block grid or the codec refuses the block size.
bool DecompressASTCImage(const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, int32_t destinationWidth,
                         int32_t destinationHeight, uint8_t* destination, int32_t blockWidth, int32_t blockHeight);

// One-time set-up: a decompress-only codec context per block size, made under a recursive mutex.
void InitASTCCodecOnce();

// Prints the codec's error text through the console.
void ReportASTCError(const char* errorText);
