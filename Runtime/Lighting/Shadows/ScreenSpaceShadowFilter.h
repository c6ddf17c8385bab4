// Which subshader of the screen-space shadow shader collects a directional light's shadows: the one whose
// "ShadowmapFilter" tag names the filter the camera needs (soft or hard, with the inverse projection in the pixel
// shader for cameras with their own perspective matrix).
#pragma once
#include <cstdint>

class Camera;
class Matrix4x4f;
struct RuntimeShader;

// The first subshader whose tag carries the value, or -1 (also for a tag or value of 0).
int32_t FindSubShaderWithTagValue(const RuntimeShader& shader, int32_t tagID, int32_t valueID);
// Soft and inverse projection: "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS", else "PCF_SOFT"; soft only: "PCF_SOFT"; inverse
// projection only: "HardShadow_FORCE_INV_PROJECTION_IN_PS"; neither: 0. A lookup below 1 takes subshader 0.
int32_t SelectScreenSpaceShadowSubShader(const RuntimeShader& shader, bool soft, bool inverseProjection);
// A projection given explicitly whose last row is not (0, 0, 0, 1): a perspective one.
bool NeedsInverseProjectionInPixelShader(bool implicitProjection, const Matrix4x4f& projection);
