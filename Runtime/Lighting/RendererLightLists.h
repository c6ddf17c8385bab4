// Per visible render node, the camera's lights that reach it as (active-light index, importance) pairs, highest
// importance first. Importance: the light's luminance (16 times for a shadowed directional light), attenuated by
// distance for local lights, plus the render mode's bias.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct ActiveLights;
struct RenderNodeQueue;
class AABB;

struct LightImportance
{
    int32_t lightIndex;
    float importance;
};

enum : uint32_t { kRendererLightListOutsideBit = 0x80000000u };

struct RendererLightLists
{
    dynamic_array<LightImportance> pairs{kMemRenderer};
    // One offset per node and the end; bit 31 set when an outside light reaches the node.
    dynamic_array<uint32_t> offsets{kMemRenderer};
    void Clear()
    {
        pairs.resize_uninitialized(0);
        offsets.resize_uninitialized(0);
    }
    uint32_t Begin(size_t node) const { return offsets[node] & ~kRendererLightListOutsideBit; }
    uint32_t End(size_t node) const { return offsets[node + 1] & ~kRendererLightListOutsideBit; }
};

// The importance of one light for a box (centre, extents) on a layer.
float LightImportanceForBox(const ActiveLights& lights, int32_t lightIndex, const AABB& bounds);
// The number of jobs the lists of nodeCount nodes and lightCount lights are split into: (N × L + 499) / 500.
int RendererLightListJobCount(size_t nodeCount, size_t lightCount);
// The lists of every node of the queue.
void ComputeRendererLightLists(const RenderNodeQueue& nodes, const ActiveLights& lights, RendererLightLists& out);
