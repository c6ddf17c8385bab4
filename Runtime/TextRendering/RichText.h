// Rich-text markup: tags in angle brackets that change style, colour, size and material of the text
// between an opening and a closing tag, and inline quads. Markup characters stay in the text (each
// keeps an empty quad) so that character indices match the caller's string.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

enum RichTextTagFlags : int32_t
{
    kRichTextBold = 0x1,
    kRichTextItalic = 0x2,
    kRichTextColor = 0x4,
    kRichTextSize = 0x8,
    kRichTextMaterial = 0x10,
    kRichTextQuad = 0x20,
    kRichTextClosing = 0x8000,
};

struct RichTextTag
{
    int32_t start = 0;
    int32_t length = 0;
    int32_t reserved = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
    int32_t flags = kRichTextClosing;

    bool IsClosing() const { return (flags & kRichTextClosing) != 0; }
};
typedef dynamic_array<RichTextTag> RichTextTagList;

struct TextFormatState
{
    int32_t style = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    float extra[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

class TextFormatStack
{
public:
    explicit TextFormatStack(const TextFormatState& base) : m_States(kMemDynamicArray) { m_States.push_back(base); }
    const TextFormatState& Top() const { return m_States.back(); }
    // A closing record pops (never the base), any other pushes the top changed by the record.
    void Apply(const RichTextTag& tag);

private:
    dynamic_array<TextFormatState> m_States;
};

namespace RichTextParser
{
// Clears tags, then fills them in text order; leaves them empty when the markup does not balance.
void Parse(const uint16_t* text, int32_t length, RichTextTagList& tags);
}
