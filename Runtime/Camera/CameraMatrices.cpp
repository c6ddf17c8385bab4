// The camera's user matrices, projection distances, pixel rectangles and rendering path.
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingPath.h"

namespace
{
// Tests the x and y terms of the depth row. They are zero when the near plane faces straight down
// the view axis and non-zero once it is tilted.
bool HasObliqueNearPlane(const Matrix4x4f& projection)
{
    return projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f;
}

// The projection distance getters read a matrix only when this is false. An off-centre frustum
// counts too, through its (0, 2) or (1, 2) term.
bool HasOffDiagonal3x3(const Matrix4x4f& m)
{
    return m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f || m.Get(1, 2) != 0.0f || m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f;
}

float Length3(float x, float y, float z)
{
    return std::sqrt(x * x + y * y + z * z);
}

// Truncation towards minus infinity for the rounding of pixel rectangles.
float FloorForPixels(float value)
{
    return value < 0.0f ? std::trunc(value - 0.99999994f) : std::trunc(value);
}
}  // namespace

void Camera::ResetAspect()
{
    const CameraRect pixels = ComputePixelRect();
    // A full viewport on a 1920 x 1080 target gives about 1.78; an empty rect gives 1 instead of a
    // division by zero.
    m_Aspect = pixels.height != 0.0f ? pixels.width / pixels.height : 1.0f;
    m_ImplicitAspect = true;
}

void Camera::AssignTargetSize(int width, int height)
{
    m_TargetWidth = width;
    m_TargetHeight = height;
}

void Camera::ComputeTargetSize(int& width, int& height) const
{
    width = m_TargetWidth;
    height = m_TargetHeight;
}

// Scales the normalized viewport to the target and clips it there. On an 800 pixel wide target, x
// = -0.25 with width 0.5 spans -200 to 200, so the result starts at 0 and is 200 wide. A viewport
// wholly outside ends with size 0, never a negative one.
CameraRect Camera::ComputePixelRect() const
{
    int targetWidth, targetHeight;
    ComputeTargetSize(targetWidth, targetHeight);
    const CameraRect& v = m_NormalizedViewPortRect;
    const float w = float(targetWidth), h = float(targetHeight);
    const float x = w * v.x, y = h * v.y;
    const float x0 = std::max(x, 0.0f), y0 = std::max(y, 0.0f);
    const float width = std::max(0.0f, std::min(x + w * v.width, w) - x0);
    const float height = std::max(0.0f, std::min(y + h * v.height, h) - y0);
    return CameraRect{x0, y0, width, height};
}

CameraRect Camera::ComputeRoundedPixelRect() const
{
    const CameraRect r = ComputePixelRect();
    const float x0 = FloorForPixels(r.x + 0.5f), y0 = FloorForPixels(r.y + 0.5f);
    // The edges are rounded and the size is their difference, so viewports that touch still touch
    // in whole pixels. With x = 100.5 and width 100.5 the edges become 101 and 201, giving a width
    // of 100; a neighbour starting at 201 also rounds to 201.
    return CameraRect{x0, y0, std::trunc(r.x + r.width + 0.5f) - x0, std::trunc(r.y + r.height + 0.5f) - y0};
}

void Camera::AssignPixelRect(const CameraRect& pixels)
{
    int targetWidth, targetHeight;
    ComputeTargetSize(targetWidth, targetHeight);
    // Without a target size there is nothing to divide by; the empty viewport stored instead is
    // one that IsValidToRender rejects.
    if (targetWidth <= 0 || targetHeight <= 0)
        m_NormalizedViewPortRect = CameraRect{0, 0, 0, 0};
    else
        m_NormalizedViewPortRect = CameraRect{pixels.x / float(targetWidth), pixels.y / float(targetHeight), pixels.width / float(targetWidth),
                                              pixels.height / float(targetHeight)};
    // An implicit aspect derives from the pixel rect, so it has to be recomputed after the
    // viewport changes.
    if (m_ImplicitAspect)
        ResetAspect();
}

bool Camera::IsValidToRender() const
{
    if (!IsValid())
        return false;
    const CameraRect& r = m_NormalizedViewPortRect;
    // Rejects viewports that are practically empty or lie wholly outside the target; one that
    // overlaps it partly still passes.
    if (r.width <= 1e-5f || r.height <= 1e-5f || r.x >= 1.0f || r.x + r.width <= 0.0f || r.y >= 1.0f || r.y + r.height <= 0.0f)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    // An orthographic camera may have a near plane at or behind its position, while a perspective
    // one needs a positive near distance. Size and field of view are compared by magnitude, so
    // negative values pass.
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1e-6f;
}

void Camera::AssignWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCamera = false;
}

void Camera::AssignProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjection = false;
    // A matrix with a tilted near plane leaves the non-jittered projection and its flag as they
    // were, so that one keeps its earlier source.
    if (!HasObliqueNearPlane(matrix))
    {
        m_NonJitteredProjectionMatrix = matrix;
        m_ImplicitNonJitteredProjection = false;
    }
}

// Both flags go back together, so neither projection keeps using a matrix assigned earlier.
void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = true;
    m_ImplicitNonJitteredProjection = true;
}

Matrix4x4f Camera::GetNonJitteredProjectionMatrix() const
{
    if (!m_ImplicitNonJitteredProjection)
        return m_NonJitteredProjectionMatrix;
    Matrix4x4f projection;
    // The orthographic size is half the height: size 5 with aspect 2 spans -10 to 10 across and -5
    // to 5 up.
    if (m_Orthographic)
        projection.SetOrthographic(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize, m_OrthographicSize, m_NearClip,
                                   m_FarClip);
    else
        projection.SetPerspective(m_FieldOfView, m_Aspect, m_NearClip, m_FarClip);
    return projection;
}

// Rebuilds the projection with another near plane while the far plane and the sides of the view
// stay the same.
Matrix4x4f Camera::FetchNonJitteredProjectionWithNear(float nearPlane) const
{
    Matrix4x4f m = GetNonJitteredProjectionMatrix();
    const float farPlane = ProjectionFar();
    const bool affine = m.Get(3, 0) == 0.0f && m.Get(3, 1) == 0.0f && m.Get(3, 2) == 0.0f && m.Get(3, 3) == 1.0f;
    // A last row of 0, 0, 0, 1 means no perspective divide, so the sides do not depend on depth
    // and only the depth terms change. For near 1 and far 11 they become -0.2 and -1.2, which maps
    // z = -1 to -1 and z = -11 to 1.
    if (affine)
    {
        m.Get(2, 2) = -2.0f / (farPlane - nearPlane);
        m.Get(2, 3) = -(nearPlane + farPlane) / (farPlane - nearPlane);
        return m;
    }
    // The same frustum sides seen from the new near plane.
    const float oldNear = ProjectionNear();
    const float scale = nearPlane / oldNear;
    // Recovers the side positions at the old near plane from the matrix, then scales them to the
    // new one. With m00 = 1, m02 = 0 and an old near of 0.3 the sides are -0.3 and 0.3; a new near
    // of 3 scales them by 10 to -3 and 3.
    const float left = (m.Get(0, 2) - 1.0f) / m.Get(0, 0) * oldNear;
    const float right = (m.Get(0, 2) + 1.0f) / m.Get(0, 0) * oldNear;
    const float bottom = (m.Get(1, 2) - 1.0f) / m.Get(1, 1) * oldNear;
    const float top = (m.Get(1, 2) + 1.0f) / m.Get(1, 1) * oldNear;
    m.SetFrustum(left * scale, right * scale, bottom * scale, top * scale, nearPlane, farPlane);
    return m;
}

Matrix4x4f Camera::GetWorldToClipMatrix() const
{
    return GetProjectionMatrix() * ComputeWorldToCameraMatrix();
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f inverse;
    InvertMatrix4x4Full(ComputeWorldToCameraMatrix(), inverse);
    return inverse;
}

Vector3f Camera::GetForward() const
{
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    // The camera looks down its negative z axis. A matrix whose axis has almost no length yields
    // the zero vector, so callers cannot count on a unit vector.
    const Vector3f forward = -cameraToWorld.GetAxisZ();
    const float length = Magnitude(forward);
    return length > 1e-5f ? forward / length : Vector3f(0, 0, 0);
}

float Camera::ProjectionNear() const
{
    if (m_ImplicitProjection)
        return m_NearClip;
    const Matrix4x4f& m = m_ProjectionMatrix;
    if (HasOffDiagonal3x3(m))
        return m_NearClip;
    // The sum of the last and depth rows is the near plane, and dividing by the length of its
    // normal gives a distance. With m22 = -2, m23 = -3, m32 = -1 and m33 = 0 this is 3 / 3 = 1;
    // ProjectionFar takes the difference of the rows and gets 3 / 1 = 3.
    return -(m.Get(3, 3) + m.Get(2, 3)) / Length3(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
}

float Camera::ProjectionFar() const
{
    if (m_ImplicitProjection)
        return m_FarClip;
    const Matrix4x4f& m = m_ProjectionMatrix;
    if (HasOffDiagonal3x3(m))
        return m_FarClip;
    return (m.Get(3, 3) - m.Get(2, 3)) / Length3(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
}

int32_t Camera::GetEffectiveRenderingPath() const
{
    int32_t path = m_RenderingPath;
    // -1 defers to the tier's path, which then passes through the same checks as a path set on the
    // camera.
    if (path == -1)
        path = TierRenderingPath();
    if (path == kRenderPathPrePass || path == kRenderPathDeferred)
    {
        const bool supported = path == kRenderPathPrePass ? DeviceHasLightPrePass() : DeviceHasDeferredShading();
        // Both deferred paths drop to forward when the device lacks them, the camera is
        // orthographic or its near plane is tilted.
        if (!supported || m_Orthographic || HasObliqueNearPlane(GetProjectionMatrix()))
            return kRenderPathForward;
    }
    return path;
}

void Camera::AssignLayerCullDistances(const float distances[32])
{
    // Copies exactly 32 distances, so the caller's array must hold that many and is not kept.
    std::copy(distances, distances + 32, m_LayerCullDistances);
}
