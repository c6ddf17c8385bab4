// What the image graphic's mesh builders share: the displayed sprite's geometry, the graphic's rectangle and colour,
// and the two quad forms every mesh is made of.
#pragma once

#include "Managed/VelmoEngine.UI/UISupport.h"

#include <algorithm>
#include <cmath>

namespace velmo_ui::image
{
using Image = VelmoEngine_UI_ImageGraphic;

inline VelmoEngine_UI_Graphic* AsGraphic(Image* image)
{
    return corvan::vm::AsBase<VelmoEngine_UI_Graphic>(image);
}

inline VelmoEngine_Color32 ColorOf(Image* image)
{
    return ToColor32(VelmoEngine_UI_Graphic_get_color_Virtual(AsGraphic(image)));
}

inline VelmoEngine_Rect RectOf(Image* image)
{
    return VelmoEngine_RectTransform_get_rect(VelmoEngine_UI_Graphic_get_rectTransform(AsGraphic(image), nullptr), nullptr);
}

// What the sliced and tiled meshes read of the displayed sprite and the graphic.
struct SpriteGeometry
{
    VelmoEngine_Sprite* sprite;
    VelmoEngine_Vector4 outer, inner, border;
    VelmoEngine_Rect rect;
    float pixelsPerUnit;
};

inline SpriteGeometry SpriteGeometryOf(Image* image)
{
    VelmoEngine_Sprite* sprite = VelmoEngine_UI_ImageGraphic_get_displayedSprite(image, nullptr);
    return SpriteGeometry{sprite,
                          VelmoEngine_Sprites_DataUtility_GetOuterUV(sprite, nullptr),
                          VelmoEngine_Sprites_DataUtility_GetInnerUV(sprite, nullptr),
                          VelmoEngine_Sprite_get_border(sprite, nullptr),
                          RectOf(image),
                          VelmoEngine_UI_ImageGraphic_get_pixelsPerUnit(image, nullptr)};
}

// a / b, or 0 where b is 0 or the quotient is not finite: no NaN reaches a vertex or a texture coordinate.
inline float SafeDivide(float a, float b)
{
    const float q = b != 0.0f ? a / b : 0.0f;
    return std::isfinite(q) ? q : 0.0f;
}

inline float Lerp01(float a, float b, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + (b - a) * t;
}

inline VelmoEngine_Vector4 Scaled(VelmoEngine_Vector4 v, float divisor)
{
    return VelmoEngine_Vector4{SafeDivide(v.x, divisor), SafeDivide(v.y, divisor), SafeDivide(v.z, divisor), SafeDivide(v.w, divisor)};
}

// Bottom-left, top-left, top-right, bottom-right, then (s, s+1, s+2) and (s+2, s+3, s); added even without area.
inline void AppendQuad(VelmoEngine_UI_VertexHelper* vh, VelmoEngine_Vector2 posMin, VelmoEngine_Vector2 posMax, VelmoEngine_Color32 color,
                       VelmoEngine_Vector2 uvMin, VelmoEngine_Vector2 uvMax)
{
    const int32_t s = VelmoEngine_UI_VertexHelper_get_currentVertCount(vh, nullptr);
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{posMin.x, posMin.y, 0.0f}, color, VelmoEngine_Vector2{uvMin.x, uvMin.y}, nullptr);
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{posMin.x, posMax.y, 0.0f}, color, VelmoEngine_Vector2{uvMin.x, uvMax.y}, nullptr);
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{posMax.x, posMax.y, 0.0f}, color, VelmoEngine_Vector2{uvMax.x, uvMax.y}, nullptr);
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{posMax.x, posMin.y, 0.0f}, color, VelmoEngine_Vector2{uvMax.x, uvMin.y}, nullptr);
    VelmoEngine_UI_VertexHelper_AddTriangle(vh, s, s + 1, s + 2, nullptr);
    VelmoEngine_UI_VertexHelper_AddTriangle(vh, s + 2, s + 3, s, nullptr);
}

inline void AppendQuad(VelmoEngine_UI_VertexHelper* vh, const VelmoEngine_Vector3 (&corners)[4], VelmoEngine_Color32 color, const VelmoEngine_Vector3 (&uvs)[4])
{
    const int32_t s = VelmoEngine_UI_VertexHelper_get_currentVertCount(vh, nullptr);
    for (int i = 0; i < 4; ++i)
        VelmoEngine_UI_VertexHelper_AddVertex(vh, corners[i], color, VelmoEngine_Vector2{uvs[i].x, uvs[i].y}, nullptr);
    VelmoEngine_UI_VertexHelper_AddTriangle(vh, s, s + 1, s + 2, nullptr);
    VelmoEngine_UI_VertexHelper_AddTriangle(vh, s + 2, s + 3, s, nullptr);
}
} // namespace velmo_ui::image
