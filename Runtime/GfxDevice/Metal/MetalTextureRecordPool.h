// The pool the Metal texture records come from: blocks of 255 records, each block with a free list threaded
// through its free records' first byte, so registering and unregistering textures allocates nothing per texture
// once the blocks exist. Blocks are freed with the pool (at process end). Not locked: the device's thread
// allocates and frees; other threads only read records through the texture-id map.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/GfxDevice/Metal/MetalTextures.h"

class MetalTextureRecordPool
{
public:
    static const int kRecordsPerBlock = 255;

    ~MetalTextureRecordPool();
    // A default record.
    MetalTextureRecord* Allocate();
    // The record goes back to its block's free list (a record not from this pool is ignored).
    void Free(MetalTextureRecord* record);
    size_t BlockCount() const;
    // The pool of the process.
    static MetalTextureRecordPool& Instance();

private:
    struct Block;
    Block* BlockOf(const MetalTextureRecord* record);
    Block* m_First = nullptr;
    Block* m_LastAllocated = nullptr;
    Block* m_LastFreed = nullptr;
};
