// The deferred shading loop of a camera whose effective path is 3: the opaque records are sorted into those the
// G-buffer draws and those left to the forward loop (no deferred pass, or baked in a way the G-buffer cannot
// keep); the G-buffer (four or five targets beside the camera's depth and stencil) is filled with the records'
// deferred passes and their stencil bits; each light adds into RT3 (DeferredLightingPass.h); in low dynamic range
// a final pass decodes RT3 into the camera's target. Camera events 4 and 5 bracket the G-buffer, 6 and 7 the
// lights, 8 and 9 the final pass (run with nothing between them in high dynamic range).
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"
#include "Runtime/Camera/RenderLoops/DeferredStencil.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Camera;
class GfxDevice;
class Material;
class RenderTexture;
struct CullResults;
struct PassShaderState;
struct RenderSurfaceBase;

constexpr int32_t kCameraEventBeforeGBuffer = 4;
constexpr int32_t kCameraEventAfterGBuffer = 5;
constexpr int32_t kCameraEventBeforeLighting = 6;
constexpr int32_t kCameraEventAfterLighting = 7;
constexpr int32_t kCameraEventBeforeFinalPass = 8;
constexpr int32_t kCameraEventAfterFinalPass = 9;
constexpr int32_t kCameraEventBeforeReflections = 21;
constexpr int32_t kCameraEventAfterReflections = 22;

// The built-in temporaries of the G-buffer (CameraStacks.h) and its shared name.
enum { kGBufferTemporaryRT0 = 10, kGBufferTemporaryRT4 = 16, kDeferredDepthTemporary = 5 };
constexpr const char* kGBufferName = "Deferred GBuffer";
constexpr int32_t kDeferredPassType = 10;

enum DeferredObjectFlags : uint8_t
{
    kDeferredWithinShadowDistance = 1,
    kDeferredDrawnForward = 2,
};

// Which records of [begin, end) the G-buffer draws: per record its flags, the records for the forward loop, and the
// box over the shadow receivers within the shadow distance ((+inf, -inf) without one).
struct DeferredObjectSplit
{
    size_t first = 0;  // the record of flags[0]
    dynamic_array<uint8_t> flags{kMemTempAlloc};
    dynamic_array<int32_t> forward{kMemTempAlloc};
    Vector3f receiverMin;
    Vector3f receiverMax;
    bool receivers = false;
};
// shadowMaskMode 0, 1 (RT4 holds the mask) or 2 (too few targets: lightmapped nodes go forward);
// mainLightDynamicOnly sends lightmapped and probe-lit nodes forward.
void SplitDeferredObjects(const CullResults& results, size_t begin, size_t end, float shadowDistance, int shadowMaskMode, bool mainLightDynamicOnly,
                          DeferredObjectSplit& out, int passType = kDeferredPassType);
// The 0 / 1 / 2 mode of the shadow mask: 0 unless the scene needs one, then 2 with fewer than five targets.
int DeferredShadowMaskMode(bool shadowMaskNeeded, int maxRenderTargets);

// The G-buffer of one camera: RT0..RT3 (RT4 with the shadow mask), RT3 being the light buffer.
struct DeferredGBuffer
{
    RenderTexture* targets[5] = {};
    int32_t count = 0;
    bool hdr = false;
    RenderSurfaceBase* cameraColor = nullptr;
    RenderSurfaceBase* cameraDepth = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // The camera target's surfaces in RT3's place in high dynamic range.
    RenderSurfaceBase* LightColorSurface() const;
};
// The camera's own target (made on the device when needed; the back buffer without one), its size and the stack's
// high-dynamic-range state.
void SetDeferredCameraTarget(GfxDevice& device, Camera& camera, DeferredGBuffer& gbuffer);
// The current quality level's shadow distance, no farther than the camera's far plane.
float DeferredShadowDistance(const Camera& camera);
// The light-layer stencil bits of the frame's lights (DeferredStencil.h).
void AssignDeferredLightLayers(const dynamic_array<DeferredLight>& lights, LightLayerStencilTable& layers);
// Binds one colour surface with the camera's depth and stencil, over the G-buffer's size.
void BindDeferredTarget(GfxDevice& device, RenderSurfaceBase* color, const DeferredGBuffer& gbuffer);
// The colour format of a target of the G-buffer: RT2 and an LDR RT3 in ARGB2101010 (8) when the device renders it.
int32_t GBufferColorFormat(int target, bool argb2101010Supported);

// The G-buffer pass: targets made (built-in temporaries of the camera's stack), cleared (clear flags 4: colour
// only), the G-buffer records drawn with their deferred passes and stencil references. The number of G-buffer draws.
int DrawDeferredGBuffer(GfxDevice& device, Camera& camera, const CullResults& results, size_t begin, size_t end, const DeferredObjectSplit& split,
                        const LightLayerStencilTable& layers, int shadowMaskMode, DeferredGBuffer& gbuffer);

// The G-buffer's recording jobs over count records in order: the device's job count (1 unless it records in
// threads) and its minimum per job give each job max(minimumPerJob, count / jobCount + 1) consecutive records; there
// is always one job, an empty one for an empty list.
struct GBufferJobRange
{
    size_t first;
    size_t end;
};
void SplitGBufferJobs(size_t count, int jobCount, int minimumPerJob, dynamic_array<GBufferJobRange>& jobs);
// DrawGBufferRecords over [begin, end) in the device's jobs (SplitGBufferJobs), each with its own copy of the global
// pass state, through the device's asynchronous execution; the number of draws.
int DrawGBufferRecordsInJobs(GfxDevice& device, const CullResults& results, size_t begin, size_t end, const DeferredObjectSplit& split,
                             const LightLayerStencilTable& layers);

// The G-buffer records of [begin, end) drawn with their passes of passType into the bound targets, each with its
// stencil reference (write mask 0xEF) when writeStencil; the number of draws.
int DrawGBufferRecords(GfxDevice& device, const CullResults& results, size_t begin, size_t end, const DeferredObjectSplit& split,
                       const LightLayerStencilTable& layers, PassShaderState& passState, int passType = kDeferredPassType,
                       bool writeStencil = true);

// The whole loop over the opaque records [begin, end) of the sorted records; the indices of the records the
// forward loop must draw go into forward. False (forward untouched, nothing drawn) without a usable deferred
// shading shader.
bool RunDeferredShading(GfxDevice& device, Camera& camera, CullResults& results, size_t begin, size_t end, dynamic_array<int32_t>& forward);

// The passes of one type (deferred, the legacy base or final pass, motion vectors) of the material's active
// subshader that the material has not disabled, in pass order, at most eight; none: the shader has no such form.
int MaterialPassesOfType(const Material* material, int passType, int32_t passes[8]);

// A point-filtered built-in temporary of the camera's stack (CameraStacks.h), named and made on the device; null
// when it cannot be (reported by the stack). readWrite 1 is linear.
RenderTexture* MakeDeferredTemporary(int type, int width, int height, int32_t colorFormat, int readWrite, const char* name, int depthFormat = 0);
// A global texture of the pass state by texture id.
void PublishDeferredTexture(int32_t propertyID, int32_t textureID);

// The material of a built-in shader setting (GraphicsSettings.h) made once, its instance id kept in cachedId (a
// restarted engine destroyed the old one); null while the setting's shader is missing or has too few passes.
Material* CachedBuiltinMaterial(int type, int32_t& cachedId, int minimumPassCount);
// The deferred shading material ("Hidden/Internal-DeferredShading" by the graphics settings, at least two passes),
// made once; null (reported by the graphics settings) when missing.
Material* DeferredShadingMaterial();
