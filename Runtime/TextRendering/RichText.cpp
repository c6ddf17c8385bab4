/*
 * Turns markup in UTF-16 text into a list of tag records and replays such records as changes of
 * format. Parse walks the text once, lets RecogniseTag find a tag's name, then reads the value or
 * the quad's attributes and continues behind the tag. Text that only resembles a tag yields no
 * record. The finished list is kept only if each opening record is closed in strict nesting order,
 * which lets TextFormatStack pop on a closing record without looking at its kind.
 */
#include "Runtime/TextRendering/RichText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "Runtime/Foundation/Math/ColorParsing.h"

namespace
{
// The order must match TagKind, whose values index this table. The first six also index
// kKindFlags, so the attribute-only names have to stay behind "quad".
const char* const kTagNames[] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
enum TagKind
{
    kKindBold,
    kKindItalic,
    kKindColor,
    kKindSize,
    kKindMaterial,
    kKindQuad,
    kKindX,
    kKindY,
    kKindWidth,
    kKindHeight,
    kKindCount
};
const int32_t kKindFlags[] = {kRichTextBold, kRichTextItalic, kRichTextColor, kRichTextSize, kRichTextMaterial, kRichTextQuad};

char LowByteLower(uint16_t unit)
{
    // Only the low byte is compared, so U+0142 counts as 'b' here.
    const char c = char(unit & 0xFF);
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Whether name stands at position at (letters without regard to case), not running past the end.
bool NameAt(const uint16_t* text, int32_t length, int32_t at, const char* name, int32_t& end)
{
    int32_t p = at;
    for (const char* n = name; *n != 0; ++n, ++p)
        if (p >= length || LowByteLower(text[p]) != *n)
            return false;
    end = p;
    return true;
}

// On success q is the position right behind the name, on its '=', '>' or space. A name that runs
// up to the end of the text is no tag, since one of these characters must follow.
bool RecogniseTag(const uint16_t* text, int32_t length, int32_t p, int& kind, bool& closing, int32_t& q)
{
    if (p >= length || text[p] != '<' || p + 1 >= length)
        return false;
    closing = text[p + 1] == '/';
    const int32_t nameStart = closing ? p + 2 : p + 1;
    for (int k = 0; k < kKindCount; ++k)
    {
        int32_t end = 0;
        if (!NameAt(text, length, nameStart, kTagNames[k], end) || end >= length)
            continue;
        const uint16_t c = text[end];
        // The following character keeps "<bold>" from matching "b". A closing tag takes no '=',
        // and a space is accepted after "quad" alone, where attributes may follow.
        if ((!closing && c == '=') || c == '>' || (c == ' ' && k == kKindQuad))
        {
            kind = k;
            q = end;
            return true;
        }
    }
    return false;
}

// The value after the "=" at q, up to a ">" (or a space for attributes) or the end; the low byte of
// each unit. pos ends on the terminating character.
void ReadValue(const uint16_t* text, int32_t length, int32_t q, bool attribute, dynamic_array<char>& value, int32_t& pos)
{
    value.clear_elements();
    pos = q;
    if (q >= length || text[q] != '=')
        return;
    for (pos = q + 1; pos < length && text[pos] != '>' && !(attribute && text[pos] == ' '); ++pos)
        value.push_back(char(text[pos] & 0xFF));
    // One pair of equal quotes is dropped, so 'red' in quotes reads as red. A value of two
    // characters or fewer is left as it is, even if it is just a pair of quotes.
    if (value.size() > 2 && value[0] == value[value.size() - 1] && (value[0] == '\'' || value[0] == '"'))
    {
        value.erase(value.begin());
        value.pop_back();
    }
}

int32_t ValueAsInt(const dynamic_array<char>& value)
{
    char buffer[64];
    // The array has no terminating zero, so at most 63 characters are copied and one is added.
    // Text that starts with no number gives 0, and "12px" gives 12.
    const size_t n = value.size() < sizeof(buffer) - 1 ? value.size() : sizeof(buffer) - 1;
    if (n != 0)
        memcpy(buffer, value.data(), n);
    buffer[n] = 0;
    // Values from outside: the conversion saturates instead of wrapping.
    const long long parsed = atoll(buffer);
    return parsed > INT32_MAX ? INT32_MAX : parsed < INT32_MIN ? INT32_MIN : int32_t(parsed);
}

void ValueAsFloat(const dynamic_array<char>& value, float& out)
{
    char buffer[64];
    const size_t n = value.size() < sizeof(buffer) - 1 ? value.size() : sizeof(buffer) - 1;
    if (n != 0)
        memcpy(buffer, value.data(), n);
    buffer[n] = 0;
    // When no number can be read, out keeps its value, so a quad's width stays at its default of
    // 1.
    sscanf(buffer, "%f", &out);
}

void ValueAsColor(const dynamic_array<char>& value, ColorRGBA32& out)
{
    // An empty or unreadable colour becomes opaque white.
    if (value.empty() || !ParseColorText(value.data(), value.size(), &out))
        out = ColorRGBA32(255, 255, 255, 255);
}

void ReadQuadAttributes(const uint16_t* text, int32_t length, RichTextTag& tag, int32_t& pos, dynamic_array<char>& value)
{
    // Each round either steps over one unit or moves past a matched name, so the loop ends even on
    // malformed attributes. In "<quad size=20 x=0.5>" the spaces are skipped one by one and
    // ReadValue stops on the space behind 20.
    while (pos < length && text[pos] != '>')
    {
        int matched = -1;
        int32_t end = 0;
        for (int k = 0; k < kKindCount && matched < 0; ++k)
            if (NameAt(text, length, pos, kTagNames[k], end) && end < length && text[end] == '=')
                matched = k;
        if (matched < 0)
        {
            ++pos;
            continue;
        }
        pos = end;
        switch (matched)
        {
            case kKindColor:
                tag.flags |= kRichTextColor;
                ReadValue(text, length, pos, true, value, pos);
                ValueAsColor(value, tag.color);
                break;
            case kKindSize:
                tag.flags |= kRichTextSize;
                ReadValue(text, length, pos, true, value, pos);
                tag.size = ValueAsInt(value);
                break;
            case kKindMaterial:
                tag.flags |= kRichTextMaterial;
                ReadValue(text, length, pos, true, value, pos);
                tag.material = ValueAsInt(value);
                break;
            case kKindX:
            case kKindY:
            case kKindWidth:
            case kKindHeight:
            {
                ReadValue(text, length, pos, true, value, pos);
                // The array follows the order of kKindX to kKindHeight, so matched - kKindX picks
                // the field.
                float* fields[] = {&tag.x, &tag.y, &tag.width, &tag.height};
                ValueAsFloat(value, *fields[matched - kKindX]);
                break;
            }
            default:
                break;  // "b", "i", "quad" read nothing: the scan goes on from the "="
        }
    }
}

// Compares the whole flag set with the innermost open tag: "<b><i></i></b>" passes, while
// "<b><i></b></i>" fails at "</b>" because italic is on top.
bool IsBalanced(const RichTextTagList& tags)
{
    dynamic_array<int32_t> open(kMemTempAlloc);
    for (const RichTextTag& tag : tags)
    {
        if (!tag.IsClosing())
            open.push_back(tag.flags);
        else if (!open.empty() && open.back() == (tag.flags & ~kRichTextClosing))
            open.pop_back();
        else
            return false;
    }
    return open.empty();
}
}  // namespace

void TextFormatStack::Apply(const RichTextTag& tag)
{
    if (tag.IsClosing())
    {
        // The base state stays, so Top() has an element to return however many closing records
        // arrive.
        if (m_States.size() > 1)
            m_States.pop_back();
        return;
    }
    // Works on a copy of the top, so settings the tag does not name carry over: italic inside bold
    // gives style 1 | 2 = 3.
    TextFormatState state = m_States.back();
    if (tag.flags & kRichTextBold)
        state.style |= 1;
    if (tag.flags & kRichTextItalic)
        state.style |= 2;
    if (tag.flags & kRichTextColor)
        state.color = tag.color;
    if (tag.flags & kRichTextSize)
        state.size = tag.size;
    if (tag.flags & kRichTextMaterial)
        state.material = tag.material;
    m_States.push_back(state);
}

void RichTextParser::Parse(const uint16_t* text, int32_t length, RichTextTagList& tags)
{
    tags.clear_elements();
    if (text == nullptr)
        return;
    dynamic_array<char> value(kMemTempAlloc);
    int32_t p = 0;
    while (p < length)
    {
        int kind = 0;
        bool closing = false;
        int32_t q = 0;
        if (!RecogniseTag(text, length, p, kind, closing, q))
        {
            ++p;
            continue;
        }
        RichTextTag tag;
        tag.start = p;
        int32_t pos = q;
        // Attribute names standing as tags, such as "<x=1>", keep the default flags of closing
        // alone. That matches no opening tag, so one of them makes the balance check empty the
        // list.
        if (kind <= kKindQuad)
            tag.flags = closing ? (kKindFlags[kind] | kRichTextClosing) : kKindFlags[kind];
        if (!closing)
        {
            if (kind == kKindColor)
            {
                ReadValue(text, length, q, false, value, pos);
                ValueAsColor(value, tag.color);
            }
            else if (kind == kKindSize || kind == kKindMaterial)
            {
                ReadValue(text, length, q, false, value, pos);
                (kind == kKindSize ? tag.size : tag.material) = ValueAsInt(value);
            }
            else if (kind == kKindQuad)
                ReadQuadAttributes(text, length, tag, pos, value);
        }
        // A quad cut off by the text's end (no '>') ends with the text.
        tag.length = std::min(pos + 1, length) - tag.start;
        tags.push_back(tag);
        if (kind == kKindQuad && !closing)
        {
            // A quad encloses no text, so its closing record follows at once with length 0.
            // Copying the tag keeps flags added by attributes, such as colour, which IsBalanced
            // needs to find equal.
            RichTextTag close = tag;
            close.flags |= kRichTextClosing;
            close.length = 0;
            tags.push_back(close);
        }
        p = pos + 1;
    }
    // All or nothing: a single unmatched tag leaves the whole text without formatting.
    if (!IsBalanced(tags))
        tags.clear_elements();
}
