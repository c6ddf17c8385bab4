// ShadowCullData: what every shadow step of one camera pass reads of its camera: matrices (with a standard
// perspective in place of a non-standard projection), the view frustum cut at the far plane and at the shadow
// distance, the fade sphere of stable-fit projection, distances and the per-layer cull distances. Also the shadow
// fade values the render loops give the shaders, and the planes that bound a light's shadow casters.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Plane.h"
#include "Runtime/Foundation/Math/Vector4.h"

class Camera;

enum ShadowProjection
{
    kShadowProjectionCloseFit = 0,
    kShadowProjectionStableFit = 1,
};

// The camera values the set-up reads (a camera fills it; tests may make one up).
struct ShadowCullCamera
{
    Matrix4x4f cameraToWorld;
    Matrix4x4f worldToCamera;
    Matrix4x4f worldToClip;
    Vector3f position;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float pixelWidth = 0, pixelHeight = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
};
ShadowCullCamera ShadowCullCameraOf(const Camera& camera);

enum { kFrustumLeft = 0, kFrustumRight, kFrustumBottom, kFrustumTop, kFrustumNear, kFrustumFar, kFrustumPlaneCount };

struct ShadowCullData
{
    Matrix4x4f cameraToWorld;
    Matrix4x4f inverseCullingMatrix;
    Matrix4x4f cullingMatrix;
    Matrix4x4f cameraWorldToClip;
    Matrix4x4f standardProjection;
    Matrix4x4f worldToCamera;
    uint32_t cullingMask = 0;
    Vector3f position;
    Vector3f viewDirection;
    float viewWidth = 0, viewHeight = 0;
    bool orthographic = false;
    float orthographicSize = 0;
    // Near plane across the view direction at the near clip; far plane at the far clip, then at the shadow distance.
    Plane cameraPlanes[kFrustumPlaneCount];
    Plane shadowPlanes[kFrustumPlaneCount];
    Vector3f fadeCenter;
    float fadeRadius = 0, fadeRadiusSquared = 0;
    bool useFadeSphere = false;
    float shadowDistance = 0;
    float nearClip = 0, farClip = 0, fieldOfView = 0, aspect = 0;
    // Shadow distance over the far clip; 0 when the far clip is 0.
    float shadowFarRatio = 0;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    // The projection was not a standard perspective: culling uses the standard one of the same near, far, field
    // of view and aspect.
    bool replacedProjection = false;
};

void SetupShadowCullData(const ShadowCullCamera& camera, int shadowProjection, float shadowDistance, ShadowCullData& out);
// "_LightShadowData": (1 - strength, far / distance, fade scale, fade offset); no fade distance: (.., +inf, 0, 1).
Vector4f ComputeLightShadowData(float cameraFar, float strength, float shadowDistance, float fadeDistance);
// "velmo_ShadowFadeCenterAndType" (the fade sphere's centre and 1, or 0 without it) and the fade distance.
void GetShadowFade(const ShadowCullData& data, Vector4f& centerAndType, float& shadowDistance, float& fadeDistance);
bool IsInShadowRange(const ShadowCullData& data, const AABB& bounds);

enum ShadowLightKind
{
    kShadowLightDirectional = 0,
    kShadowLightLocal = 1,  // point and spot lights: planes are taken from the light's position
};
// Up to 10 planes that bound what can cast a shadow into the shadow frustum: the frustum planes facing the light
// and the planes through the frustum's silhouette edges as the light sees them. Planes whose bit is in skipMask
// are not copied. Answers the count.
int BuildShadowCasterPlanes(const ShadowCullData& data, int lightKind, const Vector3f& lightDirectionOrPosition, uint32_t skipMask,
                            float nearScale, float farScale, Plane out[10]);
// The caster planes of one cascade of a directional light: the camera's frustum cut to the view distances
// [splitNear, splitFar] swept along the light, so only what can shadow that slice draws into the cascade's tile.
// 0 planes (everything passes) when the slice is empty or the camera's clip distances are not positive.
int BuildCascadeCasterPlanes(const ShadowCullData& data, const Vector3f& lightDirection, float splitNear, float splitFar, Plane out[10]);
