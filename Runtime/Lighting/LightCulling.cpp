#include "Runtime/Lighting/LightCulling.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"

void ActiveLights::Clear()
{
    for (ActiveLight& record : lights)
        if (record.shared != nullptr)
            record.shared->Release();
    lights.resize_uninitialized(0);
    hasMainLight = false;
    directionalCount = visibleSpotCount = visiblePointCount = outsideSpotCount = outsidePointCount = 0;
    anyDirectionalShadows = directionalShadowMask = localShadowMask = false;
}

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
    const ColorRGBAf& c = light.settings.color;
    return light.settings.intensity * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
}

// The fields every record takes from its light.
ActiveLight RecordOf(SharedLightData& light)
{
    ActiveLight record;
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

constexpr uint32_t kShadowMaskBit = 8;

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
        const Vector3f& b = in.points[(i + 1) % in.count];
        const float da = plane.GetDistanceToPoint(a);
        const float db = plane.GetDistanceToPoint(b);
        if (da >= 0.0f)
            out.points[out.count++] = a;
        if ((da >= 0.0f) != (db >= 0.0f) && out.count < 8)
        {
            const float t = da / (da - db);
            out.points[out.count++] = a + (b - a) * t;
        }
    }
    return out;
}

int LightVolume(const SharedLightData& light, Polygon polygons[6])
{
    const Vector3f p = light.GetPosition();
    const float r = light.GetEffectiveRange();
    if (light.settings.type == kLightSpot)
    {
        const Vector3f forward = light.GetForward();
        const Vector3f right = light.localToWorld.GetAxisX();
        const Vector3f up = light.localToWorld.GetAxisY();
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
    for (int i = 0; i < 8; ++i)
        c[i] = p + Vector3f((i & 1) ? r : -r, (i & 2) ? r : -r, (i & 4) ? r : -r);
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
    for (Light* light : lights)
    {
        GameObject* gameObject = light->GetGameObject();
        if (gameObject != nullptr && (gameObject->GetSceneCullingMask() & camera.sceneMask) == 0)
            continue;
        light->EnsureTransformUpToDate();
        SharedLightData* shared = light->GetSharedDataForRecord();
        if (!IsLightValidForRendering(*shared, camera.cullingMask))
            continue;
        const int32_t type = shared->settings.type;
        if (type == kLightDirectional)
            input.directional.push_back(shared);
        else if (type == kLightSpot || type == kLightPoint)
        {
            const float radius = shared->settings.range * (type == kLightSpot ? shared->spotInverseCosine : 1.0f);
            const Vector3f centre = shared->GetPosition();
            input.local.push_back(shared);
            input.spheres.push_back(Vector4f(centre.x, centre.y, centre.z, radius));
        }
        else if (type != kLightArea)
            VELMO_LOG_ERROR_OBJECT("Unsupported light type", light->GetInstanceID());
    }
}

void BuildDirectionalActiveLights(SharedLightData* const* lights, int count, ActiveLights& out)
{
    out.directionalShadowMask = false;
    out.anyDirectionalShadows = false;
    const int main = FindMainLightIndex(lights, count);
    const int32_t before = int32_t(out.lights.size());
    auto append = [&](SharedLightData& light) {
        ActiveLight record = RecordOf(light);
        record.visible = true;
        record.castsVisibleShadows = true;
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
    out.directionalCount = int32_t(out.lights.size()) - before;
}

float SphereOutsideDistance(const Plane* planes, int planeCount, const Vector3f& centre)
{
    float outside = 0.0f;
    for (int i = 0; i < planeCount; ++i)
    {
        const float d = planes[i].GetDistanceToPoint(centre);
        if (d < 0.0f && (outside == 0.0f || -d < outside))
            outside = -d;
    }
    return outside;
}

bool ComputeLightScreenRect(const LightCullingCamera& camera, const SharedLightData& light, Vector4f& rect)
{
    Polygon polygons[6];
    const int count = LightVolume(light, polygons);
    const Vector3f nearPoint = camera.position + camera.forward * camera.nearDistance;
    const float f = Dot(camera.forward, nearPoint);
    Plane clip;
    clip.SetNormalAndPosition(camera.forward, nearPoint + camera.forward * (0.0001f * (light.GetEffectiveRange() + std::fabs(f))));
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
    rect = Vector4f((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
    return true;
}

void CullLocalLights(const LightCullingCamera& camera, const LightCullingInput& input, ActiveLights& out)
{
    struct Candidate
    {
        int32_t index;
        float fade;
        Vector4f rect;
    };
    dynamic_array<Candidate> visible(kMemTempAlloc);
    dynamic_array<Candidate> near(kMemTempAlloc);
    for (size_t i = 0; i < input.local.size(); ++i)
    {
        const Vector4f& sphere = input.spheres[i];
        const float radius = sphere.w;
        const float d = SphereOutsideDistance(camera.planes, camera.planeCount, Vector3f(sphere.x, sphere.y, sphere.z));
        if (d < radius)
        {
            Vector4f rect;
            if (ComputeLightScreenRect(camera, *input.local[i], rect))
                visible.push_back(Candidate{int32_t(i), 1.0f, rect});
            else
                near.push_back(Candidate{int32_t(i), 1.0f, Vector4f(0.0f, 0.0f, 0.0f, 0.0f)});
        }
        else if (d < 2.0f * radius)
            near.push_back(Candidate{int32_t(i), 1.0f - (d - radius) / radius, Vector4f(0.0f, 0.0f, 0.0f, 0.0f)});
    }
    auto append = [&](const Candidate& c, bool isVisible) {
        SharedLightData& light = *input.local[size_t(c.index)];
        ActiveLight record = RecordOf(light);
        const Vector4f& sphere = input.spheres[size_t(c.index)];
        const Vector3f position = light.GetPosition();
        const float range = light.GetEffectiveRange();
        record.visible = isVisible;
        record.offScreen = !isVisible;
        record.fade = c.fade;
        record.screenRect = c.rect;
        record.boundingSphere = sphere;
        record.positionRange = Vector4f(position.x, position.y, position.z, range);
        record.boundsCentre = Vector3f(sphere.x, sphere.y, sphere.z);
        record.boundsExtents = Vector3f(sphere.w, sphere.w, sphere.w);
        const float depth = Dot(camera.forward, record.boundsCentre - camera.position);
        record.crossesNearPlane = depth - 1.27f * sphere.w <= camera.nearDistance * 1.001f;
        record.crossesFarPlane = depth + 1.27f * sphere.w >= camera.farDistance * 0.999f;
        const float nearest = depth - sphere.w;
        record.castsVisibleShadows = nearest < camera.shadowDistance && camera.shadowDistance > camera.nearDistance && isVisible &&
                                     light.settings.shadows.m_Type != 0;
        out.Append(record);
        out.localShadowMask = out.localShadowMask || (isVisible && (record.lightmappingMask & kShadowMaskBit) != 0);
    };
    int32_t* const counts[4] = {&out.visibleSpotCount, &out.visiblePointCount, &out.outsideSpotCount, &out.outsidePointCount};
    for (int group = 0; group < 4; ++group)
    {
        const bool isVisible = group < 2;
        const int32_t type = (group & 1) == 0 ? kLightSpot : kLightPoint;
        const dynamic_array<Candidate>& list = isVisible ? visible : near;
        int32_t n = 0;
        for (const Candidate& c : list)
            if (input.local[size_t(c.index)]->settings.type == type)
            {
                append(c, isVisible);
                ++n;
            }
        *counts[group] = n;
    }
}

void CullCameraLights(const dynamic_array<Light*>& lights, const LightCullingCamera& camera, ActiveLights& out)
{
    out.Clear();
    if (lights.empty())
        return;
    LightCullingInput input;
    GatherLightsForCulling(lights, camera, input);
    BuildDirectionalActiveLights(input.directional.data(), int(input.directional.size()), out);
    CullLocalLights(camera, input, out);
}
