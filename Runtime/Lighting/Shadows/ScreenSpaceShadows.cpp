#include "Runtime/Lighting/Shadows/ScreenSpaceShadows.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingPass.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Lighting/Shadows/ScreenSpaceShadowFilter.h"
#include "Runtime/Lighting/Shadows/ShadowKeywords.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
int32_t s_MaterialId = 0;

void Set(ShaderKeywordSet& keywords, int32_t keyword, bool on)
{
    if (on)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
}
}  // namespace

bool CameraCollectsScreenSpaceShadows(const Camera& camera)
{
    const int32_t path = camera.GetEffectiveRenderingPath();
    if (path == kRenderPathPrePass || path == kRenderPathDeferred)
        return false;
    GraphicsSettings* graphics = GraphicsSettings::InstanceIfLoaded();
    return graphics != nullptr && graphics->GetCurrentTierSettings().useCascadedShadowMaps &&
           graphics->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Mode != 0;
}

RenderTexture* CollectScreenSpaceShadows(GfxDevice& device, Camera& camera, int32_t shadowType, int32_t shadowProjection, ShaderKeywordSet& keywords)
{
    GraphicsSettings* graphics = GraphicsSettings::InstanceIfLoaded();
    Material* material = graphics != nullptr && graphics->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Mode != 0
                             ? CachedBuiltinMaterial(kBuiltinShaderScreenSpaceShadows, s_MaterialId, 1)
                             : nullptr;
    const RuntimeShader* shader = material != nullptr && material->GetShader() != nullptr ? material->GetShader()->GetRuntimeShader() : nullptr;
    if (shader == nullptr || gPassShaderState == nullptr)
    {
        ReportScreenSpaceShadowsDisabled();
        return nullptr;
    }
    // With a stencil of its own: the shader's second pass marks the pixels a surface covers and the collection is
    // drawn only there (the rest keeps the clear value, which is what the collection writes there). A software
    // rasteriser then skips the far plane's pixels instead of running the whole collection for them.
    RenderTexture* mask = TempRenderTexturePool::Instance().Acquire(-1, -1, 2, 0);
    if (mask == nullptr)
        return nullptr;
    mask->SetObjectName("Screenspace ShadowMap");
    mask->AssignFilterMode(0);
    const ShaderKeywordSet before = keywords;
    // The collection reads the map as a receiver does.
    keywords.Disable(kShadowsScreenKeyword);
    keywords.Disable(kShadowsCubeKeyword);
    keywords.Disable(kShadowsSoftKeyword);
    keywords.Enable(kShadowsDepthKeyword);
    Set(keywords, kShadowsSplitSpheresKeyword, shadowProjection == 1 && shadowType != 0);
    RenderTexture::MakeActiveTarget(mask);
    device.SetViewport(RectInt{0, 0, mask->GetWidth(), mask->GetHeight()});
    device.Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    // The shadow cameras replaced the camera's matrices on the device; the shader rebuilds positions with the
    // camera's own.
    SetCameraMatrixValues(device, camera);
    {
        SavedDeviceMatrices matrices(device);
        SetupOrthoProjection(device, -1.0f, camera.GetFar());
        const bool inverseProjection = NeedsInverseProjectionInPixelShader(camera.IsImplicitProjection(), camera.GetProjectionMatrix());
        const int32_t subShader = SelectScreenSpaceShadowSubShader(*shader, shadowType == 2, inverseProjection);
        const int covered = material->PreparePass(1, *gPassShaderState, subShader);
        if (covered != -1)
            DrawFullScreenLightQuad(device, camera, Vector4f(0.0f, 0.0f, 1.0f, 1.0f), camera.GetFar(), uint32_t(covered));
        const int channels = material->PreparePass(0, *gPassShaderState, subShader);
        if (channels == -1)
        {
            keywords = before;
            TempRenderTexturePool::Instance().Release(mask);
            return nullptr;
        }
        DrawFullScreenLightQuad(device, camera, Vector4f(0.0f, 0.0f, 1.0f, 1.0f), camera.GetFar(), uint32_t(channels));
    }
    // The lighting passes read the mask.
    Set(keywords, kShadowsSoftKeyword, shadowType == 2);
    Set(keywords, kShadowsSplitSpheresKeyword, shadowProjection == 1 && shadowType != 0);
    keywords.Disable(kShadowsDepthKeyword);
    keywords.Disable(kShadowsCubeKeyword);
    keywords.Enable(kShadowsScreenKeyword);
    return mask;
}
