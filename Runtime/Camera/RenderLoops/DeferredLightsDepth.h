// The depth the deferred loops' lights read as "_CameraDepthTexture": on OpenGL ES 3 and desktop OpenGL (11, 17) a
// copy of the camera's depth as the G-buffer or base pass left it ("Deferred Depth", built-in temporary 5), the
// forward leftovers' depth added first when the camera asks for a depth texture or a shadowed directional main light
// needs it; for the light pre-pass on OpenGL ES 2 (renderer 8) the base-pass records drawn again into a depth texture
// of their own ("Deferred BasePassDepth", built-in temporary 6); elsewhere (Metal) the camera's own depth texture.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Camera;
class GfxDevice;
class RenderTexture;
struct CullResults;
struct DeferredGBuffer;
struct DeferredObjectSplit;
struct LightLayerStencilTable;

enum { kDeferredBasePassDepthTemporary = 6 };


// Whether the frame's main light (the list's last) is a directional light with its shadow map.
bool HasShadowedDirectionalMainLight(const dynamic_array<DeferredLight>& lights);

// The depth copy of the bound depth buffer into built-in temporary 5, on renderers 11 and 17 only; null elsewhere or
// when it cannot be made (reported by the stack).
RenderTexture* CopyDeferredDepth(GfxDevice& device, int32_t width, int32_t height);

// Makes and publishes the deferred shading loop's depth texture after the G-buffer (drawn over RT0's colour
// surface); null when the camera's own depth texture stays the one the lights read.
RenderTexture* PrepareDeferredShadingDepth(GfxDevice& device, Camera& camera, const CullResults& results, const DeferredObjectSplit& split,
                                           const DeferredGBuffer& gbuffer, RenderTexture& colorTarget, bool shadowedDirectionalMainLight);
// The same for the light pre-pass after its base pass (whose target is bound with the camera's depth).
RenderTexture* PrepareLegacyDeferredDepth(GfxDevice& device, Camera& camera, const CullResults& results, size_t begin, size_t end,
                                          const DeferredObjectSplit& split, const LightLayerStencilTable& layers, const DeferredGBuffer& gbuffer,
                                          RenderTexture& baseTarget, bool shadowedDirectionalMainLight);
// "_CameraDepthTexture" back to the camera's own (every opaque record's depth) for the stages after the loop.
void RestoreCameraDepthTexture(const Camera& camera);
