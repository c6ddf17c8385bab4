// The depth-normals texture of a deferred camera, combined from the loop's normals ("_CameraNormalsTexture") and the
// camera's depth texture rather than drawn again: built-in temporary 4 of the stack, "Camera DepthNormals", cleared
// to (0.5, 0.5, 1, 1) and published as "_CameraDepthNormalsTexture" and "_LastCameraDepthNormalsTexture".
#pragma once
#include <cstdint>

class GfxDevice;
class RenderTexture;

enum { kDepthNormalsTemporary = 4 };

// Null, without a message, while "Hidden/Internal-CombineDepthNormals" is missing or the target cannot be made
// (reported by the stack). Leaves the new texture bound.
RenderTexture* CombineDepthNormals(GfxDevice& device, int32_t width, int32_t height);
