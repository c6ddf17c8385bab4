/*
 * Turns screen points into hits on UI rectangles and snaps element points to whole pixels, holding
 * no state of its own. The hit tests build on each other: a ray is met with the rectangle's plane,
 * the world hit is taken into local space, and the local point is compared with the computed
 * rectangle, a failure at any step passing up as false. Snapping goes the other way, from local
 * space out to pixels and back.
 */
#include "Runtime/UI/RectTransformUtility.h"
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
namespace RectTransformUtility
{
Ray ScreenPointToRay(const Camera* camera, const Vector2f& screen)
{
    if (camera != nullptr)
        return camera->ScreenPointToRay(screen.x, screen.y);
    return Ray(Vector3f(screen.x, screen.y, -100.0f), Vector3f(0.0f, 0.0f, 1.0f));
}

bool ScreenPointToWorldPointInRectangle(RectTransform& rect, const Vector2f& screen, const Camera* camera, Vector3f& out)
{
    out = Vector3f(0.0f, 0.0f, 0.0f);
    const Ray ray = ScreenPointToRay(camera, screen);
    const Matrix4x4f toWorld = rect.ComputeLocalToWorldMatrix();
    const Vector3f origin = toWorld.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
    // This normal keeps the transform's scale. Its length cancels in the division for `t`, but
    // still counts in the parallel test below.
    const Vector3f normal = toWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
    const float along = Dot(ray.m_Direction, normal);
    // Written as a negated comparison so that a NaN is refused too.
    if (!(std::fabs(along) > 1e-6f))
        return false;
    // For an unrotated, unscaled overlay rectangle at z = 0, `along` is -1 and the dot product
    // -100, so `t` is 100.
    const float t = Dot(origin - ray.m_Origin, normal) / along;
    if (!(t > 0.0f) || !std::isfinite(t))
        return false;
    out = ray.GetPoint(t);
    return true;
}

bool ScreenPointToLocalPointInRectangle(RectTransform& rect, const Vector2f& screen, const Camera* camera, Vector2f& out)
{
    out = Vector2f(0.0f, 0.0f);
    Vector3f world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world))
        return false;
    const Vector3f local = rect.InverseTransformPoint(world);
    out = Vector2f(local.x, local.y);
    return true;
}

bool RectangleContainsScreenPoint(RectTransform& rect, const Vector2f& screen, const Camera* camera)
{
    Vector2f local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local))
        return false;
    const RectTransform::Rect r = rect.ComputedRect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform& element, Canvas* canvas)
{
    if (canvas == nullptr || canvas->GetRenderMode() == kCanvasWorldSpace || !canvas->GetPixelPerfect() || canvas->GetScaleFactor() == 0.0f)
        return point;
    const Vector3f world = element.TransformPointToWorld(Vector3f(point.x, point.y, 0.0f));
    const Camera* camera = canvas->GetRenderMode() == kCanvasScreenSpaceCamera ? canvas->GetCamera() : nullptr;
    Vector3f snapped;
    // Overlay world units are pixels, so x and y are rounded directly, halves away from zero: 10.5
    // becomes 11.
    if (camera == nullptr)
        snapped = Vector3f(std::round(world.x), std::round(world.y), world.z);
    else
    {
        Vector3f screen;
        if (!camera->WorldToScreenPoint(world, screen))
            return point;
        // The unrounded screen depth is passed back so that only x and y are snapped.
        if (!camera->ScreenToWorldPoint(Vector3f(std::round(screen.x), std::round(screen.y), screen.z), snapped))
            return point;
    }
    if (!std::isfinite(snapped.x) || !std::isfinite(snapped.y) || !std::isfinite(snapped.z))
        return point;
    const Vector3f local = element.InverseTransformPoint(snapped);
    return Vector2f(local.x, local.y);
}

RectTransform::Rect PixelAdjustRect(RectTransform& rect, Canvas* canvas)
{
    const RectTransform::Rect r = rect.ComputedRect();
    if (canvas == nullptr || canvas->GetRenderMode() == kCanvasWorldSpace || !canvas->GetPixelPerfect())
        return r;
    // Opposite corners snap separately, so the size can change: on an unscaled overlay at the
    // origin, x 0.4 with width 10.2 gives corners 0 and 11, a width of 11.
    const Vector2f low = PixelAdjustPoint(Vector2f(r.x, r.y), rect, canvas);
    const Vector2f high = PixelAdjustPoint(Vector2f(r.x + r.width, r.y + r.height), rect, canvas);
    return RectTransform::Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}
}  // namespace RectTransformUtility
}  // namespace UI
