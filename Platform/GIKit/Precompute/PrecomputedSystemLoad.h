// A precomputed system taken as the runtime would load it, straight from the precompute's bytes: its records (over
// those bytes, which must outlive it), the kit system and its solution space, ready for the solver. The content
// builder solves its baked lightmaps this way, and the precompute's tests their scenes.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "Platform/GIKit/KitSystem.h"
#include "Platform/GIKit/Precompute/GIPrecompute.h"

namespace Enlighten
{
struct LoadedPrecomputedSystem
{
    InputWorkspace workspace;
    PrecomputedVisibilityData visibility;
    RadSystemCore core;
    std::unique_ptr<CpuSystem> system;
    SolutionSpace space;
    AlbedoBuffer albedo;
    EmissiveBuffer emission;

    // Gives the system one flat albedo and emission (RGB).
    void SetMaterial(const float albedoRGB[3], const float emissionRGB[3]);
};

// A block over the payload's bytes (null for none).
DataBlock BlockOverPayload(uint16_t type, const std::vector<uint8_t>& payload);

// Makes the system from its precompute input and result; false when the kit refuses its transport (the system is
// then made without it: it stays unlit).
bool LoadPrecomputedSystem(const PrecomputeSystem& input, const PrecomputedSystem& files, LoadedPrecomputedSystem& out);
} // namespace Enlighten
