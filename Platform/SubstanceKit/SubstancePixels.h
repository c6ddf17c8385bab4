// The pixels of a linked output: each source's rule evaluated at the output's size, the channels shuffled and
// levelled, the mip chain box-filtered, every level encoded in the output's pixel format.
#pragma once
#include <cstdint>
#include <vector>
#include "Platform/SubstanceKit/SubstanceLinkedGraph.h"

struct SubstanceOutputSize
{
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t mipCount = 1;
};

// The values of the handle's inputs by uid (constants included).
typedef const float* (*SubstanceInputValueLookup)(const void* context, uint32_t uid);

SubstanceOutputSize SubstanceSizeOf(const SubstanceLinkedGraph& graph, const SubstanceLinkedOutput& output,
                                    SubstanceInputValueLookup values, const void* context);
// RGBA 8-bit pixels of level 0 of the output.
std::vector<uint8_t> SubstanceEvaluateOutput(const SubstanceLinkedGraph& graph, const SubstanceLinkedOutput& output,
                                             uint32_t width, uint32_t height, SubstanceInputValueLookup values,
                                             const void* context);
// Writes SubstancePixelChainSize bytes: level 0 from rgba, then each level halved.
void SubstanceEncodeChain(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height, uint32_t format,
                          uint32_t mipCount, uint8_t* destination);
