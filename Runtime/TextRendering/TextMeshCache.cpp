/*
 * Turns a text and its layout settings into a mesh and keeps it in one process-wide list, so that
 * an equal request gets the same entry back. A miss runs the generator and copies its vertices,
 * indices and cursor positions into a new entry, which owns its mesh; a hit just stamps the entry
 * with the current frame. Expiry destroys entries by that stamp and clearing destroys them all, so
 * a returned pointer must not be held across either. The entry's own methods place the text in a
 * rectangle and translate between character indices and points.
 */
#include "Runtime/TextRendering/TextMeshCache.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/MeshData/VertexChannelInfo.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/TextRendering/TextFrameClock.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace
{
dynamic_array<CachedTextMesh*>* s_Cache = nullptr;

dynamic_array<CachedTextMesh*>& Cache()
{
    if (s_Cache == nullptr)
        s_Cache = VELMO_NEW(dynamic_array<CachedTextMesh*>, kMemUtility)(kMemUtility);
    return *s_Cache;
}

void DestroyEntry(CachedTextMesh* entry)
{
    if (entry->mesh != nullptr)
        DestroyObjectChecked(entry->mesh, false);
    VELMO_DELETE(entry, kMemFont);
}

bool SameText(const Utf16StringBuffer& a, const uint16_t* text, int32_t length)
{
    return int32_t(a.GetLength()) == length && (length == 0 || memcmp(a.GetData(), text, size_t(length) * 2) == 0);
}

void FillMesh(CachedTextMesh& entry, const TextMeshGenerator& generator, const dynamic_array<UIVertex>& vertices)
{
    if (entry.mesh != nullptr)
        entry.mesh->Clear(true);
    else
    {
        entry.mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        entry.mesh->RestoreDefaults();
        entry.mesh->ApplyHideFlags(61);
    }
    // 65532 vertices are 16383 whole quads, and the highest index, 65531, fits 16 bits. Longer
    // texts lose the quads beyond.
    const uint32_t count = uint32_t(std::min<size_t>(generator.GetVertexCount(), 65532));
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    dynamic_array<float> uvs(kMemTempAlloc);
    positions.resize_uninitialized(count);
    colors.resize_uninitialized(count);
    uvs.resize_uninitialized(size_t(count) * 2);
    for (uint32_t v = 0; v < count; ++v)
    {
        positions[v] = vertices[v].position;
        colors[v] = vertices[v].color;
        uvs[2 * v] = vertices[v].uv0.x;
        uvs[2 * v + 1] = vertices[v].uv0.y;
    }
    entry.mesh->SetVertices(positions.data(), count);
    entry.mesh->SetColors32(colors.data(), count);
    entry.mesh->SetUv(0, uvs.data(), 2, count);
    entry.mesh->ResizeSubMeshes(uint32_t(generator.GetMaterialCount()), false);
    for (int32_t m = 0; m < generator.GetMaterialCount(); ++m)
    {
        const dynamic_array<uint16_t>& indices = generator.GetIndices(m);
        // Indices of quads cut off with a dropped line point past the vertices kept: leave them out.
        dynamic_array<uint16_t> kept(kMemTempAlloc);
        // Indices come in sixes, one quad each. The first of a six is the quad's base vertex plus
        // 1, so the test asks whether all four vertices were kept: with count 8, a first index of
        // 5 passes (5 − 1 + 4 = 8) and 9 does not (12).
        for (size_t i = 0; i + 5 < indices.size(); i += 6)
            if (uint32_t(indices[i]) - 1 + 4 <= count)
                for (size_t k = 0; k < 6; ++k)
                    kept.push_back(indices[i + k]);
        if (!kept.empty())
            entry.mesh->SetIndices(kept.data(), uint32_t(kept.size()), uint32_t(m), kPrimitiveTriangles, Mesh::kIndices16Bit);
    }
    const float* r = entry.rect;
    // The box takes a centre and half sizes: the rect 0, 0, 40, 12 gives the centre (20, 6) and
    // the extents (20, 6).
    entry.mesh->SetLocalAABB(AABB(Vector3f((r[0] + (r[0] + r[2])) / 2.0f, (r[1] + (r[1] + r[3])) / 2.0f, 0.0f), Vector3f(r[2] / 2.0f, r[3] / 2.0f, 0.0f)));
    entry.cursors.resize_uninitialized(generator.GetCursorPositions().size());
    if (!entry.cursors.empty())
        memcpy(entry.cursors.data(), generator.GetCursorPositions().data(), entry.cursors.size() * sizeof(Vector2f));
}

// Leaves a new entry without mesh and cursors if its font does not resolve. Such an entry is still
// cached, so users must check mesh for null.
void Generate(CachedTextMesh& entry)
{
    Font* font = static_cast<Font*>(ResolveTyped(entry.font, false, Font::GetTypeRecordStatic()));
    if (font == nullptr)
        return;
    const int32_t length = int32_t(entry.text.GetLength());
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    vertices.resize_initialized(size_t(length + 1) * 4, UIVertex());
    TextMeshSettings settings;
    settings.color = entry.color;
    settings.fontSize = entry.fontSize;
    settings.width = entry.wrapWidth;
    settings.height = FLT_MAX;
    settings.richText = entry.richText;
    settings.fontStyle = entry.fontStyle;
    settings.lineSpacing = entry.lineSpacing;
    settings.pixelUnit = entry.pixelUnit;
    settings.alignment = entry.alignment;
    // Converting a NaN, an infinity or a float beyond the range of int32_t to an integer is
    // undefined, so such tab sizes become 0 or are clamped before the cast.
    settings.tabSize = std::isfinite(entry.tabSize) ? int32_t(std::clamp(entry.tabSize, -1.0e6f, 1.0e6f)) : 0;
    settings.pixelCorrect = entry.pixelCorrect;
    TextMeshGenerator generator(entry.text.GetData(), length, *font, settings, vertices);
    generator.Prepare();
    uint32_t errors = 0;
    generator.Generate(errors);
    generator.GetGeneratedRect(entry.rect);
    FillMesh(entry, generator, vertices);
}
}  // namespace

Font* GetDefaultFont()
{
    // The ID is kept rather than the pointer, so a font destroyed since resolves to null and is
    // looked up anew. A null result while the built-in list is not ready is not remembered either:
    // the next call tries again.
    static int32_t s_DefaultFont = 0;
    if (Font* font = static_cast<Font*>(ResolveTyped(s_DefaultFont, false, Font::GetTypeRecordStatic())))
        return font;
    BuiltinResourceManager& resources = BuiltinResourceManagerInstance();
    if (!resources.IsListReady() || resources.FindBuiltinInstanceId(Font::GetTypeRecordStatic(), "Arial.ttf") == 0)
        return nullptr;
    Font* font = static_cast<Font*>(resources.LoadBuiltinByPath(Font::GetTypeRecordStatic(), "Arial.ttf"));
    s_DefaultFont = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

CachedTextMesh* GetOrCreateCachedTextMesh(const uint16_t* text, int32_t length, Font* font, const TextMeshRequest& request)
{
    if (text == nullptr || length < 0)
        length = 0;
    if (font == nullptr)
        font = GetDefaultFont();
    const bool dynamic = font != nullptr && font->IsDynamic();
    const bool overrides = request.fontSize != 0 || request.fontStyle != 0;
    // Size and style are normalised before the search, so that requests differing only in
    // overrides a static font ignores share one entry.
    const int32_t size = dynamic ? std::min(request.fontSize, int32_t(kMaxFontGlyphSize)) : 0;
    const int32_t style = dynamic ? request.fontStyle : 0;
    int32_t alignment = request.alignment;
    if (request.anchor >= 0 && request.anchor <= 8 && alignment == 3)
        alignment = request.anchor % 3;
    const int32_t fontID = font != nullptr ? font->GetInstanceID() : 0;
    const int32_t frame = GetTextFrameCount();
    // A linear search; an entry matches only when text and settings agree. Anchor 9 accepts an
    // entry whatever its anchor and alignment.
    for (CachedTextMesh* entry : Cache())
    {
        if (entry->font != fontID || (request.anchor != 9 && (entry->anchor != request.anchor || entry->alignment != alignment)))
            continue;
        if (entry->wrapWidth != request.wrapWidth || entry->tabSize != request.tabSize || entry->lineSpacing != request.lineSpacing)
            continue;
        if (!SameText(entry->text, text, length) || entry->fontSize != size || entry->pixelUnit != request.pixelUnit || entry->fontStyle != style)
            continue;
        if (entry->richText != request.richText || entry->pixelCorrect != request.pixelCorrect)
            continue;
        if (memcmp(&entry->color, &request.color, sizeof(ColorRGBA32)) != 0)
            continue;
        entry->lastUsedFrame = frame;
        return entry;
    }
    // Reached on a miss, so a repeated request stays quiet until its entry has expired or been
    // cleared.
    if (font != nullptr && !dynamic && overrides)
        VELMO_LOG_WARNING("Font size and style overrides are only supported for dynamic fonts.");
    CachedTextMesh* entry = VELMO_NEW(CachedTextMesh, kMemFont)();
    entry->font = fontID;
    entry->anchor = request.anchor == 9 ? 0 : request.anchor;
    entry->pixelCorrect = request.pixelCorrect;
    entry->wrapWidth = request.wrapWidth;
    entry->alignment = alignment;
    entry->lineSpacing = request.lineSpacing;
    entry->tabSize = request.tabSize;
    entry->richText = request.richText;
    entry->fontSize = size;
    entry->pixelUnit = request.pixelUnit;
    entry->fontStyle = style;
    entry->color = request.color;
    if (length > 0)
    {
        Utf16StringBuffer view;
        view.AssignView(text, uint32_t(length));
        entry->text = view;
    }
    Generate(*entry);
    entry->lastUsedFrame = frame;
    Cache().push_back(entry);
    return entry;
}

void ClearTextMeshCache()
{
    if (s_Cache == nullptr)
        return;
    for (size_t i = s_Cache->size(); i-- > 0;)
        DestroyEntry((*s_Cache)[i]);
    VELMO_DELETE(s_Cache, kMemUtility);
    s_Cache = nullptr;
}

void ExpireTextMeshCacheAt(int32_t frame)
{
    if (s_Cache == nullptr)
        return;
    // Going backwards, an erase moves only entries already looked at, so none is skipped.
    for (size_t i = s_Cache->size(); i-- > 0;)
    {
        CachedTextMesh* entry = (*s_Cache)[i];
        // The subtraction is done in 64 bits so that it cannot overflow. An entry last used in
        // frame 100 stays through 105 and goes in 106.
        if (int64_t(frame) - entry->lastUsedFrame > 5)
        {
            DestroyEntry(entry);
            s_Cache->erase(s_Cache->begin() + i);
        }
    }
}

void ExpireTextMeshCache()
{
    ExpireTextMeshCacheAt(GetTextFrameCount());
}

size_t GetTextMeshCacheSize()
{
    return s_Cache != nullptr ? s_Cache->size() : 0;
}

// Gives the offset that places the text in r (x, y, width, height). Anchors count row by row from
// the upper left: 5 is row 1, column 2. For r = 0, 0, 100, 100 and a text 12 high that gives x =
// 100 and y = (0 + 100 − 12) / 2 = 44. The text's height is taken off, its width is not.
Vector2f CachedTextMesh::GetAnchorPoint(const float r[4]) const
{
    const float H = rect[3];
    float x = 0.0f, y = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        const int32_t column = anchor % 3, row = anchor / 3;
        x = column == 0 ? r[0] : column == 1 ? (r[0] + (r[0] + r[2])) / 2.0f : r[0] + r[2];
        y = row == 0 ? r[1] : row == 1 ? (r[1] + (r[1] + r[3]) - H) / 2.0f : r[1] + r[3] - H;
    }
    if (pixelCorrect)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

Vector2f CachedTextMesh::GetCursorPosition(const float r[4], int32_t index) const
{
    if (cursors.empty())
        return GetAnchorPoint(r);
    int64_t k = index < 0 ? 0 : std::min<int64_t>(index, text.GetLength());
    if (k * 4 + 4 >= 65536)
        k = kMaxTextMeshCharacters;
    k = std::min<int64_t>(k, int64_t(cursors.size()) - 1);
    const Vector2f anchorPoint = GetAnchorPoint(r);
    return Vector2f(cursors[size_t(k)].x + anchorPoint.x, cursors[size_t(k)].y + anchorPoint.y);
}

int32_t CachedTextMesh::GetCharacterIndexAtPosition(const float r[4], const Vector2f& point) const
{
    const Vector2f anchorPoint = GetAnchorPoint(r);
    const float px = point.x - anchorPoint.x, py = point.y - anchorPoint.y;
    float lineHeight = 0.0f;
    if (const Font* f = static_cast<const Font*>(ResolveTyped(font, false, Font::GetTypeRecordStatic())))
    {
        lineHeight = f->GetLineSpacing();
        if (fontSize != 0 && f->GetFontSize() != 0)
            lineHeight *= float(std::min(fontSize, int32_t(kMaxFontGlyphSize))) / float(f->GetFontSize());
    }
    if (pixelCorrect)
        lineHeight = std::floor(lineHeight + 0.5f);
    const int32_t n = int32_t(cursors.size());
    if (n == 0)
        return 0;
    // Binary search over the cursors, which must run in reading order: y rising by line, x rising
    // within it. A cursor is on the point's line when py − lineHeight < c.y <= py.
    int32_t low = 0, high = n - 1;
    while (low <= high)
    {
        const int32_t m = low + (high - low) / 2;
        const Vector2f c = cursors[size_t(m)];
        if (c.y <= py - lineHeight)
            low = m + 1;
        else if (c.y > py)
            high = m - 1;
        else
        {
            const int32_t right = m + 1 < n ? m + 1 : m;
            // A neighbour on another line is replaced by a far-off x, so a line's last cursor
            // takes what lies to its right and the first what lies to its left.
            const float rightX = cursors[size_t(right)].y == c.y ? cursors[size_t(right)].x : 10000.0f;
            if ((c.x + rightX) / 2.0f < px)
            {
                low = m + 1;
                continue;
            }
            const int32_t left = m > 0 ? m - 1 : m;
            const float leftX = cursors[size_t(left)].y == c.y ? cursors[size_t(left)].x : -10000.0f;
            // The point belongs to the cursor whose midpoints enclose it: with cursors at x 0, 10
            // and 20, x 12 lies between 5 and 15 and returns the middle one.
            if ((c.x + leftX) / 2.0f <= px)
                return m;
            high = m - 1;
        }
    }
    // Reached when the search closes without a match; a point above the first line drives high
    // below 0 and leaves low at 0.
    return std::max(low, 0);
}
