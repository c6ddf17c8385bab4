/*
 * Turns the listed lights into one camera's ActiveLights. CullCameraLights gathers the valid
 * lights into a LightCullingInput, appends the directional ones with the main light first, then
 * culls spot and point lights against the frustum, in jobs when there are enough of them. Local
 * records follow as visible spots, visible points, outside spots and outside points, and the
 * counts mark where each group ends. The input holds plain pointers, while every record appended
 * takes a reference on its light's block that ActiveLights::Clear gives back.
 */
#include "Runtime/Lighting/LightCulling.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"

void ActiveLights::Clear()
{
    // Gives back the references that Append took. Emptying the array does not do this by itself,
    // so the loop has to come first.
    for (ActiveLight& record : lights)
        if (record.shared != nullptr)
            record.shared->Release();
    lights.resize_uninitialized(0);
    hasMainLight = false;
    directionalCount = visibleSpotCount = visiblePointCount = outsideSpotCount = outsidePointCount = 0;
    anyDirectionalShadows = directionalShadowMask = localShadowMask = false;
}

// The record passed in holds no reference of its own; the stored copy gets one here, so the block
// outlives a later change or destruction of the light.
void ActiveLights::Append(const ActiveLight& record)
{
    if (record.shared != nullptr)
        record.shared->AddRef();
    lights.push_back(record);
}

namespace
{
float Luminance(const SharedLightData& light)
{
    // The weights add up to 1, so a white light's luminance equals its intensity; pure green at
    // intensity 2 gives 1.18.
    const ColorRGBAf& c = light.settings.color;
    return light.settings.intensity * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
}

// The fields every record takes from its light.
ActiveLight RecordOf(SharedLightData& light)
{
    ActiveLight record;
    // A plain pointer at this stage: the reference is taken when the record goes through Append.
    record.shared = &light;
    record.probeOcclusionLightIndex = light.settings.bakingOutput.probeOcclusionLightIndex;
    record.occlusionMaskChannel = light.settings.bakingOutput.occlusionMaskChannel;
    record.lightmappingMask = uint32_t(light.settings.bakingOutput.lightmappingMask);
    record.bakeKind = light.GetBakeKind();
    record.cullingMask = light.settings.cullingMask;
    record.hasCookie = light.hasCookie;
    record.cookie = light.cookieSnapshot;
    record.renderMode = light.settings.renderMode;
    record.type = light.settings.type;
    record.luminance = Luminance(light);
    return record;
}

// Tested in a record's lightmappingMask: 0x20002 does not contain it, 0x8 does.
constexpr uint32_t kShadowMaskBit = 8;

// One plane adds at most one point to a convex polygon, so a clipped quad has up to 5 and fits in
// 8.
struct Polygon
{
    Vector3f points[8];
    int count = 0;
};

// The part of polygon in front of the plane (one Sutherland-Hodgman step).
Polygon ClipPolygon(const Polygon& in, const Plane& plane)
{
    Polygon out;
    for (int i = 0; i < in.count && out.count < 8; ++i)
    {
        const Vector3f& a = in.points[i];
        // The modulo joins the last point to the first, so the closing edge is clipped too.
        const Vector3f& b = in.points[(i + 1) % in.count];
        const float da = plane.GetDistanceToPoint(a);
        const float db = plane.GetDistanceToPoint(b);
        if (da >= 0.0f)
            out.points[out.count++] = a;
        // The edge crosses the plane, so da and db differ in sign and the divisor cannot be 0.
        // With da = 1 and db = -3, t is 0.25, a quarter of the way from a to b. A point exactly on
        // the plane counts as in front.
        if ((da >= 0.0f) != (db >= 0.0f) && out.count < 8)
        {
            const float t = da / (da - db);
            out.points[out.count++] = a + (b - a) * t;
        }
    }
    return out;
}

// Fills in the polygons that outline the light and returns how many: 5 for a spot's pyramid, 6 for
// the cube around any other type. The first two polygons must together contain every corner,
// because ComputeLightScreenRect looks at no others when nothing needs clipping.
int LightVolume(const SharedLightData& light, Polygon polygons[6])
{
    const Vector3f p = light.GetPosition();
    const float r = light.GetEffectiveRange();
    if (light.settings.type == kLightSpot)
    {
        const Vector3f forward = light.GetForward();
        const Vector3f right = light.localToWorld.GetAxisX();
        const Vector3f up = light.localToWorld.GetAxisY();
        // Half the side of the base: a cotangent of 1 and a range of 10 give 10, so the base is 20
        // by 20 at distance 10.
        const float e = r / light.spotCotangent;
        const Vector3f far = p + forward * r;
        const Vector3f corners[4] = {far - right * e - up * e, far + right * e - up * e, far + right * e + up * e, far - right * e + up * e};
        polygons[0].count = 4;
        for (int i = 0; i < 4; ++i)
            polygons[0].points[i] = corners[i];
        for (int i = 0; i < 4; ++i)
        {
            polygons[i + 1].count = 3;
            polygons[i + 1].points[0] = p;
            polygons[i + 1].points[1] = corners[i];
            polygons[i + 1].points[2] = corners[(i + 1) % 4];
        }
        return 5;
    }
    Vector3f c[8];
    // Bits 0, 1 and 2 of the index choose the sign of x, y and z, so corner 5 lies at +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        c[i] = p + Vector3f((i & 1) ? r : -r, (i & 2) ? r : -r, (i & 4) ? r : -r);
    // Corners run around each face, neighbours differing in one bit. ClipPolygon treats neighbours
    // as edges, so a crossed order would cut along diagonals.
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (int f = 0; f < 6; ++f)
    {
        polygons[f].count = 4;
        for (int i = 0; i < 4; ++i)
            polygons[f].points[i] = c[kFaces[f][i]];
    }
    return 6;
}
}  // namespace

void GatherLightsForCulling(const dynamic_array<Light*>& lights, const LightCullingCamera& camera, LightCullingInput& input)
{
    // Room for every listed light, so that gathering allocates once per list and never per light.
    input.directional.reserve(input.directional.size() + lights.size());
    input.local.reserve(input.local.size() + lights.size());
    input.spheres.reserve(input.spheres.size() + lights.size());
    for (Light* light : lights)
    {
        GameObject* gameObject = light->GetGameObject();
        // A light without a game object has no scene mask to test and goes on to the checks below.
        if (gameObject != nullptr && (gameObject->GetSceneCullingMask() & camera.sceneMask) == 0)
            continue;
        light->EnsureTransformUpToDate();
        // Fetched only after the transform update, which may give the light a new block through
        // MakeSharedDataUnique.
        SharedLightData* shared = light->GetSharedDataForRecord();
        if (!IsLightValidForRendering(*shared, camera.cullingMask))
            continue;
        const int32_t type = shared->settings.type;
        if (type == kLightDirectional)
            input.directional.push_back(shared);
        else if (type == kLightSpot || type == kLightPoint)
        {
            // For a spot the sphere is centred on the apex and widened by the inverse cosine:
            // range 10 with 1.414 gives 14.14.
            const float radius = shared->settings.range * (type == kLightSpot ? shared->spotInverseCosine : 1.0f);
            const Vector3f centre = shared->GetPosition();
            // local and spheres grow together, so one index names the same light in both.
            // Directional lights get no sphere, and area lights are skipped without an error.
            input.local.push_back(shared);
            input.spheres.push_back(Vector4f(centre.x, centre.y, centre.z, radius));
        }
        else if (type != kLightArea)
            VELMO_LOG_ERROR_OBJECT("Unsupported light type", light->GetInstanceID());
    }
}

// Appends a record for each directional light, with no culling. When hasMainLight is set, the main
// light is the first of them, whatever its place in the input.
void BuildDirectionalActiveLights(SharedLightData* const* lights, int count, ActiveLights& out)
{
    out.directionalShadowMask = false;
    out.anyDirectionalShadows = false;
    const int main = FindMainLightIndex(lights, count);
    const int32_t before = int32_t(out.lights.size());
    auto append = [&](SharedLightData& light) {
        ActiveLight record = RecordOf(light);
        record.visible = true;
        // Set whatever the light's shadow type; anyDirectionalShadows tells whether one of them
        // has shadows at all.
        record.castsVisibleShadows = true;
        // A directional light has no position or extent, so its bounds are infinite.
        record.boundsExtents = Vector3f(INFINITY, INFINITY, INFINITY);
        record.offScreen = false;
        record.fade = 1.0f;
        out.Append(record);
        out.directionalShadowMask = out.directionalShadowMask || (record.lightmappingMask & kShadowMaskBit) != 0;
    };
    out.hasMainLight = main >= 0;
    if (main >= 0)
        append(*lights[main]);
    for (int i = 0; i < count; ++i)
    {
        if (lights[i]->settings.shadows.m_Type != 0)
            out.anyDirectionalShadows = true;
        if (i != main)
            append(*lights[i]);
    }
    // Counts only what was appended here, so records already in the list do not distort it.
    out.directionalCount = int32_t(out.lights.size()) - before;
}

// Returns 0 when the centre is behind no plane, otherwise the smallest distance by which it lies
// behind one. A centre 3 behind one plane and 1 behind another gives 1.
float SphereOutsideDistance(const Plane* planes, int planeCount, const Vector3f& centre)
{
    float outside = 0.0f;
    for (int i = 0; i < planeCount; ++i)
    {
        const float d = planes[i].GetDistanceToPoint(centre);
        // An outside of 0 means that no plane has been failed yet, so the first failed plane sets
        // it whatever its distance.
        if (d < 0.0f && (outside == 0.0f || -d < outside))
            outside = -d;
    }
    return outside;
}

// Projects the light's volume, cut at the near plane, and returns its bounds on screen as x, y,
// width and height in 0..1. Without any overlap the rectangle is zero and the result false.
bool ComputeLightScreenRect(const LightCullingCamera& camera, const SharedLightData& light, Vector4f& rect)
{
    Polygon polygons[6];
    const int count = LightVolume(light, polygons);
    const Vector3f nearPoint = camera.position + camera.forward * camera.nearDistance;
    const float f = Dot(camera.forward, nearPoint);
    Plane clip;
    // Places the clip plane slightly beyond the near plane. The step grows with the numbers
    // involved, as float rounding does: range 10 and f = 90 give 0.01.
    clip.SetNormalAndPosition(camera.forward, nearPoint + camera.forward * (0.0001f * (light.GetEffectiveRange() + std::fabs(f))));
    // The bounds start inverted, so a volume that yields no points ends up empty. One wholly
    // beyond the right edge leaves minX at 1, maxX is cut back to 1, and the test below fails.
    float minX = 1.0f, minY = 1.0f, maxX = -1.0f, maxY = -1.0f;
    auto include = [&](const Vector3f& point) {
        Vector3f projected;
        if (!camera.worldToClip.PerspectiveMultiplyPoint3(point, projected))
            return;
        minX = std::min(minX, projected.x);
        maxX = std::max(maxX, projected.x);
        minY = std::min(minY, projected.y);
        maxY = std::max(maxY, projected.y);
    };
    // The usual case: the whole volume lies beyond the clip plane, so its corners alone bound it (the cube's 8, the
    // pyramid's 5) and nothing needs clipping.
    bool whole = true;
    for (int p = 0; p < count && whole; ++p)
        for (int i = 0; i < polygons[p].count && whole; ++i)
            whole = clip.GetDistanceToPoint(polygons[p].points[i]) >= 0.0f;
    if (whole)
    {
        // The cube's faces 0 and 1 hold its 8 corners; the pyramid's base and apex are its first two polygons.
        for (int p = 0; p < 2; ++p)
            for (int i = 0; i < polygons[p].count; ++i)
                include(polygons[p].points[i]);
    }
    else
        for (int p = 0; p < count; ++p)
        {
            const Polygon clipped = ClipPolygon(polygons[p], clip);
            for (int i = 0; i < clipped.count; ++i)
                include(clipped.points[i]);
        }
    minX = std::max(minX, -1.0f), minY = std::max(minY, -1.0f);
    maxX = std::min(maxX, 1.0f), maxY = std::min(maxY, 1.0f);
    if (!(minX < maxX && minY < maxY))
    {
        rect = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        return false;
    }
    // Maps -1..1 to 0..1: minX -0.5 and maxX 0.5 give x 0.25 and width 0.5.
    rect = Vector4f((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
    return true;
}

namespace
{
// One camera's culling of its local lights, shared by the range jobs: each range writes only its own lights' slots
// and the part of the two index lists that starts at its first light.
struct LightCullingJobData
{
    const LightCullingCamera* camera = nullptr;
    const LightCullingInput* input = nullptr;
    // The per-range arrays have room for kMaxJobsPerParallelFor ranges, so the range count must
    // not exceed it.
    JobRange ranges[kMaxJobsPerParallelFor];
    int32_t visibleCount[kMaxJobsPerParallelFor] = {};
    int32_t nearCount[kMaxJobsPerParallelFor] = {};
    // Per light: its fade (near lights) and screen rectangle (visible ones); per range: visible and near indices.
    float* fades = nullptr;
    Vector4f* rects = nullptr;
    // Both index lists are as long as the light list. A range writes at most one entry per light
    // it owns, so it cannot run into the next range's part.
    int32_t* visible = nullptr;
    int32_t* near = nullptr;
};

void CullLightsJob(void* userData, unsigned rangeIndex)
{
    LightCullingJobData& data = *static_cast<LightCullingJobData*>(userData);
    const JobRange& range = data.ranges[rangeIndex];
    const LightCullingCamera& camera = *data.camera;
    int32_t visible = 0, near = 0;
    for (int32_t i = range.start; i < range.start + range.count; ++i)
    {
        const Vector4f& sphere = data.input->spheres[size_t(i)];
        const float radius = sphere.w;
        const float d = SphereOutsideDistance(camera.planes, camera.planeCount, Vector3f(sphere.x, sphere.y, sphere.z));
        // A light of radius 0 fails this test and the one for near lights, so it gets no record
        // and the division by radius is never reached with 0.
        if (d < radius)
        {
            // A light in the frustum whose clipped volume covers no pixel lights nothing: it is kept as an outside light.
            if (ComputeLightScreenRect(camera, *data.input->local[size_t(i)], data.rects[i]))
                data.visible[range.start + visible++] = i;
            else
            {
                data.fades[i] = 1.0f;
                data.near[range.start + near++] = i;
            }
        }
        else if (d < 2.0f * radius)
        {
            // Falls from 1 at one radius outside to 0 at two: with radius 10 and distance 15 the
            // fade is 0.5. Lights further out are dropped.
            data.fades[i] = 1.0f - (d - radius) / radius;
            data.rects[i] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
            data.near[range.start + near++] = i;
        }
    }
    data.visibleCount[rangeIndex] = visible;
    data.nearCount[rangeIndex] = near;
}

// The ranges' lists copied, in range order, to the front of the two index arrays; returns the visible and near counts.
void CombineLightCullingRanges(LightCullingJobData& data, int rangeCount, int32_t& visibleCount, int32_t& nearCount)
{
    visibleCount = nearCount = 0;
    for (int r = 0; r < rangeCount; ++r)
    {
        const int32_t start = data.ranges[r].start;
        // Entries only move towards the front, since earlier ranges list no more lights than they
        // own. With ranges at 0 and 100 and 30 visible in the first, the second's entries move
        // from 100 to 30. Going by range order keeps the result independent of which job finishes
        // first.
        std::copy_n(data.visible + start, data.visibleCount[r], data.visible + visibleCount);
        std::copy_n(data.near + start, data.nearCount[r], data.near + nearCount);
        visibleCount += data.visibleCount[r];
        nearCount += data.nearCount[r];
    }
}
}  // namespace

int LightCullingRangeCount(int lightCount)
{
    return lightCount <= 0 ? 0 : CalculateJobCountWithMinIndicesPerJob(lightCount, kMinLightsPerCullingJob);
}

void CullLocalLights(const LightCullingCamera& camera, const LightCullingInput& input, ActiveLights& out)
{
    // Reset before the early return, so a camera without local lights does not keep old counts.
    out.visibleSpotCount = out.visiblePointCount = out.outsideSpotCount = out.outsidePointCount = 0;
    const int32_t count = int32_t(input.local.size());
    if (count == 0)
        return;
    // One temporary block a camera holds every light's fade, rectangle and both index lists.
    const size_t perLight = sizeof(float) + sizeof(Vector4f) + 2 * sizeof(int32_t);
    uint8_t* block = static_cast<uint8_t*>(VELMO_MALLOC_ALIGNED(kMemTempJobAlloc, perLight * size_t(count), alignof(Vector4f)));
    LightCullingJobData data;
    data.camera = &camera;
    data.input = &input;
    // The rectangles come first because they need the strictest alignment; floats and indices can
    // follow at any multiple of 4. With 16-byte vectors and 100 lights, fades start at 1600,
    // visible at 2000 and near at 2400.
    data.rects = reinterpret_cast<Vector4f*>(block);
    data.fades = reinterpret_cast<float*>(block + sizeof(Vector4f) * size_t(count));
    data.visible = reinterpret_cast<int32_t*>(block + (sizeof(Vector4f) + sizeof(float)) * size_t(count));
    data.near = data.visible + count;
    const int rangeCount = SplitJobRanges(data.ranges, count, LightCullingRangeCount(count));
    // One range is culled here: a job for it would only add the job system's bookkeeping.
    if (rangeCount == 1)
        CullLightsJob(&data, 0);
    else
    {
        JobWaitHandle handle;
        SubmitJobForEach(handle, &CullLightsJob, &data, rangeCount, nullptr);
        // The jobs use data, which lives on this stack, and the block freed below, so they must be
        // finished before going on.
        WaitForJobCompletion(handle);
    }
    int32_t visibleCount = 0, nearCount = 0;
    CombineLightCullingRanges(data, rangeCount, visibleCount, nearCount);

    auto append = [&](int32_t index, bool isVisible) {
        SharedLightData& light = *input.local[size_t(index)];
        ActiveLight record = RecordOf(light);
        const Vector4f& sphere = input.spheres[size_t(index)];
        const Vector3f position = light.GetPosition();
        const float range = light.GetEffectiveRange();
        record.visible = isVisible;
        record.offScreen = !isVisible;
        // The jobs write no fade for a visible light, so its slot in the block holds nothing
        // usable and must not be read.
        record.fade = isVisible ? 1.0f : data.fades[index];
        record.screenRect = isVisible ? data.rects[index] : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        record.boundingSphere = sphere;
        record.positionRange = Vector4f(position.x, position.y, position.z, range);
        record.boundsCentre = Vector3f(sphere.x, sphere.y, sphere.z);
        record.boundsExtents = Vector3f(sphere.w, sphere.w, sphere.w);
        const float depth = Dot(camera.forward, record.boundsCentre - camera.position);
        // Depth is measured along the view direction to the sphere's centre. With depth 12, radius
        // 10 and near distance 0.3, 12 - 12.7 = -0.7 lies before the near plane, so the light
        // crosses it.
        record.crossesNearPlane = depth - 1.27f * sphere.w <= camera.nearDistance * 1.001f;
        record.crossesFarPlane = depth + 1.27f * sphere.w >= camera.farDistance * 0.999f;
        const float nearest = depth - sphere.w;
        // Judged by the sphere's nearest point: depth 55 and radius 10 give 45, which still counts
        // at a shadow distance of 50.
        record.castsVisibleShadows = nearest < camera.shadowDistance && camera.shadowDistance > camera.nearDistance && isVisible &&
                                     light.settings.shadows.m_Type != 0;
        out.Append(record);
        // Only visible lights count here; an outside light with the bit set leaves the flag alone.
        out.localShadowMask = out.localShadowMask || (isVisible && (record.lightmappingMask & kShadowMaskBit) != 0);
    };
    // Room for every local record at once, so the appends below never grow the array.
    out.lights.reserve(out.lights.size() + size_t(visibleCount + nearCount));
    // The order matches the group number: groups 0 and 1 are visible, 2 and 3 outside, and odd
    // groups are points. Each pass keeps the order in which the lights were gathered.
    int32_t* const counts[4] = {&out.visibleSpotCount, &out.visiblePointCount, &out.outsideSpotCount, &out.outsidePointCount};
    for (int group = 0; group < 4; ++group)
    {
        const bool isVisible = group < 2;
        const int32_t type = (group & 1) == 0 ? kLightSpot : kLightPoint;
        const int32_t* list = isVisible ? data.visible : data.near;
        const int32_t listCount = isVisible ? visibleCount : nearCount;
        int32_t n = 0;
        for (int32_t k = 0; k < listCount; ++k)
            if (input.local[size_t(list[k])]->settings.type == type)
            {
                append(list[k], isVisible);
                ++n;
            }
        *counts[group] = n;
    }
    // Freed only now, because append reads fades, rectangles and index lists from it.
    VELMO_FREE(kMemTempJobAlloc, block);
}

// The arrays hold plain pointers without references, so there is nothing to release.
void LightCullingInput::Clear()
{
    directional.resize_uninitialized(0);
    local.resize_uninitialized(0);
    spheres.resize_uninitialized(0);
}

void CullCameraLights(const dynamic_array<Light*>& lights, const LightCullingCamera& camera, ActiveLights& out, LightCullingInput& scratch)
{
    // Cleared before the empty test, so that with no lights the previous frame's references are
    // still given back.
    out.Clear();
    scratch.Clear();
    if (lights.empty())
        return;
    GatherLightsForCulling(lights, camera, scratch);
    BuildDirectionalActiveLights(scratch.directional.data(), int(scratch.directional.size()), out);
    // Runs after the directional step because local records must follow the directional ones in
    // the list.
    CullLocalLights(camera, scratch, out);
}

void CullCameraLights(const dynamic_array<Light*>& lights, const LightCullingCamera& camera, ActiveLights& out)
{
    // For callers that keep no scratch input: the arrays live for this one call.
    LightCullingInput input;
    CullCameraLights(lights, camera, out, input);
}
