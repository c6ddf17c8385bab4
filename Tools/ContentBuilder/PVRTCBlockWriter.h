// A PVRTC 4 bits-per-pixel writer for authored textures: each 4 x 4 block stores its pixels' mean colour, opaque,
// as both of its colours with every modulation weight 0. The decoder blends neighbouring blocks' colours, so a
// region of one colour at least two blocks across comes back as that colour (to 5 bits red and green, 4 bits blue).
#pragma once
#include <cstddef>
#include <cstdint>

// rgba: width x height RGBA32 pixels (power-of-two sides, at least 8); out: PVRTCImageBytes(width, height, false)
// bytes. False, nothing written, for other sizes or a shorter destination.
bool WriteSolidBlockPVRTC4(const uint8_t* rgba, int32_t width, int32_t height, uint8_t* out, size_t outBytes);
