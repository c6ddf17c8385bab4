// Compression of RGBA32 images into DXT5 blocks (stb_dxt). Blocks at the right and top edges of a
// size that is not a multiple of 4 repeat the last column and row, so every block is written.
#pragma once
#include <cstdint>

// rgba: width x height RGBA32 pixels (row bytes width * 4); blocks: ceil(w/4) * ceil(h/4) * 16 bytes.
void CompressImageToDXT5(const uint8_t* rgba, int32_t width, int32_t height, uint8_t* blocks);
