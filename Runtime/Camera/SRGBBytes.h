// A packed colour channel converted from sRGB to linear, for halo and flare colours drawn in linear colour space.
#pragma once
#include <cstdint>

uint8_t SRGBToLinearByte(uint8_t value);
