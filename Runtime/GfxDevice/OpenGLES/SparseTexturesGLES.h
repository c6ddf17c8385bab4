// Sparse textures on the OpenGL ES device: the record of each sparse texture (its size, page size and
// how many levels are paged) and the page rectangle a tile covers.
#pragma once
#include <cstdint>

struct SparseTextureGLES
{
    int32_t width = 0, height = 0;
    int32_t tileWidth = 1, tileHeight = 1;
    int32_t sparseLevels = 0;
    uint32_t format = 0;
};

struct SparseTileRectGLES
{
    int32_t x, y, width, height;
};

// The texels of tile (tileX, tileY) at mip: tile-size steps from the origin, clipped to the mip's size
// (the base size shifted by the mip, at least 1); empty (width or height 0) for a tile outside it.
SparseTileRectGLES SparseTileRect(const SparseTextureGLES& texture, int tileX, int tileY, int mip);
