// What the forward loop draws for a deferred camera (the records its own passes left, and its transparent records)
// is added to the camera's depth textures afterwards, so those textures show the whole opaque scene as a forward
// camera's do.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Camera;
class GfxDevice;
class RenderTexture;
struct CullResults;
struct PassShaderState;

// Nothing without a depth texture or records. Unless skipDepth, with depth textures on the device and the depth bit in
// the camera's mode: the records' depth into the depth texture (over its own depth buffer when
// depthTextureOwnsDepth, else the camera target's). Then, with a depth-normals texture, the depth-normals bit and the
// graphics settings' depth-normals shader on: the records whose "RenderType" the shader has, over the camera
// target's depth. The camera's target and set-up are put back after each; the number of draws.
int RenderDepthOfForwardObjects(GfxDevice& device, Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                                const CullResults& results, const dynamic_array<int32_t>& records, bool depthTextureOwnsDepth, bool skipDepth,
                                PassShaderState& passState);
