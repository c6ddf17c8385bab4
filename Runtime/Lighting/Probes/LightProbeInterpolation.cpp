/*
 * Samples the tetrahedra for the cell around a position and sums its corner probes by weight,
 * falling back to the ambient probe when that gives no usable result.
 */
#include "Runtime/Lighting/Probes/LightProbeInterpolation.h"
#include <cmath>

bool InterpolateLightProbe(const LightProbeTetrahedraView* data, const SphericalHarmonicsL2* probes, int32_t probeCount, const Vector3f& position,
                           const SphericalHarmonicsL2& ambient, int32_t& cell, SphericalHarmonicsL2& out)
{
    LightProbeSample sample;
    if (probes == nullptr || !SampleLightProbeTetrahedra(data, position, cell, sample))
    {
        cell = -1;
        out = ambient;
        return false;
    }
    // Stored before the weights are checked, so the next walk starts here even when this call
    // returns ambient.
    cell = sample.cell;
    for (float w : sample.weights)
        if (!std::isfinite(w))
        {
            out = ambient;
            return false;
        }
    const LightProbeTetrahedron& tetrahedron = data->tetrahedra[sample.cell];
    // The corners are accumulated, so the sum must start at zero. Weights are not rescaled:
    // skipping a corner of weight 0.25 loses that share.
    out.SetZero();
    for (int i = 0; i < 4; ++i)
    {
        const int32_t index = tetrahedron.indices[i];
        // An outer cell's fourth corner has no probe; an index outside the probes (damaged data) adds nothing.
        if (index >= 0 && index < probeCount && sample.weights[i] != 0.0f)
            out.AddWeighted(probes[index], sample.weights[i]);
    }
    return true;
}
