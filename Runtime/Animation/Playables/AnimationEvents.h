// A clip's animation events and the rule deciding which of them a frame's time range passes: forward through every
// loop the range covers, backward from the last event to the first. Delivering an event is the caller's business.
#pragma once

#include "Runtime/Animation/Records/StateMachineGraph.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

#include <cstdint>

// One event of a clip (a clip holds them sorted by time).
struct AnimationEvent
{
    float time = 0.0f;
    core::string functionName;
    core::string stringParameter;
    int32_t objectReferenceParameter = 0;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    // Set only while the event is being delivered.
    const void* stateSender = nullptr;
    const void* stateInfo = nullptr;
    const void* clipInfo = nullptr;
};

// The clip information an event carries: the clip's instance ID and its weight.
struct AnimationEventClipInfo
{
    int32_t clipInstanceID = 0;
    float weight = 0.0f;
};

// What a clip's events are fired against.
struct AnimationEventClip
{
    const AnimationEvent* events = nullptr;
    int32_t eventCount = 0;
    float length = 0.0f;
    bool loops = false;
};

// The time a clip covered this frame, in seconds of clip time.
struct AnimationEventRange
{
    AnimationEventClip clip;
    float time = 0.0f;
    float previousTime = 0.0f;
    // The state the clip played for (zeros outside a controller).
    movrel::ClipStateInfo stateInfo;
    AnimationEventClipInfo clipInfo;
    // Only the sign is read.
    float direction = 1.0f;
    // An event at time 0 also fires at the start of the last of several loops.
    bool loopedStart = false;
};

// Calls `fire` for each event the range passes, in firing order; `fire` answers whether to go on (false once the
// receiver is gone).
typedef bool (*AnimationEventFireFunction)(const AnimationEvent& event, const AnimationEventRange& range, void* context);
void FireClipEvents(const AnimationEventRange& range, AnimationEventFireFunction fire, void* context);
