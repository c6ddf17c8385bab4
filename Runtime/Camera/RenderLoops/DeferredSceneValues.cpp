/*
 * Works out a deferred camera's shadow fade and ambient colour and stores them by name in the
 * device's built-in shader values. The fade is computed once and then handed to the two fade
 * writers, so the centre and both forms of the fade vector come from the same camera state. The
 * ambient writer depends only on the lighting hooks and the colour space.
 */
#include "Runtime/Camera/RenderLoops/DeferredSceneValues.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
void WriteVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int32_t index = -1;
    // A name that is not a built-in vector is dropped silently; the index is valid only after a
    // successful lookup.
    if (!FindBuiltinVectorName(name, index))
        return;
    BuiltinShaderValues& builtins = device.GetBuiltinValues();
    builtins.GetVector(index) = value;
    builtins.dirty = true;
}
}  // namespace

DeferredShadowFade ComputeDeferredShadowFade(const Camera& camera)
{
    const QualitySettings* quality = QualitySettingsInstance();
    // Without quality settings the fade falls back to the stable-fit projection, while
    // DeferredShadowDistance falls back to 0.
    const int projection = quality != nullptr ? quality->GetCurrent().shadowProjection : kShadowProjectionStableFit;
    ShadowCullData data;
    SetupShadowCullData(ShadowCullCameraOf(camera), projection, DeferredShadowDistance(camera), data);
    DeferredShadowFade out;
    float shadowDistance = 0.0f, fadeDistance = 0.0f;
    GetShadowFade(data, out.centerAndType, shadowDistance, fadeDistance);
    // The same fade as the lights' "_LightShadowData": its scale and offset.
    const Vector4f shadowData = ComputeLightShadowData(camera.GetFar(), 1.0f, shadowDistance, fadeDistance);
    out.fade = Vector4f(shadowData.z, shadowData.w, shadowDistance, fadeDistance);
    return out;
}

void WriteShadowFadeCenter(GfxDevice& device, const DeferredShadowFade& fade)
{
    WriteVector(device, "velmo_ShadowFadeCenterAndType", fade.centerAndType);
}

void WriteLightmapFade(GfxDevice& device, const DeferredShadowFade& fade, bool whole)
{
    WriteVector(device, "velmo_LightmapFade", whole ? fade.fade : Vector4f(fade.fade.x, fade.fade.y, 1.0f, 1.0f));
}

Vector4f DeferredAmbient(const ColorRGBAf& ambient, bool linearColorSpace)
{
    if (!linearColorSpace)
        return Vector4f(ambient.r, ambient.g, ambient.b, ambient.a);
    // Alpha is no colour channel and skips the curve: a grey of 0.5 becomes about 0.214, an alpha
    // of 0.5 stays 0.5.
    return Vector4f(GammaToLinearSpace(ambient.r), GammaToLinearSpace(ambient.g), GammaToLinearSpace(ambient.b), ambient.a);
}

void WriteDeferredAmbient(GfxDevice& device)
{
    const DeferredLightingHooks* hooks = GetDeferredLightingHooks();
    // Without the hook nothing is written, so the shaders keep whatever ambient value was set
    // before.
    if (hooks == nullptr || hooks->ambientColor == nullptr)
        return;
    WriteVector(device, "velmo_Ambient", DeferredAmbient(hooks->ambientColor(), GetActiveColorSpace() == 1));
}
