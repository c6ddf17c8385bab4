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
class Material;
class Mesh;
struct DeferredGBuffer;
struct LightLayerStencilTable;

enum LightVolumeMesh
{
    kLightVolumeFineSphere = 0,    // "icosphere.fbx"
    kLightVolumeCoarseSphere = 1,  // "icosahedron.fbx"
    kLightVolumePyramid = 2,       // "pyramid.fbx"
    kLightVolumeMeshCount = 3,
};
// The built-in light-volume mesh, looked up once by path (again when its object went away); null when the
// built-in resources lack it (the lookup reports the path).
Mesh* GetLightVolumeMesh(int which);

// Draws the lights in order (the main light is the list's last); the number of light draws made.
int DrawDeferredLighting(GfxDevice& device, Camera& camera, Material& material, const dynamic_array<DeferredLight>& lights,
                         const DeferredGBuffer& gbuffer, const LightLayerStencilTable& layers);
