#include "Runtime/Lighting/Shadows/DirectionalShadowPass.h"
#include <cmath>
#include <limits>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoops/DepthAndReplacementPasses.h"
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
#include "Runtime/Lighting/Shadows/ShadowKeywords.h"
#include "Runtime/Lighting/Shadows/ShadowMapSetup.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
RenderTexture* s_ShadowMap = nullptr;
const SharedLightData* s_ShadowLight = nullptr;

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
    const Vector3f helper = std::fabs(f.y) < 0.99f ? Vector3f(0, 1, 0) : Vector3f(1, 0, 0);
    const Vector3f right = Normalize(Cross(helper, f));
    const Vector3f up = Cross(f, right);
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

void RenderMainDirectionalShadow(GfxDevice& device, Camera& camera, const CullResults& results)
{
    EndMainDirectionalShadow();
    PassShaderState* passState = gPassShaderState;
    const QualitySetting* quality = CurrentQuality();
    if (passState == nullptr || quality == nullptr || !GraphicsCapsInstance().hasDepthTextures)
        return;
    Light* light = ShadowedDirectionalLight(camera);
    const float shadowDistance = std::fmin(camera.GetFar(), quality->shadowDistance);
    if (light == nullptr || !(shadowDistance > 0.0f))
        return;
    // Receivers and casters are the pass's visible records within the shadow distance.
    const Vector3f cameraPosition = camera.GetPosition();
    // Kept between frames: a steady frame allocates nothing here.
    static dynamic_array<Vector3f>& lows = *new dynamic_array<Vector3f>(kMemRenderer);
    static dynamic_array<Vector3f>& highs = *new dynamic_array<Vector3f>(kMemRenderer);
    lows.resize_uninitialized(0);
    highs.resize_uninitialized(0);
    for (const VisibleDrawRecord& record : results.records)
    {
        const RenderNode& node = results.nodes.nodes[size_t(record.nodeIndex)];
        const AABB& box = node.worldBounds;
        if (!IsFiniteBounds(box) || Magnitude(box.GetCenter() - cameraPosition) - Magnitude(box.GetExtent()) > shadowDistance)
            continue;
        lows.push_back(box.GetCenter() - box.GetExtent());
        highs.push_back(box.GetCenter() + box.GetExtent());
    }
    DirectionalShadowView view;
    if (!FitDirectionalShadowView(light->GetSharedData().GetForward(), lows.data(), highs.data(), int(lows.size()), view))
        return;
    const LightSettings& settings = light->GetSettings();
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
    RenderTexture* map = TempRenderTexturePool::Instance().Acquire(edge, edge, 2, kRTFormatDepth);
    if (map == nullptr)
        return;
    map->SetObjectName("Shadowmap");
    map->AssignFilterMode(0);
    RenderTexture::MakeActiveTarget(map);
    device.SetViewport(RectInt{0, 0, edge, edge});
    device.Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    device.SetProjectionMatrix(view.projection);
    device.SetViewMatrix(view.view);
    RenderDepthOfRecords(device, results, ReplacementInfo(), *passState, true);
    device.SetUserBackfaceMode(false);
    s_ShadowMap = map;
    s_ShadowLight = &light->GetSharedData();

    PublishShadowMap(map->GetTextureID());
    WriteBuiltinMatrix(device, "velmo_WorldToShadow0", view.worldToShadow);
    WriteBuiltinVector(device, "_LightShadowData", Vector4f(1.0f - settings.shadows.m_Strength, 0.0f, 0.0f, 0.0f));
    const bool soft = settings.shadows.m_Type == 2 && quality->shadows > 1;
    SetShadowKeywords(passState->m_Keywords, 1, settings.shadows.m_Type, quality->shadowProjection, false, soft);
    passState->m_Keywords.Enable(kShadowsSingleCascadeKeyword);
}

void EndMainDirectionalShadow()
{
    if (gPassShaderState != nullptr)
        ClearShadowKeywords(gPassShaderState->m_Keywords);
    s_ShadowLight = nullptr;
    if (s_ShadowMap == nullptr)
        return;
    PublishShadowMap(0);
    TempRenderTexturePool::Instance().Release(s_ShadowMap);
    s_ShadowMap = nullptr;
}

const SharedLightData* MainDirectionalShadowLight()
{
    return s_ShadowMap != nullptr ? s_ShadowLight : nullptr;
}

void InstallDirectionalShadows()
{
    CallbackList<GfxDevice&, Camera&, const CullResults&>& list = GetCameraCallbackLists().renderShadowMaps;
    list.Unregister(&RenderMainDirectionalShadow);
    list.Register(&RenderMainDirectionalShadow);
}
