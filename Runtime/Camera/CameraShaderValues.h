// What a camera tells the shaders and the clear before it draws: the built-in camera values
// ("_WorldSpaceCameraPos", "_ProjectionParams", "_ScreenParams", "_ZBufferParams",
// "velmo_OrthoParams") and the device clear of its clear flags and background colour.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector4.h"

class Camera;
class GfxDevice;

struct CameraShaderValues
{
    Vector4f worldSpaceCameraPos;
    Vector4f projectionParams;
    Vector4f screenParams;
    Vector4f zBufferParams;
    Vector4f orthoParams;
};

// The values for the camera's current settings and pixel rect; reversedDepth for devices whose depth
// runs from far to near.
CameraShaderValues ComputeCameraShaderValues(const Camera& camera, bool reversedDepth);
// Writes them into the device's built-in values.
void SetCameraShaderValues(GfxDevice& device, const Camera& camera);
// The camera's matrices ("velmo_WorldToCamera" with z turned round, "velmo_CameraToWorld", the
// projection and its inverse), its six world clip planes and the billboard values.
void SetCameraMatrixValues(GfxDevice& device, const Camera& camera);
// The device's projection and view from the camera, then the values above.
void SetupCameraRender(GfxDevice& device, const Camera& camera);

// The device clear flags (1 colour, 2 depth, 4 stencil) for camera clear flags: 4 and unknown kinds
// clear nothing, 1 clears depth and stencil under a skybox, else everything, 2 everything, 3 depth
// and stencil; skipDepthAndStencil keeps only the colour.
uint32_t CameraClearTargetFlags(uint32_t clearFlags, bool hasSkybox, bool skipDepthAndStencil);
// The background colour to clear with: r, g and b linearised in a linear colour space.
ColorRGBAf CameraClearColor(const Camera& camera);
