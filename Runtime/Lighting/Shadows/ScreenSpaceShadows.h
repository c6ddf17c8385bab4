// The screen-space collection of the main directional light's cascaded shadows: a forward camera with its depth
// texture draws, through the graphics settings' screen-space shadow shader, the share of the light each of its pixels
// gets into a screen-sized mask ("Screenspace ShadowMap"); its receivers then read the mask ("SHADOWS_SCREEN") in
// place of the map.
#pragma once
#include <cstdint>

class Camera;
class GfxDevice;
class RenderTexture;
struct CullResults;
struct ShaderKeywordSet;

// Whether the camera collects: a forward camera (deferred and light pre-pass cameras read the map), the tier's
// cascaded shadow maps on and the screen-space shadow setting not off (its shader may still be missing).
bool CameraCollectsScreenSpaceShadows(const Camera& camera);
// Draws the mask from the published shadow map, with the keywords for the lighting passes left set (SHADOWS_SCREEN,
// SHADOWS_SOFT for type 2, SHADOWS_SPLIT_SPHERES for the stable fit); the mask, which the caller gives back to the
// pool after the lighting, or null with the shadow keywords as they were. A missing shader or a setting that is off
// warns once ("Screenspace cascaded shadow map support is disabled in graphics settings"). The shadow map stays
// with the camera's shadow cache, its one owner.
RenderTexture* CollectScreenSpaceShadows(GfxDevice& device, Camera& camera, int32_t shadowType, int32_t shadowProjection, ShaderKeywordSet& keywords);
