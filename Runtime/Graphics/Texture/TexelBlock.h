// The CPU texels of the array and volume textures: one aligned block of "Texture" memory with a count
// of the bytes that hold texels (spare bytes may follow them).
#pragma once
#include <cstddef>
#include <cstdint>

struct TexelBlock
{
    uint8_t* data = nullptr;
    int64_t size = 0;

    TexelBlock() = default;
    TexelBlock(const TexelBlock&) = delete;
    TexelBlock& operator=(const TexelBlock&) = delete;
    ~TexelBlock() { Free(); }

    // A block of size + spare bytes, filled with fill when fill is 0..255; false (nothing changed) when
    // the memory cannot be had.
    bool Allocate(int64_t bytes, int64_t spare, int fill);
    void Free();
    // Takes the other block's memory, freeing its own.
    void Take(TexelBlock& other);
};
