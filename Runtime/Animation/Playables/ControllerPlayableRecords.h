// The records a controller playable answers its transition and parameter queries with; the managed structures of
// the same names have these layouts (the parameter's name as a managed string there).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

// The transition a layer runs: its full path, user and short name hashes (all 0 for a transition a state change
// asked for), its normalised time, whether it leaves the any-state and its type bits.
struct AnimatorTransitionInfo
{
    int32_t fullPathHash = 0;
    int32_t userNameHash = 0;
    int32_t nameHash = 0;
    float normalizedTime = 0.0f;
    uint8_t anyState = 0;
    int32_t transitionType = 0;
};

// A controller parameter as scripts see it: type 1 float, 3 int, 4 bool, 9 trigger; only the default of its own type
// is filled.
struct ControllerParameter
{
    core::string name;
    int32_t type = 1;
    float defaultFloat = 0.0f;
    int32_t defaultInt = 0;
    uint8_t defaultBool = 0;
};
