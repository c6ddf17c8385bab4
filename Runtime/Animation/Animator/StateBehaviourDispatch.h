// The messages of animator states to their state-machine behaviours: the dispatch that calls the method a message
// selects on every enabled behaviour of a key with the caller's arguments, plus the controller playable when the
// method asks for it.
#pragma once
#include "Runtime/Animation/Playables/StateBehaviourSender.h"
#include "Runtime/Animation/Records/StateMachineGraph.h"

#include <cstdint>

// The managed AnimatorStateInfo's nine 32-bit fields, in its field order.
struct ManagedStateInfo
{
    int32_t name = 0;
    int32_t path = 0;
    int32_t fullPath = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 0.0f;
    float speedMultiplier = 0.0f;
    int32_t tag = 0;
    int32_t loop = 0;
};
ManagedStateInfo ToManagedStateInfo(const movrel::ClipStateInfo& info);

// Message bits 1, 2, 4, 8, 16 (state messages) and 32, 64 (sub-machine messages); true when at least one method ran
// to its end without an exception.
bool SendStateMessage(StateBehaviourSender& sender, const movrel::ClipStateInfo& info, int32_t layerIndex, int32_t message);
bool SendStateMachineMessage(StateBehaviourSender& sender, uint32_t stateMachineID, int32_t layerIndex, int32_t message);
