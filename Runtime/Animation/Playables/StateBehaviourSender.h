// What a controller playable lends the dispatch of state-machine-behaviour messages: its behaviours listed per key
// (a state's or sub-machine's identifier and a layer), whether it may still send, its Animator and its own handle.
// The dispatch itself calls scripts and lives above (Animator/StateBehaviourDispatch.h); the controller playable
// reaches it for sub-machine messages through the function installed here.
#pragma once
#include "Runtime/Animation/Director/PlayableHandle.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include <cstdint>

class Object;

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
    bool IsEmpty() const { return behaviours.empty(); }
};

class StateBehaviourSender
{
public:
    // False once the controller playable or its Animator went away (a behaviour may destroy either).
    virtual bool IsSenderValid() const = 0;
    virtual const StateBehaviourTable& Behaviours() const = 0;
    // The Animator the messages name.
    virtual Object* SenderAnimator() const = 0;
    virtual PlayableHandle ControllerHandle() const = 0;

protected:
    ~StateBehaviourSender() = default;
};

// Sends a sub-machine message (32 enter, 64 exit); true when a behaviour method ran to its end.
using StateMachineMessageFunction = bool (*)(StateBehaviourSender& sender, uint32_t stateMachineID, int32_t layerIndex,
                                             int32_t message);
void SetStateMachineMessageFunction(StateMachineMessageFunction function);
StateMachineMessageFunction GetStateMachineMessageFunction();
