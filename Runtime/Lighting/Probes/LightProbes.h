// LightProbes: a scene's set of light probes: their positions and baked spherical harmonics, the cells between
// them (tetrahedra inside their hull, outer cells beyond it) with the hull rays, the probe sets by hash with the
// index of each set's first probe, and the GI runtime's per-probe outputs when attached. Stored in a form of this
// engine's own (docs/lighting.md); damaged data is refused whole with a message, so the search never reads past it.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Foundation/Math/SphericalHarmonicsL2.h"
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Lighting/Probes/LightProbeTetrahedra.h"
#include "Runtime/Serialize/ObjectTransfer.h"

struct LightProbeSetEntry
{
    Hash128 hash;
    int32_t firstProbe;
    int32_t probeCount;
};

class LightProbes : public NamedObject
{
    VELMO_NATIVE_CLASS(LightProbes)
public:
    LightProbes(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS
    void PostLoad(int mode) override;

    dynamic_array<LightProbeSetEntry>& ProbeSets() { return m_ProbeSets; }
    const dynamic_array<LightProbeSetEntry>& ProbeSets() const { return m_ProbeSets; }
    int32_t GetProbeCount() const { return m_ProbeCount; }
    void SetProbeCount(int32_t count) { m_ProbeCount = count; }
    const dynamic_array<SphericalHarmonicsL2>* GetGIOutputs() const { return m_GIOutputs; }
    void SetGIOutputs(const dynamic_array<SphericalHarmonicsL2>* outputs) { m_GIOutputs = outputs; }

    // Probes and cells at once; false (and nothing kept) when they do not fit together. Cells are probe indices
    // (the fourth negative for an outer cell) and neighbours; each inner cell's matrix is made from the positions.
    bool SetProbes(const Vector3f* positions, const SphericalHarmonicsL2* probes, int32_t probeCount, const int32_t (*cells)[4],
                   const int32_t (*neighbours)[4], int32_t cellCount);
    const SphericalHarmonicsL2* GetProbeData() const { return m_Probes.data(); }
    const dynamic_array<Vector3f>& GetPositions() const { return m_Positions; }
    // What probe lighting reads: the GI runtime's outputs when attached to a set that has GI probe sets (the solver
    // lights those probes in real time), else the baked coefficients.
    const SphericalHarmonicsL2* GetLitProbeData() const
    {
        const bool realtime = m_GIOutputs != nullptr && !m_ProbeSets.empty() && m_GIOutputs->size() == size_t(m_ProbeCount);
        return realtime ? m_GIOutputs->data() : m_Probes.data();
    }
    // The search's view of the cells; null without cells.
    const LightProbeTetrahedraView* GetTetrahedra() const { return m_Tetrahedra.empty() ? nullptr : &m_View; }

private:
    // The stored arrays checked against each other; refused whole with a message when they disagree.
    void CheckStoredData();
    void ReadProbeSets(const dynamic_array<int32_t>& words);
    void RefreshView();

    dynamic_array<LightProbeSetEntry> m_ProbeSets{kMemRenderer};
    int32_t m_ProbeCount = 0;
    const dynamic_array<SphericalHarmonicsL2>* m_GIOutputs = nullptr;
    dynamic_array<Vector3f> m_Positions{kMemRenderer};
    dynamic_array<SphericalHarmonicsL2> m_Probes{kMemRenderer};
    dynamic_array<Vector3f> m_HullRays{kMemRenderer};
    dynamic_array<LightProbeTetrahedron> m_Tetrahedra{kMemRenderer};
    LightProbeTetrahedraView m_View;
};

// The inverse corner matrix of an inner cell as the search reads it; false for corners in one plane.
bool ComputeTetrahedronMatrix(const Vector3f corners[4], float matrix[12]);
