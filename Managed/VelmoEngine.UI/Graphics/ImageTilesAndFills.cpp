// Bodies of the image graphic's tiled mesh (the sprite's centre repeated at its natural size, the borders repeated
// along the edges; one quad when the texture repeats by itself) and its filled mesh (a linear or radial cut of the
// sprite, the radial ones moving quad corners onto the cut line).
#include "Managed/VelmoEngine.UI/Graphics/ImageGeometry.h"

#include <cmath>
#include <cstdint>

using namespace velmo_ui;
using namespace velmo_ui::image;

namespace
{
constexpr double kMaxVertices = 65000.0;

void LogTileLimit(Image* image)
{
    LogError(std::string(literals::kTooManyTilesBefore) + NameOf(corvan::vm::AsBase<VelmoEngine_Object>(image)) + literals::kTooManyTilesAfter);
}

// A tile count of a span: at least 1, and bounded so that a huge or non-finite span cannot overflow the count.
int64_t TileCount(float span, float tile)
{
    const double n = std::ceil(double(span) / double(tile));
    if (!(n >= 1.0))
        return 1;
    return n > 1.0e9 ? int64_t(1.0e9) : int64_t(n);
}

// Vertices of the tiles: the centre's (with the border ring when sliced), or the edges' and corners' alone.
double TileVertices(int64_t nW, int64_t nH, bool centre, bool sliced)
{
    if (centre)
        return sliced ? double(nW + 2) * double(nH + 2) * 4.0 : double(nW) * double(nH) * 4.0;
    return double(nW + nH + 2) * 2.0 * 4.0;
}

// True when the counts had to shrink to keep the mesh within the vertex budget. The counts keep the ratio of the
// estimate (16250 quads of four vertices; 16246 besides the four corners for the edges alone); an extreme ratio
// that would leave one axis below one tile puts one there and gives the other what the budget leaves.
bool ReduceTiles(int64_t& nW, int64_t& nH, bool centre, bool sliced)
{
    if (TileVertices(nW, nH, centre, sliced) <= kMaxVertices)
        return false;
    const double ratio = centre && sliced ? double(nW + 2) / double(nH + 2) : double(nW) / double(nH);
    double targetW, targetH;
    if (centre)
    {
        targetH = std::sqrt(16250.0 / ratio);
        targetW = targetH * ratio;
        if (sliced)
        {
            targetW -= 2.0;
            targetH -= 2.0;
        }
    }
    else
    {
        targetH = 16246.0 / ((ratio + 1.0) * 2.0);
        targetW = targetH * ratio;
    }
    nW = std::max<int64_t>(1, int64_t(std::floor(std::min(targetW, 1.0e9))));
    nH = std::max<int64_t>(1, int64_t(std::floor(std::min(targetH, 1.0e9))));
    int64_t* larger = nW >= nH ? &nW : &nH;
    const int64_t other = larger == &nW ? nH : nW;
    if (TileVertices(nW, nH, centre, sliced) > kMaxVertices)
    {
        const int64_t fits = centre ? (sliced ? int64_t(16250.0 / double(other + 2)) - 2 : int64_t(16250.0 / double(other))) : 8123 - other;
        *larger = std::max<int64_t>(1, fits);
    }
    return true;
}

// Moves points of one quad onto the cut line through its pivot corner (each step reads the points as changed before).
void RotateRadialCorner(VelmoEngine_Vector3 (&p)[4], float c, float s, bool invert, int corner)
{
    const int i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if ((corner & 1) == 1)
    {
        if (s > c)
        {
            c /= s;
            s = 1.0f;
            if (invert)
            {
                p[i1].x = Lerp01(p[i0].x, p[i2].x, c);
                p[i2].x = p[i1].x;
            }
        }
        else if (c > s)
        {
            s /= c;
            c = 1.0f;
            if (!invert)
            {
                p[i2].y = Lerp01(p[i0].y, p[i2].y, s);
                p[i3].y = p[i2].y;
            }
        }
        else
            c = s = 1.0f;
        if (!invert)
            p[i3].x = Lerp01(p[i0].x, p[i2].x, c);
        else
            p[i1].y = Lerp01(p[i0].y, p[i2].y, s);
    }
    else
    {
        if (c > s)
        {
            s /= c;
            c = 1.0f;
            if (!invert)
            {
                p[i1].y = Lerp01(p[i0].y, p[i2].y, s);
                p[i2].y = p[i1].y;
            }
        }
        else if (s > c)
        {
            c /= s;
            s = 1.0f;
            if (invert)
            {
                p[i2].x = Lerp01(p[i0].x, p[i2].x, c);
                p[i3].x = p[i2].x;
            }
        }
        else
            c = s = 1.0f;
        if (invert)
            p[i3].y = Lerp01(p[i0].y, p[i2].y, s);
        else
            p[i1].x = Lerp01(p[i0].x, p[i2].x, c);
    }
}

// Whether the quad is drawn; a partial amount moves its corners (positions and texture coordinates alike).
bool CutRadialQuad(VelmoEngine_Vector3 (&corners)[4], VelmoEngine_Vector3 (&uvs)[4], float amount, bool invert, int corner)
{
    if (!(amount >= 0.001f))
        return false;
    if ((corner & 1) == 1)
        invert = !invert;
    if (!invert && amount > 0.999f)
        return true;
    float a = amount > 1.0f ? 1.0f : amount;
    if (invert)
        a = 1.0f - a;
    const float angle = a * 1.5707964f;
    const float c = std::cos(angle), s = std::sin(angle);
    RotateRadialCorner(corners, c, s, invert, corner);
    RotateRadialCorner(uvs, c, s, invert, corner);
    return true;
}

// Keeps the fraction f of the span low..high (and of its texture coordinates), from the high end when asked.
void CutLinear(float& low, float& high, float& uvLow, float& uvHigh, float f, bool fromHigh)
{
    const float du = (uvHigh - uvLow) * f;
    if (fromHigh)
    {
        low = high - (high - low) * f;
        uvLow = uvHigh - du;
    }
    else
    {
        high = low + (high - low) * f;
        uvHigh = uvLow + du;
    }
}

float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// The part (fx0..fx1, fy0..fy1) of the drawn rectangle and of its texture coordinates.
void FillPart(VelmoEngine_Vector3 (&corners)[4], VelmoEngine_Vector3 (&uvs)[4], VelmoEngine_Vector4 v, VelmoEngine_Vector4 t, float fx0, float fx1,
              float fy0, float fy1)
{
    corners[0].x = corners[1].x = Lerp01(v.x, v.z, fx0);
    corners[2].x = corners[3].x = Lerp01(v.x, v.z, fx1);
    corners[0].y = corners[3].y = Lerp01(v.y, v.w, fy0);
    corners[1].y = corners[2].y = Lerp01(v.y, v.w, fy1);
    uvs[0].x = uvs[1].x = Lerp01(t.x, t.z, fx0);
    uvs[2].x = uvs[3].x = Lerp01(t.x, t.z, fx1);
    uvs[0].y = uvs[3].y = Lerp01(t.y, t.w, fy0);
    uvs[1].y = uvs[2].y = Lerp01(t.y, t.w, fy1);
}
} // namespace

void VelmoEngine_UI_ImageGraphic_BuildTiledMesh(Image* receiver, VelmoEngine_UI_VertexHelper* vh, const VmMethodRecord*)
{
    const SpriteGeometry g = SpriteGeometryOf(receiver);
    VelmoEngine_Sprite* sprite = g.sprite;
    const VelmoEngine_Vector4 outer = g.outer, inner = g.inner, border = g.border;
    const VelmoEngine_Rect spriteRect = VelmoEngine_Sprite_get_rect(sprite, nullptr);
    const VelmoEngine_Rect r = g.rect;
    const float ppu = g.pixelsPerUnit;
    float tileWidth = SafeDivide(spriteRect.m_Width - border.x - border.z, ppu);
    float tileHeight = SafeDivide(spriteRect.m_Height - border.y - border.w, ppu);
    const VelmoEngine_Vector4 b = VelmoEngine_UI_ImageGraphic_FitBordersToRect(receiver, Scaled(border, ppu), r, nullptr);
    const VelmoEngine_Vector2 uvMin{inner.x, inner.y}, uvMax{inner.z, inner.w};
    const float xMin = b.x, xMax = r.m_Width - b.z, yMin = b.y, yMax = r.m_Height - b.w;
    VelmoEngine_UI_VertexHelper_Clear(vh, nullptr);
    if (!(tileWidth > 0.0f))
        tileWidth = xMax - xMin;
    if (!(tileHeight > 0.0f))
        tileHeight = yMax - yMin;
    const bool sliced = VelmoEngine_UI_ImageGraphic_get_hasSliceBorder(receiver, nullptr);
    VelmoEngine_Texture2D* texture = VelmoEngine_Sprite_get_texture(sprite, nullptr);
    const bool repeats = IsAlive(texture) && VelmoEngine_Texture_get_wrapMode(corvan::vm::AsBase<VelmoEngine_Texture>(texture), nullptr) == VelmoEngine_TextureWrapMode_Repeat;
    const float spanX = xMax - xMin, spanY = yMax - yMin;
    const VelmoEngine_Color32 c = ColorOf(receiver);
    if (!sliced && !VelmoEngine_Sprite_get_packed(sprite, nullptr) && repeats)
    {
        if (!receiver->m_DrawCenter)
            return;
        const VelmoEngine_Vector2 scale{SafeDivide(spanX, tileWidth), SafeDivide(spanY, tileHeight)};
        AppendQuad(vh, VelmoEngine_Vector2{xMin + r.m_XMin, yMin + r.m_YMin}, VelmoEngine_Vector2{xMax + r.m_XMin, yMax + r.m_YMin}, c,
                   VelmoEngine_Vector2{uvMin.x * scale.x, uvMin.y * scale.y}, VelmoEngine_Vector2{uvMax.x * scale.x, uvMax.y * scale.y});
        return;
    }
    // The estimate counts whole tiles; past the vertex budget the tiles grow so that the mesh fits: the axis with
    // more tiles keeps more of them, and neither has fewer than one.
    int64_t nW = 0, nH = 0;
    if (receiver->m_DrawCenter || sliced)
    {
        nW = TileCount(spanX, tileWidth);
        nH = TileCount(spanY, tileHeight);
        if (ReduceTiles(nW, nH, receiver->m_DrawCenter, sliced))
        {
            LogTileLimit(receiver);
            tileWidth = SafeDivide(spanX, float(nW));
            tileHeight = SafeDivide(spanY, float(nH));
        }
    }
    auto at = [&](float x, float y) { return VelmoEngine_Vector2{x + r.m_XMin, y + r.m_YMin}; };
    // The edge of a tile and the texture coordinate its cut takes when it reaches past the region.
    auto cut = [](float low, float& high, float limit, float uvLow, float uvHigh, float& clippedUv) {
        if (high > limit)
        {
            clippedUv = uvLow + (uvHigh - uvLow) * SafeDivide(limit - low, high - low);
            high = limit;
        }
    };
    if (receiver->m_DrawCenter)
        for (int64_t j = 0; j < nH; ++j)
        {
            const float y1 = yMin + float(j) * tileHeight;
            float y2 = yMin + float(j + 1) * tileHeight;
            VelmoEngine_Vector2 clipped = uvMax;
            cut(y1, y2, yMax, uvMin.y, uvMax.y, clipped.y);
            for (int64_t i = 0; i < nW; ++i)
            {
                const float x1 = xMin + float(i) * tileWidth;
                float x2 = xMin + float(i + 1) * tileWidth;
                cut(x1, x2, xMax, uvMin.x, uvMax.x, clipped.x);
                AppendQuad(vh, at(x1, y1), at(x2, y2), c, uvMin, clipped);
            }
        }
    if (!sliced)
        return;
    for (int64_t j = 0; j < nH; ++j)
    {
        const float y1 = yMin + float(j) * tileHeight;
        float y2 = yMin + float(j + 1) * tileHeight;
        VelmoEngine_Vector2 clipped = uvMax;
        cut(y1, y2, yMax, uvMin.y, uvMax.y, clipped.y);
        AppendQuad(vh, at(0.0f, y1), at(xMin, y2), c, VelmoEngine_Vector2{outer.x, uvMin.y}, VelmoEngine_Vector2{uvMin.x, clipped.y});
        AppendQuad(vh, at(xMax, y1), at(r.m_Width, y2), c, VelmoEngine_Vector2{uvMax.x, uvMin.y}, VelmoEngine_Vector2{outer.z, clipped.y});
    }
    for (int64_t i = 0; i < nW; ++i)
    {
        const float x1 = xMin + float(i) * tileWidth;
        float x2 = xMin + float(i + 1) * tileWidth;
        VelmoEngine_Vector2 clipped = uvMax;
        cut(x1, x2, xMax, uvMin.x, uvMax.x, clipped.x);
        AppendQuad(vh, at(x1, 0.0f), at(x2, yMin), c, VelmoEngine_Vector2{uvMin.x, outer.y}, VelmoEngine_Vector2{clipped.x, uvMin.y});
        AppendQuad(vh, at(x1, yMax), at(x2, r.m_Height), c, VelmoEngine_Vector2{uvMin.x, uvMax.y}, VelmoEngine_Vector2{clipped.x, outer.w});
    }
    AppendQuad(vh, at(0.0f, 0.0f), at(xMin, yMin), c, VelmoEngine_Vector2{outer.x, outer.y}, VelmoEngine_Vector2{uvMin.x, uvMin.y});
    AppendQuad(vh, at(xMax, 0.0f), at(r.m_Width, yMin), c, VelmoEngine_Vector2{uvMax.x, outer.y}, VelmoEngine_Vector2{outer.z, uvMin.y});
    AppendQuad(vh, at(0.0f, yMax), at(xMin, r.m_Height), c, VelmoEngine_Vector2{outer.x, uvMax.y}, VelmoEngine_Vector2{uvMin.x, outer.w});
    AppendQuad(vh, at(xMax, yMax), at(r.m_Width, r.m_Height), c, VelmoEngine_Vector2{uvMax.x, uvMax.y}, VelmoEngine_Vector2{outer.z, outer.w});
}

void VelmoEngine_UI_ImageGraphic_BuildFilledMesh(Image* receiver, VelmoEngine_UI_VertexHelper* vh, bool keepAspect, const VmMethodRecord*)
{
    VelmoEngine_UI_VertexHelper_Clear(vh, nullptr);
    const float f = receiver->m_FillFraction;
    if (!(f >= 0.001f))
        return;
    const int32_t start = receiver->m_FillStart;
    const bool cw = receiver->m_FillClockwise;
    VelmoEngine_Vector4 v = VelmoEngine_UI_ImageGraphic_ComputeDrawRect(receiver, keepAspect, nullptr);
    VelmoEngine_Vector4 t = VelmoEngine_Sprites_DataUtility_GetOuterUV(VelmoEngine_UI_ImageGraphic_get_displayedSprite(receiver, nullptr), nullptr);
    const VelmoEngine_UI_ImageFillKind kind = receiver->m_FillKind;
    if (kind == VelmoEngine_UI_ImageFillKind_Horizontal)
        CutLinear(v.x, v.z, t.x, t.z, f, start == 1);
    else if (kind == VelmoEngine_UI_ImageFillKind_Vertical)
        CutLinear(v.y, v.w, t.y, t.w, f, start == 1);
    VelmoEngine_Vector3 corners[4] = {{v.x, v.y, 0.0f}, {v.x, v.w, 0.0f}, {v.z, v.w, 0.0f}, {v.z, v.y, 0.0f}};
    VelmoEngine_Vector3 uvs[4] = {{t.x, t.y, 0.0f}, {t.x, t.w, 0.0f}, {t.z, t.w, 0.0f}, {t.z, t.y, 0.0f}};
    const VelmoEngine_Color32 c = ColorOf(receiver);
    if (f >= 1.0f || kind == VelmoEngine_UI_ImageFillKind_Horizontal || kind == VelmoEngine_UI_ImageFillKind_Vertical)
    {
        AppendQuad(vh, corners, c, uvs);
        return;
    }
    if (kind == VelmoEngine_UI_ImageFillKind_Radial90)
    {
        if (CutRadialQuad(corners, uvs, f, cw, ((start % 4) + 4) % 4))
            AppendQuad(vh, corners, c, uvs);
        return;
    }
    if (kind == VelmoEngine_UI_ImageFillKind_Radial180)
    {
        for (int side = 0; side < 2; ++side)
        {
            const int even = start > 1 ? 1 : 0;
            float fx0, fx1, fy0, fy1;
            if (start == 0 || start == 2)
            {
                fy0 = 0.0f;
                fy1 = 1.0f;
                fx0 = side == even ? 0.0f : 0.5f;
                fx1 = side == even ? 0.5f : 1.0f;
            }
            else
            {
                fx0 = 0.0f;
                fx1 = 1.0f;
                fy0 = side == even ? 0.5f : 0.0f;
                fy1 = side == even ? 1.0f : 0.5f;
            }
            FillPart(corners, uvs, v, t, fx0, fx1, fy0, fy1);
            const float amount = Clamp01(cw ? f * 2.0f - float(side) : f * 2.0f - float(1 - side));
            if (CutRadialQuad(corners, uvs, amount, cw, (((side + start + 3) % 4) + 4) % 4))
                AppendQuad(vh, corners, c, uvs);
        }
        return;
    }
    if (kind == VelmoEngine_UI_ImageFillKind_Radial360)
        for (int q = 0; q < 4; ++q)
        {
            const float fx0 = q < 2 ? 0.0f : 0.5f, fx1 = q < 2 ? 0.5f : 1.0f;
            const float fy0 = q == 0 || q == 3 ? 0.0f : 0.5f, fy1 = q == 0 || q == 3 ? 0.5f : 1.0f;
            FillPart(corners, uvs, v, t, fx0, fx1, fy0, fy1);
            const int k = (((q + start) % 4) + 4) % 4;
            const float amount = Clamp01(cw ? f * 4.0f - float(k) : f * 4.0f - float(3 - k));
            if (CutRadialQuad(corners, uvs, amount, cw, (q + 2) % 4))
                AppendQuad(vh, corners, c, uvs);
        }
}
