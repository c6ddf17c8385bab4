// ASTC blocks of authored textures, encoded by the ARM ASTC codec library (LDR, its medium quality preset).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// rgba: width x height RGBA32 pixels; out: 16 bytes a blockEdge x blockEdge block, row-major, the edge blocks padded.
// False with the library's error text in error for a short destination or a block size it refuses.
bool WriteASTCBlocks(const uint8_t* rgba, int32_t width, int32_t height, int32_t blockEdge, uint8_t* out, size_t outBytes, std::string& error);
