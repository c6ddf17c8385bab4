// One state machine's per-frame step: the current state advanced, transition lists tested (any-state first, then
// what the running transition lets interrupt it), destinations resolved through junctions, transitions and
// goto-state requests started, advanced and finished, and the result written into the playable graph (weights, clip
// binds, clip times and leaf settings, behaviour message masks). Consumed triggers are marked for the caller.
#pragma once

#include "Runtime/Animation/Records/StateMachineGraph.h"
#include "Runtime/Animation/Records/StateMachineRecords.h"

namespace movrel
{
// Declares the evaluation calls and the plain structs they work on. EvaluateStateMachine and
// StartStateMachine take the same five arguments: a const graph and input, and an output, memory
// and workspace they may change. The memory carries state from one frame to the next, while the
// workspace holds the blend tree buffers and the parameter table. Results leave through the
// output's flags and message masks and through the graph interface it points to. Memory, workspace
// and output each come from a Create call and go back through the matching Destroy call, which
// needs the allocator again.
struct GotoStateRequest
{
    // Signed, while FindStateByID and the state records use uint32_t: an id of 3221225472 is held
    // here as -1073741824, so cast it before comparing or printing.
    int32_t stateID = 0;
    float normalizedTime = 0.0f;
    float transitionDuration = 0.0f;
    float transitionTime = 0.0f;
    float timeOffset = 0.0f;
    uint8_t fixedDuration = 0;
};

// The pointers are borrowed: the struct has no destructor and frees nothing, so what they point to
// must outlive the call.
struct StateMachineInput
{
    float deltaTime = 0.0f;
    ClipList clipTable;
    float speed = 1.0f;
    ValueArray* values = nullptr;
    const float* motionSetWeights = nullptr;
    GotoStateRequest* gotoRequest = nullptr;
    int32_t firstEvaluation = 0;
    StateMachineSender* sender = nullptr;
    int32_t layerIndex = 0;
};

// Behaviour messages.
constexpr int32_t kMessageNone = 128;
// The three masks share 16 + 8 and differ in one low bit: 25 adds 1, 26 adds 2, 28 adds 4.
// kMessageNone is 128, not 0, so a mask holding no message still tests as true.
constexpr int32_t kMessagesEnter = 25;
constexpr int32_t kMessagesExit = 26;
constexpr int32_t kMessagesUpdate = 28;

struct StateMachineOutput
{
    int32_t currentMessages = kMessageNone;
    int32_t nextMessages = kMessageNone;
    int32_t interruptedMessages = kMessageNone;
    StateMachineGraph* graph = nullptr;
    uint8_t footIK = 0;
    uint8_t fallbackUsed = 0;
    uint8_t interruptedThisFrame = 0;
    uint8_t transitionEnded = 0;
};

struct MotionSetWorkspaces
{
    BlendTreeInput** inputs = nullptr;
    BlendTreeOutput** outputs = nullptr;
    BlendTreeWorkspace** workspaces = nullptr;
    // One count serves all three pointer arrays, so they must be kept at equal length.
    uint32_t count = 0;
};

struct StateMachineWorkspace
{
    MotionSetWorkspaces* motionSets = nullptr;
    const ValueArrayConstant* parameterConstant = nullptr;
    uint8_t* triggerResetMask = nullptr;
    uint32_t nodeCapacity = 0;
};

struct TransitionResult
{
    uint8_t fired = 0;
    float exitOvershoot = 0.0f;
};
struct TransitionTimes
{
    float previous = 0.0f;
    float current = 0.0f;
};

void EvaluateStateMachine(const StateGraphConstant& graph, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineWorkspace& workspace);
void StartStateMachine(const StateGraphConstant& graph, const StateMachineInput& input, StateMachineOutput& output,
                       StateMachineMemory& memory, StateMachineWorkspace& workspace);

bool EvaluateCondition(const TransitionTestConstant& condition, const ValueArrayConstant* parameters,
                       const ValueArray& values);
void EvaluateTransition(const TransitionRuleConstant& transition, const TransitionTimes& times,
                        TransitionResult& result, const ValueArrayConstant* parameters, const ValueArray& values);
int32_t InterruptionListStep(int32_t source, int32_t ownerKind);
int32_t FindStateByID(const StateGraphConstant& graph, uint32_t id);
const TransitionRuleConstant* GetActiveTransition(const StateGraphConstant& graph, const StateMachineMemory& memory);
bool IsAnyStateTransition(const StateMachineMemory& memory);
// A motion set may have no tree in a state (index -1), so callers must allow for that.
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet);
float ComputeStateSpeed(const ValueArrayConstant* parameters, const StateConstant& state,
                        const StateMachineInput& input, StateMachineMemory& memory, bool isCurrent);
// A destination of 30002 names junction 2, while 2 names state 2. The memory is passed as mutable,
// so don't treat this as a plain lookup.
uint32_t ResolveDestination(const StateGraphConstant& graph, const ValueArrayConstant* parameters, uint32_t destination,
                            const StateMachineInput& input, StateMachineMemory& memory,
                            StateMachineWorkspace& workspace);

// The largest node count of any blend tree of the machine's states in its motion sets.
uint32_t LargestBlendTreeSize(const StateGraphConstant& graph);
StateMachineMemory* CreateStateMachineMemory(const StateGraphConstant& graph, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
// The capacity counts blend tree nodes; LargestBlendTreeSize gives the figure that covers every
// tree of one machine.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateGraphConstant& graph, uint32_t nodeCapacity,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);
} // namespace movrel
