// The content builder's GI precompute: each system's surfaces are split into clusters (patches of
// texelsPerCluster² output texels on one plane), form factors between clusters are found with cosine-weighted rays
// against every system's geometry (RayScene), and the results are laid out as the kit's containers hold them
// (SolveData.h): clusters and their sky share, each cluster's open directions, each cluster's gather weights from the
// clusters that light it (F_ji × A_j / A_i, so the energy a cluster sends is the energy the others receive), each
// output texel's clusters, and each probe's cluster per sample direction.
// Degenerate triangles, zero-area clusters and systems that overlap an earlier one in the atlas (or share its
// identifier) are left out with one warning each; a skipped system gets no transport (it loads unlit).
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include "Platform/GIKit/PrecomputedRecords.h"

namespace Enlighten
{
struct PrecomputeTriangle
{
    float position[3][3];
    // Realtime-lightmap coordinates 0..1 of the system, 0 and 1 at its first and last texel centres.
    float uv[3][2];
    // The side that is lit; zero: the winding's (p1 - p0) × (p2 - p0).
    float normal[3] = {0, 0, 0};
};

struct PrecomputeSystem
{
    Guid id;
    int32_t offsetX = 0, offsetY = 0, width = 0, height = 0;
    std::vector<PrecomputeTriangle> triangles;
};

struct PrecomputeProbeSet
{
    Guid id;
    std::vector<std::array<float, 3>> positions;
};

struct PrecomputeSettings
{
    int32_t texelsPerCluster = 2;
    int32_t raysPerCluster = 1024;  // a square number: the directions are stratified on a square grid
    int32_t samplesPerTexel = 4;  // per axis
};

struct PrecomputedSystem
{
    bool skipped = false;
    int32_t clusterCount = 0;
    std::vector<uint8_t> clusters, visibility, transport, gather;
};

struct PrecomputeResult
{
    std::vector<PrecomputedSystem> systems;
    std::vector<std::vector<uint8_t>> probeSets;  // each set's probe visibility block
    int32_t warnings = 0;
};

// False (reported) only when the ray scene cannot be made; bad input is skipped with warnings.
bool RunGIPrecompute(const std::vector<PrecomputeSystem>& systems, const std::vector<PrecomputeProbeSet>& probeSets,
                     const PrecomputeSettings& settings, PrecomputeResult& out);
} // namespace Enlighten
