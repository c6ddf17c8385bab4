// The exact contents of the procedural built-in textures: random rotations, the halo falloff, the
// point-light attenuation ramp, the specular lookup table and the cross-fade dither patterns.
#pragma once
#include <cstdint>

// The rotation generator's four state words; the first rotation comes from the initial state after one step.
struct RandomRotationState
{
    uint32_t s[4] = {0, 1, 0x6C078966u, 0x714ACB3Fu};
};
// The next rotation as bytes (cos/2 + 1/2, 1/2 - sin/2, sin/2 + 1/2, cos/2 + 1/2).
void NextRandomRotation(RandomRotationState& state, uint8_t out[4]);

// The alpha byte of pixel (x, y) of a width x height halo.
uint8_t HaloAlpha(int32_t x, int32_t y, int32_t width, int32_t height);

// Texel x of a width-wide attenuation ramp: 0..255, or 0..65535 when wide.
uint32_t AttenuationTexel(int32_t x, int32_t width, bool wide);

// Pixel (x, y) of the width x height specular (N.H by roughness) table: 0..255, or 0..65535 when wide.
uint32_t SpecularLookupTexel(int32_t x, int32_t y, int32_t width, int32_t height, bool wide);

// Pixel j (row * 4 + column) of dither pattern k (0..15): 255 set, 0 clear.
uint8_t DitherPatternPixel(int32_t k, int32_t j);
