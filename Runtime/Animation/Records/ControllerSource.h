// A controller described as plain sources (parameters with their defaults, layers each running a state machine of
// their own) and its compiled constant written as the blob writer lays it out: the stored form of a controller
// asset, which loading reads back with its checks.
#pragma once

#include "Runtime/Animation/Records/HumanPose.h"
#include "Runtime/Animation/Records/StateMachineSource.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include <vector>

namespace movrel
{
struct ParameterSource
{
    uint32_t id = 0;
    // kFloatType, kIntType, kBoolType or kTriggerType.
    uint32_t type = kFloatType;
    float defaultFloat = 0.0f;
    int32_t defaultInt = 0;
    bool defaultBool = false;
};

struct LayerSource
{
    uint32_t nameID = 0;
    float weight = 1.0f;
    // The body parts the layer lets through.
    HumanPoseMask bodyMask = GetFullHumanPoseMask();
    MachineSource machine;
};

struct ControllerSource
{
    std::vector<ParameterSource> parameters;
    std::vector<LayerSource> layers;
};

// The constant's bytes; false (nothing written) for a parameter of another type or a record that cannot be had.
bool WriteControllerConstant(const ControllerSource& source, dynamic_array<uint8_t>& bytes);
} // namespace movrel
