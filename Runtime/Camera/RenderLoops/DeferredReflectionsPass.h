// The reflections of a deferred camera: the scene's default reflection as a full-screen quad and every reflection
// probe of the frame as its box (the unit "Cube.fbx" grown by the blend distance), drawn from the G-buffer into the
// "Deferred Reflections" target (built-in temporary 14), then added into the light buffer. Probes draw lower
// importance first and, within one importance, larger boxes first, so the smaller and more important ones blend
// over them. Camera events 21 and 22 bracket the drawing.
#pragma once
#include <cstdint>
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Camera;
class GfxDevice;
class Material;
class RenderTexture;
struct DeferredGBuffer;

enum { kDeferredReflectionsTemporary = 14 };
constexpr const char* kDeferredReflectionsName = "Deferred Reflections";

// In place: lower importance first; equal importance: the larger half-extent vector first (stable otherwise).
void SortReflectionProbes(dynamic_array<DeferredReflectionProbe>& probes);

// How one probe's box is drawn.
struct DeferredReflectionPlan
{
    bool asQuad = false;         // its bounding sphere crosses both clip planes
    bool volumeMarking = false;  // it crosses neither: its volume is marked in stencil bit 0x10 first
    int32_t cull = 0;
    int32_t depthCompare = 0;
    uint32_t readMask = 0;
    uint32_t writeMask = 0xFF;
    uint32_t reference = 0;
    int32_t stencilOperation = 0;  // Keep, or Zero to clear the volume's mark as it draws
    Vector3f drawnSize;            // the cube's size: 2 x (half extents + blend distance)
    float blendDistance = 0.0f;    // as sent to the shader: at least 0.001
};
// cameraForward is normalised by the caller (zero when too short).
DeferredReflectionPlan PlanReflectionProbe(const DeferredReflectionProbe& probe, float nearPlane, float farPlane, const Vector3f& cameraPosition,
                                           const Vector3f& cameraForward);

// The deferred reflections material (graphics settings record 1, at least one pass), made once; null when the
// shader is missing or its setting's mode is 0.
Material* DeferredReflectionsMaterial();

// Draws the reflections into a new reflections target, returned through target (null, with nothing drawn and no
// event run, when it cannot be made); the number of reflection draws (the sky quad and the probes).
int DrawDeferredReflections(GfxDevice& device, Camera& camera, Material& material, const DeferredGBuffer& gbuffer, RenderTexture*& target);
// Adds the reflections target into the light buffer (pass 1); nothing without a second pass.
void CompositeDeferredReflections(GfxDevice& device, Camera& camera, Material& material, const DeferredGBuffer& gbuffer, RenderTexture& target);
