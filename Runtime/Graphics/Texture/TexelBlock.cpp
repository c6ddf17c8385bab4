#include "Runtime/Graphics/Texture/TexelBlock.h"
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"

bool TexelBlock::Allocate(int64_t bytes, int64_t spare, int fill)
{
    if (bytes < 0 || spare < 0)
        return false;
    void* block = VELMO_MALLOC_ALIGNED(kMemTexture, size_t(bytes + spare), 32);
    if (block == nullptr)
        return false;
    if (fill >= 0 && fill <= 255)
        std::memset(block, fill, size_t(bytes + spare));
    Free();
    data = static_cast<uint8_t*>(block);
    size = bytes;
    return true;
}

void TexelBlock::Free()
{
    if (data != nullptr)
        VELMO_FREE(kMemTexture, data);
    data = nullptr;
    size = 0;
}

void TexelBlock::Take(TexelBlock& other)
{
    Free();
    data = other.data;
    size = other.size;
    other.data = nullptr;
    other.size = 0;
}
