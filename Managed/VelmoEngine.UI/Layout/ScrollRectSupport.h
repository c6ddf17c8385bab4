// What the scroll view's bodies share: bounds in the view's plane (centre and extents, z kept 0), the engine's
// vector equality, and the view and content rectangles' measures.
#pragma once

#include "Managed/VelmoEngine.UI/Layout/LayoutSupport.h"

#include <cmath>

namespace velmo_ui::scrolling
{
using Scroll = VelmoEngine_UI_ScrollRect;

inline float AxisOf3(VelmoEngine_Vector3 v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

inline float MinOf(const VelmoEngine_Bounds& b, int axis)
{
    return AxisOf3(b.m_Center, axis) - AxisOf3(b.m_Extents, axis);
}
inline float MaxOf(const VelmoEngine_Bounds& b, int axis)
{
    return AxisOf3(b.m_Center, axis) + AxisOf3(b.m_Extents, axis);
}
inline float SizeOf(const VelmoEngine_Bounds& b, int axis)
{
    return AxisOf3(b.m_Extents, axis) * 2.0f;
}

inline VelmoEngine_Bounds BoundsFromMinMax(VelmoEngine_Vector3 min, VelmoEngine_Vector3 max)
{
    VelmoEngine_Bounds b;
    b.m_Center = VelmoEngine_Vector3{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
    b.m_Extents = VelmoEngine_Vector3{(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f};
    return b;
}

// The engine's equality: a squared distance below 9.9999994e-11.
inline bool SameVector3(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < 9.9999994e-11f;
}
inline bool SameVector2(VelmoEngine_Vector2 a, VelmoEngine_Vector2 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < 9.9999994e-11f;
}
inline bool SameBounds(const VelmoEngine_Bounds& a, const VelmoEngine_Bounds& b)
{
    return SameVector3(a.m_Center, b.m_Center) && SameVector3(a.m_Extents, b.m_Extents);
}

inline VelmoEngine_Bounds BoundsOfRect(VelmoEngine_RectTransform* rect)
{
    if (!IsAlive(rect))
        return VelmoEngine_Bounds{};
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(rect, nullptr);
    return BoundsFromMinMax(VelmoEngine_Vector3{r.m_XMin, r.m_YMin, 0.0f}, VelmoEngine_Vector3{r.m_XMin + r.m_Width, r.m_YMin + r.m_Height, 0.0f});
}

inline VelmoEngine_Vector2 AnchoredPosition(VelmoEngine_RectTransform* rect)
{
    return IsAlive(rect) ? VelmoEngine_RectTransform_get_anchoredPosition(rect, nullptr) : VelmoEngine_Vector2{0.0f, 0.0f};
}

inline float& Component(VelmoEngine_Vector2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

// Only a number that stays a number moves the content: a zero or broken frame time never makes an infinite velocity.
inline VelmoEngine_Vector2 Finite(VelmoEngine_Vector2 v)
{
    return VelmoEngine_Vector2{std::isfinite(v.x) ? v.x : 0.0f, std::isfinite(v.y) ? v.y : 0.0f};
}
} // namespace velmo_ui::scrolling
