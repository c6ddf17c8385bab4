/*
 * Answers the text generators' questions about a font's characters: whether one is present, where
 * it sits in the texture, how far it advances and how it kerns. Lookups turn the request into a
 * key and search m_CharacterIndex, a sorted copy of the records in m_CharacterRects. Records added
 * to m_CharacterRects directly stay invisible to lookups until RebuildCharacterIndex runs.
 * Pointers returned by FindCharacter lead into the index, so they must not be kept across a change
 * to it.
 */
#include "Runtime/TextRendering/FontImpl.h"
#include <algorithm>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextFrameClock.h"

FontImpl::FontImpl(Font& owner, MemoryLabel label)
    : m_KerningValues(label),
      m_CharacterRects(label),
      m_FontData(label),
      m_FontNames(kMemFont),
      m_FallbackFonts(kMemFont),
      m_CharacterIndex(label),
      m_UsedRects(kMemFont),
      m_FreePositions(kMemFont),
      m_Owner(owner)
{
    // An empty texture has one free position, its origin.
    m_FreePositions.push_back(PackerPosition{0, 0});
}

FontImpl::~FontImpl()
{
    // Faces opened from the stored font file read m_FontData's bytes, so they are closed while
    // that buffer still exists.
    m_FaceCache.Clear();
}

int32_t FontImpl::MapCharacter(uint32_t code) const
{
    // Case-converting fonts only know 8-bit characters: codes above 0xFF alias to their low byte.
    if (m_ConvertCase == 1 || m_ConvertCase == 2)
    {
        // Mode 2 lowers and mode 1 raises ASCII letters. With mode 2 and an offset of 32, 'A' (65)
        // becomes 97 and then index 65. The byte is read as signed, so 0xE9 counts as -23 before
        // the offset is taken off.
        const uint8_t low = static_cast<uint8_t>(code & 0xFF);
        int32_t c = static_cast<int8_t>(low);
        if (m_ConvertCase == 2 && low >= 0x41 && low <= 0x5A)
            c = static_cast<int8_t>(low + 32);
        else if (m_ConvertCase == 1 && low >= 0x61 && low <= 0x7A)
            c = static_cast<int8_t>(low - 32);
        return c - m_AsciiStartOffset;
    }
    return static_cast<int32_t>(code) - m_AsciiStartOffset;
}

int32_t FontImpl::ClampGlyphSize(int32_t size) const
{
    // Zero is replaced before the limits apply, so the font's own size is bounded too: 600 gives
    // 500, and a font size of 0 gives 1.
    if (size == 0)
        size = m_Owner.GetFontSize();
    if (size > kMaxFontGlyphSize)
        size = kMaxFontGlyphSize;
    // Negative sizes come from size tags; a glyph is at least one pixel.
    if (size < 1)
        size = 1;
    return size;
}

// Size and style are rewritten in place to the values the key uses. Flag bits are added to what
// the caller passed, so one variable can collect them over several lookups if it starts at 0.
// Dynamic fonts keep the style and set no bits.
int32_t FontImpl::NormalizeRequest(uint32_t code, int32_t& size, int32_t& style, uint32_t* flags) const
{
    const int32_t fontSize = m_Owner.GetFontSize();
    if (IsDynamic())
        size = ClampGlyphSize(size);
    else
    {
        if (size == 0)
            size = fontSize;
        if (size > kMaxFontGlyphSize)
            size = kMaxFontGlyphSize;
        if (size != fontSize)
        {
            size = 0;
            if (flags != nullptr)
                *flags |= kFontLookupSizeReplaced;
        }
        if (style != 0)
        {
            style = 0;
            if (flags != nullptr)
                *flags |= kFontLookupStyleReplaced;
        }
    }
    return MapCharacter(code);
}

const CharacterInfo* FontImpl::FindCharacter(uint32_t code, int32_t size, int32_t style, uint32_t* flags, float scale)
{
    CharacterInfo key;
    key.index = NormalizeRequest(code, size, style, flags);
    key.size = size;
    key.style = style;
    key.scale = scale;
    CharacterInfo* found = std::lower_bound(m_CharacterIndex.begin(), m_CharacterIndex.end(), key, CharacterKeyLess);
    // lower_bound gives the first record not less than the key, which may be a different
    // character, so equality has to be tested as well.
    if (found == m_CharacterIndex.end() || !CharacterKeyEqual(*found, key))
        return nullptr;
    return found;
}

bool FontImpl::HasCharacter(uint32_t code, int32_t size, int32_t style)
{
    // Dynamic glyphs are rendered on demand, so each code from 32 up counts as present without
    // asking a face. Size and style play no part.
    if (IsDynamic())
        return code >= 32;
    return HasCharacterInTexture(code, size, style, nullptr, 1.0f);
}

bool FontImpl::HasCharacterInTexture(uint32_t code, int32_t size, int32_t style, uint32_t* flags, float scale)
{
    const CharacterInfo* found = FindCharacter(code, size, style, flags, scale);
    if (found == nullptr)
        return false;
    // The frame stamp goes to the record in the index, not to its source in m_CharacterRects.
    // GetCharacterRenderInfo and GetCharacterAdvance leave it unchanged.
    const_cast<CharacterInfo*>(found)->lastUsedFrame = GetTextFrameCount();
    return true;
}

bool FontImpl::GetCharacterRenderInfo(uint32_t code, int32_t size, int32_t style, TextRectf& vert, TextRectf& uv, bool& flipped,
                                      uint32_t* flags, float scale)
{
    const CharacterInfo* found = FindCharacter(code, size, style, flags, scale);
    if (found == nullptr)
    {
        // A miss resets the outputs, so the caller does not go on with values from an earlier
        // character.
        vert = TextRectf{};
        uv = TextRectf{};
        flipped = false;
        return false;
    }
    vert = found->vert;
    uv = found->uv;
    flipped = found->flipped;
    return true;
}

float FontImpl::GetCharacterAdvance(uint32_t code, int32_t size, int32_t style, uint32_t* flags, float scale)
{
    const CharacterInfo* found = FindCharacter(code, size, style, flags, scale);
    // Tracking scales the advance: 10 with a tracking of 1.5 gives 15. A result of 0 can mean a
    // missing character or one without width.
    return found != nullptr ? found->advance * m_Tracking : 0.0f;
}

float FontImpl::GetKerning(uint16_t first, uint16_t second) const
{
    KerningPair key;
    key.first = first;
    key.second = second;
    // Relies on m_KerningValues being sorted by first and then second character; in an unsorted
    // list existing pairs could be missed.
    const KerningPair* found = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), key, KerningPairLess);
    if (found == m_KerningValues.end() || found->first != first || found->second != second)
        return 0.0f;
    return found->offset;
}

int32_t FontImpl::GetCharacterIndexAtWidth(const uint16_t* text, int32_t length, int32_t size, int32_t style, float width)
{
    if (text == nullptr || length <= 0)
        return 0;
    RequestCharacters(text, length, 0, 0, 1.0f);
    float sum = 0.0f;
    for (int32_t i = 0; i < length; ++i)
    {
        const float advance = GetCharacterAdvance(text[i], size, style, nullptr, 1.0f);
        // A zero advance is taken as a missing character and ends the measurement with -1.
        if (advance == 0.0f)
            return -1;
        sum += advance;
        // The answer is the first character that no longer fits. Advances of 10, 10 and 10 with a
        // width of 25 sum to 10, 20, 30 and give 2; with a width of 30 all three fit and the
        // length is returned.
        if (sum > width)
            return i;
    }
    return length;
}

void FontImpl::InsertIntoIndex(const CharacterInfo& info)
{
    CharacterInfo* at = std::lower_bound(m_CharacterIndex.begin(), m_CharacterIndex.end(), info, CharacterKeyLess);
    if (at != m_CharacterIndex.end() && CharacterKeyEqual(*at, info))
        return;  // the first record of a key wins
    m_CharacterIndex.insert(at, info);
}

void FontImpl::RebuildCharacterIndex()
{
    m_CharacterIndex.clear();
    const int32_t fontSize = m_Owner.GetFontSize();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& info = m_CharacterRects[i];
        // These defaults are written into m_CharacterRects itself: an index of -1 becomes the
        // record's position and a size of 0 the font's size. A later change of the font size
        // therefore does not reach records already filled in.
        if (info.index == -1)
            info.index = static_cast<int32_t>(i);
        if (info.size == 0)
            info.size = fontSize;
    }
    // Sorting a copy once, then keeping the first of each key, is the same as inserting one by one.
    m_CharacterIndex = m_CharacterRects;
    // The sort must be stable: among equal keys the earliest record has to come first, because the
    // pass below keeps that one, as InsertIntoIndex does.
    std::stable_sort(m_CharacterIndex.begin(), m_CharacterIndex.end(), CharacterKeyLess);
    // Compacts in place. Keys A, A, B end as A, B with kept at 2; kept does not pass i, so no
    // unread record is overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < m_CharacterIndex.size(); ++i)
        if (kept == 0 || !CharacterKeyEqual(m_CharacterIndex[kept - 1], m_CharacterIndex[i]))
            m_CharacterIndex[kept++] = m_CharacterIndex[i];
    m_CharacterIndex.resize_uninitialized(kept);
}

bool FontImpl::AppendGridCharacters(int32_t countX, int32_t countY, const dynamic_array<GridFontKerning>& perCharacterKerning)
{
    // Multiplied in 64 bits, so that large counts cannot overflow before the limit is checked.
    const int64_t cells = int64_t(countX) * int64_t(countY);
    if (countX <= 0 || countY <= 0)
        return false;
    if (cells > kMaxGridFontCells)
    {
        VELMO_LOG_ERROR_FORMAT("Font grid of %d x %d cells is larger than %d cells; its characters are not read.", countX, countY,
                               int(kMaxGridFontCells));
        return false;
    }
    // Records may exist already, so the kerning pass below addresses the new cells relative to
    // this position.
    const size_t first = m_CharacterRects.size();
    for (int32_t i = 0; i < int32_t(cells); ++i)
    {
        const int16_t column = static_cast<int16_t>(i % countX);
        const int16_t row = static_cast<int16_t>(i / countX);
        CharacterInfo info;
        info.index = i;
        // Row 0 is the top of the texture while v grows upward. In a 16 x 8 grid, cell 17 is
        // column 1, row 1, which gives x 0.0625, y 1 - 2/8 = 0.75, width 0.0625 and height 0.125.
        info.uv = TextRectf{float(column) / float(countX), 1.0f - float(row + 1) / float(countY), 1.0f / float(countX), 1.0f / float(countY)};
        info.vert = TextRectf{0.0f, 0.0f, 1.0f, -1.0f};
        info.advance = 1.0f;
        m_CharacterRects.push_back(info);
    }
    // One pass over the entries (the last entry of a cell wins), not one per cell.
    for (const GridFontKerning& entry : perCharacterKerning)
    {
        // Entries hold character codes, so the start offset comes off as in MapCharacter: with an
        // offset of 32, code 65 is cell 33. Codes outside the grid are ignored.
        const int64_t cell = int64_t(entry.first) - m_AsciiStartOffset;
        if (cell >= 0 && cell < cells)
            m_CharacterRects[first + size_t(cell)].advance = entry.second;
    }
    return true;
}
