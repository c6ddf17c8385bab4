// A renderer's light-probe lighting: the spherical harmonics of the probes of the cell that holds its position,
// weighted. A cell whose weights are not finite (a degenerate cell, or a walk that ran out of steps on damaged
// data) is not a place: the renderer takes the ambient probe, so no NaN reaches a shader.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/SphericalHarmonicsL2.h"
#include "Runtime/Lighting/Probes/LightProbeTetrahedra.h"

// True with the interpolated probe when the walk from *cell found a cell with finite weights; *cell becomes the
// next start. False with the ambient probe otherwise (*cell -1 without data).
bool InterpolateLightProbe(const LightProbeTetrahedraView* data, const SphericalHarmonicsL2* probes, int32_t probeCount, const Vector3f& position,
                           const SphericalHarmonicsL2& ambient, int32_t& cell, SphericalHarmonicsL2& out);
