// The messages of animator states to their state-machine behaviours: a controller's behaviours listed per key (a
// state's or sub-machine's identifier and a layer), and the dispatch that calls the method a message selects on
// every enabled behaviour of a key with the caller's arguments, plus the controller playable when the method asks
// for it.
#pragma once
#include "Runtime/Animation/Director/PlayableHandle.h"
#include "Runtime/Animation/Records/StateMachineGraph.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include <cstdint>

class Animator;

struct StateBehaviourKey
{
    uint32_t id = 0;
    int32_t layer = 0;
};

struct StateBehaviourKeyRange
{
    StateBehaviourKey key;
    uint32_t first = 0;
    uint32_t count = 0;
};

// The behaviour objects (instance IDs), the key map sorted by identifier then layer, and the index list the ranges
// point into.
struct StateBehaviourTable
{
    dynamic_array<int32_t> behaviours{kMemAnimation};
    dynamic_array<StateBehaviourKeyRange> keyMap{kMemAnimation};
    dynamic_array<uint32_t> indices{kMemAnimation};

    // The range of the key, or null.
    const StateBehaviourKeyRange* Find(const StateBehaviourKey& key) const;
};

// What a controller playable lends the dispatch.
class StateBehaviourSender
{
public:
    // False once the controller playable or its Animator went away (a behaviour may destroy either).
    virtual bool IsSenderValid() const = 0;
    virtual const StateBehaviourTable& Behaviours() const = 0;
    virtual Animator* SenderAnimator() const = 0;
    virtual PlayableHandle ControllerHandle() const = 0;

protected:
    ~StateBehaviourSender() = default;
};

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
