// The faces a dynamic font renders with: its own file's faces, faces found under other names and
// styles in fallback fonts and among the installed fonts, and the misses, all keyed by family name
// and style. The cache owns its faces and closes them when it is emptied or destroyed.
#pragma once
#include <cstdint>
#include <map>
#include <ft2build.h>
#include FT_FREETYPE_H
#include "Runtime/Foundation/Utilities/StlAllocator.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include "Runtime/BaseClasses/PPtr.h"

class Font;
typedef dynamic_array<PPtr<Font>, alignof(int32_t)> FontFallbackList;

struct FontFaceKey
{
    core::string name{kMemFont};
    int32_t style = 0;

    FontFaceKey() = default;
    FontFaceKey(const char* n, int32_t s) : name(n, kMemFont), style(s) {}
    FontFaceKey(const core::string& n, int32_t s) : name(n.c_str(), n.size(), kMemFont), style(s) {}
};

// Names compared byte by byte as unsigned values (a prefix first), then style as unsigned.
bool operator<(const FontFaceKey& a, const FontFaceKey& b);

class FontFaceCache
{
public:
    FontFaceCache() = default;
    ~FontFaceCache() { Clear(); }
    FontFaceCache(const FontFaceCache&) = delete;
    FontFaceCache& operator=(const FontFaceCache&) = delete;

    // Closes every face; needed before the bytes faces were opened from change or go.
    void Clear();
    bool IsEmpty() const { return m_Faces.empty(); }
    size_t Size() const { return m_Faces.size(); }
    // The entry for the key: true with its face (null for a remembered failure) when there is one.
    bool Lookup(const FontFaceKey& key, FT_Face& face) const;
    // Takes ownership of face (null records a failure); a key already present keeps its face and
    // the new one is closed.
    void Insert(const FontFaceKey& key, FT_Face face);

    // The face for a character: the names in order (with " Bold" / " Italic" retries), then the
    // default family names.
    FT_Face FindFaceForCharacter(const dynamic_array<core::string>& names, const FontFallbackList& fallbackFonts, int32_t style,
                                 uint32_t code);
    FT_Face FindFaceWithCharacter(const FontFaceKey& key, const FontFallbackList& fallbackFonts, uint32_t code);
    // This cache, then the fallback fonts' caches, then the installed fonts.
    FT_Face FindFace(const FontFaceKey& key, const FontFallbackList& fallbackFonts);
    FT_Face LoadOSFace(const FontFaceKey& key);

private:
    typedef std::map<FontFaceKey, FT_Face, std::less<FontFaceKey>, stl_allocator<std::pair<const FontFaceKey, FT_Face>, kMemFont>> FaceMap;
    FaceMap m_Faces;
};

// Style bits (1 bold, 2 italic) of a face's FreeType style flags.
int32_t StyleFromFaceFlags(FT_Long styleFlags);

// The installed-font registry: process-wide, grows only; counts of platform lookups for tests.
void DestroyOSFontRegistry();
uint32_t GetPlatformFontLookupCount();
