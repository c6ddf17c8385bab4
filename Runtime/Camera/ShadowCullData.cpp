/*
 * Turns one camera's values into the data its shadow steps share, and derives range tests, fade
 * values and caster-bounding planes. ShadowCullCameraOf takes a snapshot and SetupShadowCullData
 * fills a ShadowCullData from it, which has to happen before the functions that read one. Frustum
 * plane normals point inward, so a signed distance of zero or more means inside.
 * BuildCascadeCasterPlanes moves the near and far planes of a copy and hands that to
 * BuildShadowCasterPlanes.
 */
#include "Runtime/Camera/ShadowCullData.h"
#include <cmath>
#include <limits>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"

namespace
{
Vector3f ClipToWorld(const Matrix4x4f& inverse, const Vector3f& clip)
{
    const Vector4f p = inverse.MultiplyVector4(Vector4f(clip.x, clip.y, clip.z, 1.0f));
    if (p.w == 0.0f)
        return Vector3f(0, 0, 0);
    return Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
}

// The frustum's corner of the clip-space signs; z -1 near, +1 far.
Vector3f Corner(const Matrix4x4f& inverse, float x, float y, float z)
{
    return ClipToWorld(inverse, Vector3f(x, y, z));
}

// Scaling a near corner away from the camera by far / near must land on the matching far corner if
// the frustum's edges meet at the camera. With near 1 and far 100, a near corner offset of (1, 1,
// 1) predicts (100, 100, 100). A tilted near plane breaks this.
bool IsStandardProjection(const ShadowCullCamera& camera)
{
    Matrix4x4f inverse;
    if (!InvertMatrix4x4Full(camera.worldToClip, inverse))
        return false;
    // Orthographic edges do not meet at the camera and a near clip of 0 or less gives no usable
    // ratio, so the camera's own matrix is kept.
    if (camera.orthographic || camera.nearClip <= 0.0f)
        return true;
    const float scale = camera.farClip / camera.nearClip;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
    {
        const Vector3f nearCorner = Corner(inverse, c[0], c[1], -1.0f);
        const Vector3f farCorner = Corner(inverse, c[0], c[1], 1.0f);
        const Vector3f predicted = camera.position + (nearCorner - camera.position) * scale;
        const Vector3f edge = farCorner - nearCorner;
        // Both sides are squared, so 0.01 lets the far corner miss by up to a tenth of the edge's
        // length.
        if (SqrMagnitude(predicted - farCorner) > 0.01f * SqrMagnitude(edge))
            return false;
    }
    return true;
}
}  // namespace

ShadowCullCamera ShadowCullCameraOf(const Camera& camera)
{
    ShadowCullCamera out;
    out.cameraToWorld = camera.GetCameraToWorldMatrix();
    InvertMatrix3x3Of4x4(out.cameraToWorld, out.worldToCamera);
    out.worldToClip = camera.GetWorldToClipMatrix();
    out.position = camera.GetPosition();
    out.nearClip = camera.GetNear();
    out.farClip = camera.GetFar();
    out.fieldOfView = camera.GetFieldOfView();
    out.aspect = camera.GetAspect();
    out.orthographic = camera.GetOrthographic();
    out.orthographicSize = camera.GetOrthographicSize();
    const CameraRect rect = camera.ComputePixelRect();
    out.pixelWidth = rect.width;
    out.pixelHeight = rect.height;
    out.cullingMask = camera.GetCullingMask();
    for (int i = 0; i < 32; ++i)
        out.layerCullDistances[i] = camera.GetLayerCullDistances()[i];
    out.layerCullSpherical = camera.GetLayerCullSpherical();
    return out;
}

void SetupShadowCullData(const ShadowCullCamera& camera, int shadowProjection, float shadowDistance, ShadowCullData& out)
{
    out = ShadowCullData();
    out.cameraToWorld = camera.cameraToWorld;
    out.worldToCamera = camera.worldToCamera;
    out.cameraWorldToClip = camera.worldToClip;
    out.position = camera.position;
    out.nearClip = camera.nearClip;
    out.farClip = camera.farClip;
    out.fieldOfView = camera.fieldOfView;
    out.aspect = camera.aspect;
    out.orthographic = camera.orthographic;
    out.orthographicSize = camera.orthographicSize;
    out.viewWidth = camera.pixelWidth;
    out.viewHeight = camera.pixelHeight;
    out.cullingMask = camera.cullingMask;
    const Vector4f column = camera.cameraToWorld.GetColumn(2);
    const Vector3f back(column.x, column.y, column.z);
    const float length = Magnitude(back);
    // Column 2 is the camera's backward axis, so it is negated while normalised: (0, 0, -2) gives
    // (0, 0, 1). A collapsed axis gives a zero direction.
    out.viewDirection = length > 1e-5f ? back * (-1.0f / length) : Vector3f(0, 0, 0);

    out.standardProjection.SetPerspective(camera.fieldOfView, camera.aspect, camera.nearClip, camera.farClip);
    out.replacedProjection = !IsStandardProjection(camera);
    out.cullingMatrix = out.replacedProjection ? out.standardProjection * camera.worldToCamera : camera.worldToClip;
    InvertMatrix4x4Full(out.cullingMatrix, out.inverseCullingMatrix);

    Plane planes[6];
    ExtractProjectionPlanes(out.cullingMatrix, planes);
    const Vector3f& d = out.viewDirection;
    const float along = Dot(d, camera.position);
    // Replaces the extracted near plane with one built from the view direction. For a camera at z
    // = -10 looking along +z with near 0.3, along is -10 and the plane's distance 9.7, so z = -9.7
    // lies on it.
    planes[kFrustumNear] = Plane(d, -(along + camera.nearClip));
    for (int i = 0; i < kFrustumPlaneCount; ++i)
        out.cameraPlanes[i] = out.shadowPlanes[i] = planes[i];
    out.cameraPlanes[kFrustumFar] = Plane(-d, along + camera.farClip);
    out.shadowPlanes[kFrustumFar] = Plane(-d, along + shadowDistance);

    if (shadowProjection == kShadowProjectionStableFit)
    {
        // The centre moves ahead by h of the shadow distance and the radius takes the rest, so
        // along the view the sphere ends at the shadow distance. At a 60 degree field of view h is
        // about 0.267: a distance of 150 gives a centre 40 ahead and a radius of 110.
        float h = 0.4f;
        if (!camera.orthographic)
        {
            const float open = 1.0f - camera.fieldOfView / 180.0f;
            h = 0.4f * (open < 0.0f ? 0.0f : (open > 1.0f ? 1.0f : open));
        }
        out.fadeCenter = camera.position + d * (h * shadowDistance);
        out.fadeRadius = (1.0f - h) * shadowDistance;
        out.useFadeSphere = true;
    }
    else
    {
        out.fadeCenter = camera.position;
        out.fadeRadius = 1e15f;
        out.useFadeSphere = false;
    }
    out.fadeRadiusSquared = out.fadeRadius * out.fadeRadius;
    for (int i = 0; i < 32; ++i)
        out.layerCullDistances[i] = camera.layerCullDistances[i];
    out.layerCullSpherical = camera.layerCullSpherical;
    out.shadowDistance = shadowDistance;
    // A far clip of 0 would divide by zero: the ratio is 0 then.
    out.shadowFarRatio = camera.farClip != 0.0f ? shadowDistance / camera.farClip : 0.0f;
}

Vector4f ComputeLightShadowData(float cameraFar, float strength, float shadowDistance, float fadeDistance)
{
    if (fadeDistance <= 0.0f || shadowDistance <= 0.0f)
        return Vector4f(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    // The fade covers a fifth of the shadow distance. With both distances 100 it starts at 80, the
    // scale is 0.05 and the offset -4, so scale * distance + offset is 0 at 80, 0.5 at 90 and 1 at
    // 100.
    const float start = fadeDistance - 0.2f * shadowDistance;
    const float z = 1.0f / (fadeDistance - start);
    return Vector4f(1.0f - strength, cameraFar / shadowDistance, z, -start * z);
}

void GetShadowFade(const ShadowCullData& data, Vector4f& centerAndType, float& shadowDistance, float& fadeDistance)
{
    centerAndType = Vector4f(data.fadeCenter.x, data.fadeCenter.y, data.fadeCenter.z, data.useFadeSphere ? 1.0f : 0.0f);
    shadowDistance = data.shadowDistance;
    fadeDistance = data.useFadeSphere ? data.fadeRadius : data.shadowDistance;
}

// Tests the range limit alone, not the side planes, so a box beside the view can still pass.
// Touching the limit counts as in range.
bool IsInShadowRange(const ShadowCullData& data, const AABB& bounds)
{
    const Vector3f c = bounds.GetCenter();
    const Vector3f e = bounds.GetExtent();
    if (!data.useFadeSphere)
    {
        const Plane& far = data.shadowPlanes[kFrustumFar];
        const float r = std::fabs(far.normal.x) * e.x + std::fabs(far.normal.y) * e.y + std::fabs(far.normal.z) * e.z;
        return far.GetDistanceToPoint(c) + r >= 0.0f;
    }
    const Vector3f offset = c - data.fadeCenter;
    if (SqrMagnitude(offset) < data.fadeRadiusSquared)
        return true;
    // The box's point nearest the centre.
    float squared = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float outside = std::fabs(offset[i]) - e[i];
        if (outside > 0.0f)
            squared += outside * outside;
    }
    return squared <= data.fadeRadiusSquared;
}

namespace
{
// Clip-space directions towards the frustum planes, in the order of the kFrustum values that index
// them. Adding the axes of two planes gives the middle of their shared edge: left plus bottom is
// (-1, -1, 0).
const Vector3f kPlaneAxes[kFrustumPlaneCount] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0),  Vector3f(0, -1, 0),
                                                 Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
// The side planes in their cyclic order: left, bottom, right, top.
const int kSideOrder[4] = {kFrustumLeft, kFrustumBottom, kFrustumRight, kFrustumTop};

// Builds the plane through the light and the edge shared by planes a and b. The axis of c must run
// along that edge, as it leads to both ends. Answers false, with out untouched, where edge and
// light define no plane.
bool BuildFrustumEdgePlane(const ShadowCullData& data, const Plane planes[6], int a, int b, int c, int lightKind, const Vector3f& light,
                           float nearScale, float farScale, Plane& out)
{
    const Vector3f base = kPlaneAxes[a] + kPlaneAxes[b];
    Vector3f ends[2] = {ClipToWorld(data.inverseCullingMatrix, base - kPlaneAxes[c]), ClipToWorld(data.inverseCullingMatrix, base + kPlaneAxes[c])};
    const float clipZ[2] = {(base - kPlaneAxes[c]).z, (base + kPlaneAxes[c]).z};
    // Slides perspective corners along their rays from the camera, so a cascade's slice can reuse
    // the full frustum's inverse matrix.
    if (!data.orthographic)
        for (int i = 0; i < 2; ++i)
            ends[i] = data.position + (ends[i] - data.position) * (clipZ[i] < 0.0f ? nearScale : farScale);
    // The end nearer the camera comes first.
    const int nearEnd = clipZ[0] <= clipZ[1] ? 0 : 1;
    const Vector3f& nearPoint = ends[nearEnd];
    Vector3f edge = ends[1 - nearEnd] - nearPoint;
    Vector3f normal;
    if (lightKind == kShadowLightDirectional)
    {
        const float length = Magnitude(edge);
        edge = length > 1e-5f ? edge * (1.0f / length) : Vector3f(0, 0, 0);
        const Vector3f cross = Cross(edge, light);
        const float crossLength = Magnitude(cross);
        // With a unit light direction this length is the sine of the angle to the edge; below
        // 0.001 the two are nearly parallel and fix no plane.
        if (crossLength < 0.001f)
            return false;
        normal = cross * (1.0f / crossLength);
    }
    else
    {
        const Vector3f cross = Cross(edge, light - nearPoint);
        const float crossLength = Magnitude(cross);
        if (crossLength <= 0.0f || !std::isfinite(crossLength))
            return false;
        normal = cross * (1.0f / crossLength);
    }
    // The cross product's sign depends on the edge's direction, so the normal is turned to the
    // side the two adjoining planes face.
    if (Dot(normal, planes[a].normal + planes[b].normal) < 0.0f)
        normal = normal * -1.0f;
    out = Plane(normal, -Dot(normal, nearPoint));
    return true;
}
}  // namespace

// A directional light travelling straight along a perspective view keeps just the far plane, as
// the near and side normals point with it. The silhouette is then the far plane's four edges, so
// five planes result.
int BuildShadowCasterPlanes(const ShadowCullData& data, int lightKind, const Vector3f& light, uint32_t skipMask, float nearScale, float farScale,
                            Plane out[10])
{
    Plane planes[kFrustumPlaneCount];
    bool backFacing[kFrustumPlaneCount] = {};
    bool usable[kFrustumPlaneCount] = {};
    int count = 0;
    for (int i = 0; i < kFrustumPlaneCount && count < 10; ++i)
    {
        planes[i] = data.shadowPlanes[i];
        if (lightKind == kShadowLightDirectional)
        {
            if (Dot(planes[i].normal, light) >= 0.0f)
                continue;
            backFacing[i] = usable[i] = true;
        }
        else
        {
            // The light's signed distance to the plane. Within 0.01 the plane is kept but not used
            // for edges, and if the light is slightly outside, the plane is shifted to pass
            // through it.
            const float o = Dot(planes[i].normal, light) + planes[i].distance;
            if (o <= -0.01f)
                continue;
            backFacing[i] = true;
            usable[i] = o >= 0.01f;
            if (o < 0.0f)
                planes[i].distance -= o;
        }
        if ((skipMask & (1u << i)) == 0)
            out[count++] = planes[i];
    }
    // A plane skipped for not facing the light is usable for edges where the other side faces it.
    if (lightKind == kShadowLightDirectional)
        for (int i = 0; i < kFrustumPlaneCount; ++i)
            usable[i] = true;
    else
        for (int i = 0; i < kFrustumPlaneCount; ++i)
            if (!backFacing[i])
                usable[i] = true;
    for (int k = 0; k < 4 && count < 10; ++k)
    {
        const int a = kSideOrder[k], b = kSideOrder[(k + 1) % 4];
        // An edge lies on the silhouette when exactly one of its two planes faces the light.
        if ((skipMask & (1u << a)) != 0 || backFacing[a] == backFacing[b] || !usable[a] || !usable[b])
            continue;
        if (BuildFrustumEdgePlane(data, planes, a, b, kFrustumFar, lightKind, light, nearScale, farScale, out[count]))
            ++count;
    }
    for (int end : {kFrustumNear, kFrustumFar})
    {
        if ((skipMask & (1u << end)) != 0)
            continue;
        for (int k = 0; k < 4 && count < 10; ++k)
        {
            const int side = kSideOrder[k], third = kSideOrder[(k + 1) % 4];
            if (backFacing[side] == backFacing[end] || !usable[side] || !usable[end])
                continue;
            if (BuildFrustumEdgePlane(data, planes, end, side, third, lightKind, light, nearScale, farScale, out[count]))
                ++count;
        }
    }
    return count;
}

int BuildCascadeCasterPlanes(const ShadowCullData& data, const Vector3f& lightDirection, float splitNear, float splitFar, Plane out[10])
{
    if (!(splitFar > splitNear) || !(data.nearClip > 0.0f) || !(data.farClip > 0.0f))
        return 0;
    ShadowCullData slice = data;
    const Vector3f& d = data.viewDirection;
    const float along = Dot(d, data.position);
    slice.shadowPlanes[kFrustumNear] = Plane(d, -(along + splitNear));
    slice.shadowPlanes[kFrustumFar] = Plane(d * -1.0f, along + splitFar);
    // The frustum's corners sit at the near and far clips; the slice's are those scaled from the camera.
    return BuildShadowCasterPlanes(slice, kShadowLightDirectional, lightDirection, 0u, splitNear / data.nearClip, splitFar / data.farClip, out);
}
