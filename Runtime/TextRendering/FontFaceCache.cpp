/*
 * Resolves a family name, style and character to an open FreeType face. FindFaceForCharacter walks
 * the candidate names, FindFaceWithCharacter checks that a face holds the character, and FindFace
 * tries this cache, then the fallback fonts' caches, then LoadOSFace. LoadOSFace consults a
 * registry shared by the whole process, which maps keys to file paths and asks the platform about
 * keys it does not know yet. Faces belong to one cache, while the registry holds just locations,
 * so clearing a cache costs a reopened file but no new platform lookup.
 */
#include "Runtime/TextRendering/FontFaceCache.h"
#include <cstring>
#include <set>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/PlayerPlatform/SystemFonts.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontFreeType.h"

bool operator<(const FontFaceKey& a, const FontFaceKey& b)
{
    // Only the bytes both names have are compared first. "Arial" and "Arial Bold" agree over those
    // 5 bytes, so the length test below decides and the shorter name sorts first.
    const size_t common = a.name.size() < b.name.size() ? a.name.size() : b.name.size();
    const int order = memcmp(a.name.c_str(), b.name.c_str(), common);
    if (order != 0)
        return order < 0;
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    return uint32_t(a.style) < uint32_t(b.style);
}

int32_t StyleFromFaceFlags(FT_Long styleFlags)
{
    return int32_t(((styleFlags & FT_STYLE_FLAG_ITALIC) != 0 ? kFontStyleItalic : 0) | ((styleFlags & FT_STYLE_FLAG_BOLD) != 0 ? kFontStyleBold : 0));
}

namespace
{
struct OSFontLocation
{
    core::string path{kMemFont};
    int32_t faceIndex = 0;
};

struct PathLess
{
    // Both keys get style 0, so the path bytes alone decide. Two spellings of one path that differ
    // in case count as different files.
    bool operator()(const core::string& a, const core::string& b) const { return FontFaceKey(a, 0) < FontFaceKey(b, 0); }
};

struct OSFontRegistry
{
    std::map<FontFaceKey, OSFontLocation, std::less<FontFaceKey>, stl_allocator<std::pair<const FontFaceKey, OSFontLocation>, kMemFont>> locations;
    std::set<core::string, PathLess, stl_allocator<core::string, kMemFont>> scannedPaths;
};

OSFontRegistry* s_Registry = nullptr;
uint32_t s_PlatformLookups = 0;

OSFontRegistry& Registry()
{
    // Built on first use, so a call after DestroyOSFontRegistry starts again with an empty
    // registry.
    if (s_Registry == nullptr)
        s_Registry = VELMO_NEW(OSFontRegistry, kMemFont)();
    return *s_Registry;
}

void RegisterOSFontFace(const FontFaceKey& key, const char* path, int32_t faceIndex)
{
    OSFontLocation location;
    location.path = path;
    location.faceIndex = faceIndex;
    Registry().locations.emplace(key, location);  // the first face of a key keeps it
}

void RegisterMissingOSFont(const FontFaceKey& key)
{
    // An entry with an empty path means "known to be missing". It stops LoadOSFace from asking the
    // platform again for the same key.
    Registry().locations[key] = OSFontLocation();
}

void ScanFontFile(const char* path)
{
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr)
        return;
    // The real count is known once a face is open, so the loop starts with room for face 0 and
    // widens itself. A collection of 4 faces sets it to 4 on the first pass; if face 0 does not
    // open, the scan ends there.
    FT_Long faceCount = 1;
    for (FT_Long i = 0; i < faceCount; ++i)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path, i, &face) != 0 || face == nullptr)
            continue;
        faceCount = face->num_faces;
        // Faces with bitmap strikes alone are left out, as are faces without a family name, which
        // could not be keyed.
        if (face->family_name != nullptr && (face->face_flags & FT_FACE_FLAG_SCALABLE) != 0)
            RegisterOSFontFace(FontFaceKey(face->family_name, StyleFromFaceFlags(face->style_flags)), path, int32_t(i));
        FT_Done_Face(face);
    }
}

// The answer's own key gets the requested key's location too; without one both are missing.
const OSFontLocation* RegisterOSFontAlias(const FontFaceKey& key, const SystemFontRecord& answer)
{
    const FontFaceKey own(answer.familyName.c_str(), (answer.bold ? kFontStyleBold : 0) | (answer.italic ? kFontStyleItalic : 0));
    auto found = Registry().locations.find(own);
    if (found != Registry().locations.end())
    {
        const OSFontLocation copy = found->second;
        Registry().locations[key] = copy;
        return &Registry().locations[key];
    }
    RegisterMissingOSFont(own);
    RegisterMissingOSFont(key);
    return nullptr;
}
}  // namespace

void DestroyOSFontRegistry()
{
    if (s_Registry != nullptr)
        VELMO_DELETE(s_Registry, kMemFont);
    s_Registry = nullptr;
}

uint32_t GetPlatformFontLookupCount()
{
    return s_PlatformLookups;
}

void FontFaceCache::Clear()
{
    // Null entries are remembered failures and have nothing to close.
    for (auto& entry : m_Faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    m_Faces.clear();
}

bool FontFaceCache::Lookup(const FontFaceKey& key, FT_Face& face) const
{
    auto found = m_Faces.find(key);
    if (found == m_Faces.end())
        return false;
    face = found->second;
    return true;
}

void FontFaceCache::Insert(const FontFaceKey& key, FT_Face face)
{
    if (!m_Faces.emplace(key, face).second && face != nullptr)
        FT_Done_Face(face);
}

// Expects a key this cache does not hold yet: FindFace calls it after its own Lookup has missed,
// so Insert keeps the new face instead of closing the one returned here.
FT_Face FontFaceCache::LoadOSFace(const FontFaceKey& key)
{
    OSFontRegistry& registry = Registry();
    const OSFontLocation* location = nullptr;
    auto known = registry.locations.find(key);
    if (known != registry.locations.end())
        location = &known->second;
    else
    {
        ++s_PlatformLookups;
        const SystemFontRecord answer =
            FindSystemFont(key.name.c_str(), (key.style & kFontStyleBold) != 0, (key.style & kFontStyleItalic) != 0 ? uint32_t(kFontTraitItalic) : 0u);
        // The comparison is exact. If the platform answers "Arial" to a request for "arial", the
        // names differ and the request is recorded as an alias of the answer.
        const bool sameFamily = strcmp(answer.familyName.c_str(), key.name.c_str()) == 0;
        if (answer.filePath.empty())
            RegisterMissingOSFont(key);
        else if (registry.scannedPaths.find(answer.filePath) == registry.scannedPaths.end())
        {
            ScanFontFile(answer.filePath.c_str());
            registry.scannedPaths.insert(core::string(answer.filePath.c_str(), kMemFont));
            if (sameFamily)
            {
                // The file may hold the family without the requested style. Asking for bold where
                // the file has just a regular face registers style 0, so the bold key is marked
                // missing here.
                if (registry.locations.find(key) == registry.locations.end())
                    RegisterMissingOSFont(key);
            }
            else
                RegisterOSFontAlias(key, answer);
        }
        else if (sameFamily)
            RegisterMissingOSFont(key);
        else
            RegisterOSFontAlias(key, answer);
        // Each branch above has left an entry for the key, so this finds it rather than adding
        // one.
        location = &registry.locations[key];
    }
    // A missing font is remembered by the registry alone; this cache gets no entry for it.
    if (location == nullptr || location->path.empty())
        return nullptr;
    FT_Face face = nullptr;
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr || FT_New_Face(library, location->path.c_str(), location->faceIndex, &face) != 0)
        face = nullptr;
    // A failed open is stored as null, so the file is not tried again until Clear.
    Insert(key, face);
    return face;
}

FT_Face FontFaceCache::FindFace(const FontFaceKey& key, const FontFallbackList& fallbackFonts)
{
    FT_Face face = nullptr;
    // A hit ends the search even when its face is null, so a remembered failure keeps the fallback
    // fonts and installed fonts from being asked.
    if (Lookup(key, face))
        return face;
    // The list may name the font that owns this cache, which has just been searched and is
    // skipped. A face found here stays the property of the fallback's cache and is valid only
    // until that cache is cleared.
    for (const PPtr<Font>& reference : fallbackFonts)
        if (Font* fallback = reference.Get())
            if (&fallback->Impl().m_FaceCache != this && fallback->Impl().m_FaceCache.Lookup(key, face))
                return face;
    return LoadOSFace(key);
}

FT_Face FontFaceCache::FindFaceWithCharacter(const FontFaceKey& key, const FontFallbackList& fallbackFonts, uint32_t code)
{
    FT_Face face = FindFace(key, fallbackFonts);
    // FreeType answers glyph index 0 when a face has no glyph for the character.
    if (face != nullptr && FT_Get_Char_Index(face, code) != 0)
        return face;
    // The retry drops the whole style at once: bold italic (3) goes straight to 0, without trying
    // 1 or 2.
    if (key.style != 0)
    {
        face = FindFace(FontFaceKey(key.name, 0), fallbackFonts);
        if (face != nullptr && FT_Get_Char_Index(face, code) != 0)
            return face;
    }
    return nullptr;
}

namespace
{
// Removes the first occurrence of word; true when there was one.
bool RemoveWord(core::string& name, const char* word)
{
    const size_t at = name.find(word);
    if (at == core::string::npos)
        return false;
    name.erase(at, strlen(word));
    return true;
}
}  // namespace

FT_Face FontFaceCache::FindFaceForCharacter(const dynamic_array<core::string>& names, const FontFallbackList& fallbackFonts, int32_t style,
                                            uint32_t code)
{
    for (const core::string& name : names)
    {
        if (FT_Face face = FindFaceWithCharacter(FontFaceKey(name, style), fallbackFonts, code))
            return face;
        // Style words inside a name become style bits. "Arial Bold Italic" with style 0 loses "
        // Bold" and gains 1, then loses " Italic" and gains 2, which gives "Arial" with style 3.
        FontFaceKey stripped(name, style);
        if (RemoveWord(stripped.name, " Bold"))
            stripped.style |= kFontStyleBold;
        if (RemoveWord(stripped.name, " Italic"))
            stripped.style |= kFontStyleItalic;
        if (FT_Face face = FindFaceWithCharacter(stripped, fallbackFonts, code))
            return face;
    }
    // Reached when none of the font's own names has the character. These names are used as they
    // are, without the style word retry.
    for (const core::string& name : GetDefaultFontNames())
        if (FT_Face face = FindFaceWithCharacter(FontFaceKey(name, style), fallbackFonts, code))
            return face;
    return nullptr;
}
