// Test scenes for the precompute and the solve: quads made into systems, precomputed, then read back through the
// kit's own records into systems and probe sets the solver takes, as the runtime would load them.
#pragma once
#include <array>
#include <cstring>
#include <memory>
#include <vector>
#include "Platform/GIKit/KitSystem.h"
#include "Platform/GIKit/Precompute/GIPrecompute.h"
#include "Platform/GIKit/Precompute/PrecomputedSystemLoad.h"
#include "Platform/GIKit/RadiositySolve.h"

namespace gi_test
{
using Vec = std::array<float, 3>;

// A quad p, p + u, p + u + v, p + v lit on the side of n, its lightmap coordinates 0..1 along u and v.
inline void AddQuad(Enlighten::PrecomputeSystem& system, Vec p, Vec u, Vec v, Vec n)
{
    const Vec corners[4] = {p, {p[0] + u[0], p[1] + u[1], p[2] + u[2]}, {p[0] + u[0] + v[0], p[1] + u[1] + v[1], p[2] + u[2] + v[2]},
                            {p[0] + v[0], p[1] + v[1], p[2] + v[2]}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const int* tri : triangles)
    {
        Enlighten::PrecomputeTriangle t;
        for (int k = 0; k < 3; ++k)
        {
            std::memcpy(t.position[k], corners[tri[k]].data(), 12);
            std::memcpy(t.uv[k], uv[tri[k]], 8);
        }
        std::memcpy(t.normal, n.data(), 12);
        system.triangles.push_back(t);
    }
}

inline Enlighten::PrecomputeSystem System(uint8_t id, int32_t offsetX, int32_t size = 9)
{
    Enlighten::PrecomputeSystem system;
    std::memset(system.id.bytes, id, 16);
    system.offsetX = offsetX;
    system.width = system.height = size;
    return system;
}

// The six inward faces of the unit cube at the origin, each its own system.
inline std::vector<Enlighten::PrecomputeSystem> ClosedBox()
{
    std::vector<Enlighten::PrecomputeSystem> faces;
    for (int i = 0; i < 6; ++i)
        faces.push_back(System(uint8_t(i + 1), i * 9));
    AddQuad(faces[0], {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});   // z = 0
    AddQuad(faces[1], {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});  // z = 1
    AddQuad(faces[2], {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});   // x = 0
    AddQuad(faces[3], {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0});  // x = 1
    AddQuad(faces[4], {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});   // y = 0
    AddQuad(faces[5], {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0});  // y = 1
    return faces;
}

inline Enlighten::DataBlock BlockOf(uint16_t type, const std::vector<uint8_t>& payload)
{
    return Enlighten::BlockOverPayload(type, payload);
}

// One precomputed system as the runtime holds it: its records (over the result's bytes), the kit system, its space.
using LoadedSystem = Enlighten::LoadedPrecomputedSystem;

struct LoadedScene
{
    Enlighten::PrecomputeResult result;
    std::vector<std::unique_ptr<LoadedSystem>> systems;
    std::vector<Enlighten::BaseSystem*> pointers;
    Enlighten::RadiositySolver solver;

    bool Load(const std::vector<Enlighten::PrecomputeSystem>& input, const std::vector<Enlighten::PrecomputeProbeSet>& probes = {},
              const Enlighten::PrecomputeSettings& settings = {})
    {
        if (!Enlighten::RunGIPrecompute(input, probes, settings, result))
            return false;
        for (size_t s = 0; s < input.size(); ++s)
        {
            auto loaded = std::make_unique<LoadedSystem>();
            // A refused transport leaves the system unlit, as the runtime's load does.
            Enlighten::LoadPrecomputedSystem(input[s], result.systems[s], *loaded);
            pointers.push_back(loaded->system.get());
            systems.push_back(std::move(loaded));
        }
        solver.SetSystems(pointers.data(), pointers.size());
        return true;
    }

    void SetMaterial(size_t system, float albedo, float emission)
    {
        const float albedoRGB[3] = {albedo, albedo, albedo}, emissionRGB[3] = {emission, emission, emission};
        systems[system]->SetMaterial(albedoRGB, emissionRGB);
    }

    // Solves until converged (or a generous number of iterations).
    void Solve(const std::vector<Enlighten::InputLight>& lights, float bounceScale, float environment = 0.0f)
    {
        Enlighten::SolveSettings settings;
        settings.bounceScale = bounceScale;
        settings.environmentOf = [environment](const Geo::GeoGuid&, float rgb[3]) { rgb[0] = rgb[1] = rgb[2] = environment; };
        solver.SetLighting(lights, settings);
        solver.Iterate(1000, nullptr);
    }

    // The clusters of a system, read back from its workspace.
    const std::vector<Enlighten::ClusterRecord>& Clusters(size_t system) const { return systems[system]->system->GetClusters().clusters; }
    const Enlighten::SystemTransport& Transport(size_t system) const { return *systems[system]->space.transport; }
};
} // namespace gi_test
