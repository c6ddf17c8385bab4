// Colours from names and hex text, as rich-text colour tags write them.
#pragma once
#include <cstddef>
#include "Runtime/Foundation/Math/ColorRGBA.h"

// Parses "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or one of the 22 colour names (ASCII case ignored).
// out is first set to all bytes 0xFF; the result tells whether the text named a colour.
bool ParseColorText(const char* text, size_t length, ColorRGBA32* out);
bool ParseColorText(const char* text, ColorRGBA32* out);
