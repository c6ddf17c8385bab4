// Software decoder of PVRTC (texture formats 30..33: 2 and 4 bits per pixel) into RGBA32 pixels, for devices
// that cannot sample it and for CPU reads of its texels.
#pragma once
#include <cstddef>
#include <cstdint>

// Decodes a width x height image (power-of-two sizes; at least two blocks a side are stored) into the
// top-left width x height pixels of a destination of destinationWidth pixels a row, clipped to
// destinationHeight rows. False, nothing written, for sizes that are not powers of two or source data
// shorter than the block grid.
bool DecodePVRTC(const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, bool twoBitsPerPixel, uint8_t* destination,
                 int32_t destinationWidth, int32_t destinationHeight);

// Bytes of a width x height PVRTC image: at least a 2 x 2 grid of 8-byte blocks.
size_t PVRTCImageBytes(int32_t width, int32_t height, bool twoBitsPerPixel);

// Where block (column, row) of a columns x rows grid is stored: the Morton (twiddled) order.
uint32_t PVRTCBlockIndex(uint32_t column, uint32_t row, uint32_t columns, uint32_t rows);
