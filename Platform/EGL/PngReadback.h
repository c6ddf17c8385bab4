// Reading a framebuffer back into a PNG file (libpng), and reading such a file for checks.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// Writes width x height RGBA8 pixels, rows top first. False (logged, no partial file left) on
// failure.
bool WritePngRGBA(const char* path, uint32_t width, uint32_t height, const uint8_t* pixels);
// Reads the bound read framebuffer's colour (width x height from the origin) as RGBA8 rows, the
// bottom row first. False (logged) when GL refuses.
bool ReadBoundFramebufferRGBA(uint32_t width, uint32_t height, uint8_t* pixels);
// Reads the bound read framebuffer's colour (width x height from the origin) and writes it with
// the top row first.
bool WriteReadFramebufferToPng(const char* path, uint32_t width, uint32_t height);
// Reads an RGBA8 PNG (any other layout is converted). False (logged) on a missing or bad file.
bool ReadPngRGBA(const char* path, uint32_t* width, uint32_t* height, dynamic_array<uint8_t>& pixels);
