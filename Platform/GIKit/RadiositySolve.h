// The layer's radiosity solve over every added system at once, on the update manager's worker.
// Values are in shading units: a surface of albedo a under an incident value E shows a × E, so a uniform
// environment of value L lights an open surface with L. Per cluster i:
//   input lighting   D_i = Σ lights colour × falloff × max(0, n·l) × (the cluster's visibility towards the light)
//   environment      S_i = environment × the cluster's sky factor
//   indirect         H_i = S_i + bounce scale × Σ_j w_ij B_j        (w: the precomputed gather weights)
//   radiosity        B_i = emission + albedo × (D_i + H_i)
// iterated (Jacobi, split over the thread group) until the largest change is under 1/256 of the brightest B or the
// iteration budget of an update is spent; the next update goes on from there. Output texels take H (the lit shader
// adds the direct light), probes the radiance they see (B of the cluster a sample ray hits, else the environment)
// as L2 spherical harmonics in the engine's coefficient form, both times the indirect output scale.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>
#include "Platform/GIKit/KitSystem.h"

namespace Enlighten
{
const int32_t kSolveIterationsPerUpdate = 8;
const float kConvergenceShare = 1.0f / 256.0f;
// The largest value a light colour or a solved value keeps; beyond it (or not finite) it is clamped.
const float kMaxSolveValue = 65000.0f;

struct SolveSettings
{
    float bounceScale = 1.0f;
    float indirectOutputScale = 1.0f;
    bool directional = false;
    int32_t iterationBudget = kSolveIterationsPerUpdate;
    std::function<void(const Geo::GeoGuid&, float rgb[3])> environmentOf;
};

// Projects a radiance seen in a unit direction over a solid angle onto the engine's 27 coefficients (channel-major,
// evaluated as s0 + s1 y + s2 z + s3 x + s4 xy + s5 yz + s6 (3z² - 1) + s7 xz + s8 (x² - y²) for the normal).
void AddRadianceToProbe(const float direction[3], const float radiance[3], float solidAngle, float sh[27]);

class RadiositySolver
{
public:
    // Takes the systems as they now are: their clusters, their spaces' transport, the links resolved to the
    // clusters of the systems present (links to absent systems are dropped). Keeps the last radiosity of systems that
    // stay.
    void SetSystems(BaseSystem* const* systems, size_t count);
    void SetProbeSets(BaseProbeSet* const* probeSets, size_t count);
    // Recomputes every cluster's input lighting, environment, albedo and emission; the solve starts converging again.
    void SetLighting(const std::vector<InputLight>& lights, const SolveSettings& settings);
    // Runs up to the budget of iterations; true once converged (then it runs none).
    bool Iterate(int32_t budget, IThreadGroup* group);
    bool IsConverged() const { return m_Converged; }
    int32_t GetIterationsRun() const { return m_IterationsRun; }
    // Writes every system's output textures and commits them, and stages every probe set's coefficients.
    void WriteOutputs(IThreadGroup* group);

    size_t GetClusterCount() const { return m_Area.size(); }
    size_t GetLinkCount() const { return m_LinkSource.size(); }
    // Per cluster (global order: systems in the order given, their clusters in file order), three floats each.
    const std::vector<float>& GetRadiosity() const { return m_B; }
    const std::vector<float>& GetIndirect() const { return m_H; }
    const std::vector<float>& GetArea() const { return m_Area; }
    int32_t GetFirstCluster(size_t system) const { return system < m_First.size() ? m_First[system] : -1; }
    // How many lights were clamped since the solver was made (one log line for the first).
    int32_t GetClampedLightCount() const { return m_ClampedLights; }

    // One stride of the iteration (used by the tasks); returns the largest change in it.
    float IterateRange(size_t begin, size_t end);
    void WriteSystem(size_t index);
    void WriteProbeSet(size_t index);

private:
    struct ProbeSetView
    {
        BaseProbeSet* probeSet;
        std::vector<int32_t> sampleCluster;  // global cluster, -1 environment, -2 a system that is not there
    };
    float ClampValue(float v) const;

    std::vector<BaseSystem*> m_Systems;
    std::vector<int32_t> m_First;  // per system, its first global cluster
    std::vector<Geo::GeoGuid> m_FirstOwner;
    std::vector<float> m_Position, m_Normal, m_Area, m_Sky;
    std::vector<uint32_t> m_LinkStart;
    std::vector<uint32_t> m_LinkSource;
    std::vector<float> m_LinkWeight;
    std::vector<float> m_Albedo, m_Emission, m_Direct, m_Environment;
    std::vector<float> m_B, m_BNext, m_H;
    std::vector<ProbeSetView> m_ProbeSets;
    SolveSettings m_Settings;
    bool m_Converged = false;
    float m_LastChange = 0.0f;
    int32_t m_IterationsRun = 0;
    int32_t m_ClampedLights = 0;
};
} // namespace Enlighten
