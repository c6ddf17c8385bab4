// The dynamic font texture: glyphs rendered on request are packed block by block into one 8-bit
// texture, which grows and is rebuilt (keeping the glyphs used this frame) when it is full.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/TextRendering/TextFrameClock.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/RichText.h"

namespace
{
// Depth of the rebuild notifications now running. RequestCharacters uses it to raise the owner's
// event from the outermost rebuild only.
int32_t s_RebuildNesting = 0;

// The smallest power of two at least n (0 for 0), capped where it would leave 32 bits.
int64_t NextPowerOfTwo(int64_t n)
{
    if (n <= 0)
        return 0;
    int64_t p = 1;
    while (p < n && p < (int64_t(1) << 31))
        p <<= 1;
    return p;
}

int32_t MaxTextureSide()
{
    // A device limit that is zero, negative or above our own maximum is replaced by that maximum.
    const int32_t device = GraphicsCapsInstance().maxTextureSize;
    return device > 0 && device < kMaxFontTextureSize ? device : kMaxFontTextureSize;
}

// Orders positions by their distance along the diagonal, so packing spreads out from the block's
// corner; ties go to the smaller x, which puts (0, 8) before (8, 0). InsertFreePosition's binary
// search depends on the list keeping this order.
bool PositionLess(const PackerPosition& a, const PackerPosition& b)
{
    const int64_t sa = int64_t(a.x) + a.y, sb = int64_t(b.x) + b.y;
    return sa != sb ? sa < sb : a.x < b.x;
}

struct RequestKeyLess
{
    bool operator()(const CharacterInfo& a, const CharacterInfo& b) const { return CharacterKeyLess(a, b); }
};
}  // namespace

int32_t GetFontTextureRebuildNesting()
{
    return s_RebuildNesting;
}

// Free positions and used rectangles are relative to the current block, which is why every new
// block starts from this same state with one free corner.
void FontImpl::ResetPacker()
{
    m_FreePositions.clear();
    m_UsedRects.clear();
    m_FreePositions.push_back(PackerPosition{0, 0});
    m_Cursor = 0;
}

// Rectangles are half open, so touching edges do not overlap: beside a used rectangle 10 wide at x
// 0, x 10 is free. Negative coordinates are refused, which is what stops the sliding loops in
// PlaceRect at the block's edge.
bool FontImpl::FitsInBlock(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    if (x < 0 || y < 0 || int64_t(x) + w > m_BlockSize || int64_t(y) + h > m_BlockSize)
        return false;
    for (const PackerRect& u : m_UsedRects)
        if (u.x + u.width > x && u.y + u.height > y && u.x < x + w && u.y < y + h)
            return false;
    return true;
}

void FontImpl::InsertFreePosition(int32_t x, int32_t y)
{
    const PackerPosition position{x, y};
    PackerPosition* at = std::lower_bound(m_FreePositions.begin(), m_FreePositions.end(), position, PositionLess);
    // Different rectangles can leave the same corner behind; it is kept once.
    if (at != m_FreePositions.end() && at->x == x && at->y == y)
        return;
    const size_t index = size_t(at - m_FreePositions.begin());
    m_FreePositions.insert(at, position);
    // The cursor keeps naming the same position.
    if (index <= m_Cursor)
        ++m_Cursor;
}

// Searches the free positions from the cursor to the end, then once more from the start, and then
// moves on to the next block. The result is relative to the block; AddCharacterToTexture adds the
// block's own offset. Returns false when the last block is full.
bool FontImpl::PlaceRect(int32_t w, int32_t h, int32_t& outX, int32_t& outY)
{
    for (;;)
    {
        for (size_t i = m_Cursor; i < m_FreePositions.size(); ++i)
        {
            int32_t x = m_FreePositions[i].x, y = m_FreePositions[i].y;
            if (!FitsInBlock(x, y, w, h))
                continue;
            // The rectangle slides left and then towards row 0 as far as it fits, closing gaps
            // between a recorded corner and its neighbours.
            while (FitsInBlock(x - 1, y, w, h))
                --x;
            while (FitsInBlock(x, y - 1, w, h))
                --y;
            m_UsedRects.push_back(PackerRect{x, y, w, h});
            // The cursor moves to the position after the one used, which takes its index.
            m_FreePositions.erase(m_FreePositions.begin() + i);
            m_Cursor = i;
            // Each placement offers the corner to its right and the one below it. In an empty
            // block, a 10 by 12 rectangle at (0, 0) leaves (10, 0) and (0, 12). Both are inserted
            // at or before the cursor, which ends at 2, so they are tried after the search wraps.
            if (int64_t(x) + w < m_BlockSize)
                InsertFreePosition(x + w, y);
            if (int64_t(y) + h < m_BlockSize)
                InsertFreePosition(x, y + h);
            outX = x;
            outY = y;
            return true;
        }
        // Resetting the cursor gives one full sweep. When that fails too the cursor is already 0,
        // so the loop goes on to the next block instead of repeating.
        if (m_Cursor != 0)
        {
            m_Cursor = 0;
            continue;
        }
        // Only whole blocks count: a 512 by 256 texture with blocks of 128 holds 8, numbered 0 to
        // 7.
        const int64_t blocks = m_BlockSize > 0 ? int64_t(m_TexHeight / m_BlockSize) * int64_t(m_TexWidth / m_BlockSize) : 0;
        if (int64_t(m_BlockNumber) + 1 >= blocks)
            return false;
        ++m_BlockNumber;
        // Room left in the old block is given up, since the free list describes the current block
        // alone.
        ResetPacker();
    }
}

// Rebuilds the texture at m_TexWidth by m_TexHeight, which the caller sets beforehand, and forgets
// the glyphs stored so far. The size limit is tested before anything is cleared, so a request
// refused for its size leaves the existing records in place.
bool FontImpl::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    const int32_t limit = MaxTextureSide();
    if (m_TexWidth > limit || m_TexHeight > limit)
    {
        VELMO_LOG_ERROR_FORMAT("Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a single texture (max "
                               "size %i). Try using less text or a smaller font size.",
                               m_Owner.GetObjectName(), limit);
        return false;
    }
    // The records' texture coordinates were divided by the old size and point at pixels about to
    // be wiped, so they cannot outlive the rebuild.
    m_CharacterRects.clear();
    m_CharacterIndex.clear();
    Texture2D* texture = Font::GetTexture2D(m_Owner.GetTexture());
    if (texture == nullptr)
        return false;
    // Glyphs are written into the texture's CPU copy and applied once per request.
    texture->SetIsReadable(true);
    if (!texture->InitTexture(m_TexWidth, m_TexHeight, kTexFormatAlpha8, 0, 1, -1, 0))
        return false;
    ImageReference image;
    // Glyph copies write neither padding nor spacing, so those texels stay empty only because the
    // whole image is zeroed here.
    if (texture->GetWritableImage(image, 0, 0) && image.HasPixels())
        for (int32_t row = 0; row < image.height; ++row)
            memset(image.RowPointer(row), 0, size_t(image.width));
    texture->Apply(false, false);
    ResetPacker();
    m_BlockNumber = 0;
    // A block is at least eight font sizes wide, rounded up to a power of two, and keeps a larger
    // size it already had, but is no wider than the texture. Font size 13 gives 104, hence 128.
    m_BlockSize = int32_t(std::min<int64_t>(m_TexWidth, std::max<int64_t>(m_BlockSize, NextPowerOfTwo(int64_t(8) * m_Owner.GetFontSize()))));
    return true;
}

// Doubles the shorter side, or the height when both are equal: 256 by 256 becomes 256 by 512, then
// 512 by 512. Only the numbers change here; ResetCachedTexture applies them.
void FontImpl::GrowTexture(int32_t glyphPixelSize)
{
    // Sides double in 64 bits so that a runaway request stops at the limit instead of wrapping.
    int64_t w = m_TexWidth, h = m_TexHeight;
    if (w < h)
        w *= 2;
    else
        h *= 2;
    // The cap lies above the allowed maximum on purpose: a side has to be able to pass the limit
    // for ResetCachedTexture to refuse it and end the request's loop.
    const int64_t cap = int64_t(kMaxFontTextureSize) * 2;
    m_TexWidth = int32_t(std::min(w, cap));
    m_TexHeight = int32_t(std::min(h, cap));
    // Blocks grow along with the texture, because a glyph larger than a block cannot be placed
    // however large the texture is. A glyph of 40 pixels asks for 160, hence 256.
    m_BlockSize = int32_t(std::min<int64_t>(m_TexWidth, std::max<int64_t>(m_BlockSize, NextPowerOfTwo(int64_t(4) * glyphPixelSize))));
}

void FontImpl::AddCharacterInfo(const TextRectf& uv, const TextRectf& vert, uint32_t code, bool flipped, int32_t size, int32_t style,
                                float advance, float scale)
{
    CharacterInfo info;
    // Codes are stored relative to m_AsciiStartOffset; RequestCharacters adds the offset back.
    info.index = int32_t(code) - m_AsciiStartOffset;
    info.uv = uv;
    info.vert = vert;
    info.advance = advance;
    info.size = size == 0 ? m_Owner.GetFontSize() : size;
    info.style = style;
    info.scale = scale;
    // The frame stamp decides which glyphs survive a rebuild: RequestCharacters carries over those
    // stamped with the current frame.
    info.lastUsedFrame = GetTextFrameCount();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    InsertIntoIndex(info);
}

// Returns false only for lack of room, which tells the caller to rebuild. A glyph that could not
// be rendered is still recorded with an empty image, so it does not trigger growth that could not
// help.
bool FontImpl::AddCharacterToTexture(uint32_t code, int32_t size, int32_t style, float scale)
{
    int32_t width = 0, rows = 0, pitch = 0;
    TextRectf vert;
    float advance = 0.0f;
    // The font's default style affects only the rendering. The record keeps the style that was
    // asked for, so later lookups with the same key match it.
    const uint8_t* rendered = RenderGlyph(width, rows, pitch, vert, advance, code, size, scale, style | int32_t(m_DefaultStyle));
    if (rendered == nullptr)
        width = rows = 0;
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    bool flipped = false;
    if (rendered != nullptr && width > rows)
    {
        // Stored turned so that every glyph is at least as tall as wide: rows wide, width tall.
        stored.resize_uninitialized(size_t(width) * size_t(rows));
        // Rows and columns trade places and both run backwards. For a glyph 3 wide and 2 tall, the
        // first stored byte comes from row 1, column 2, its last pixel.
        for (int32_t r = 0; r < width; ++r)
            for (int32_t c = 0; c < rows; ++c)
                stored[size_t(r) * size_t(rows) + size_t(c)] = rendered[size_t(rows - 1 - c) * size_t(pitch) + size_t(width - 1 - r)];
        std::swap(width, rows);
        flipped = true;
    }
    else if (rendered != nullptr)
    {
        stored.resize_uninitialized(size_t(width) * size_t(rows));
        // Rows are copied one at a time to drop the bytes by which the pitch exceeds the width.
        for (int32_t r = 0; r < rows; ++r)
            memcpy(stored.data() + size_t(r) * size_t(width), rendered + size_t(r) * size_t(pitch), size_t(width));
    }
    const int32_t p = m_CharacterPadding;
    const float e = float(p) / scale;
    // The quad grows by the padding on every side, converted to unscaled units, so that it still
    // matches the padded texture rectangle. With padding 1 and scale 2, a top of 6 and height of
    // -7 become 6.5 and -8.
    vert = TextRectf{vert.x - e, vert.y + e, vert.width + 2.0f * e, vert.height - 2.0f * e};
    // Padding counts on both sides, spacing once: width 10 with padding 1 and spacing 1 reserves
    // 13.
    const int64_t w64 = int64_t(m_CharacterSpacing) + width + 2 * int64_t(p), h64 = int64_t(m_CharacterSpacing) + rows + 2 * int64_t(p);
    if (w64 > m_BlockSize || h64 > m_BlockSize)
        return false;
    int32_t x = 0, y = 0;
    if (!PlaceRect(int32_t(w64), int32_t(h64), x, y))
        return false;
    // Blocks run left to right, then down. Block 5 of size 128 in a texture 512 wide starts at
    // 640, which is x 128, y 128. This needs a texture width that is a multiple of the block size.
    const uint64_t start = uint64_t(m_BlockSize) * uint64_t(m_BlockNumber);
    const int64_t X = x + int64_t(start % uint64_t(m_TexWidth)), Y = y + int64_t(m_BlockSize) * int64_t(start / uint64_t(m_TexWidth));
    if (!stored.empty())
    {
        Texture2D* texture = Font::GetTexture2D(m_Owner.GetTexture());
        ImageReference image;
        // Only the texture that exists is written: a rectangle outside it is dropped, never clipped into memory.
        if (texture != nullptr && texture->GetWritableImage(image, 0, 0) && image.HasPixels() && X + p >= 0 && Y + p >= 0 &&
            X + p + width <= image.width && Y + p + rows <= image.height)
            for (int32_t r = 0; r < rows; ++r)
                memcpy(image.RowPointer(int32_t(Y + p + r)) + (X + p), stored.data() + size_t(r) * size_t(width), size_t(width));
    }
    // The coordinates cover the padding but not the spacing. They start at the highest row and run
    // back with a negative height, like the vertex rectangle. For a turned glyph, width and rows
    // are already swapped, so they describe the stored image.
    const TextRectf uv{float(X) / float(m_TexWidth), float(Y + rows + 2 * p) / float(m_TexHeight), float(width + 2 * p) / float(m_TexWidth),
                       -float(rows + 2 * p) / float(m_TexHeight)};
    AddCharacterInfo(uv, vert, code, flipped, size, style, advance, scale);
    return true;
}

// Makes sure every glyph of the text is in the texture. The text becomes a sorted set of distinct
// keys, and the missing ones are rendered and packed; when one does not fit, the texture is
// rebuilt and all keys are tried again. After a rebuild, coordinates fetched earlier are stale,
// which is why listeners are told.
bool FontImpl::RequestCharacters(const uint16_t* text, int32_t count, int32_t size, int32_t style, float scale,
                                 const dynamic_array<RichTextTag>* tags)
{
    if (!IsDynamic())
        return true;
    if (Font::GetTexture2D(m_Owner.GetTexture()) == nullptr && !ResetCachedTexture())
        return false;
    dynamic_array<CharacterInfo> keys(kMemTempAlloc);
    TextFormatState base;
    base.style = style;
    base.size = size;
    TextFormatStack format(base);
    size_t nextTag = 0;
    for (int64_t f = 0; text != nullptr && f < count; ++f)
    {
        // The tags must be sorted by start. A tag changes the format and its own characters are
        // skipped: one of length 3 at index 3 continues at index 6, where an adjoining tag is
        // handled at once.
        while (tags != nullptr && nextTag < tags->size() && (*tags)[nextTag].start <= f)
        {
            format.Apply((*tags)[nextTag]);
            f += (*tags)[nextTag].length;
            ++nextTag;
        }
        if (f >= count)
            break;
        CharacterInfo key;
        key.index = MapCharacter(text[f]);
        key.size = ClampGlyphSize(format.Top().size);
        key.style = format.Top().style;
        key.scale = scale;
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end(), RequestKeyLess());
    // Duplicates go so that each glyph is counted once in the area. The sorted order must survive,
    // as the binary search below relies on it.
    keys.resize_uninitialized(size_t(std::unique(keys.begin(), keys.end(), CharacterKeyEqual) - keys.begin()));
    double area = 0.0;
    int32_t largest = 0;
    for (const CharacterInfo& key : keys)
    {
        area += double(key.size) * double(key.size);
        largest = std::max(largest, key.size);
    }

    bool added = false, rebuilt = false, failedBefore = false;
    // The sizes are kept because growing changes the members before it is known whether a texture
    // of that size can be made.
    const int32_t savedWidth = m_TexWidth, savedHeight = m_TexHeight, savedBlock = m_BlockSize;
    for (;;)
    {
        bool failed = false;
        for (size_t i = 0; i < keys.size() && !failed; ++i)
        {
            const CharacterInfo& key = keys[i];
            const uint32_t code = uint16_t(key.index + m_AsciiStartOffset);
            // Control characters, such as line breaks and tabs, get no glyph.
            if (code < 32 || HasCharacterInTexture(code, key.size, key.style, nullptr, key.scale))
                continue;
            if (AddCharacterToTexture(code, key.size, key.style, key.scale))
                added = true;
            else
                failed = true;
        }
        if (!failed)
            break;
        const int32_t glyphPixels = int32_t(std::min(std::floor(double(largest) * double(scale) + 0.5), 1.0e6));
        // The first failure adds this frame's other glyphs to the keys, as text already using them
        // would otherwise lose them. The texture may then be rebuilt at the same size, since
        // dropping unused glyphs can be enough. Each later failure grows it, until everything fits
        // or the limit is passed.
        if (!failedBefore)
        {
            failedBefore = true;
            const int32_t frame = GetTextFrameCount();
            double total = 0.0;
            for (const CharacterInfo& record : m_CharacterIndex)
            {
                total += double(record.size) * double(record.size);
                if (record.lastUsedFrame != frame)
                    continue;
                CharacterInfo* at = std::lower_bound(keys.begin(), keys.end(), record, CharacterKeyLess);
                if (at != keys.end() && CharacterKeyEqual(*at, record))
                    continue;
                CharacterInfo key = record;
                // Inserting at the position just found keeps the keys sorted for the next search.
                keys.insert(at, key);
                area += double(record.size) * double(record.size);
                largest = std::max(largest, record.size);
            }
            // Measures how much nominal glyph area the present texture really held, and sizes the
            // next one by it with a tenth to spare. If 32768 of 65536 texels were covered, the
            // density is 0.5; an area of 40000 then needs 88000, so 256 by 256 grows to 256 by
            // 512.
            const double density = total > 0.0 ? total / (double(m_TexWidth) * double(m_TexHeight)) : 2.0;
            const double needed = std::floor(area / density * 1.1 + 0.5);
            const int32_t grownGlyphPixels = int32_t(std::min(std::floor(double(largest) * double(scale) + 0.5), 1.0e6));
            while (needed > double(m_TexWidth) * double(m_TexHeight) && m_TexWidth <= kMaxFontTextureSize && m_TexHeight <= kMaxFontTextureSize)
                GrowTexture(grownGlyphPixels);
        }
        else
            GrowTexture(glyphPixels);
        if (!ResetCachedTexture())
        {
            // The texture kept its size: so do the packer and its coordinates.
            m_TexWidth = savedWidth;
            m_TexHeight = savedHeight;
            m_BlockSize = savedBlock;
            return false;
        }
        rebuilt = true;
    }
    if (added)
        if (Texture2D* texture = Font::GetTexture2D(m_Owner.GetTexture()))
            texture->Apply(false, false);
    if (rebuilt)
    {
        // If a notification leads to another rebuild, the count is still above zero there, so the
        // inner call leaves the owner's event to the outermost one.
        ++s_RebuildNesting;
        NotifyFontTextureRebuilt();
        --s_RebuildNesting;
        if (s_RebuildNesting == 0)
            m_Owner.InvokeTextureRebuilt();
    }
    return true;
}
