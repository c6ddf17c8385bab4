// The scene values the deferred loops give their shaders: the ambient colour ("velmo_Ambient", from the lighting
// module's render settings through the deferred lighting hooks, turned into linear space with the project's linear
// colour space; unset without the hook) and the shadow fade.
// The shadow fade of a deferred camera: where shadows and baked shadowing fade out. "velmo_ShadowFadeCenterAndType"
// takes the fade sphere's centre and 1 (stable-fit projection) or the camera's position and 0; the fade vector is
// this project's: x and y the scale and offset that turn the distance from the centre into the fade (0 where the
// fade starts, a fifth of the shadow distance before its end, 1 at its end), z the shadow distance, w the fade
// distance. Without a shadow distance x is 0 and y 1: faded everywhere, as there are no shadows to keep.
#pragma once
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector4.h"

class Camera;
class GfxDevice;

struct DeferredShadowFade
{
    Vector4f centerAndType;
    Vector4f fade;
};
DeferredShadowFade ComputeDeferredShadowFade(const Camera& camera);
// Writes "velmo_ShadowFadeCenterAndType"; the fade vector is written by the loops in their two forms.
void WriteShadowFadeCenter(GfxDevice& device, const DeferredShadowFade& fade);
// "velmo_LightmapFade": the whole fade vector, or with z and w 1 (the G-buffer and the lights' last form).
void WriteLightmapFade(GfxDevice& device, const DeferredShadowFade& fade, bool whole);

// The ambient colour as the deferred shaders take it: red, green and blue from sRGB to linear in linear colour space
// (values above 1 by the power 2.2), alpha as it is.
Vector4f DeferredAmbient(const ColorRGBAf& ambient, bool linearColorSpace);
void WriteDeferredAmbient(GfxDevice& device);
