// The input workspace's points for inspection. In this layer a workspace's primary block holds its points
// as 16 bytes each (position x, y, z and a word of the kit's), and a system's input lighting is the flat
// irradiance of its last solve, the same at every point.
#pragma once
#include <cstdint>
#include "Platform/GIKit/PrecomputedRecords.h"

namespace Enlighten
{
struct InputLightingBuffer
{
    float rgb[3] = {0, 0, 0};
};

struct InputWorkspaceDebugPoint
{
    float position[3] = {0, 0, 0};
    uint32_t word = 0;
};
struct InputWorkspaceLitDebugPoint
{
    float colour[3] = {0, 0, 0};
};

int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace);
bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, int32_t index, InputWorkspaceDebugPoint& point);
bool GetInputWorkspaceLitDebugPoint(const InputWorkspace* workspace, const InputLightingBuffer* lighting, int32_t index,
                                    InputWorkspaceLitDebugPoint& point);
} // namespace Enlighten
