// The camera's depth textures, drawn before its main pass when its depth-texture mode (or the path)
// asks: a depth texture from the opaque records' shadow-caster passes ("_CameraDepthTexture") and a
// depth-normals texture through the graphics settings' depth-normals shader with the tag
// "RenderType" ("_CameraDepthNormalsTexture"). Both are borrowed from the temporary pool for the
// render, and each is bracketed by its camera events (0/1 and 2/3).
#pragma once
#include <cstdint>

class Camera;
class GfxDevice;
class Shader;
struct CullResults;

enum DepthTextureModeBits : uint32_t
{
    kDepthTextureModeDepth = 1,
    kDepthTextureModeDepthNormals = 2,
    kDepthTextureModeMotionVectors = 4,  // with the depth bit: MotionVectorLoop.h
};

// Whether the lighting module found a visible main light that casts shadows while the quality level has
// shadows on (the camera module cannot see lights); with none installed no main light is shadowed.
using ShadowedMainLightQuery = bool (*)(const Camera& camera, const CullResults& results);
void SetShadowedMainLightQuery(ShadowedMainLightQuery query);

// The bits a render draws: the camera's mode, the depth bit for deferred paths whose device has no
// depth of its own, no depth-normals on deferred paths. Given its cull results, a forward camera also
// takes the depth bit when its shadowed main light is gathered into the screen (cascaded shadows in the
// tier, the screen-space-shadows shader on), unless it renders with a replacement shader that needs no
// lighting.
uint32_t WantedDepthTextureBits(const Camera& camera, const CullResults* results = nullptr);
// Draws the wanted textures into pool textures of the camera's pixel size and publishes them to the
// pass state; the caller binds the camera's target again afterwards.
void RenderCameraDepthTextures(GfxDevice& device, Camera& camera, const CullResults& results);
// The graphics settings' depth-normals shader (record 4); null while its mode is 0 or it does not resolve.
Shader* DepthNormalsShader();
// The textures of the camera's last render go back to the pool.
void ReleaseCameraDepthTextures(Camera& camera);
