/*
 * Draws shadow maps for spot and point lights and hands them to the receivers' additive passes.
 * RenderLocalShadows goes through the light manager's lights; for each it takes the map already in
 * the camera's shadow cache, or culls casters, picks a size and draws a new one, then notes it in
 * a small static table. BindLocalLightShadow looks a light up in that table and sets its texture,
 * values and keywords, so it has to run after the render and before EndLocalShadows empties the
 * table. The table owns neither lights nor textures. A spot map is one depth texture with a
 * matrix; a point map is a cube of distances.
 */
#include "Runtime/Lighting/Shadows/LocalShadowPass.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraShadowCache.h"
#include "Runtime/Camera/ShadowCasterRecords.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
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
#include "Runtime/Lighting/Shadows/ShadowCasterJobs.h"
#include "Runtime/Lighting/Shadows/ShadowKeywords.h"
#include "Runtime/Lighting/Shadows/ShadowMapSetup.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
// The maps the camera's additive passes read now, by light.
struct PublishedLocalShadow
{
    // A key only: BindLocalLightShadow compares the address and does not read through it.
    const SharedLightData* light;
    int32_t textureID;
    int32_t lightType;
    // Read for spot lights only. Point receivers get the light's position and inverse range
    // instead.
    Matrix4x4f worldToShadow;
    float strength;
    int32_t shadowType;  // drawn: 1 hard, 2 soft
};
// Once eight lights are published the render loop stops, so lights later in the manager's order
// get no map. Lights skipped for having no casters or no shadows take no entry.
constexpr int kMaxPublished = 8;
PublishedLocalShadow s_Published[kMaxPublished];
int s_PublishedCount = 0;

// The first of the float formats a distance cube can be drawn in (single-channel 32-bit, two-channel 32-bit,
// single-channel 16-bit), or -1.
int32_t PointShadowFormat()
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    for (int32_t format : {14, 12, 15})
        if (caps.supportsRenderTextureFormat[format])
            return format;
    return -1;
}

// OpenGL ES clip depth runs from -1 to 1 rather than 0 to 1, and the caster bias has to be worked
// out for the range in use.
bool MinusOneToOneClipDepth(const GfxDevice& device)
{
    return device.GetRenderer() == kRendererOpenGLES2 || device.GetRenderer() == kRendererOpenGLES3;
}

// The caster records whose boxes touch the light's range sphere.
void CastersInRange(const CullResults& results, const Vector3f& position, float range, dynamic_array<int32_t>& out)
{
    // The caller passes the same array for each light, so the previous light's indices must go
    // first. The new ones index results.records and mean nothing with another CullResults.
    out.resize_uninitialized(0);
    for (size_t r = 0; r < results.records.size(); ++r)
    {
        const AABB& box = results.nodes.nodes[size_t(results.records[r].nodeIndex)].worldBounds;
        // std::fmax prefers a number to NaN, so without this test a box with NaN bounds would come
        // out at distance 0 and count as in range.
        if (!IsFiniteBounds(box))
            continue;
        const Vector3f offset = box.GetCenter() - position;
        const Vector3f extent = box.GetExtent();
        // The distance from the light to the box, axis by axis.
        const Vector3f outside(std::fmax(std::fabs(offset.x) - extent.x, 0.0f), std::fmax(std::fabs(offset.y) - extent.y, 0.0f),
                               std::fmax(std::fabs(offset.z) - extent.z, 0.0f));
        // Squares are compared, which spares a root, and a box that just touches the sphere
        // counts. With range 5 and a box of extent 2 centred 6 away along x, outside.x is 4 and 16
        // <= 25 keeps it; centred 8 away, 36 > 25 drops it.
        if (Dot(outside, outside) <= range * range)
            out.push_back(int32_t(r));
    }
}

// Serves both cached and newly drawn maps. Strength is read from the light now, while the shadow
// type comes from the record as drawn. If the table is full or the record has no map, the light
// stays unpublished and BindLocalLightShadow leaves its shadow keywords off.
void Publish(const SharedLightData& light, const CachedLightShadow& record)
{
    if (s_PublishedCount >= kMaxPublished || record.shadowMap == nullptr)
        return;
    s_Published[s_PublishedCount++] = PublishedLocalShadow{&light, record.shadowMap->GetTextureID(), light.settings.type, record.worldToShadow[0],
                                                           light.settings.shadows.m_Strength, record.secondValue};
}

int32_t LocalShadowMapSize(const Camera& camera, const SharedLightData& light, const QualitySetting& quality)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    ShadowMapSizeInput size;
    size.lightType = light.settings.type;
    const CameraRect pixels = camera.ComputePixelRect();
    size.viewWidth = pixels.width;
    size.viewHeight = pixels.height;
    // The light's range is a sphere, so one fraction of the view height serves for both width and
    // height.
    size.projectedWidth = size.projectedHeight = LocalLightProjectedSize(light.GetPosition(), light.GetEffectiveRange(), camera.GetPosition(),
                                                                         camera.GetFieldOfView(), camera.GetOrthographic(),
                                                                         camera.GetOrthographicSize());
    size.resolutionShift = ShadowResolutionShift(light.settings.shadows.m_Resolution, quality.shadowResolution);
    size.customResolution = light.settings.shadows.m_CustomResolution;
    size.videoMemoryMB = caps.videoMemoryMB;
    // A limit of 0 or less counts as not reported, and 4096 stands in for it.
    size.maxRenderTextureSize = caps.maxTextureSize > 0 ? caps.maxTextureSize : 4096;
    size.maxCubeMapSize = caps.maxCubeMapSize > 0 ? caps.maxCubeMapSize : 4096;
    return ComputeShadowMapSize(size);
}

}  // namespace

namespace
{
// The light's caster ranges, kept between frames: a steady frame grows no storage here.
ShadowCasterSet& LocalCasterSet()
{
    // Allocated once and not deleted, so no destructor runs at exit. Spot and point drawing share
    // this one set, so it serves one light at a time.
    static ShadowCasterSet& set = *new ShadowCasterSet();
    return set;
}
}  // namespace

// Returns null, with worldToShadow untouched, when the light has no usable view or the pool gives
// no texture. Otherwise the caller takes over the map and must put it in the camera's cache. The
// device is left with the light's target, viewport and matrices.
RenderTexture* RenderSpotShadowMap(GfxDevice& device, const SharedLightData& light, const CullResults& results, const dynamic_array<int32_t>& casters,
                                int32_t edge, PassShaderState& passState, Matrix4x4f& worldToShadow, const Matrix4x4f& cullingViewProjection)
{
    SpotShadowView view;
    if (!ComputeSpotShadowView(light, view))
        return nullptr;
    RenderTexture* map = TempRenderTexturePool::Instance().Acquire(edge, edge, 2, kRTFormatDepth);
    if (map == nullptr)
        return nullptr;
    map->SetObjectName("Shadowmap");
    map->AssignFilterMode(0);
    RenderTexture::MakeActiveTarget(map);
    device.SetViewport(RectInt{0, 0, edge, edge});
    device.Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    // Runs after the clear, so that the clear cannot wipe what these commands draw. The pass event
    // further down waits until the light's matrices and bias are set.
    light.commandBuffers.ExecuteEvent(kLightEventBeforeShadowMap, kShadowPassMaskSpot, passState);
    const Vector3f position = light.GetPosition();
    WriteBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(position.x, position.y, position.z, 1.0f));
    device.SetProjectionMatrix(view.projection);
    device.SetViewMatrix(view.view);
    WriteBuiltinVector(device, "velmo_LightShadowBias",
                       Vector4f(LocalShadowBias(light.settings.shadows.m_Bias, MinusOneToOneClipDepth(device)), 0.0f, 0.0f, 0.0f));
    light.commandBuffers.ExecuteEvent(kLightEventBeforeShadowMapPass, kShadowPassMaskSpot, passState);
    ShadowCasterSet& set = LocalCasterSet();
    // The matrix handed on here is the camera's view-projection from RenderLocalShadows, not the
    // light's.
    CollectShadowCasterRanges(results, &casters, nullptr, cullingViewProjection, set);
    ShadowCasterPass pass;
    pass.kind = kShadowCasterPassSpot;
    RenderShadowCasterPass(device, pass, results, set, passState);
    light.commandBuffers.ExecuteEvent(kLightEventAfterShadowMapPass, kShadowPassMaskSpot, passState);
    light.commandBuffers.ExecuteEvent(kLightEventAfterShadowMap, kShadowPassMaskSpot, passState);
    worldToShadow = view.worldToShadow;
    return map;
}

// Draws the six cube faces from one collected caster set. No matrix comes back, as receivers work
// from the light's position and range. The keywords and the backface mode are changed for the
// faces and must both be put back before returning.
RenderTexture* RenderPointShadowMap(GfxDevice& device, const SharedLightData& light, const CullResults& results, const dynamic_array<int32_t>& casters,
                                 int32_t edge, PassShaderState& passState, const Matrix4x4f& cullingViewProjection)
{
    const float range = light.GetEffectiveRange();
    const int32_t format = PointShadowFormat();
    // The negated comparison also rejects NaN. Range has to be positive here because it is a
    // divisor below.
    if (format < 0 || !(range > 0.0f) || !std::isfinite(range))
        return nullptr;
    RenderTexture* map = TempRenderTexturePool::Instance().Acquire(edge, edge, 2, format, kTempRTCube, 1);
    if (map == nullptr)
        return nullptr;
    map->SetObjectName("Shadowmap");
    map->AssignFilterMode(0);
    const Vector3f position = light.GetPosition();
    // Distance times w runs from 0 at the light to 1 at its range: with range 10, w is 0.1 and a
    // caster 4 away gives 0.4. BindLocalLightShadow writes the same scale for the receivers.
    WriteBuiltinVector(device, "_LightPositionRange", Vector4f(position.x, position.y, position.z, 1.0f / range));
    WriteBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(position.x, position.y, position.z, 1.0f));
    WriteBuiltinVector(device, "velmo_LightShadowBias",
                       Vector4f(LocalShadowBias(light.settings.shadows.m_Bias, MinusOneToOneClipDepth(device)), 0.0f, 0.0f, 0.0f));
    Matrix4x4f projection;
    // Six square 90 degree views cover all directions without gaps. The far plane lies 1% past the
    // range, 10.1 for a range of 10, so a surface right at the range is not clipped.
    projection.SetPerspective(90.0f, 1.0f, LocalShadowNearPlane(light.settings.shadows.m_NearPlane, range), 1.01f * range);
    // The caster pass writes distances in its cube variant.
    const ShaderKeywordSet saved = passState.m_Keywords;
    passState.m_Keywords.Enable(kShadowsCubeKeyword);
    ShadowCasterSet& set = LocalCasterSet();
    CollectShadowCasterRanges(results, &casters, nullptr, cullingViewProjection, set);
    // Cube faces flip the winding; the caller's inverted culling comes back after.
    const bool invertedCulling = device.GetRenderState().userBackface;
    device.SetUserBackfaceMode(true);
    for (int32_t face = 0; face < 6; ++face)
    {
        RenderTexture::MakeActiveTarget(map, 0, face, 0);
        device.SetViewport(RectInt{0, 0, edge, edge});
        // Cleared to the farthest distance: what no caster covers is lit.
        device.Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
        // Sent once for the whole cube, with face 0 already bound and cleared. Its closing
        // counterpart follows the loop, while the pass events go out for each face.
        if (face == 0)
            light.commandBuffers.ExecuteEvent(kLightEventBeforeShadowMap, kShadowPassMaskPointFaces, passState);
        Vector3f direction;
        const Matrix4x4f faceView = PointShadowFaceView(face, position, direction);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(faceView);
        light.commandBuffers.ExecuteEvent(kLightEventBeforeShadowMapPass, ShadowPassMaskOfFace(face), passState);
        ShadowCasterPass pass;
        pass.kind = kShadowCasterPassCubeFace;
        pass.index = face;
        pass.faceViewProjection = projection * faceView;
        RenderShadowCasterPass(device, pass, results, set, passState);
        light.commandBuffers.ExecuteEvent(kLightEventAfterShadowMapPass, ShadowPassMaskOfFace(face), passState);
    }
    device.SetUserBackfaceMode(invertedCulling);
    light.commandBuffers.ExecuteEvent(kLightEventAfterShadowMap, kShadowPassMaskPointFaces, passState);
    // Puts back the whole set, so any keyword change made by the light's command buffers goes too.
    passState.m_Keywords = saved;
    return map;
}
// Returns false, leaving out untouched, for a range or cotangent that is zero, negative, infinite
// or NaN; the projection could not be built from those.
bool ComputeSpotShadowView(const SharedLightData& light, SpotShadowView& out)
{
    const float range = light.GetEffectiveRange();
    const float cotangent = light.spotCotangent;
    if (!(range > 0.0f) || !std::isfinite(range) || !(cotangent > 0.0f) || !std::isfinite(cotangent))
        return false;
    out.view = light.worldToLocal;
    // Ahead of the light is +z in its own space, but the projection looks down -z. Negating the
    // third row takes a point 3 units ahead from z = 3 to z = -3.
    for (int c = 0; c < 4; ++c)
        out.view.Get(2, c) = -out.view.Get(2, c);
    out.projection.SetPerspectiveCotangent(cotangent, LocalShadowNearPlane(light.settings.shadows.m_NearPlane, range), range);
    // Takes clip coordinates from -1..1 to 0..1: -1 becomes 0, 0 becomes 0.5 and 1 becomes 1. The
    // 0.5 offsets sit in the w column, so the mapping still holds after the perspective divide.
    Matrix4x4f bias;
    bias.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
    bias.Get(0, 3) = bias.Get(1, 3) = bias.Get(2, 3) = 0.5f;
    out.worldToShadow = bias * out.projection * out.view;
    return true;
}

// The share of the view's height that the light's range sphere covers, from 0 to 1. An unusable
// range gives 0.
float LocalLightProjectedSize(const Vector3f& lightPosition, float range, const Vector3f& cameraPosition, float fieldOfViewDegrees, bool orthographic,
                              float orthographicSize)
{
    if (!(range > 0.0f) || !std::isfinite(range))
        return 0.0f;
    float viewHeight;
    if (orthographic)
        viewHeight = 2.0f * orthographicSize;
    else
    {
        // The view's height at the light's distance; a light around the camera covers all of it.
        const float distance = Magnitude(lightPosition - cameraPosition);
        if (distance <= range)
            return 1.0f;
        // The factor turns degrees into radians. At 60 degrees and distance 20 the view is about
        // 23.1 high, so a range of 5 covers 10 / 23.1, about 0.43.
        viewHeight = 2.0f * distance * std::tan(fieldOfViewDegrees * 0.5f * 0.017453292f);
    }
    // A height of zero, below zero or NaN cannot be divided by sensibly, so the light counts as
    // filling the view.
    if (!(viewHeight > 0.0f) || !std::isfinite(viewHeight))
        return 1.0f;
    return std::fmin(2.0f * range / viewHeight, 1.0f);
}

void RenderLocalShadows(GfxDevice& device, Camera& camera, const CullResults&)
{
    // Comes before the early returns, so that none of them leaves an earlier camera's lights
    // published.
    EndLocalShadows();
    PassShaderState* passState = gPassShaderState;
    const QualitySettings* qualities = QualitySettingsInstance();
    LightManager* manager = GetLightManager();
    if (passState == nullptr || qualities == nullptr || manager == nullptr || !GraphicsCapsInstance().hasDepthTextures)
        return;
    const QualitySetting& quality = qualities->GetCurrent();
    if (!(quality.shadowDistance > 0.0f))
        return;
    CameraShadowCache& cache = camera.GetShadowCache();
    // Kept between frames: a steady frame allocates nothing here.
    static dynamic_array<int32_t>& casters = *new dynamic_array<int32_t>(kMemRenderer);
    static CullResults& casterRecords = *new CullResults(kMemRenderer);
    bool drew = false;
    for (Light* light : manager->GetLights())
    {
        if (s_PublishedCount >= kMaxPublished)
            break;
        const SharedLightData& shared = light->GetSharedData();
        const int32_t type = shared.settings.type;
        if ((type != kLightSpot && type != kLightPoint) || !IsLightValidForRendering(shared, camera.GetCullingMask()))
            continue;
        const int32_t shadowType = EffectiveShadowType(shared.settings.shadows.m_Type, quality.shadows);
        if (shadowType == 0)
            continue;
        // Drawn already in this render of the camera (its first eye): the receivers take that map again.
        if (const CachedLightShadow* cached = cache.Find(light->GetInstanceID()); cached != nullptr)
        {
            Publish(shared, *cached);
            continue;
        }
        // The light's own culling of the scene: a caster outside the view may shadow what it sees.
        ShadowCasterLight casterLight;
        casterLight.kind = kShadowLightLocal;
        casterLight.directionOrPosition = shared.GetPosition();
        casterLight.cullingMask = shared.settings.cullingMask;
        // A spot light passes 0 here; its casters are cut to the range by CastersInRange below.
        casterLight.pointRange = type == kLightPoint ? shared.GetEffectiveRange() : 0.0f;
        CullShadowCasterRecords(camera, casterLight, quality.shadowProjection, std::fmin(camera.GetFar(), quality.shadowDistance), casterRecords);
        CastersInRange(casterRecords, shared.GetPosition(), shared.GetEffectiveRange(), casters);
        // Nothing is published or cached for such a light, so a second eye culls for it again.
        if (casters.empty())
            continue;
        const int32_t edge = LocalShadowMapSize(camera, shared, quality);
        CachedLightShadow record;
        const Matrix4x4f cullingViewProjection = camera.GetProjectionMatrix() * camera.ComputeWorldToCameraMatrix();
        record.shadowMap = type == kLightSpot ? RenderSpotShadowMap(device, shared, casterRecords, casters, edge, *passState, record.worldToShadow[0],
                                                                    cullingViewProjection)
                                              : RenderPointShadowMap(device, shared, casterRecords, casters, edge, *passState, cullingViewProjection);
        drew = true;
        if (record.shadowMap == nullptr)
            continue;
        record.shadowVector = Vector4f(1.0f - shared.settings.shadows.m_Strength, 0.0f, 0.0f, 0.0f);
        record.firstValue = 1;
        // Publish reads this back as the shadow type, which decides the soft keyword for the
        // receivers, also when the map is reused from the cache.
        record.secondValue = shadowType;
        cache.Insert(record, light->GetInstanceID());
        // Looked up again rather than taken from the local record, so only a map the cache really
        // holds gets published.
        if (const CachedLightShadow* kept = cache.Find(light->GetInstanceID()))
            Publish(shared, *kept);
    }
    // Lights served from the cache wrote no bias, so there is nothing to reset when no light was
    // drawn.
    if (drew)
    {
        // Other caster-pass drawing (the camera's depth texture) draws the casters where they are.
        WriteBuiltinVector(device, "velmo_LightShadowBias", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    }
}

// Called with the light about to be drawn. Clearing the keywords first keeps the previous light's
// shadow variant from carrying over to a light that has no published map.
void BindLocalLightShadow(GfxDevice& device, ShaderKeywordSet& keywords, const SharedLightData& light)
{
    ClearShadowKeywords(keywords);
    const PublishedLocalShadow* found = nullptr;
    for (int i = 0; i < s_PublishedCount; ++i)
        if (s_Published[i].light == &light)
            found = &s_Published[i];
    if (found == nullptr || gPassShaderState == nullptr || gPassShaderState->m_GlobalProperties == nullptr)
        return;
    ShaderPropertySheet& globals = *gPassShaderState->m_GlobalProperties;
    const float range = light.GetEffectiveRange();
    const Vector3f position = light.GetPosition();
    if (found->lightType == kLightPoint)
    {
        globals.StoreTextureSlot(ShaderPropertyIdForName("velmo_PointShadowMap"), found->textureID, kRTDimensionCube, 0);
        // Written again for each light, since drawing another point light's map or binding another
        // light overwrites this one shared value.
        WriteBuiltinVector(device, "_LightPositionRange", Vector4f(position.x, position.y, position.z, range > 0.0f ? 1.0f / range : 0.0f));
    }
    else
    {
        globals.StoreTextureSlot(ShaderPropertyIdForName("velmo_SpotShadowMap"), found->textureID, kRTDimension2D, 0);
        globals.StoreMatrix(ShaderPropertyIdForName("velmo_WorldToSpotShadow"), found->worldToShadow, 0);
    }
    // Holds one minus the strength: full strength gives 0, a strength of 0.75 gives 0.25.
    globals.StoreVector(ShaderPropertyIdForName("velmo_LocalShadowData"), Vector4f(1.0f - found->strength, 0.0f, 0.0f, 0.0f), 0);
    keywords.Enable(found->lightType == kLightPoint ? kShadowsCubeKeyword : kShadowsDepthKeyword);
    // Soft after the quality level's switch, as the record was drawn.
    if (found->shadowType == 2)
        keywords.Enable(kShadowsSoftKeyword);
}

void EndLocalShadows()
{
    if (s_PublishedCount == 0)
        return;
    // Emptied before the check for globals, so the light pointers go out of use even when there is
    // no property sheet to reset.
    s_PublishedCount = 0;
    if (gPassShaderState == nullptr || gPassShaderState->m_GlobalProperties == nullptr)
        return;
    // The maps stay with the camera's shadow cache, which gives them back when the camera's render ends.
    gPassShaderState->m_GlobalProperties->StoreTextureSlot(ShaderPropertyIdForName("velmo_SpotShadowMap"), 0, kRTDimension2D, 0);
    // Texture ID 0 replaces both maps, so later draws do not read a texture the pool may have
    // handed out again.
    gPassShaderState->m_GlobalProperties->StoreTextureSlot(ShaderPropertyIdForName("velmo_PointShadowMap"), 0, kRTDimensionCube, 0);
}

void InstallLocalShadows()
{
    CallbackList<GfxDevice&, Camera&, const CullResults&>& list = GetCameraCallbackLists().renderShadowMaps;
    // Removing the callback first keeps a repeated install from registering it twice, which would
    // run the pass twice per camera.
    list.Unregister(&RenderLocalShadows);
    list.Register(&RenderLocalShadows);
}
