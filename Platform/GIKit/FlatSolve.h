// This layer's solve: one flat irradiance per system and one L0 term per probe set, written through
// the systems' output textures and into the probe sets' outputs, split over the thread group.
//   system irradiance = (environment × albedo × bounce scale + emission + Σ light bounce colour × kLightBounceToIrradiance)
//                       × indirect output scale
//   probe L0 (per channel) = (environment × bounce scale + Σ light bounce colour × kLightBounceToIrradiance)
//                       × indirect output scale
// where environment is the average of the environment the object was told to use, albedo and emission
// the flat values of its albedo data (zero until it has some).
#pragma once
#include <cstddef>
#include <functional>
#include "Platform/GIKit/KitSystem.h"

namespace Enlighten
{
struct FlatSolveInput
{
    float bounceScale = 1.0f;
    float indirectOutputScale = 1.0f;
    bool directional = false;
    float lightIrradiance[3] = {0, 0, 0};
    std::function<void(const Geo::GeoGuid&, float rgb[3])> environmentOf;
};

// The flat irradiance of one system (before it is encoded).
void ComputeSystemIrradiance(const FlatSolveInput& input, const BaseSystem& system, float rgb[3]);
// Writes the system's outputs and commits them; a system without a space or texels is skipped.
void SolveSystem(const FlatSolveInput& input, BaseSystem& system);
void SolveProbeSet(const FlatSolveInput& input, BaseProbeSet& probeSet);
void RunFlatSolve(const FlatSolveInput& input, BaseSystem* const* systems, size_t systemCount, BaseProbeSet* const* probeSets,
                  size_t probeSetCount, IThreadGroup* group);
} // namespace Enlighten
