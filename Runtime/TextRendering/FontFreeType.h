// The process-wide FreeType library (its memory charged to "Font"), the default family names a
// dynamic font falls back to, and the load flags of each rendering mode.
#pragma once
#include <cstdint>
#include <ft2build.h>
#include FT_FREETYPE_H
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// Made on first use or by the font class's initialisation; null when FreeType refused.
FT_Library GetFreeTypeLibrary();
void CreateFreeTypeLibrary();
void DestroyFreeTypeLibrary();
// Blocks FreeType took from the engine's allocator (label "Font") in this process.
uint64_t GetFreeTypeAllocationCount();

// The shared bitmap that non-gray glyph bitmaps are converted into.
FT_Bitmap& GetSharedConversionBitmap();

// "Arial" ... "Nirmala UI", the platform's fallback names, then "LastResort".
const dynamic_array<core::string>& GetDefaultFontNames();
void DestroyDefaultFontNames();
// The platform's fallback family names (a null-terminated list), installed by the app shell.
typedef const char* const* (*FontFallbackNamesFunction)();
void SetPlatformFontFallbackNames(FontFallbackNamesFunction function);

enum FontRenderingMode : int32_t
{
    kFontRenderingSmooth = 0,
    kFontRenderingHintedSmooth = 1,
    kFontRenderingHintedRaster = 2,
    kFontRenderingOSDefault = 3,
};
int32_t GetLoadFlagsForRenderingMode(int32_t mode);
