// Screen points on a control's rectangle: the point cast through the camera (straight along z without one) onto the
// rectangle's plane, in the rectangle's local space. The controls press, drag and place with it.
#pragma once

#include "Managed/VelmoEngine.UI/Layout/RectTransformGeometry.h"
#include "Managed/VelmoEngine.UI/UISupport.h"

namespace velmo_ui
{
// The package's one cast (Layout/RectTransformGeometry.h); false when it runs along the plane and meets it nowhere.
// A control asking without its rectangle raises, as the managed cast does for a null rectangle.
inline bool ScreenPointToLocalPoint(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 point, VelmoEngine_Camera* camera, VelmoEngine_Vector2* local)
{
    corvan::vm::CodegenNullCheck(rect);
    return geometry::ScreenPointToLocalPointInRectangle(rect, point, camera, local);
}

// A null or destroyed rectangle contains no point.
inline bool RectContainsScreenPoint(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 point, VelmoEngine_Camera* camera)
{
    return geometry::RectangleContainsScreenPoint(rect, point, camera);
}

inline float Axis(VelmoEngine_Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
inline void SetAxis(VelmoEngine_Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
} // namespace velmo_ui
