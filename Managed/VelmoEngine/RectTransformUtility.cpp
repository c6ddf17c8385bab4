// Method bodies of VelmoEngine.RectTransformUtility: screen points against rect transforms and the pixel snapping of
// pixel-perfect canvases (its layout moves are RectTransformLayout.cpp's).
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/Object.h"

// Turns screen points into containment answers, rays, world points and rect-local points, and
// snaps points and rects to a canvas's pixels. The containment test and the two pixel-adjust
// functions only wrap internal calls, lending them addresses of by-value parameters or of a zeroed
// local for the answer. The conversions are worked out here as a chain: the local-point function
// calls the world-plane one, which calls the ray one, and a missed plane comes back up as false
// with a zeroed output. Nothing is kept between calls, so they can come in any order.
bool VelmoEngine_RectTransformUtility_RectangleContainsScreenPoint(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 screenPoint,
                                                                   VelmoEngine_Camera* cam, const VmMethodRecord*)
{
    return VelmoEngine_RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint(rect, &screenPoint, cam, nullptr);
}

VelmoEngine_Vector2 VelmoEngine_RectTransformUtility_PixelAdjustPoint(VelmoEngine_Vector2 point, VelmoEngine_Transform* elementTransform,
                                                                      VelmoEngine_Canvas* canvas, const VmMethodRecord*)
{
    VelmoEngine_Vector2 result{};
    VelmoEngine_RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint(&point, elementTransform, canvas, &result, nullptr);
    return result;
}

VelmoEngine_Rect VelmoEngine_RectTransformUtility_PixelAdjustRect(VelmoEngine_RectTransform* rectTransform, VelmoEngine_Canvas* canvas,
                                                                  const VmMethodRecord*)
{
    VelmoEngine_Rect result{};
    VelmoEngine_RectTransformUtility_INTERNAL_CALL_PixelAdjustRect(rectTransform, canvas, &result, nullptr);
    return result;
}

// Through the camera when there is one; otherwise screen pixels are world units, seen from 100 units behind.
VelmoEngine_Ray VelmoEngine_RectTransformUtility_ScreenPointToRay(VelmoEngine_Camera* cam, VelmoEngine_Vector2 screenPos, const VmMethodRecord*)
{
    // The engine's own inequality operator decides, not a raw pointer test, so whatever that
    // operator treats as equal to null takes the path without a camera.
    if (VelmoEngine_Object_op_Inequality(corvan::vm::AsBase<VelmoEngine_Object>(cam), nullptr, nullptr))
        return VelmoEngine_Camera_ScreenPointToRay(cam, VelmoEngine_Vector3{screenPos.x, screenPos.y, 0.0f}, nullptr);
    // Screen point (200, 150) gives origin (200, 150, -100) and direction +z, so a point at
    // distance 100 along the ray lies on z = 0.
    VelmoEngine_Ray ray{};
    VelmoEngine_Ray_ctor(&ray, VelmoEngine_Vector3{screenPos.x, screenPos.y, -100.0f}, VelmoEngine_Vector3{0.0f, 0.0f, 1.0f}, nullptr);
    return ray;
}

// Meets the ray with the endless plane through the rect's position. The rect's size plays no part,
// so true does not mean that the point is inside the rectangle.
bool VelmoEngine_RectTransformUtility_ScreenPointToWorldPlanePoint(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 screenPoint,
                                                                   VelmoEngine_Camera* cam, VelmoEngine_Vector3* worldPoint, const VmMethodRecord*)
{
    *worldPoint = VelmoEngine_Vector3{};
    VelmoEngine_Ray ray = VelmoEngine_RectTransformUtility_ScreenPointToRay(cam, screenPoint, nullptr);
    VelmoEngine_Transform* transform = corvan::vm::AsBase<VelmoEngine_Transform>(corvan::vm::CodegenNullCheck(rect));
    // The plane's normal is the rect's local -z turned into world space. For an unrotated rect at
    // z = 0 and no camera, the normal (0, 0, -1) faces the ray, which meets the plane at distance
    // 100.
    const VelmoEngine_Vector3 normal =
        VelmoEngine_Quaternion_op_Multiply_Point(VelmoEngine_Transform_get_rotation(transform, nullptr), VelmoEngine_Vector3{0.0f, 0.0f, -1.0f}, nullptr);
    VelmoEngine_Plane plane{};
    VelmoEngine_Plane_ctor(&plane, normal, VelmoEngine_Transform_get_position(transform, nullptr), nullptr);
    float distance = 0.0f;
    if (!VelmoEngine_Plane_Raycast(&plane, ray, &distance, nullptr))
        return false;
    *worldPoint = VelmoEngine_Ray_GetPoint(&ray, distance, nullptr);
    return true;
}

bool VelmoEngine_RectTransformUtility_ScreenPointToLocalPointInRectangle(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 screenPoint,
                                                                         VelmoEngine_Camera* cam, VelmoEngine_Vector2* localPoint, const VmMethodRecord*)
{
    *localPoint = VelmoEngine_Vector2{};
    VelmoEngine_Vector3 world{};
    if (!VelmoEngine_RectTransformUtility_ScreenPointToWorldPlanePoint(rect, screenPoint, cam, &world, nullptr))
        return false;
    // The plane function has already null-checked rect, so it is not checked again. With no camera
    // and an unrotated, unscaled rect at (100, 50, 0), screen point (130, 70) becomes local (30,
    // 20); z is dropped because the point lies in the rect's own plane.
    const VelmoEngine_Vector3 local =
        VelmoEngine_Transform_InverseTransformPoint(corvan::vm::AsBase<VelmoEngine_Transform>(rect), world, nullptr);
    *localPoint = VelmoEngine_Vector2{local.x, local.y};
    return true;
}
