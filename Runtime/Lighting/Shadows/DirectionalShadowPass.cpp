#include "Runtime/Lighting/Shadows/DirectionalShadowPass.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ShadowCasterRecords.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Foundation/Math/PlaneCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Lighting/BuiltinValueWrites.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/Shadows/ScreenSpaceShadows.h"
#include "Runtime/Lighting/Shadows/ShadowCascades.h"
#include "Runtime/Lighting/Shadows/ShadowCasterJobs.h"
#include "Runtime/Lighting/Shadows/ShadowKeywords.h"
#include "Runtime/Lighting/Shadows/ShadowMapSetup.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
bool s_ShadowPublished = false;
const SharedLightData* s_ShadowLight = nullptr;
// The screen-space collection's mask the receivers read now: back to the pool when they stop.
RenderTexture* s_ScreenMask = nullptr;

const QualitySetting* CurrentQuality()
{
    const QualitySettings* quality = QualitySettingsInstance();
    return quality != nullptr ? &quality->GetCurrent() : nullptr;
}

Light* ShadowedDirectionalLight(const Camera& camera)
{
    LightManager* manager = GetLightManager();
    if (manager == nullptr)
        return nullptr;
    for (Light* light : manager->GetLights())
    {
        const LightSettings& settings = light->GetSettings();
        if (settings.type == 1 && settings.shadows.m_Type != 0 && IsLightValidForRendering(light->GetSharedData(), camera.GetCullingMask()))
            return light;
    }
    return nullptr;
}

// One cascade's shadow camera and its tile of the map.
struct CascadeView
{
    Matrix4x4f view;
    Matrix4x4f projection;
    RectInt tile;
    float texelWidth, texelHeight;  // world units
};
CascadeView s_Cascades[4];

// The light's right and up axes from its forward one (unit length).
void LightAxes(const Vector3f& forward, Vector3f& right, Vector3f& up)
{
    const Vector3f helper = std::fabs(forward.y) < 0.99f ? Vector3f(0, 1, 0) : Vector3f(1, 0, 0);
    right = Normalize(Cross(helper, forward));
    up = Cross(forward, right);
}

// One cascade for an orthographic camera or while the graphics tier has cascades off, else the quality level's.
int32_t CascadeCount(const Camera& camera, const QualitySetting& quality)
{
    GraphicsSettings* graphics = GraphicsSettings::InstanceIfLoaded();
    const bool cascaded = graphics != nullptr && graphics->GetCurrentTierSettings().useCascadedShadowMaps;
    const int32_t count = ShadowCascadeCount(camera.GetOrthographic(), cascaded, quality.shadowCascades);
    return count >= 4 ? 4 : (count >= 2 ? 2 : 1);
}

// The cascades' shadow cameras, tiles and receiver globals; false when no cascade could be fitted.
bool FitCascades(const Camera& camera, const QualitySetting& quality, const Vector3f& lightForward, const dynamic_array<Vector3f>& lows,
                 const dynamic_array<Vector3f>& highs, int32_t width, float shadowDistance, ShadowCascadeGlobals& globals)
{
    const float length = Magnitude(lightForward);
    if (!(length > 1e-5f) || lows.empty())
        return false;
    CascadeCameraInput input;
    input.lightForward = lightForward * (1.0f / length);
    LightAxes(input.lightForward, input.lightRight, input.lightUp);
    const float inf = std::numeric_limits<float>::infinity();
    input.casterMin = Vector3f(inf, inf, inf);
    input.casterMax = Vector3f(-inf, -inf, -inf);
    for (size_t i = 0; i < lows.size(); ++i)
    {
        input.casterMin = Min(input.casterMin, lows[i]);
        input.casterMax = Max(input.casterMax, highs[i]);
    }
    input.cameraToWorld = camera.GetCameraToWorldMatrix();
    const Matrix4x4f projection = camera.GetProjectionMatrix();
    input.projectionX = projection.Get(0, 0);
    input.projectionY = projection.Get(1, 1);
    input.nearClip = camera.GetNear();
    input.farClip = camera.GetFar();
    input.fieldOfView = camera.GetFieldOfView();
    input.orthographic = camera.GetOrthographic();
    input.shadowDistance = shadowDistance;
    input.nearPlaneOffset = quality.shadowNearPlaneOffset;
    const int32_t count = globals.cascadeCount;
    const ShadowAtlas atlas = ComputeShadowAtlas(count, width);
    input.tileWidth = atlas.tileWidth;
    input.tileHeight = atlas.tileHeight;
    const Vector3f split4(quality.shadowCascade4Split.x, quality.shadowCascade4Split.y, quality.shadowCascade4Split.z);
    const ShadowSplits splits = ComputeShadowSplits(count, input.nearClip, shadowDistance, quality.shadowCascade2Split, split4);
    for (int k = 0; k < 5; ++k)
        globals.splitDistances[k] = splits.distances[k];
    bool any = false;
    for (int32_t c = 0; c < count; ++c)
    {
        // Quality projection 0 is the close fit, any other the stable fit.
        const ShadowCascadeFit fit = quality.shadowProjection == 0 ? FitCloseCascade(input, splits.fractions, c, atlas.columns, atlas.rows)
                                                                   : FitStableCascade(input, splits.fractions, c, atlas.columns, atlas.rows);
        globals.splitSpheres[c] = fit.splitSphere;
        if (!fit.valid)
        {
            // A cascade that could not be fitted is never chosen and draws nothing.
            globals.worldToShadow[c] = Matrix4x4f();
            globals.splitSpheres[c] = Vector4f(0, 0, 0, 0);
            s_Cascades[c].tile = RectInt{0, 0, 0, 0};
            continue;
        }
        any = true;
        globals.worldToShadow[c] = fit.worldToShadow;
        const ShadowTileRect tile = ShadowTileViewport(atlas, c);
        s_Cascades[c] = CascadeView{fit.view, fit.projection, RectInt{tile.x, tile.y, tile.width, tile.height}, fit.texelWidth, fit.texelHeight};
    }
    return any;
}

// How far along the light a caster's shadow can still land in the shadow range (the camera's frustum with its far
// plane at the shadow distance); +infinity for a caster outside that range, whose shadow may enter it later.
float ShadowRangeReach(const Camera& camera, float shadowDistance, const Vector3f& from, const Vector3f& direction)
{
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetProjectionMatrix() * camera.ComputeWorldToCameraMatrix(), planes);
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const Vector3f forward = Normalize(Vector3f(-cameraToWorld.Get(0, 2), -cameraToWorld.Get(1, 2), -cameraToWorld.Get(2, 2)));
    planes[5].SetNormalAndPosition(forward * -1.0f, camera.GetPosition() + forward * shadowDistance);
    float reach = std::numeric_limits<float>::infinity();
    for (const Plane& plane : planes)
    {
        const float distance = plane.GetDistanceToPoint(from);
        if (!(distance >= 0.0f))
            return std::numeric_limits<float>::infinity();
        const float along = Dot(plane.normal, direction);
        if (along < 0.0f)
            reach = std::fmin(reach, distance / -along);
    }
    return reach;
}

// Each cascade's casters (record indices), kept between frames.
struct CascadeCasterLists
{
    dynamic_array<int32_t> lists[4] = {dynamic_array<int32_t>(kMemRenderer), dynamic_array<int32_t>(kMemRenderer), dynamic_array<int32_t>(kMemRenderer),
                                       dynamic_array<int32_t>(kMemRenderer)};
};

// The records whose bounds' sweep along the light can shadow what picks each cascade.
void CollectCascadeCasters(const Camera& camera, const CullResults& results, const ShadowCascadeGlobals& globals, const Vector3f& lightForward,
                           float shadowDistance, CascadeCasterLists& casters)
{
    Vector3f right, up;
    const Vector3f forward = Normalize(lightForward);
    LightAxes(forward, right, up);
    for (dynamic_array<int32_t>& list : casters.lists)
        list.resize_uninitialized(0);
    for (size_t r = 0; r < results.records.size(); ++r)
    {
        const AABB& box = results.nodes.nodes[size_t(results.records[r].nodeIndex)].worldBounds;
        const bool finite = IsFiniteBounds(box);
        const float radius = finite ? Magnitude(box.GetExtent()) : 0.0f;
        const uint32_t mask = finite ? ComputeCasterCascadeMask(box.GetCenter(), radius, right, up, forward, globals.splitSpheres, globals.cascadeCount,
                                                                ShadowRangeReach(camera, shadowDistance, box.GetCenter(), forward) + radius)
                                     : (1u << globals.cascadeCount) - 1u;
        for (int32_t c = 0; c < globals.cascadeCount; ++c)
            if ((mask & (1u << c)) != 0)
                casters.lists[c].push_back(int32_t(r));
    }
}

// Close-fit cascades: the records that meet each cascade's caster planes (its slice of the view swept along the
// light).
void CollectCloseFitCascadeCasters(const Camera& camera, const CullResults& results, const ShadowCascadeGlobals& globals, const Vector3f& lightForward,
                                   float shadowDistance, CascadeCasterLists& casters)
{
    ShadowCullData data;
    SetupShadowCullData(ShadowCullCameraOf(camera), kShadowProjectionCloseFit, shadowDistance, data);
    const Vector3f forward = Normalize(lightForward);
    for (int32_t c = 0; c < globals.cascadeCount; ++c)
    {
        casters.lists[c].resize_uninitialized(0);
        Plane planes[10];
        const int count = BuildCascadeCasterPlanes(data, forward, globals.splitDistances[c], globals.splitDistances[c + 1], planes);
        for (size_t r = 0; r < results.records.size(); ++r)
        {
            const AABB& box = results.nodes.nodes[size_t(results.records[r].nodeIndex)].worldBounds;
            if (!IsFiniteBounds(box) || AABBIntersectsPlanes(box, planes, count))
                casters.lists[c].push_back(int32_t(r));
        }
    }
}

void PublishShadowMap(int32_t textureID)
{
    if (gPassShaderState != nullptr && gPassShaderState->m_GlobalProperties != nullptr)
        gPassShaderState->m_GlobalProperties->StoreTextureSlot(ShaderPropertyIdForName("_ShadowMapTexture"), textureID, kRTDimension2D, 0);
}
}  // namespace

bool FitDirectionalShadowView(const Vector3f& lightForward, const Vector3f* boxMin, const Vector3f* boxMax, int count, DirectionalShadowView& out)
{
    if (count <= 0)
        return false;
    const float length = Magnitude(lightForward);
    if (!(length > 1e-5f))
        return false;
    const Vector3f f = lightForward * (1.0f / length);
    Vector3f right, up;
    LightAxes(f, right, up);
    // Rows: right, up and back (the view looks down -z, along the light).
    out.view.SetIdentity();
    const Vector3f rows[3] = {right, up, f * -1.0f};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.view.Get(r, c) = rows[r][c];
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    for (int i = 0; i < count; ++i)
    {
        // A box that is not finite bounds nothing.
        const Vector3f& a = boxMin[i];
        const Vector3f& b = boxMax[i];
        if (!std::isfinite(a.x + a.y + a.z + b.x + b.y + b.z))
            continue;
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f p((corner & 1) ? boxMax[i].x : boxMin[i].x, (corner & 2) ? boxMax[i].y : boxMin[i].y, (corner & 4) ? boxMax[i].z : boxMin[i].z);
            const Vector3f v = out.view.MultiplyPoint3(p);
            lo = Min(lo, v);
            hi = Max(hi, v);
        }
    }
    if (!std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z))
        return false;
    // A little room around the boxes, so that filtering at their edges reads inside the map.
    const float marginX = 0.02f * (hi.x - lo.x) + 0.01f, marginY = 0.02f * (hi.y - lo.y) + 0.01f;
    const float depth = hi.z - lo.z;
    out.projection.SetOrthographic(lo.x - marginX, hi.x + marginX, lo.y - marginY, hi.y + marginY, -hi.z - 0.1f - 0.05f * depth,
                                   -lo.z + 0.1f + 0.05f * depth);
    Matrix4x4f bias;
    bias.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
    bias.Get(0, 3) = bias.Get(1, 3) = bias.Get(2, 3) = 0.5f;
    out.worldToShadow = bias * out.projection * out.view;
    return true;
}

namespace
{
// The receivers' globals and keywords from a light's shadow record: the map, its matrices, the strength, the
// cascades. The record's first value is the cascade count, the second the shadow type drawn (1 hard, 2 soft).
void PublishMainShadow(GfxDevice& device, Camera& camera, PassShaderState& passState, const CachedLightShadow& record, int32_t shadowProjection,
                       const SharedLightData& light)
{
    s_ShadowPublished = true;
    s_ShadowLight = &light;
    PublishShadowMap(record.shadowMap->GetTextureID());
    ShadowCascadeGlobals globals;
    globals.cascadeCount = record.firstValue;
    for (int k = 0; k < 4; ++k)
    {
        globals.worldToShadow[k] = record.worldToShadow[k];
        globals.splitSpheres[k] = record.splitSpheres[k];
    }
    for (int k = 0; k < 5; ++k)
        globals.splitDistances[k] = record.splitDistances[k];
    WriteBuiltinMatrix(device, "velmo_WorldToShadow0", globals.worldToShadow[0]);
    WriteBuiltinVector(device, "_LightShadowData", record.shadowVector);
    SetShadowKeywords(passState.m_Keywords, 1, record.secondValue, shadowProjection, false, record.secondValue == 2);
    SetCascadeShaderGlobals(device, globals, passState.m_Keywords);
    // A forward camera with its depth texture gathers the shadows into the screen; its receivers read the mask.
    if (camera.GetDepthTexture() != nullptr && CameraCollectsScreenSpaceShadows(camera))
    {
        light.commandBuffers.ExecuteEvent(kLightEventBeforeScreenspaceMask, kShadowPassMaskAll, passState);
        s_ScreenMask = CollectScreenSpaceShadows(device, camera, record.secondValue, shadowProjection, passState.m_Keywords);
        light.commandBuffers.ExecuteEvent(kLightEventAfterScreenspaceMask, kShadowPassMaskAll, passState);
        if (s_ScreenMask != nullptr)
            PublishShadowMap(s_ScreenMask->GetTextureID());
    }
}

// What the camera's depth textures ask: a main light that will draw a shadow map for this camera.
bool HasShadowedMainLight(const Camera& camera, const CullResults&)
{
    const QualitySetting* quality = CurrentQuality();
    const Light* light = ShadowedDirectionalLight(camera);
    return quality != nullptr && light != nullptr && GraphicsCapsInstance().hasDepthTextures && quality->shadowDistance > 0.0f &&
           std::fmin(camera.GetFar(), quality->shadowDistance) > 0.0f && EffectiveShadowType(light->GetSettings().shadows.m_Type, quality->shadows) != 0;
}
}  // namespace

void RenderMainDirectionalShadow(GfxDevice& device, Camera& camera, const CullResults& results)
{
    EndMainDirectionalShadow();
    PassShaderState* passState = gPassShaderState;
    const QualitySetting* quality = CurrentQuality();
    if (passState == nullptr || quality == nullptr || !GraphicsCapsInstance().hasDepthTextures)
        return;
    Light* light = ShadowedDirectionalLight(camera);
    const float shadowDistance = std::fmin(camera.GetFar(), quality->shadowDistance);
    // The quality level's switch turns shadows off or limits them to hard ones.
    const int32_t shadowType = light != nullptr ? EffectiveShadowType(light->GetSettings().shadows.m_Type, quality->shadows) : 0;
    if (shadowType == 0 || !(shadowDistance > 0.0f))
        return;
    // Drawn already in this render of the camera (its first eye): the receivers take that map again.
    CameraShadowCache& cache = camera.GetShadowCache();
    if (const CachedLightShadow* cached = cache.Find(light->GetInstanceID()); cached != nullptr && cached->shadowMap != nullptr)
    {
        PublishMainShadow(device, camera, *passState, *cached, quality->shadowProjection, light->GetSharedData());
        return;
    }
    const LightSettings& settings = light->GetSettings();
    const Vector3f lightForward = light->GetSharedData().GetForward();
    // Casters come from the light's own culling of the scene: one outside the view may shadow what it sees. Kept
    // between frames: a steady frame allocates nothing here.
    static CullResults& casters = *new CullResults(kMemRenderer);
    ShadowCasterLight casterLight;
    casterLight.kind = kShadowLightDirectional;
    casterLight.directionOrPosition = lightForward;
    casterLight.cullingMask = settings.cullingMask;
    CullShadowCasterRecords(camera, casterLight, quality->shadowProjection, shadowDistance, casters);
    // The views are fitted to the receivers (the pass's visible records within the shadow distance) and casters.
    const Vector3f cameraPosition = camera.GetPosition();
    static dynamic_array<Vector3f>& lows = *new dynamic_array<Vector3f>(kMemRenderer);
    static dynamic_array<Vector3f>& highs = *new dynamic_array<Vector3f>(kMemRenderer);
    lows.resize_uninitialized(0);
    highs.resize_uninitialized(0);
    for (const VisibleDrawRecord& record : results.records)
    {
        const AABB& box = results.nodes.nodes[size_t(record.nodeIndex)].worldBounds;
        if (!IsFiniteBounds(box) || Magnitude(box.GetCenter() - cameraPosition) - Magnitude(box.GetExtent()) > shadowDistance)
            continue;
        lows.push_back(box.GetCenter() - box.GetExtent());
        highs.push_back(box.GetCenter() + box.GetExtent());
    }
    for (const RenderNode& node : casters.nodes.nodes)
    {
        if (!IsFiniteBounds(node.worldBounds))
            continue;
        lows.push_back(node.worldBounds.GetCenter() - node.worldBounds.GetExtent());
        highs.push_back(node.worldBounds.GetCenter() + node.worldBounds.GetExtent());
    }
    const int32_t cascades = CascadeCount(camera, *quality);
    ShadowMapSizeInput size;
    size.lightType = 1;
    const CameraRect pixels = camera.ComputePixelRect();
    size.viewWidth = pixels.width;
    size.viewHeight = pixels.height;
    size.resolutionShift = ShadowResolutionShift(settings.shadows.m_Resolution, quality->shadowResolution);
    size.customResolution = settings.shadows.m_CustomResolution;
    size.videoMemoryMB = GraphicsCapsInstance().videoMemoryMB;
    size.maxRenderTextureSize = GraphicsCapsInstance().maxTextureSize > 0 ? GraphicsCapsInstance().maxTextureSize : 4096;
    const int32_t edge = ComputeShadowMapSize(size);
    const int32_t mapHeight = ComputeShadowAtlas(cascades, edge).textureHeight;

    ShadowCascadeGlobals globals;
    globals.cascadeCount = cascades;
    // The close fit (projection 0) fits a perspective camera's single cascade too; an orthographic view or the
    // stable fit's single cascade takes one view around every box.
    if (cascades > 1 || (quality->shadowProjection == 0 && !camera.GetOrthographic()))
    {
        if (!FitCascades(camera, *quality, lightForward, lows, highs, edge, shadowDistance, globals))
            return;
    }
    else
    {
        DirectionalShadowView view;
        if (!FitDirectionalShadowView(lightForward, lows.data(), highs.data(), int(lows.size()), view))
            return;
        s_Cascades[0] = CascadeView{view.view, view.projection, RectInt{0, 0, edge, edge}, 2.0f / (view.projection.Get(0, 0) * float(edge)),
                                    2.0f / (view.projection.Get(1, 1) * float(edge))};
        globals.worldToShadow[0] = view.worldToShadow;
        globals.splitDistances[0] = camera.GetNear();
        for (int k = 1; k < 5; ++k)
            globals.splitDistances[k] = shadowDistance;
    }
    RenderTexture* map = TempRenderTexturePool::Instance().Acquire(edge, mapHeight, 2, kRTFormatDepth);
    if (map == nullptr)
        return;
    map->SetObjectName("Shadowmap");
    map->AssignFilterMode(0);
    RenderTexture::MakeActiveTarget(map);
    device.SetViewport(RectInt{0, 0, edge, mapHeight});
    device.Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    const CameraCommandBuffers& lightBuffers = light->GetSharedData().commandBuffers;
    lightBuffers.ExecuteEvent(kLightEventBeforeShadowMap, kShadowPassMaskCascades, *passState);
    const bool soft = shadowType == 2;
    // Each cascade draws only the casters that can shadow what picks it: by their sweeps against the split
    // spheres (stable fit), by its slice's caster planes (close fit).
    static CascadeCasterLists& cascadeCasters = *new CascadeCasterLists();
    const bool masked = cascades > 1;
    if (masked && quality->shadowProjection != 0)
        CollectCascadeCasters(camera, casters, globals, lightForward, shadowDistance, cascadeCasters);
    else if (masked)
        CollectCloseFitCascadeCasters(camera, casters, globals, lightForward, shadowDistance, cascadeCasters);
    // The casters as ranges, each with the cascades it may shadow, drawn in the device's jobs cascade by cascade.
    static dynamic_array<uint32_t>& recordMasks = *new dynamic_array<uint32_t>(kMemRenderer);
    if (masked)
    {
        recordMasks.resize_uninitialized(casters.records.size());
        std::fill(recordMasks.begin(), recordMasks.end(), 0u);
        for (int32_t c = 0; c < cascades; ++c)
            for (int32_t r : cascadeCasters.lists[c])
                recordMasks[size_t(r)] |= 1u << c;
    }
    static ShadowCasterSet& casterSet = *new ShadowCasterSet();
    CollectShadowCasterRanges(casters, nullptr, masked ? &recordMasks : nullptr, camera.GetProjectionMatrix() * camera.ComputeWorldToCameraMatrix(),
                              casterSet);
    for (int32_t c = 0; c < cascades; ++c)
    {
        // Each cascade draws the casters into its own tile of the atlas, pushed back by the light's bias (in
        // depth) and normal bias (along the casters' normals, in texels of the cascade).
        const CascadeView& cascade = s_Cascades[c];
        if (cascade.tile.width <= 0)
            continue;
        device.SetViewport(cascade.tile);
        device.SetProjectionMatrix(cascade.projection);
        device.SetViewMatrix(cascade.view);
        WriteBuiltinVector(device, "velmo_LightShadowBias", DirectionalShadowBias(settings.shadows.m_Bias, cascade.projection.Get(2, 2),
                                                                                  settings.shadows.m_NormalBias, cascade.texelWidth,
                                                                                  cascade.texelHeight, soft));
        lightBuffers.ExecuteEvent(kLightEventBeforeShadowMapPass, ShadowPassMaskOfCascade(c), *passState);
        ShadowCasterPass pass;
        pass.kind = kShadowCasterPassCascade;
        pass.index = c;
        RenderShadowCasterPass(device, pass, casters, casterSet, *passState);
        lightBuffers.ExecuteEvent(kLightEventAfterShadowMapPass, ShadowPassMaskOfCascade(c), *passState);
    }
    lightBuffers.ExecuteEvent(kLightEventAfterShadowMap, kShadowPassMaskCascades, *passState);
    // Other caster-pass drawing (the camera's depth texture) draws the casters where they are.
    WriteBuiltinVector(device, "velmo_LightShadowBias", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    // The camera's cache owns the map from here until the camera finishes its render.
    CachedLightShadow record;
    record.shadowMap = map;
    for (int k = 0; k < 4; ++k)
    {
        record.worldToShadow[k] = globals.worldToShadow[k];
        record.splitSpheres[k] = globals.splitSpheres[k];
    }
    for (int k = 0; k < 5; ++k)
        record.splitDistances[k] = globals.splitDistances[k];
    record.shadowVector = Vector4f(1.0f - settings.shadows.m_Strength, 0.0f, 0.0f, 0.0f);
    record.firstValue = cascades;
    record.secondValue = shadowType;
    cache.Insert(record, light->GetInstanceID());
    PublishMainShadow(device, camera, *passState, record, quality->shadowProjection, light->GetSharedData());
}

void EndMainDirectionalShadow()
{
    if (gPassShaderState != nullptr)
        ClearShadowKeywords(gPassShaderState->m_Keywords);
    s_ShadowLight = nullptr;
    if (s_ScreenMask != nullptr)
    {
        TempRenderTexturePool::Instance().Release(s_ScreenMask);
        s_ScreenMask = nullptr;
    }
    if (!s_ShadowPublished)
        return;
    // The map stays with the camera's shadow cache, which gives it back when the camera's render ends.
    PublishShadowMap(0);
    s_ShadowPublished = false;
}

const SharedLightData* MainDirectionalShadowLight()
{
    return s_ShadowPublished ? s_ShadowLight : nullptr;
}

void InstallDirectionalShadows()
{
    CallbackList<GfxDevice&, Camera&, const CullResults&>& list = GetCameraCallbackLists().renderShadowMaps;
    list.Unregister(&RenderMainDirectionalShadow);
    list.Register(&RenderMainDirectionalShadow);
    SetShadowedMainLightQuery(&HasShadowedMainLight);
}
