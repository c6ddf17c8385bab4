// Points between world, screen (pixels of the current target) and viewport (0..1) space.
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Foundation/Math/Vector4.h"

namespace
{
bool IsAffine(const Matrix4x4f& m)
{
    return m.Get(3, 0) == 0.0f && m.Get(3, 1) == 0.0f && m.Get(3, 2) == 0.0f && m.Get(3, 3) == 1.0f;
}

// Every refused conversion goes through here, so a caller that ignores the result reads the origin
// and not an uninitialised vector.
bool Fail(Vector3f& out)
{
    out = Vector3f(0, 0, 0);
    return false;
}
}  // namespace

bool Camera::ScreenToWorldPoint(const Vector3f& screen, Vector3f& out) const
{
    const CameraRect r = ComputeRoundedPixelRect();
    if (r.width <= 0.0f || r.height <= 0.0f)
        return Fail(out);
    Matrix4x4f clipToWorld;
    if (!InvertMatrix4x4Full(GetWorldToClipMatrix(), clipToWorld))
        return Fail(out);
    // Pixels map to -1..1 across the rectangle: with x 0 and width 800, pixel 600 gives 600 * 2 /
    // 800 - 1 = 0.5. The depth 0.95 only picks some point on the pixel's line; the wanted distance
    // is applied below.
    const Vector3f device((screen.x - r.x) * 2.0f / r.width - 1.0f, (screen.y - r.y) * 2.0f / r.height - 1.0f, 0.95f);
    Vector3f q;
    if (!clipToWorld.PerspectiveMultiplyPoint3(device, q))
        return Fail(out);
    const Vector3f position = GetPosition();
    const Vector3f forward = -GetCameraToWorldMatrix().GetAxisZ();
    const float d = Dot(q - position, forward);
    // d is the picked point's distance along the view direction and divides below, so a point
    // level with the camera is refused.
    if (std::fabs(d) < 1e-6f)
        return Fail(out);
    // In perspective the lines meet at the camera, so the offset is scaled: d 50 and screen.z 10
    // give a factor of 0.2. In an affine projection they run parallel, so the point slides along
    // forward by screen.z - d instead.
    if (!IsAffine(clipToWorld))
        out = position + (q - position) * (screen.z / d);
    else
        out = q + forward * (screen.z - d);
    return true;
}

bool Camera::WorldToScreenPoint(const Vector3f& world, Vector3f& out) const
{
    const Vector4f clip = GetWorldToClipMatrix().MultiplyVector4(Vector4f(world.x, world.y, world.z, 1.0f));
    // Only a w near 0 is refused. A point behind the camera still converts, and its negative z
    // tells the caller so.
    if (std::fabs(clip.w) <= 1e-7f)
        return Fail(out);
    const CameraRect r = ComputeRoundedPixelRect();
    const Vector3f forward = -GetCameraToWorldMatrix().GetAxisZ();
    out = Vector3f(r.x + (clip.x / clip.w + 1.0f) * r.width * 0.5f, r.y + (clip.y / clip.w + 1.0f) * r.height * 0.5f, Dot(world - GetPosition(), forward));
    return true;
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& screen) const
{
    const CameraRect p = ComputePixelRect();
    return Vector3f((screen.x - p.x) / p.width, (screen.y - p.y) / p.height, screen.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& viewport) const
{
    const CameraRect p = ComputePixelRect();
    return Vector3f(p.x + viewport.x * p.width, p.y + viewport.y * p.height, viewport.z);
}

bool Camera::WorldToViewportPoint(const Vector3f& world, Vector3f& out) const
{
    Vector3f screen;
    if (!WorldToScreenPoint(world, screen))
        return Fail(out);
    out = ScreenToViewportPoint(screen);
    return true;
}

bool Camera::ViewportToWorldPoint(const Vector3f& viewport, Vector3f& out) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(viewport), out);
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& viewport) const
{
    Matrix4x4f inverse;
    InvertMatrix4x4Full(GetProjectionMatrix(), inverse);
    const float depth = 2.0f * (viewport.z - m_NearClip) / m_FarClip - 1.0f;
    const Vector4f p = inverse.MultiplyVector4(Vector4f(2.0f * viewport.x - 1.0f, 2.0f * viewport.y - 1.0f, depth, 1.0f));
    if (std::fabs(p.w) <= 1e-7f)
        return Vector3f(0, 0, viewport.z);
    return Vector3f(p.x / p.w, p.y / p.w, viewport.z);
}

Ray Camera::ScreenPointToRay(float x, float y) const
{
    const Ray fallback(GetPosition(), Vector3f(0, 0, 1));
    Vector3f origin;
    if (!ScreenToWorldPoint(Vector3f(x, y, m_NearClip), origin))
        return fallback;
    // Orthographic pixels share one direction, so the near point is enough; perspective needs a
    // second point on the same pixel's line, 1000 units deeper, to get it.
    if (m_Orthographic)
        return Ray(origin, GetForward());
    Vector3f farther;
    if (!ScreenToWorldPoint(Vector3f(x, y, m_NearClip + 1000.0f), farther))
        return fallback;
    return Ray(origin, Normalize(farther - origin));
}
