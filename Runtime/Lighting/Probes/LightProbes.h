// LightProbes: a scene's set of light probes as the lighting code reads it: the probe sets by hash with the index
// of each set's first probe, the probe count, and the GI runtime's per-probe outputs when attached.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/SphericalHarmonicsL2.h"
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct LightProbeSetEntry
{
    Hash128 hash;
    int32_t firstProbe;
    int32_t probeCount;
};

class LightProbes
{
public:
    dynamic_array<LightProbeSetEntry>& ProbeSets() { return m_ProbeSets; }
    const dynamic_array<LightProbeSetEntry>& ProbeSets() const { return m_ProbeSets; }
    int32_t GetProbeCount() const { return m_ProbeCount; }
    void SetProbeCount(int32_t count) { m_ProbeCount = count; }
    const dynamic_array<SphericalHarmonicsL2>* GetGIOutputs() const { return m_GIOutputs; }
    void SetGIOutputs(const dynamic_array<SphericalHarmonicsL2>* outputs) { m_GIOutputs = outputs; }

private:
    dynamic_array<LightProbeSetEntry> m_ProbeSets{kMemRenderer};
    int32_t m_ProbeCount = 0;
    const dynamic_array<SphericalHarmonicsL2>* m_GIOutputs = nullptr;
};
