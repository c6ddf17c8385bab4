// The lights of a deferred camera drawn into its light buffer (RT3, or the camera target in high dynamic range):
// directional lights and volumes across both clip planes as a full-screen quad, spot lights as the built-in
// pyramid, point lights as the built-in spheres, each clipped by the G-buffer's stencil bits and, for volumes
// between the clip planes, first marked in stencil bit 0x10 by "Hidden/Internal-StencilWrite".
#pragma once
#include <cstdint>
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Camera;
class GfxDevice;
struct Vector4f;
struct DeviceStencilState;
class Material;
class Mesh;
struct DeferredGBuffer;
struct LightLayerStencilTable;

enum LightVolumeMesh
{
    kLightVolumeFineSphere = 0,    // "icosphere.fbx"
    kLightVolumeCoarseSphere = 1,  // "icosahedron.fbx"
    kLightVolumePyramid = 2,       // "pyramid.fbx"
    kLightVolumeCube = 3,          // "Cube.fbx", the reflection probes' box
    kLightVolumeMeshCount = 4,
};
// The built-in volume mesh, looked up once by path (again when its object went away); null when the
// built-in resources lack it (the lookup reports the path).
Mesh* GetLightVolumeMesh(int which);

// Which pass of the lighting material draws a light, and whether the pass's blend comes from "_SrcBlend" and
// "_DstBlend" (the deferred shading shader) or from the pass itself (the legacy shader: pass 0 LDR, pass 1 HDR).
struct DeferredLightPass
{
    int pass = 0;
    bool setBlend = true;
    // When set, called before each light draws (false skips the light) and once more, with null, before event 7: a
    // loop that makes its light target on the first light (or a fallback without any) does it here.
    bool (*onLight)(void* user, const DeferredLight* light) = nullptr;
    void* user = nullptr;
};
// Draws the lights in order (the main light is the list's last) into the G-buffer's light colour surface; the
// number of light draws made.
int DrawDeferredLighting(GfxDevice& device, Camera& camera, Material& material, const dynamic_array<DeferredLight>& lights,
                         const DeferredGBuffer& gbuffer, const LightLayerStencilTable& layers, const DeferredLightPass& lightPass = {});

// What the deferred passes (lights, reflections) draw with.
// "Hidden/Internal-StencilWrite"'s material, made once; null (warned once) while the shader is missing.
Material* DeferredStencilWriteMaterial();
// The viewport rect (x, y, width, height in viewport units) at a camera depth, in the ortho set-up the caller loaded;
// the camera-space corner points ride in the normal channel.
void DrawFullScreenLightQuad(GfxDevice& device, const Camera& camera, const Vector4f& rect, float depth, uint32_t channels);
// A stencil state enabled on both faces: one operation for pass and fail, another for depth fail.
const DeviceStencilState* DeferredStencilState(GfxDevice& device, uint32_t readMask, uint32_t writeMask, int compare, int operation, int zfail);
// Culling and a depth test without depth writes.
void SetDeferredRasterAndDepth(GfxDevice& device, int cull, int depthCompare);
