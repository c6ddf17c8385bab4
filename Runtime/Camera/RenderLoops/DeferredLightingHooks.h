// What the deferred loops need of the lighting module, reached through hooks its owner installs (the camera module
// cannot see lights): the camera's lights as plain records, and each light's keywords and shadow values for its
// pass. With none installed a deferred camera draws its G-buffer and final pass without lights.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class GfxDevice;
struct ShaderKeywordSet;

enum DeferredLightType : int32_t
{
    kDeferredLightSpot = 0,
    kDeferredLightDirectional = 1,
    kDeferredLightPoint = 2,
    kDeferredLightArea = 3,
};

struct DeferredLight
{
    int32_t type = kDeferredLightPoint;
    int32_t lightingMode = 0;            // 0 realtime, 1 and 2 the mixed modes that keep baked nodes out
    uint32_t cullingMask = 0xFFFFFFFFu;
    bool crossesNearPlane = false;
    bool crossesFarPlane = false;
    bool shadowed = false;               // its shadow map is rendered and published for this camera
    int32_t shadowType = 0;              // 0 none, 1 hard, 2 soft
    float shadowStrength = 1.0f;
    Vector4f screenRect = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);  // viewport units
    Vector3f position;
    Vector3f forward = Vector3f(0.0f, 0.0f, 1.0f);
    float range = 10.0f;                 // the area range for area lights
    float spotCotangent = 1.0f;          // of half the spot angle
    ColorRGBAf color = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    Matrix4x4f localToWorld;
    int32_t index = -1;                  // the lighting module's own index for setupPass
    bool main = false;                   // the main light (the first active light), drawn last
};

// A reflection probe of the frame, as the deferred reflections draw it.
struct DeferredReflectionProbe
{
    Vector3f center;
    Vector3f halfExtents;            // the absolute halves of the box size
    float blendDistance = 0.0f;
    int16_t importance = 1;
    bool boxProjection = false;
    int32_t textureID = 0;           // its cubemap; 0 without one
    Vector4f hdrDecode = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    Vector3f position;               // the probe object's
};
// The scene's default reflection: textureID 0 when the scene has none.
struct DeferredDefaultReflection
{
    int32_t textureID = 0;
    Vector4f hdrDecode = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
};

struct DeferredLightingHooks
{
    // The camera's lights, the main light (the first active one) last; the forward lighting's beginCamera has run.
    void (*collectLights)(dynamic_array<DeferredLight>& lights);
    // The light keywords and the shadow values and keywords of the light's pass (shadow keywords cleared for a light
    // without its map).
    void (*setupPass)(GfxDevice& device, ShaderKeywordSet& keywords, const DeferredLight& light);
    // The frame's reflection probes and the default reflection; null: no probes and no default reflection.
    void (*collectReflections)(dynamic_array<DeferredReflectionProbe>& probes, DeferredDefaultReflection& sky) = nullptr;
    // The scene's ambient colour as stored (sRGB); null: "velmo_Ambient" is left as it is.
    ColorRGBAf (*ambientColor)() = nullptr;
};
void SetDeferredLightingHooks(const DeferredLightingHooks* hooks);
// Null while none are installed.
const DeferredLightingHooks* GetDeferredLightingHooks();
