/*
 * Maps a stored format number to a texture format, and gives computed pixels one allocate and free
 * pair under a single memory label.
 */
#include "Runtime/Shaders/Procedural/ProceduralTypes.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

int32_t ProceduralTextureFormatFor(int32_t format)
{
    static const int32_t kFormats[4] = {33, 4, 32, 4};
    // Format 2 gives 32, while -1 or 7 falls back to the first entry, 33.
    return format >= 0 && format <= 3 ? kFormats[format] : kFormats[0];
}

void* SubstanceOnMalloc(size_t bytes, size_t alignment)
{
    void* memory = AllocateWithLabel(bytes, alignment < 16 ? 16 : alignment, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        VELMO_LOG_ERROR_FORMAT("Could not allocate %d bytes in OnMalloc (SubstanceSystem)", static_cast<int>(bytes));
    return memory;
}

void SubstanceFree(void* memory)
{
    VELMO_FREE(kMemSubstance, memory);
}

void SubstanceFreeResult(SubstanceOutputResult& result)
{
    if (result.pixels != nullptr)
        SubstanceFree(result.pixels);
    // Cleared so that a second call on the same result frees nothing.
    result.pixels = nullptr;
}
