// An EAC R11 / RG11 writer for authored textures: each 4 x 4 block stores, per channel, its pixels' mean value as
// the block's base with multiplier 0 and the modifier that comes nearest (the table holding 0), so a region of one
// value comes back as that value to 11 bits. Red is the first channel, green the second.
#pragma once
#include <cstddef>
#include <cstdint>

// rgba: width x height RGBA32 pixels (sides multiples of 4); channels 1 (R11) or 2 (RG11); out: 8 bytes a block and
// channel. False, nothing written, for other sizes or channel counts or a shorter destination.
bool WriteSolidBlockEAC(const uint8_t* rgba, int32_t width, int32_t height, int channels, uint8_t* out, size_t outBytes);
