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

} // namespace velmo_ui::geometry
