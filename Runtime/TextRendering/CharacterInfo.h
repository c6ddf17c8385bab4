// CharacterInfo: one glyph of a font: where it lies in the font texture, where its quad lies around
// the pen and the baseline, how far the pen moves, and the key (index, size, style, scale) fonts
// look it up by.
#pragma once
#include <cstdint>
#include "Runtime/Serialize/TransferField.h"

// Rectangle of floats stored as "Rectf".
struct TextRectf
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static const char* GetTypeString() { return "Rectf"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "x", x);
        TransferField(transfer, "y", y);
        TransferField(transfer, "width", width);
        TransferField(transfer, "height", height);
    }
};

// Style bits of glyph requests.
enum FontStyle : int32_t
{
    kFontStyleNormal = 0,
    kFontStyleBold = 1,
    kFontStyleItalic = 2,
    kFontStyleBoldAndItalic = 3,
};

struct CharacterInfo
{
    int32_t index = -1;
    TextRectf uv;
    TextRectf vert;
    float advance = 0.0f;
    int32_t size = 0;
    int32_t style = 0;
    float scale = 1.0f;
    int32_t lastUsedFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t storedIndex = static_cast<uint32_t>(index);
        TransferField(transfer, "index", storedIndex);
        index = static_cast<int32_t>(storedIndex);
        TransferField(transfer, "uv", uv);
        TransferField(transfer, "vert", vert);
        TransferField(transfer, "advance", advance);
        TransferField(transfer, "flipped", flipped);
        transfer.Align();
        if constexpr (TransferFunction::kReadsByName)
        {
            // Older records measured the pen's step by the quad's width.
            if (!transfer.IsCurrentVersion())
                advance = vert.width;
        }
    }
};

// Orders records by index (unsigned), size, style (unsigned, descending) and scale.
inline bool CharacterKeyLess(const CharacterInfo& a, const CharacterInfo& b)
{
    if (uint32_t(a.index) != uint32_t(b.index))
        return uint32_t(a.index) < uint32_t(b.index);
    if (a.size != b.size)
        return a.size < b.size;
    if (a.style != b.style)
        return uint32_t(a.style) > uint32_t(b.style);
    return a.scale < b.scale;
}

inline bool CharacterKeyEqual(const CharacterInfo& a, const CharacterInfo& b)
{
    return !CharacterKeyLess(a, b) && !CharacterKeyLess(b, a);
}
