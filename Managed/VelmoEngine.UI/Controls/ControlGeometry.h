// Screen points on a control's rectangle: the point cast through the camera (straight along z without one) onto the
// rectangle's plane, in the rectangle's local space. The controls press, drag and place with it.
#pragma once

#include "Managed/VelmoEngine.UI/UISupport.h"

#include <cmath>

namespace velmo_ui
{
// False when the cast runs along the plane and meets it nowhere.
inline bool ScreenPointToLocalPoint(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 point, VelmoEngine_Camera* camera, VelmoEngine_Vector2* local)
{
    VelmoEngine_Transform* transform = reinterpret_cast<VelmoEngine_Transform*>(corvan::vm::CodegenNullCheck(rect));
    VelmoEngine_Vector3 origin{point.x, point.y, -1000.0f}, direction{0.0f, 0.0f, 1.0f};
    if (IsAlive(camera))
    {
        const VelmoEngine_Ray ray = VelmoEngine_Camera_ScreenPointToRay(camera, VelmoEngine_Vector3{point.x, point.y, 0.0f}, nullptr);
        origin = ray.m_Origin;
        direction = ray.m_Direction;
    }
    const VelmoEngine_Vector3 normal =
        VelmoEngine_Quaternion_op_Multiply_Point(VelmoEngine_Transform_get_rotation(transform, nullptr), VelmoEngine_Vector3{0.0f, 0.0f, 1.0f}, nullptr);
    const VelmoEngine_Vector3 at = VelmoEngine_Transform_get_position(transform, nullptr);
    const float denominator = normal.x * direction.x + normal.y * direction.y + normal.z * direction.z;
    if (!(std::fabs(denominator) >= 1e-6f))
        return false;
    const float t = (normal.x * (at.x - origin.x) + normal.y * (at.y - origin.y) + normal.z * (at.z - origin.z)) / denominator;
    const VelmoEngine_Vector3 hit{origin.x + direction.x * t, origin.y + direction.y * t, origin.z + direction.z * t};
    const VelmoEngine_Vector3 inside = VelmoEngine_Transform_InverseTransformPoint(transform, hit, nullptr);
    if (!std::isfinite(inside.x) || !std::isfinite(inside.y))
        return false;
    *local = VelmoEngine_Vector2{inside.x, inside.y};
    return true;
}

inline bool RectContainsScreenPoint(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 point, VelmoEngine_Camera* camera)
{
    VelmoEngine_Vector2 local{};
    if (!ScreenPointToLocalPoint(rect, point, camera, &local))
        return false;
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(rect, nullptr);
    return local.x >= r.m_XMin && local.x <= r.m_XMin + r.m_Width && local.y >= r.m_YMin && local.y <= r.m_YMin + r.m_Height;
}

inline float Axis(VelmoEngine_Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
inline void SetAxis(VelmoEngine_Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
} // namespace velmo_ui
