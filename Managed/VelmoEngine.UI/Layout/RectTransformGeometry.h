// Screen points against rectangles and the layout moves of a rect transform, for the controls that follow a
// pointer (scrollbar, scroll view): a screen point is cast through the camera (straight along z without one, as an
// overlay canvas is laid out in screen pixels) onto the rectangle's plane.
#pragma once

#include "Managed/VelmoEngine.UI/UISupport.h"

#include <cmath>

namespace velmo_ui::geometry
{
inline float Dot(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline VelmoEngine_Transform* AsTransform(VelmoEngine_RectTransform* rect)
{
    return reinterpret_cast<VelmoEngine_Transform*>(rect);
}

// The point of the rectangle's plane under the screen point, in the rectangle's local space; false when the ray runs
// along the plane or the rectangle is gone. The ray is taken into local space by the world-to-local matrix and cut
// with the plane z = 0 there: one transform query instead of three (rotation, position, inverse point), which the
// raycaster makes for every graphic of a canvas each frame.
inline bool ScreenPointToLocalPointInRectangle(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 point, VelmoEngine_Camera* camera, VelmoEngine_Vector2* local)
{
    *local = VelmoEngine_Vector2{0.0f, 0.0f};
    if (!IsAlive(rect) || !std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    VelmoEngine_Vector3 origin{point.x, point.y, -1000.0f}, direction{0.0f, 0.0f, 1.0f};
    if (IsAlive(camera))
    {
        const VelmoEngine_Ray ray = VelmoEngine_Camera_ScreenPointToRay(camera, VelmoEngine_Vector3{point.x, point.y, 0.0f}, nullptr);
        origin = ray.m_Origin;
        direction = ray.m_Direction;
    }
    const VelmoEngine_Matrix4x4 m = VelmoEngine_Transform_get_worldToLocalMatrix(AsTransform(rect), nullptr);
    const VelmoEngine_Vector3 o{m.m00 * origin.x + m.m01 * origin.y + m.m02 * origin.z + m.m03,
                                m.m10 * origin.x + m.m11 * origin.y + m.m12 * origin.z + m.m13,
                                m.m20 * origin.x + m.m21 * origin.y + m.m22 * origin.z + m.m23};
    const VelmoEngine_Vector3 d{m.m00 * direction.x + m.m01 * direction.y + m.m02 * direction.z,
                                m.m10 * direction.x + m.m11 * direction.y + m.m12 * direction.z,
                                m.m20 * direction.x + m.m21 * direction.y + m.m22 * direction.z};
    if (!(std::fabs(d.z) >= 1e-6f))
        return false;
    const float t = -o.z / d.z;
    *local = VelmoEngine_Vector2{o.x + d.x * t, o.y + d.y * t};
    return std::isfinite(local->x) && std::isfinite(local->y);
}

inline bool RectContains(VelmoEngine_Rect r, VelmoEngine_Vector2 p)
{
    return p.x >= r.m_XMin && p.x <= r.m_XMin + r.m_Width && p.y >= r.m_YMin && p.y <= r.m_YMin + r.m_Height;
}

inline bool RectangleContainsScreenPoint(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 point, VelmoEngine_Camera* camera)
{
    VelmoEngine_Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, point, camera, &local) && RectContains(VelmoEngine_RectTransform_get_rect(rect, nullptr), local);
}

inline float& Component(VelmoEngine_Vector2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

// The rectangle turned a quarter: x and y of its anchors, size and position exchanged (the pivot stays: the managed
// rect transform does not set it).
inline void SwapLayoutAxesOf(VelmoEngine_RectTransform* rect, int)
{
    auto swap = [](VelmoEngine_Vector2 v) { return VelmoEngine_Vector2{v.y, v.x}; };
    VelmoEngine_RectTransform_set_anchorMin(rect, swap(VelmoEngine_RectTransform_get_anchorMin(rect, nullptr)), nullptr);
    VelmoEngine_RectTransform_set_anchorMax(rect, swap(VelmoEngine_RectTransform_get_anchorMax(rect, nullptr)), nullptr);
    VelmoEngine_RectTransform_set_sizeDelta(rect, swap(VelmoEngine_RectTransform_get_sizeDelta(rect, nullptr)), nullptr);
    VelmoEngine_RectTransform_set_anchoredPosition(rect, swap(VelmoEngine_RectTransform_get_anchoredPosition(rect, nullptr)), nullptr);
}

// The rectangle mirrored along the axis inside its parent: anchors reflected about the middle, position negated.
inline void MirrorLayoutOf(VelmoEngine_RectTransform* rect, int axis)
{
    VelmoEngine_Vector2 anchorMin = VelmoEngine_RectTransform_get_anchorMin(rect, nullptr);
    VelmoEngine_Vector2 anchorMax = VelmoEngine_RectTransform_get_anchorMax(rect, nullptr);
    VelmoEngine_Vector2 position = VelmoEngine_RectTransform_get_anchoredPosition(rect, nullptr);
    const float low = Component(anchorMin, axis);
    Component(anchorMin, axis) = 1.0f - Component(anchorMax, axis);
    Component(anchorMax, axis) = 1.0f - low;
    Component(position, axis) = -Component(position, axis);
    VelmoEngine_RectTransform_set_anchorMin(rect, anchorMin, nullptr);
    VelmoEngine_RectTransform_set_anchorMax(rect, anchorMax, nullptr);
    VelmoEngine_RectTransform_set_anchoredPosition(rect, position, nullptr);
}

// The rectangle and everything below it (positions too: what was placed stays placed the same way).
inline void MoveLayoutDown(VelmoEngine_RectTransform* rect, VmClassRecord* rectClass, void (*move)(VelmoEngine_RectTransform*, int), int axis)
{
    move(rect, axis);
    VelmoEngine_Transform* transform = AsTransform(rect);
    const int32_t n = VelmoEngine_Transform_get_childCount(transform, nullptr);
    for (int32_t i = 0; i < n; ++i)
    {
        auto* child = reinterpret_cast<VelmoEngine_RectTransform*>(
            corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(VelmoEngine_Transform_GetChild(transform, i, nullptr)), rectClass));
        if (child != nullptr)
            MoveLayoutDown(child, rectClass, move, axis);
    }
}

inline void SwapLayoutAxes(VelmoEngine_RectTransform* rect, VmClassRecord* rectClass)
{
    if (IsAlive(rect))
        MoveLayoutDown(rect, rectClass, &SwapLayoutAxesOf, 0);
}

inline void MirrorLayoutOnAxis(VelmoEngine_RectTransform* rect, int axis, VmClassRecord* rectClass)
{
    if (IsAlive(rect))
        MoveLayoutDown(rect, rectClass, &MirrorLayoutOf, axis);
}
} // namespace velmo_ui::geometry
