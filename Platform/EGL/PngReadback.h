// Reading a framebuffer back, and reading a PNG file (libpng) for checks. Pictures are written by the
// engine's one PNG writer (the image-conversion module above this layer).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// Reads the bound read framebuffer's colour (width x height from the origin) as RGBA8 rows, the
// bottom row first. False (logged) when GL refuses.
bool ReadBoundFramebufferRGBA(uint32_t width, uint32_t height, uint8_t* pixels);
// Reads an RGBA8 PNG (any other layout is converted). False (logged) on a missing or bad file.
bool ReadPngRGBA(const char* path, uint32_t* width, uint32_t* height, dynamic_array<uint8_t>& pixels);
