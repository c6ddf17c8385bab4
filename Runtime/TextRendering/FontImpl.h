// FontImpl: what a font holds besides its object fields: the character records and their sorted
// index, kerning, the packing settings and state of a dynamic texture, the stored font file, the
// family names and fallbacks, and the faces opened for them.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/TextRendering/CharacterInfo.h"
#include "Runtime/TextRendering/FontFaceCache.h"
#include "Runtime/TextRendering/RichText.h"

class Font;

// One kerning entry, stored as a "pair" of the character pair ("first") and the offset ("second").
struct KerningPair
{
    uint16_t first = 0;
    uint16_t second = 0;
    float offset = 0.0f;

    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (transfer.BeginField("first", "pair", this, 0) != 0)
        {
            TransferField(transfer, "first", first);
            TransferField(transfer, "second", second);
        }
        transfer.EndField();
        TransferField(transfer, "second", offset);
    }
};

// An old grid font's per-character advance: character code and advance in cells.
struct GridFontKerning
{
    int32_t first = 0;
    float second = 0.0f;

    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "first", first);
        TransferField(transfer, "second", second);
    }
};

inline bool KerningPairLess(const KerningPair& a, const KerningPair& b)
{
    return a.first != b.first ? a.first < b.first : a.second < b.second;
}

// Flag bits a lookup on a static font reports: the size or the style asked for was replaced.
enum : uint32_t
{
    kFontLookupSizeReplaced = 1,
    kFontLookupStyleReplaced = 2,
};

// Sizes above this are looked up and rendered at it.
constexpr int32_t kMaxFontGlyphSize = 500;
// The largest texture side a dynamic font grows to.
constexpr int32_t kMaxFontTextureSize = 4096;
// Grid fonts with more cells than this are refused.
constexpr int64_t kMaxGridFontCells = 65536;

struct PackerRect
{
    int32_t x, y, width, height;
};
struct PackerPosition
{
    int32_t x, y;
};

class FontImpl
{
public:
    explicit FontImpl(Font& owner, MemoryLabel label);
    ~FontImpl();
    FontImpl(const FontImpl&) = delete;
    FontImpl& operator=(const FontImpl&) = delete;

    Font& GetOwner() const { return m_Owner; }
    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }

    // Lookups of the text generators (code: a UTF-16 unit; flags, when given, collect the
    // kFontLookup bits).
    int32_t MapCharacter(uint32_t code) const;
    bool HasCharacter(uint32_t code, int32_t size, int32_t style);
    bool HasCharacterInTexture(uint32_t code, int32_t size, int32_t style, uint32_t* flags, float scale);
    bool GetCharacterRenderInfo(uint32_t code, int32_t size, int32_t style, TextRectf& vert, TextRectf& uv, bool& flipped, uint32_t* flags,
                                float scale);
    float GetCharacterAdvance(uint32_t code, int32_t size, int32_t style, uint32_t* flags, float scale);
    int32_t GetCharacterIndexAtWidth(const uint16_t* text, int32_t length, int32_t size, int32_t style, float width);
    // Kerning offset of a pair, 0 without an entry.
    float GetKerning(uint16_t first, uint16_t second) const;

    // Makes every character of the text present in a dynamic font's texture (true at once for a
    // static font). Tags, when given, change size and style where they start; their own characters
    // are not requested.
    bool RequestCharacters(const uint16_t* text, int32_t count, int32_t size, int32_t style, float scale,
                           const dynamic_array<RichTextTag>* tags = nullptr);
    bool ResetCachedTexture();
    bool AddCharacterToTexture(uint32_t code, int32_t size, int32_t style, float scale);
    void GrowTexture(int32_t glyphPixelSize);
    void ResetPacker();
    // Places a w × h rectangle in the current block or a later one; false when the texture is full.
    bool PlaceRect(int32_t w, int32_t h, int32_t& outX, int32_t& outY);
    bool FitsInBlock(int32_t x, int32_t y, int32_t width, int32_t height) const;
    void AddCharacterInfo(const TextRectf& uv, const TextRectf& vert, uint32_t code, bool flipped, int32_t size, int32_t style, float advance,
                          float scale);

    void RebuildCharacterIndex();
    // Appends the records of an old grid font of countX × countY cells (refused beyond the cell limit).
    bool AppendGridCharacters(int32_t countX, int32_t countY, const dynamic_array<GridFontKerning>& perCharacterKerning);
    // Opens the stored file and computes missing metrics (dynamic fonts, at load).
    void LoadFontData();
    bool ComputeAscentAndLineSpacing(FontFaceCache& cache, const dynamic_array<core::string>& names, int32_t pixelSize,
                                     const FontFallbackList& fallbacks, float& ascent, float& lineSpacing);
    // 8-bit coverage of one glyph, valid until the next call; null for no pixels (metrics still set).
    const uint8_t* RenderGlyph(int32_t& width, int32_t& rows, int32_t& pitch, TextRectf& vert, float& advance, uint32_t code, int32_t size,
                               float scale, int32_t style);
    // Closes every face; called before the stored file's bytes change.
    void CloseFaces() { m_FaceCache.Clear(); }

    // A requested glyph size as dynamic glyphs are keyed: 0 is the font's size, at most 500, at least 1.
    int32_t ClampGlyphSize(int32_t size) const;
    // The size rule shared by the lookups; answers the index.
    int32_t NormalizeRequest(uint32_t code, int32_t& size, int32_t& style, uint32_t* flags) const;
    const CharacterInfo* FindCharacter(uint32_t code, int32_t size, int32_t style, uint32_t* flags, float scale);

    static constexpr int32_t kDynamicFont = -2;

    // Serialized.
    dynamic_array<KerningPair> m_KerningValues;
    float m_Tracking = 1.0f;
    int32_t m_CharacterSpacing = 0;
    int32_t m_CharacterPadding = 1;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    dynamic_array<CharacterInfo> m_CharacterRects;
    dynamic_array<char> m_FontData;
    dynamic_array<core::string> m_FontNames;
    FontFallbackList m_FallbackFonts;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    int32_t m_FontRenderingMode = 0;

    // Sorted by the character key, no equal keys.
    dynamic_array<CharacterInfo> m_CharacterIndex;

    // The dynamic texture's packer.
    dynamic_array<PackerRect> m_UsedRects;
    dynamic_array<PackerPosition> m_FreePositions;  // ordered by x + y, then x
    size_t m_Cursor = 0;
    int32_t m_TexWidth = 256;
    int32_t m_TexHeight = 256;
    int32_t m_BlockSize = 1;
    int32_t m_BlockNumber = 0;

    FontFaceCache m_FaceCache;

private:
    void InsertIntoIndex(const CharacterInfo& info);
    void InsertFreePosition(int32_t x, int32_t y);
    Font& m_Owner;
};
