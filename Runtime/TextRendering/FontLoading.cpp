// Opening a dynamic font's own file, the metrics computed from a face, and rendering one glyph.
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontFreeType.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include FT_BITMAP_H

namespace
{
// The family a face is cached under. FreeType owns and frees the face's own fields, so a face without
// a family name is only ever named in our key.
const char* FamilyNameOf(FT_Face face)
{
    return face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
}
}  // namespace

// Safe to call again: the file's bytes are opened only while the face cache is empty, and the
// metrics are computed only while the ascent is still 0. A failed metrics search leaves the ascent
// at 0, so the next call tries again.
void FontImpl::LoadFontData()
{
    FT_Library library = GetFreeTypeLibrary();
    if (!m_FontData.empty() && m_FaceCache.IsEmpty())
    {
        FT_Face face = nullptr;
        const FT_Byte* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
        // FreeType reads a memory face straight from the caller's buffer and makes no copy.
        // m_FontData must therefore stay alive and in place for as long as the faces opened here.
        if (library == nullptr || FT_New_Memory_Face(library, bytes, FT_Long(m_FontData.size()), 0, &face) != 0 || face == nullptr)
            VELMO_LOG_ERROR("Failed to load font from memory");
        else
        {
            const core::string family(FamilyNameOf(face), kMemFont);
            // The file's own family goes first in the name list, so lookups by name reach this
            // face before the other families. It is not inserted again when it already leads the
            // list.
            if (m_FontNames.empty() || !(m_FontNames[0] == family))
                m_FontNames.insert(m_FontNames.begin(), family);
            const int32_t style = StyleFromFaceFlags(face->style_flags);
            m_FaceCache.Insert(FontFaceKey(family, style), face);
            if (style != 0)
            {
                // A bold or italic file also serves as the plain style of its family.
                FT_Face plain = nullptr;
                // A second face is opened over the same bytes, so the plain entry has its own size
                // and transform state. If this fails, the styled face stays cached alone.
                if (FT_New_Memory_Face(library, bytes, FT_Long(m_FontData.size()), 0, &plain) == 0 && plain != nullptr)
                    m_FaceCache.Insert(FontFaceKey(family, 0), plain);
            }
        }
    }
    if (m_Ascent == 0.0f)
    {
        float ascent = m_Ascent, lineSpacing = m_Owner.GetLineSpacing();
        // The font's own names are tried first, and the default names only if they yield nothing.
        bool found = ComputeAscentAndLineSpacing(m_FaceCache, m_FontNames, m_Owner.GetFontSize(), m_FallbackFonts, ascent, lineSpacing) ||
                     ComputeAscentAndLineSpacing(m_FaceCache, GetDefaultFontNames(), m_Owner.GetFontSize(), m_FallbackFonts, ascent, lineSpacing);
        // As a last resort the metrics are copied from the default font, unless this font is that
        // default font.
        if (!found)
            if (Font* arial = GetDefaultFont(); arial != nullptr && arial != &m_Owner)
            {
                ascent = arial->Impl().m_Ascent;
                lineSpacing = arial->GetLineSpacing();
                found = true;
            }
        if (found)
        {
            m_Ascent = ascent;
            m_Owner.SetLineSpacing(lineSpacing);
        }
    }
}

// The first name that has a plain face decides the result; later names are not consulted. Both
// outputs are written only on success.
bool FontImpl::ComputeAscentAndLineSpacing(FontFaceCache& cache, const dynamic_array<core::string>& names, int32_t pixelSize,
                                           const FontFallbackList& fallbacks, float& ascent, float& lineSpacing)
{
    for (const core::string& name : names)
    {
        FT_Face face = cache.FindFace(FontFaceKey(name, 0), fallbacks);
        if (face == nullptr)
            continue;
        const FT_UInt pixels = pixelSize > 0 ? FT_UInt(pixelSize < kMaxFontGlyphSize ? pixelSize : kMaxFontGlyphSize) : 0;
        FT_Set_Pixel_Sizes(face, 0, pixels);
        if (face->units_per_EM == 0 || face->size == nullptr)
            return false;
        // Font units are turned into pixels by ppem / units_per_EM. With an ascender of 1900, a
        // height of 2300, 2000 units per EM and 20 pixels per EM, the ascent is 19 and the line
        // spacing 23.
        const float ppem = float(face->size->metrics.y_ppem);
        ascent = float(face->ascender) * ppem / float(face->units_per_EM);
        lineSpacing = float(face->height) * ppem / float(face->units_per_EM);
        return true;
    }
    return false;
}

// The returned pixels belong to the face's glyph slot or to the shared conversion bitmap, so the
// next render can overwrite them and the caller must copy them first. Null means either a failure,
// with an advance of 0, or a blank glyph such as a space, whose advance is still set.
const uint8_t* FontImpl::RenderGlyph(int32_t& width, int32_t& rows, int32_t& pitch, TextRectf& vert, float& advance, uint32_t code, int32_t size,
                                     float scale, int32_t style)
{
    width = rows = pitch = 0;
    vert = TextRectf{};
    advance = 0.0f;
    if (size == 0)
        size = m_Owner.GetFontSize();
    // Sizes below one pixel (negative size tags among them) render at one pixel.
    if (size < 1)
        size = 1;
    if (size > kMaxFontGlyphSize)
        size = kMaxFontGlyphSize;
    // Written as a negated test so that NaN is rejected too; the scale is a divisor further down.
    if (!(scale > 0.0f) || !std::isfinite(scale))
        return nullptr;
    FT_Face face = m_FaceCache.FindFaceForCharacter(m_FontNames, m_FallbackFonts, style, code);
    if (face == nullptr)
        if (Font* arial = GetDefaultFont(); arial != nullptr && arial != &m_Owner)
        {
            FontImpl& other = arial->Impl();
            face = other.m_FaceCache.FindFaceForCharacter(other.m_FontNames, other.m_FallbackFonts, style, code);
        }
    if (face == nullptr)
        return nullptr;
    FT_Matrix matrix;
    // Bold and italic are imitated only when the face lacks them. The values are 16.16 fixed
    // point: 0x14000 widens by 1.25, and 0x4000 slants by 0.25, moving a point 8 pixels above the
    // baseline 2 pixels to the right.
    matrix.xx = ((style & kFontStyleBold) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0) ? 0x14000 : 0x10000;
    matrix.xy = ((style & kFontStyleItalic) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    // The transform stays on the face between calls, so it is set even when it is the identity.
    // Otherwise a plain glyph would inherit the slant of an earlier italic one.
    FT_Set_Transform(face, &matrix, nullptr);
    // A glyph taller than the largest texture could never be stored: it is not rendered.
    const double height = double(size) * double(scale) * 64.0;
    if (!(height >= 1.0 && height <= double(kMaxFontTextureSize) * 64.0))
        return nullptr;
    // At 72 dpi one point is one pixel, so the height is simply pixels in 1/64 steps: size 20 at
    // scale 1.5 gives 1920, or 30 pixels.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(height), 72, 72) != 0)
        return nullptr;
    const FT_UInt glyph = FT_Get_Char_Index(face, code);
    // Index 0 is the face's missing-glyph entry; it counts as a failure, so no placeholder box is
    // drawn.
    if (glyph == 0)
        return nullptr;
    const int32_t flags = GetLoadFlagsForRenderingMode(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyph, flags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    // The load flags carry the render mode in bits 16 to 19, so hinting and rasterizing follow the
    // same mode.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP)
        if (FT_Render_Glyph(slot, FT_Render_Mode((flags >> 16) & 15)) != 0)
            return nullptr;
    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        FT_Bitmap& converted = GetSharedConversionBitmap();
        if (FT_Bitmap_Convert(GetFreeTypeLibrary(), bitmap, &converted, 4) != 0)
            return nullptr;
        // Converted pixels hold levels from 0 to num_grays - 1 and are stretched to 0..255. A
        // one-bit glyph has 2 levels, so its 1 becomes 255.
        if (converted.num_grays != 256 && converted.num_grays > 1)
        {
            const float factor = 255.0f / float(converted.num_grays - 1);
            const size_t bytes = size_t(converted.rows) * size_t(converted.pitch < 0 ? -converted.pitch : converted.pitch);
            for (size_t i = 0; i < bytes; ++i)
                converted.buffer[i] = uint8_t(float(converted.buffer[i]) * factor);
        }
        bitmap = &converted;
    }
    if (bitmap->pitch < 0)
        return nullptr;  // bottom-up bitmaps are not made by the renderers used here
    width = int32_t(bitmap->width);
    rows = int32_t(bitmap->rows);
    pitch = int32_t(bitmap->pitch);
    // The rectangle starts at the glyph's top edge and has a negative height, because y points up.
    // A top of 12 with 15 rows at scale 1 reaches down to -3.
    vert = TextRectf{float(slot->bitmap_left) / scale, float(slot->bitmap_top) / scale, float(width) / scale, -float(rows) / scale};
    // The advance is in 1/64 pixel. It is brought back to unscaled units and rounded: 832 at scale
    // 2 is 6.5, which becomes 7.
    advance = std::floor(float(slot->metrics.horiAdvance) / 64.0f / scale + 0.5f);
    return width * rows != 0 ? bitmap->buffer : nullptr;
}
