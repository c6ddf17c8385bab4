/*
 * Sets up the one FreeType library that faces are opened with, routing its memory through the
 * engine's allocator, and supplies the default family names and glyph load flags. The library and
 * the name list are both built on first use and kept until their destroy functions run. Faces have
 * to be closed before DestroyFreeTypeLibrary, because FreeType discards the remaining ones
 * together with the library.
 */
#include "Runtime/TextRendering/FontFreeType.h"
#include FT_MODULE_H
#include FT_BITMAP_H
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
FT_Library s_Library = nullptr;
// Records that creation was tried, not that it worked, so a failure is logged once and later calls
// simply get null.
bool s_LibraryMade = false;
FT_Memory s_Memory = nullptr;
FT_Bitmap s_ConversionBitmap;
bool s_ConversionBitmapReady = false;
dynamic_array<core::string>* s_DefaultNames = nullptr;
FontFallbackNamesFunction s_FallbackNames = nullptr;

// Counts new blocks; resizing a block does not add to it.
uint64_t s_FreeTypeAllocations = 0;

void* FreeTypeAlloc(FT_Memory, long size)
{
    ++s_FreeTypeAllocations;
    return VELMO_MALLOC_ALIGNED(kMemFont, size_t(size), 16);
}

void FreeTypeFree(FT_Memory, void* block)
{
    VELMO_FREE(kMemFont, block);
}

void* FreeTypeRealloc(FT_Memory, long, long newSize, void* block)
{
    return VELMO_REALLOC_ALIGNED(kMemFont, block, size_t(newSize), 16);
}
}  // namespace

uint64_t GetFreeTypeAllocationCount()
{
    return s_FreeTypeAllocations;
}

void CreateFreeTypeLibrary()
{
    if (s_LibraryMade)
        return;
    s_LibraryMade = true;
    // FreeType keeps this pointer and calls through it for its whole life, so the record must
    // outlive the library.
    s_Memory = static_cast<FT_Memory>(VELMO_MALLOC_ALIGNED(kMemFont, sizeof(*s_Memory), 16));
    s_Memory->user = nullptr;
    s_Memory->alloc = &FreeTypeAlloc;
    s_Memory->free = &FreeTypeFree;
    s_Memory->realloc = &FreeTypeRealloc;
    if (FT_New_Library(s_Memory, &s_Library) != 0)
    {
        s_Library = nullptr;
        VELMO_LOG_ERROR("Could not initialize FreeType");
        return;
    }
    // FT_New_Library registers no modules by itself. Without this call there would be no font
    // drivers and no face could be opened.
    FT_Add_Default_Modules(s_Library);
}

FT_Library GetFreeTypeLibrary()
{
    if (!s_LibraryMade)
        CreateFreeTypeLibrary();
    return s_Library;
}

FT_Bitmap& GetSharedConversionBitmap()
{
    // Initialising clears the struct, so it happens once; repeating it would lose the buffer that
    // earlier conversions left for reuse.
    if (!s_ConversionBitmapReady)
    {
        FT_Bitmap_Init(&s_ConversionBitmap);
        s_ConversionBitmapReady = true;
    }
    return s_ConversionBitmap;
}

void DestroyFreeTypeLibrary()
{
    // The bitmap's buffer came from the library's memory functions, so it is released while the
    // library still exists.
    if (s_ConversionBitmapReady && s_Library != nullptr)
        FT_Bitmap_Done(s_Library, &s_ConversionBitmap);
    s_ConversionBitmapReady = false;
    if (s_LibraryMade)
    {
        // The library frees its blocks through s_Memory, so it has to go first. After a failed
        // creation just the memory record is left to free.
        if (s_Library != nullptr)
            FT_Done_Library(s_Library);
        VELMO_FREE(kMemFont, s_Memory);
    }
    s_Library = nullptr;
    s_Memory = nullptr;
    s_LibraryMade = false;
}

void SetPlatformFontFallbackNames(FontFallbackNamesFunction function)
{
    s_FallbackNames = function;
}

const dynamic_array<core::string>& GetDefaultFontNames()
{
    if (s_DefaultNames == nullptr)
        s_DefaultNames = VELMO_NEW(dynamic_array<core::string>, kMemFont)(kMemFont);
    // The platform's names are read while the list is being filled. A function installed later has
    // no effect until DestroyDefaultFontNames forces a new list.
    if (s_DefaultNames->empty())
    {
        static const char* const kNames[] = {"Arial",     "Arial Unicode MS", "Helvetica Neue", "Microsoft Sans Serif", "Microsoft YaHei",
                                             "Gulim",     "Malgun Gothic",    "MS Gothic",      "Nirmala UI"};
        for (const char* name : kNames)
            s_DefaultNames->push_back(core::string(name, kMemFont));
        if (s_FallbackNames != nullptr)
            if (const char* const* platform = s_FallbackNames())
                for (; *platform != nullptr; ++platform)
                    s_DefaultNames->push_back(core::string(*platform, kMemFont));
        s_DefaultNames->push_back(core::string("LastResort", kMemFont));
    }
    return *s_DefaultNames;
}

void DestroyDefaultFontNames()
{
    if (s_DefaultNames != nullptr)
        VELMO_DELETE(s_DefaultNames, kMemFont);
    s_DefaultNames = nullptr;
}

int32_t GetLoadFlagsForRenderingMode(int32_t mode)
{
    switch (mode)
    {
        case kFontRenderingSmooth:
        case kFontRenderingOSDefault:
            return FT_LOAD_NO_HINTING;
        case kFontRenderingHintedSmooth:
            return FT_LOAD_DEFAULT;
        case kFontRenderingHintedRaster:
            return FT_LOAD_TARGET_MONO;
        // An unknown mode, such as 7, is logged and then treated like smooth rendering.
        default:
            VELMO_LOG_ERROR("Unknown font rendering mode.");
            return FT_LOAD_NO_HINTING;
    }
}
