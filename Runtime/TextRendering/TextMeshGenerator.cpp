/*
 * Turns a string into positioned quads in the caller's vertex array, one quad per code unit plus
 * one for the end of the text. Prepare resolves the tags, requests the glyphs and sizes the
 * working arrays; Generate then walks the characters with a pen, and the getters are read after
 * it. An open line rests on the baseline of the line before, because its height depends on its
 * largest character size. Newline or Wrap closes it: AlignLine shifts it sideways, FinishLine
 * pushes it down. A false from FinishLine travels back up and ends Generate.
 */
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/TextRendering/Font.h"

namespace
{
TextFormatState BaseFormat(const TextMeshSettings& settings, int32_t effectiveSize)
{
    TextFormatState state;
    state.style = settings.fontStyle;
    state.color = settings.color;
    state.size = effectiveSize;
    return state;
}

// A font size of 0 means the font's own size. The ratio is applied with halves rounded up: size 13
// with ratio 1.5 gives 19.5, and floor(19.5 + 0.5) is 20.
int32_t EffectiveSize(const Font& font, const TextMeshSettings& settings)
{
    const int32_t size = settings.fontSize == 0 ? font.GetFontSize() : settings.fontSize;
    const double scaled = std::floor(double(size) * double(settings.sizeRatio) + 0.5);
    // Outside input: a ratio of NaN or a huge one must not reach the cast.
    if (!(scaled == scaled))
        return 0;
    // Both bounds are exact as doubles, so the clamped value fits; casting an out-of-range double
    // to int32_t would be undefined.
    return int32_t(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

// Forbids destroying objects at once while the font may rebuild its texture (which calls out to managed code);
// the previous guard flags come back however the scope ends.
class ForbidImmediateDestroyScope
{
public:
    // The bit is added to the flags already in force, so restrictions set outside this scope stay
    // active inside it.
    ForbidImmediateDestroyScope() : m_Previous(ExchangeObjectGuardFlags(ReadObjectGuardFlags() | kObjectGuardForbidImmediateDestroy)) {}
    ~ForbidImmediateDestroyScope() { ExchangeObjectGuardFlags(m_Previous); }
    ForbidImmediateDestroyScope(const ForbidImmediateDestroyScope&) = delete;
    ForbidImmediateDestroyScope& operator=(const ForbidImmediateDestroyScope&) = delete;

private:
    uint32_t m_Previous;
};

// Cuts toward zero, 2.9 to 2 and -2.9 to -2. NaN becomes 0 and values out of range become the
// nearest limit, so sizes from markup cannot overflow the cast.
int32_t TruncToInt(double value)
{
    if (!(value == value))
        return 0;
    return int32_t(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}
}  // namespace

// Members are initialised in declaration order, and m_Format's base state is built from
// m_EffectiveSize, so the class must keep declaring the size first. Font and vertex array are held
// by reference and must outlive the generator.
TextMeshGenerator::TextMeshGenerator(const uint16_t* text, int32_t length, Font& font, const TextMeshSettings& settings,
                                     dynamic_array<UIVertex>& vertices)
    : m_Text(kMemUTF16String),
      m_Font(font),
      m_Settings(settings),
      m_Vertices(vertices),
      m_EffectiveSize(EffectiveSize(font, settings)),
      m_Format(BaseFormat(settings, m_EffectiveSize)),
      m_Tags(kMemDynamicArray),
      m_Cursors(kMemDynamicArray),
      m_Advances(kMemDynamicArray),
      m_Sizes(kMemDynamicArray),
      m_Lines(kMemDynamicArray)
{
    // The negated comparison also catches NaN. Snap and Glyph divide by this unit, so unusable
    // values become 1 here.
    if (!(m_Settings.pixelUnit > 0.0f) || !std::isfinite(m_Settings.pixelUnit))
        m_Settings.pixelUnit = 1.0f;
    if (text != nullptr && length > 0)
    {
        Utf16StringBuffer view;
        view.AssignView(text, uint32_t(length));
        m_Text = view;
    }
    for (dynamic_array<uint16_t>& indices : m_Indices)
        indices.set_memory_label(kMemDynamicArray);
}

// Rounds to the nearest multiple of 1 / pixelUnit, halves upwards: with a unit of 2, 1.3 becomes
// floor(3.1) / 2 = 1.5. Without pixelCorrect the value passes unchanged.
float TextMeshGenerator::Snap(float v) const
{
    if (!m_Settings.pixelCorrect)
        return v;
    return std::floor(v * m_Settings.pixelUnit + 0.5f) / m_Settings.pixelUnit;
}

// Font metrics are given at the font's own size: an ascent of 15 at font size 20 becomes 30 for
// size 40, if 40 is within the glyph size cap. With either size 0 the metric is returned unscaled.
float TextMeshGenerator::ScaledToSize(float metric, float size) const
{
    const int32_t fontSize = m_Font.GetFontSize();
    if (size == 0.0f || fontSize == 0)
        return metric;
    return metric * std::min(size, float(kMaxFontGlyphSize)) / float(fontSize);
}

// Must run once before Generate. It resets the pen and the extents but not the tag position, the
// line records or the word markers, so one generator serves one layout.
void TextMeshGenerator::Prepare()
{
    const uint16_t* text = m_Text.GetData();
    const int32_t length = int32_t(m_Text.GetLength());
    if (m_Settings.richText)
        RichTextParser::Parse(text, length, m_Tags);
    m_MaterialCount = 1;
    bool warned = false;
    for (RichTextTag& tag : m_Tags)
    {
        if (tag.IsClosing())
            continue;
        // m_EffectiveSize already contains sizeRatio, so a tag without a size takes only
        // scaleFactor. With ratio 1.5 and factor 2, a tag size of 10 becomes 30, while a missing
        // one under effective size 30 becomes 60.
        if (tag.flags & kRichTextSize)
            tag.size = tag.size != 0 ? TruncToInt(double(tag.size) * m_Settings.scaleFactor * m_Settings.sizeRatio)
                                     : TruncToInt(double(m_EffectiveSize) * m_Settings.scaleFactor);
        if (tag.flags & (kRichTextMaterial | kRichTextQuad))
        {
            // An index outside the eight lists (negative ones too) falls back to the first.
            if (tag.material >= kMaxTextMaterials || tag.material < 0)
            {
                if (!warned)
                    VELMO_LOG_WARNING_FORMAT("Only %d materials are allowed per TextMesh.", kMaxTextMaterials);
                warned = true;
                tag.material = 0;
            }
            // The count is the highest index used plus one, so unused lists below it are counted
            // too: a single tag with material 3 gives 4.
            m_MaterialCount = std::max(m_MaterialCount, tag.material + 1);
        }
    }
    FontImpl& impl = m_Font.Impl();
    {
        ForbidImmediateDestroyScope guard;
        const uint16_t space = ' ';
        // The space is requested by itself because the tab stops are measured with it even when
        // the text contains none. The text follows with the tags, whose sizes the loop above has
        // settled.
        impl.RequestCharacters(&space, 1, m_EffectiveSize, m_Settings.fontStyle, m_Settings.pixelUnit);
        impl.RequestCharacters(text, length, m_EffectiveSize, m_Settings.fontStyle, m_Settings.pixelUnit, &m_Tags);
    }
    m_SpaceAdvance = impl.GetCharacterAdvance(' ', m_EffectiveSize, m_Settings.fontStyle, nullptr, m_Settings.pixelUnit);
    // A font without a space advance still spaces its tab stops by the tab size, in units of 4.
    const float stopUnit = m_SpaceAdvance != 0.0f ? m_SpaceAdvance : 4.0f;
    m_TabWidth = int64_t(TruncToInt(double(m_Settings.tabSize) * stopUnit));
    // A tab size of 0 or less would give stops that never advance (or a division by zero): 4 units apart instead.
    if (m_TabWidth <= 0)
        m_TabWidth = 4;
    m_MinY = FLT_MAX;
    m_MaxY = 0.0f;
    m_PreviousDescent = 0.0f;
    m_PenX = m_PenY = m_PenZ = 0.0f;
    m_Widest = 0.0f;

    // The caller's array bounds the layout: one quad per character and one for the end of the text. An array too
    // small for even that last quad lays nothing out (limit -1), and is never grown or written past.
    const int64_t quads = int64_t(m_Vertices.size() / 4);
    // One quad is kept back for the end of the text: an array of 40 vertices holds 10 quads and so
    // at most 9 characters.
    int64_t limit = std::min<int64_t>(quads - 1, length);
    if (limit < 0)
        VELMO_LOG_ERROR_FORMAT("TextMeshGenerator: a vertex array of %zu vertices holds no quad; nothing is laid out.",
                               m_Vertices.size());
    // Indices are 16-bit. At 16382 characters the end quad's last vertex is 16382 * 4 + 3 = 65531;
    // one character more would reach 65535, which this test already refuses.
    if (limit * 4 + 4 >= 65536)
    {
        VELMO_LOG_ERROR("String too long for TextMeshGenerator. Cutting off characters.");
        limit = kMaxTextMeshCharacters;
    }
    m_Limit = int32_t(limit);
    const size_t entries = size_t(m_Limit + 1);
    m_Cursors.resize_initialized(entries, Vector2f());
    m_Advances.resize_initialized(entries, 0.0f);
    m_Sizes.resize_initialized(entries, 0.0f);
    // The first material takes every glyph of a text without material tags: its list never grows in Generate.
    m_Indices[0].reserve(entries * 6);
    m_WritePos = 0;
    m_Fits = true;
}

// A quad without height on the baseline. Its x range still counts when lines are aligned by
// geometry, and Move shifts it like a glyph. Texture coordinates and colour are left as the array
// held them.
void TextMeshGenerator::WriteEmptyQuad(int32_t i, float x0, float x1)
{
    UIVertex* q = Quad(i);
    q[0].position = Vector3f(x0, m_PenY, m_PenZ);
    q[1].position = Vector3f(x1, m_PenY, m_PenZ);
    q[2].position = Vector3f(x1, m_PenY, m_PenZ);
    q[3].position = Vector3f(x0, m_PenY, m_PenZ);
    m_WritePos = size_t(i + 1) * 4;
}

void TextMeshGenerator::AddIndices(int32_t i)
{
    // Corners run top left, top right, bottom right, bottom left. Quad 2 starts at vertex 8 and
    // gives the triangles 9, 10, 8 and 10, 11, 8.
    dynamic_array<uint16_t>& list = m_Indices[std::clamp(Format().material, 0, kMaxTextMaterials - 1)];
    const uint16_t base = uint16_t(4 * i);
    for (uint16_t offset : {1, 2, 0, 2, 3, 0})
        list.push_back(uint16_t(base + offset));
}

bool TextMeshGenerator::Generate(uint32_t& errors)
{
    const uint16_t* text = m_Text.GetData();
    if (m_Limit < 0)
        return false;
    for (int32_t i = 0; i <= m_Limit; ++i)
    {
        if (!ApplyTags(i))
            return false;
        if (i > m_Limit)
            break;
        m_Current = i;
        // The end of the text is handled as a newline, so the last line is closed like the others
        // and an empty text still yields one line. text is not read at m_Limit.
        const uint16_t c = i == m_Limit ? uint16_t('\n') : text[i];
        // The cursor marks the top of the character, one ascent above the baseline. FinishLine
        // later moves it down together with the quad.
        m_Cursors[i] = Vector2f(m_PenX, Snap(m_PenY - ScaledToSize(m_Font.Impl().m_Ascent, float(Format().size))));
        bool ok = true;
        switch (c)
        {
            case '\t':
                ok = Tab(i);
                break;
            case ' ':
                Space(i, errors);
                break;
            case '\n':
                ok = Newline(i);
                break;
            default:
                ok = Glyph(i, c, errors);
                break;
        }
        if (!ok)
            return false;
    }
    return m_Fits;
}

// Applies the tags that begin at i and moves i past their markup, so Generate continues with the
// first visible character. In "a<b>c" with a three-unit tag at 1, indices 1 to 3 get empty quads
// and i ends at 4. Adjacent tags are taken by the same loop.
bool TextMeshGenerator::ApplyTags(int32_t& i)
{
    while (m_NextTag < m_Tags.size() && m_Tags[m_NextTag].start <= i && i < m_Limit)
    {
        const RichTextTag& tag = m_Tags[m_NextTag];
        const int64_t tagEnd = int64_t(i) + tag.length;
        m_Format.Apply(tag);
        if (!tag.IsClosing() && (tag.flags & kRichTextQuad))
        {
            m_Current = i;
            float s = Snap(float(Format().size));
            if (s == 0.0f)
                s = Snap(m_Font.GetFontSize() != 0 ? float(m_Font.GetFontSize()) : m_Font.Impl().m_Ascent);
            // The picture keeps the proportions of its texture rectangle: size 20 with a rectangle
            // 0.5 wide and 0.25 high gives a width of 40.
            const float width = tag.height != 0.0f ? Snap(s * tag.width / tag.height) : 0.0f;
            UIVertex* q = Quad(i);
            q[0].position = Vector3f(m_PenX, m_PenY - s, m_PenZ);
            q[1].position = Vector3f(m_PenX + width, m_PenY - s, m_PenZ);
            q[2].position = Vector3f(m_PenX + width, m_PenY, m_PenZ);
            q[3].position = Vector3f(m_PenX, m_PenY, m_PenZ);
            q[0].uv0 = Vector2f(tag.x, tag.y + tag.height);
            q[1].uv0 = Vector2f(tag.x + tag.width, tag.y + tag.height);
            q[2].uv0 = Vector2f(tag.x + tag.width, tag.y);
            q[3].uv0 = Vector2f(tag.x, tag.y);
            for (int v = 0; v < 4; ++v)
                q[v].color = Format().color;
            m_WritePos = size_t(i + 1) * 4;
            AddIndices(i);
            m_Cursors[i] = Vector2f(m_PenX, m_PenY);
            m_Advances[i] = width;
            m_Sizes[i] = s;
            // The first visible item after whitespace opens a new word, the place where Wrap may
            // later split the line.
            if (m_WhitespaceRun > 0)
            {
                m_WhitespaceRun = 0;
                m_WordStart = i;
                m_WordStartX = m_PenX;
            }
            if (m_Settings.width > 0.0f && m_PenX + width > m_Settings.width && !Wrap(i))
                return false;
            m_WordWidth += width;
            m_PenX += width;
            m_LineWidth += width;
            m_Previous = 0;
            ++i;
        }
        for (; i < tagEnd && i < m_Limit; ++i)
        {
            WriteEmptyQuad(i, m_PenX, m_PenX);
            m_Cursors[i] = Vector2f(m_PenX, m_PenY);
            m_Advances[i] = 0.0f;
            // Markup has size 0 so that it cannot raise the line height FinishLine derives from
            // the largest size.
            m_Sizes[i] = 0.0f;
        }
        ++m_NextTag;
    }
    // Recorded after the tags took effect. At m_Limit this also gives the closing newline a size,
    // so an empty last line has a height.
    if (i <= m_Limit)
        m_Sizes[i] = float(Format().size);
    return true;
}

bool TextMeshGenerator::Glyph(int32_t i, uint16_t c, uint32_t& errors)
{
    FontImpl& impl = m_Font.Impl();
    const int32_t size = Format().size, style = Format().style;
    const float unit = m_Settings.pixelUnit;
    TextRectf vert, uv;
    bool flipped = false;
    impl.GetCharacterRenderInfo(c, size, style, vert, uv, flipped, &errors, unit);
    const float advance = Snap(impl.GetCharacterAdvance(c, size, style, &errors, unit));
    m_Advances[i] = advance;
    // A glyph without a picture takes its advance as width, so it still has an extent when lines
    // are aligned by geometry.
    if (vert.width == 0.0f)
    {
        vert.width = advance;
        vert.height = 0.0f;
    }
    // The font's y points up and the layout's down, hence the negation: vert.y 12 with height -15
    // gives top -12 and bottom 3, that is 12 above the baseline and 3 below.
    float left = Snap(vert.x), right = Snap(vert.x + vert.width), top = Snap(-vert.y);
    float bottom = m_Settings.pixelCorrect ? std::floor(0.5f - (vert.y + vert.height) * unit) / unit : -(vert.y + vert.height);
    // -1 means no character came before. The pair's kerning is scaled from the font size to the
    // current size and moves the pen before the quad is placed.
    if (!impl.m_KerningValues.empty() && m_Previous != -1)
    {
        float k = impl.GetKerning(uint16_t(m_Previous), c);
        const int32_t fontSize = m_Font.GetFontSize();
        if (m_EffectiveSize != 0 && size != 0 && fontSize != 0)
            k = k * float(size) / float(fontSize);
        k = Snap(k);
        m_PenX += k;
        m_LineWidth += k;
        m_WordWidth += k;
    }
    if (impl.m_CharacterPadding == 0)
        if (Texture* texture = static_cast<Texture*>(ResolveTyped(m_Font.GetTexture(), false, Texture::GetTypeRecordStatic())))
        {
            // Without a padding border the quad is widened by half a pixel so its edge texels are not cut.
            const float t = 0.5f / unit;
            left -= t;
            right += t;
            top -= t;
            bottom += t;
            if (texture->GetDataWidth() > 0 && texture->GetDataHeight() > 0)
            {
                // Each edge moves outwards by half a texel, matching the wider quad: at 256 texels
                // du is 1/256, so x drops by 1/512 and the width grows by 1/256. The sign follows
                // the rectangle's direction, since mirrored ones have negative sizes.
                const float du = (uv.width < 0.0f ? -1.0f : 1.0f) / float(texture->GetDataWidth());
                const float dv = (uv.height < 0.0f ? -1.0f : 1.0f) / float(texture->GetDataHeight());
                uv.x -= du / 2.0f;
                uv.width += du;
                uv.y -= dv / 2.0f;
                uv.height += dv;
            }
        }
    UIVertex* q = Quad(i);
    q[0].position = Vector3f(m_PenX + left, m_PenY + top, m_PenZ);
    q[1].position = Vector3f(m_PenX + right, m_PenY + top, m_PenZ);
    q[2].position = Vector3f(m_PenX + right, m_PenY + bottom, m_PenZ);
    q[3].position = Vector3f(m_PenX + left, m_PenY + bottom, m_PenZ);
    q[1].uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
    q[3].uv0 = Vector2f(uv.x, uv.y);
    // Corners 1 and 3 are the same in both cases. A flipped glyph exchanges corners 0 and 2, which
    // mirrors the image across that diagonal.
    if (!flipped)
    {
        q[0].uv0 = Vector2f(uv.x, uv.y + uv.height);
        q[2].uv0 = Vector2f(uv.x + uv.width, uv.y);
    }
    else
    {
        q[2].uv0 = Vector2f(uv.x, uv.y + uv.height);
        q[0].uv0 = Vector2f(uv.x + uv.width, uv.y);
    }
    for (int v = 0; v < 4; ++v)
        q[v].color = Format().color;
    m_WritePos = size_t(i + 1) * 4;
    AddIndices(i);
    if (m_WhitespaceRun > 0)
    {
        m_WhitespaceRun = 0;
        m_WordStart = i;
        m_WordStartX = m_PenX;
    }
    // A width of 0 or less turns wrapping off. The quad is already written but the pen has not
    // advanced yet, which is the state Wrap expects.
    if (m_Settings.width > 0.0f && m_PenX + advance > m_Settings.width && !Wrap(i))
        return false;
    m_WordWidth += advance;
    m_PenX += advance;
    m_LineWidth += advance;
    m_Previous = c;
    return true;
}

void TextMeshGenerator::Space(int32_t i, uint32_t& errors)
{
    const float advance = Snap(m_Font.Impl().GetCharacterAdvance(' ', Format().size, Format().style, &errors, m_Settings.pixelUnit));
    m_Advances[i] = advance;
    WriteEmptyQuad(i, m_PenX, m_PenX + advance);
    // Only the first space of a run records the word's end, so Wrap can align the line without its
    // trailing spaces. Spaces themselves never wrap.
    if (m_WhitespaceRun == 0)
        m_LastWordEnd = i - 1;
    ++m_WhitespaceRun;
    m_LineWidth += advance;
    m_WordWidth = 0.0f;
    m_PenX += advance;
}

bool TextMeshGenerator::Tab(int32_t i)
{
    if (m_WhitespaceRun == 0)
        m_LastWordEnd = i;
    ++m_WhitespaceRun;
    // Moves to the next stop strictly beyond the pen. With stops 22 apart, a pen at 30 goes to 44,
    // and so does one standing exactly on 22.
    const int64_t n = int64_t(std::floor(double(m_PenX) / double(m_TabWidth))) + 1;
    const float next = Snap(float(n * m_TabWidth));
    m_Advances[i] = next - m_PenX;
    m_LineWidth = next;
    m_PenX = next;
    m_WordWidth = 0.0f;
    WriteEmptyQuad(i, m_PenX, m_PenX);
    if (m_Settings.width > 0.0f && double(n * m_TabWidth) > m_Settings.width && !Wrap(i))
        return false;
    return true;
}

bool TextMeshGenerator::Newline(int32_t i)
{
    WriteEmptyQuad(i, m_PenX, m_PenX);
    m_Advances[i] = 0.0f;
    // The content ends before the newline, but the newline's own quad and cursor move along. On an
    // empty line last is below first and nothing is shifted.
    AlignLine(m_LineStart, i - 1, i);
    m_Widest = std::max(m_Widest, m_LineWidth);
    if (!FinishLine(m_LineStart, i + 1))
        return false;
    m_PenX = 0.0f;
    m_LineWidth = 0.0f;
    m_WhitespaceRun = 0;
    m_LineStart = m_WordStart = m_LastWordEnd = i + 1;
    return true;
}

// Closes the line before the current word and carries the word down. With width 50 and advances of
// 10, the second b of "aaa bbb" would end at 60: characters 0 to 3 stay, 4 and 5 move left by 40,
// and the pen goes from 50 to 10.
bool TextMeshGenerator::Wrap(int32_t i)
{
    int32_t contentLast = m_LastWordEnd;
    // The word began the line, so there is no earlier place to split: it is broken before i, and
    // Generate will report that the text did not fit. m_WordStartX may be left from an earlier
    // line and is set here before it is read.
    if (m_WordStart == m_LineStart)
    {
        m_WordStart = i;
        m_WordWidth = 0.0f;
        m_WordStartX = m_PenX;
        m_LastWordEnd = i - 1;
        m_Fits = false;
        contentLast = i - 1;
    }
    AlignLine(m_LineStart, contentLast, m_WordStart - 1);
    m_Widest = std::max(m_Widest, m_WordStartX);
    const float penYBefore = m_PenY;
    if (!FinishLine(m_LineStart, m_WordStart))
        return false;
    // FinishLine moved only the characters before the word, so the word gets the same drop here
    // and rests on the baseline just closed.
    Move(m_WordStart, i, -m_WordStartX, m_PenY - penYBefore);
    m_PenX -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_WordStart;
    m_LastWordEnd = m_WordStart;
    m_WordStartX = 0.0f;
    return true;
}

void TextMeshGenerator::Move(int32_t first, int32_t last, float dx, float dy)
{
    // Quads and cursors must shift together, or carets would leave their glyphs. The range is
    // clamped because callers may pass an end past the last character.
    for (int32_t j = std::max(first, 0); j <= last && j <= m_Limit; ++j)
    {
        UIVertex* q = Quad(j);
        for (int v = 0; v < 4; ++v)
        {
            q[v].position.x += dx;
            q[v].position.y += dy;
        }
        m_Cursors[j].x += dx;
        m_Cursors[j].y += dy;
    }
}

// Puts x = 0 at the left edge, middle or right edge of the line. A line from 0 to 60 becomes -30
// to 30 when centred and -60 to 0 when right-aligned. first to last is measured, first to moveLast
// is moved, so trailing whitespace follows without counting.
void TextMeshGenerator::AlignLine(int32_t first, int32_t last, int32_t moveLast)
{
    if (last < first || first < 0 || last > m_Limit)
        return;
    const float leftEdge = m_Settings.alignByGeometry ? Quad(first)[0].position.x : m_Cursors[first].x;
    const float rightEdge = m_Settings.alignByGeometry ? Quad(last)[1].position.x : m_Cursors[last].x + m_Advances[last];
    float offset;
    switch (m_Settings.alignment)
    {
        case kTextAlignLeft:
            offset = -Snap(leftEdge);
            break;
        case kTextAlignRight:
            offset = -Snap(rightEdge);
            break;
        case kTextAlignCenter:
            offset = -Snap((leftEdge + rightEdge) / 2.0f);
            break;
        default:
            return;
    }
    Move(first, moveLast, offset, 0.0f);
}

bool TextMeshGenerator::FinishLine(int32_t first, int32_t end)
{
    float s = 0.0f;
    for (int32_t j = first; j < end && j <= m_Limit; ++j)
        s = std::max(s, m_Sizes[j]);
    // Descent is negative below the baseline, so A - D is the text height and L the extra leading.
    // With A 15, D -5 and S 24, L is 4.
    const FontImpl& impl = m_Font.Impl();
    const float A = Snap(ScaledToSize(impl.m_Ascent, s));
    const float D = Snap(ScaledToSize(impl.m_Descent, s));
    const float S = Snap(ScaledToSize(m_Font.GetLineSpacing(), s));
    const float L = S - (A - D);
    // The first line drops by its ascent, which puts its top at y = 0. With the numbers above the
    // next drops by 4 + 15 + 5 = 24, or 36 at line spacing 1.5.
    const float advance = m_Lines.empty() ? A : Snap(m_Settings.lineSpacing * (L + A - m_PreviousDescent));
    Move(first, end - 1, 0.0f, advance);
    m_PenY += advance;
    if (m_PenY - D > m_Settings.height)
    {
        m_Fits = false;
        if (!m_Settings.generateOutOfBounds)
        {
            m_WritePos = m_WritePos >= size_t(m_Current - first) * 4 ? m_WritePos - size_t(m_Current - first) * 4 : 0;
            // The rejected line's entries are dropped, leaving cursors, advances and sizes for the
            // accepted lines only.
            m_Cursors.resize_uninitialized(size_t(first));
            m_Advances.resize_uninitialized(size_t(first));
            m_Sizes.resize_uninitialized(size_t(first));
            return false;
        }
    }
    if (m_Settings.alignByGeometry)
    {
        for (int32_t j = first; j < end && j <= m_Limit; ++j)
            for (int v = 0; v < 4; ++v)
            {
                m_MinY = std::min(m_MinY, Quad(j)[v].position.y);
                m_MaxY = std::max(m_MaxY, Quad(j)[v].position.y);
            }
    }
    else
    {
        m_MinY = std::min(m_MinY, m_PenY - A);
        m_MaxY = std::max(m_MaxY, m_PenY - D);
    }
    m_PreviousDescent = D;
    UILineInfo line;
    // Callers must advance m_LineStart only after this call, since the record takes its start from
    // it.
    line.startCharIdx = m_LineStart;
    line.height = TruncToInt(ScaledToSize(m_Font.GetLineSpacing(), s));
    line.topY = m_PenY - A;
    line.leading = L;
    m_Lines.push_back(line);
    return true;
}

// Needs at least one finished line, as m_MinY starts at FLT_MAX. The x origin matches AlignLine: a
// width of 60 starts at 0, -30 or -60 for left, centre and right.
void TextMeshGenerator::GetGeneratedRect(float rect[4]) const
{
    const float minY = Snap(m_MinY), maxY = Snap(m_MaxY), w = Snap(m_Widest);
    rect[1] = minY;
    rect[3] = maxY - minY;
    switch (m_Settings.alignment)
    {
        case kTextAlignLeft:
            rect[0] = 0.0f;
            rect[2] = w;
            break;
        case kTextAlignCenter:
            rect[0] = -Snap(w / 2.0f);
            rect[2] = w;
            break;
        case kTextAlignRight:
            rect[0] = -w;
            rect[2] = std::fabs(w);
            break;
        default:
            rect[0] = 0.0f;
            rect[2] = 0.0f;
            break;
    }
}

Vector3f TextMeshGenerator::ComputeAnchorOffset(int32_t anchor, float width, float height, const float rect[4], float pivotX, float pivotY,
                                                bool round)
{
    float x = 0.0f, y = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        // Anchors count row by row from the top left, so 5 is the middle row's right column. In a
        // box 100 high, text 40 high starting at y 0 moves down by 0, 30 or 60.
        const int32_t row = anchor / 3, column = anchor % 3;
        x = column == 0 ? 0.0f : column == 1 ? width / 2.0f : width;
        y = row == 0 ? -rect[1] : row == 1 ? (height - rect[3]) / 2.0f - rect[1] : height - (rect[1] + rect[3]);
    }
    // The pivot is a fraction of the box with y counted from the bottom, hence 1 - pivotY in a
    // space that points down. It applies even when the anchor is out of range.
    x -= pivotX * width;
    y -= (1.0f - pivotY) * height;
    if (round)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector3f(x, y, 0.0f);
}
