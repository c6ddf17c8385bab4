// A camera's lights for one frame: the listed lights that can light its view, as records that hold a reference on
// each light's shared data. Directional lights come first (the main light first of all), then the spot and point
// lights that touch the view, then those just outside it with a fade.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Plane.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Lighting/SharedLightData.h"

class Light;

struct ActiveLight
{
    SharedLightData* shared = nullptr;
    int32_t probeOcclusionLightIndex = -1;
    int32_t occlusionMaskChannel = -1;
    uint32_t lightmappingMask = 0;
    int32_t shadowMapIndex = -1;
    bool castsVisibleShadows = false;
    bool visible = false;
    int32_t bakeKind = 0;
    uint32_t cullingMask = 0;
    bool crossesNearPlane = false;
    bool crossesFarPlane = false;
    Vector3f boundsCentre;
    Vector3f boundsExtents;
    Vector4f screenRect = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);  // x, y, width, height in viewport units
    bool hasCookie = false;
    TextureSnapshot cookie;
    int32_t renderMode = 0;
    int32_t type = 0;
    Vector4f boundingSphere;
    Vector4f positionRange;
    float luminance = 0.0f;
    bool offScreen = false;
    float fade = 1.0f;
};

// The records hold their references until Clear (or destruction).
struct ActiveLights
{
    ActiveLights() = default;
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;
    ~ActiveLights() { Clear(); }
    void Clear();
    // A copy of record with its own reference.
    void Append(const ActiveLight& record);

    dynamic_array<ActiveLight> lights{kMemRenderer};
    bool hasMainLight = false;
    int32_t directionalCount = 0;
    int32_t visibleSpotCount = 0;
    int32_t visiblePointCount = 0;
    int32_t outsideSpotCount = 0;
    int32_t outsidePointCount = 0;
    bool anyDirectionalShadows = false;
    bool directionalShadowMask = false;
    bool localShadowMask = false;
    // The index where the outside records start.
    int32_t FirstOutsideIndex() const { return directionalCount + visibleSpotCount + visiblePointCount; }
};

// What light culling needs of the camera.
struct LightCullingCamera
{
    Plane planes[6];
    int32_t planeCount = 6;
    Matrix4x4f worldToClip;
    Vector3f position;
    Vector3f forward = Vector3f(0.0f, 0.0f, 1.0f);
    float nearDistance = 0.3f;
    float farDistance = 1000.0f;
    float shadowDistance = 0.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    uint64_t sceneMask = ~uint64_t(0);
};

// The candidate lights of one camera. A caller that keeps one from frame to frame (under a lasting label) gathers
// into the same storage every frame.
struct LightCullingInput
{
    explicit LightCullingInput(MemoryLabel label = kMemTempAlloc) : directional(label), local(label), spheres(label) {}
    void Clear();
    dynamic_array<SharedLightData*> directional;
    dynamic_array<SharedLightData*> local;
    dynamic_array<Vector4f> spheres;
};

// The lights of the list that can light the camera, split into directional and local candidates; a light of an
// unknown type logs "Unsupported light type" and is skipped.
void GatherLightsForCulling(const dynamic_array<Light*>& lights, const LightCullingCamera& camera, LightCullingInput& input);
// The directional records, the main light first.
void BuildDirectionalActiveLights(SharedLightData* const* lights, int count, ActiveLights& out);
// How far a sphere centre lies outside the planes: 0 inside every one, else the least violation.
float SphereOutsideDistance(const Plane* planes, int planeCount, const Vector3f& centre);
// The light volume's screen rectangle; false (a zero rectangle) when its clipped volume projects to nothing.
bool ComputeLightScreenRect(const LightCullingCamera& camera, const SharedLightData& light, Vector4f& rect);
// The local lights are culled in jobs over up to 16 ranges of at least this many lights each.
enum { kMinLightsPerCullingJob = 16 };
// How many ranges the culling of lightCount local lights is split into: 0 for none, 1 without job workers.
int LightCullingRangeCount(int lightCount);
// The local records: visible spots, visible points, outside spots, outside points. The frustum test and the screen
// rectangles run in jobs over ranges of the candidates (one temporary block for all of them); the ranges' lists are
// joined in light order before the records are made.
void CullLocalLights(const LightCullingCamera& camera, const LightCullingInput& input, ActiveLights& out);
// The whole step for one camera over the light list; with scratch, the candidates are gathered into it (cleared first).
void CullCameraLights(const dynamic_array<Light*>& lights, const LightCullingCamera& camera, ActiveLights& out);
void CullCameraLights(const dynamic_array<Light*>& lights, const LightCullingCamera& camera, ActiveLights& out, LightCullingInput& scratch);
