/*
 * Runs an Animator Controller's state machines as part of a playable graph. SetController creates
 * the input, memory and workspace records from the controller's constant and builds a subgraph
 * with one mixer input per layer. Each PrepareFrame evaluates the machines against the parameter
 * values in memory, then pushes the layer weights to the mixer. Bind maps clip curves that drive
 * parameters, and EvaluateAnimation writes those curves back into the same values. Parameter
 * setters and GotoState only store values and requests, which the next state machine evaluation
 * reads.
 */
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include "Runtime/Animation/Playables/AnimationSetBindings.h"
#include "Runtime/Animation/Records/ValueArrayBlending.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"

using namespace movrel;

AnimatorControllerPlayable::AnimatorControllerPlayable()
{
    SetKindTag(kKindControllerPlayable);
}

// Only the records are freed here. The subgraph needs the graph to be taken down, which Destroy
// does while the graph can still be reached.
AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    ReleaseRecords();
}

// Frees everything that was shaped by the current constant and leaves the object uninitialised.
// The pointers are nulled because the destructor, Destroy and SetController all come here, and a
// second call must not free the same records again. The constant belongs to the controller, so it
// is only forgotten.
void AnimatorControllerPlayable::ReleaseRecords()
{
    // The map is shaped by the constant released here.
    ReleaseCurveParameters();
    DestroyControllerWorkspace(m_Workspace, m_Allocator);
    // A nonzero length means the memory is a single block, freed in one call; otherwise its
    // records were created one by one and are destroyed the same way. The length must be read
    // before it is zeroed below.
    if (m_MemoryLength != 0)
        m_Allocator.Deallocate(m_Memory);
    else
        DestroyControllerMemory(m_Memory, m_Allocator);
    m_MemoryLength = 0;
    DestroyControllerInput(m_Input, m_Allocator);
    m_Workspace = nullptr;
    m_Memory = nullptr;
    m_Input = nullptr;
    m_Constant = nullptr;
    m_Views.clear();
}

void AnimatorControllerPlayable::Destroy()
{
    if (PlayableGraph* graph = GetGraph())
        m_Subgraph.Destroy(*graph);
    ReleaseRecords();
    AnimationPlayable::Destroy();
}

// Replaces the controller and everything derived from it. Passing the controller already in use
// changes nothing, so the parameter values and state machine memory survive. Null leaves the
// playable without records, and it is still marked for rebinding.
void AnimatorControllerPlayable::SetController(const AnimatorControllerObject* controller)
{
    if (controller == m_Controller)
        return;
    if (PlayableGraph* graph = GetGraph())
        m_Subgraph.Destroy(*graph);
    ReleaseRecords();
    m_Controller = controller;
    if (controller != nullptr)
    {
        const ControllerConstant* constant = controller->GetConstant();
        // A constant whose indices do not hold together is refused here, so the evaluation never indexes past it.
        if (constant != nullptr && ControllerConstantIsSound(*constant))
        {
            m_Constant = constant;
            m_Input = CreateControllerInput(*constant, m_Allocator);
            m_Memory = CreateControllerMemory(*constant, m_Allocator);
            m_Workspace = CreateControllerWorkspace(*constant, m_Allocator);
            // It is all or nothing: if one of the three allocations fails, the others are released
            // too, so later code never meets a half-built set of records.
            if (m_Input == nullptr || m_Memory == nullptr || m_Workspace == nullptr)
                ReleaseRecords();
        }
        // Missing memory stands for every way to fail: no constant, a refused constant or a failed
        // allocation. All of them end in the same warning.
        if (m_Memory == nullptr)
            ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__,
                                   "The Animator Controller (%s) you have used is not valid. Animations will not play",
                                   controller->GetName() != nullptr ? controller->GetName() : "");
    }
    BuildPlayables();
    MarkNeedsRebinding();
}

// Builds one mixer input per layer, and for each state machine a view that leads from its motion
// sets to those layers. It needs the graph and the records, and returns without building when
// either is missing.
void AnimatorControllerPlayable::BuildPlayables()
{
    PlayableGraph* graph = GetGraph();
    if (graph == nullptr || !IsInitialised())
        return;
    const uint32_t layers = uint32_t(m_Constant->m_LayerArray.size());
    // With too many layers nothing is built, so after SetController m_Views stays empty and the
    // evaluation loop has no machine to run.
    if (layers > ControllerSubgraph::kMaxMotionSets)
    {
        VELMO_LOG_ERROR_FORMAT("A controller of %u layers is more than the %u its playables hold", layers,
                               unsigned(ControllerSubgraph::kMaxMotionSets));
        return;
    }
    std::vector<uint32_t> slots(layers);
    std::vector<float> weights(layers);
    for (uint32_t i = 0; i < layers; ++i)
    {
        const LayerConstant& layer = *m_Constant->m_LayerArray[i].record;
        // Room for a layer's clips comes from the machine it runs, so a synchronised layer gets as
        // many slots as the layer it follows.
        slots[i] = m_Workspace->stateMachineWorkspaces[layer.stateMachineIndex]->nodeCapacity;
        weights[i] = m_Memory->m_LayerWeights[i];
        m_Memory->m_StateMachineMemory[layer.stateMachineIndex].record->m_InInterruptedTransition = 0;
    }
    m_Subgraph.Build(*graph, this, slots.data(), weights.data(), layers);
    const uint32_t machines = uint32_t(m_Constant->m_StateMachineArray.size());
    m_Views.clear();
    for (uint32_t sm = 0; sm < machines; ++sm)
    {
        const StateGraphConstant& machine = *m_Constant->m_StateMachineArray[sm].record;
        // Inverts the layer table for one machine. If layer 0 runs this machine on motion set 0
        // and layer 2 runs it on motion set 1, layerOfSet becomes {0, 2}; a motion set without a
        // layer keeps -1.
        std::vector<int32_t> layerOfSet(machine.m_MotionSetCount, -1);
        for (uint32_t i = 0; i < layers; ++i)
        {
            const LayerConstant& layer = *m_Constant->m_LayerArray[i].record;
            if (layer.stateMachineIndex == sm && layer.stateMachineMotionSetIndex < machine.m_MotionSetCount)
                layerOfSet[layer.stateMachineMotionSetIndex] = int32_t(i);
        }
        // One view is added per machine, in machine order. EvaluateStateMachines uses the same
        // index for views, constants, memory and workspaces.
        m_Views.emplace_back(m_Subgraph, layerOfSet.data(), machine.m_MotionSetCount);
    }
    // The weights given to Build are the raw layer weights; this applies the automatic weights,
    // the fixed weight of the base layer and the blending modes.
    ApplyLayerWeights();
}

void AnimatorControllerPlayable::PrepareFrame(PlayableVisit& visit)
{
    // The managed callbacks of a script playable do not apply: the frame runs the state machines.
    if (!IsInitialised() || GetInput(0) == nullptr || m_Memory->m_InPlayback != 0)
        return;
    const float dt = float(visit.info->deltaTime);
    // The first evaluation counter leaves 0 only on a frame where time passes, so frames with a
    // zero delta before that do not count. AdvanceFirstEvaluation later takes it from 1 to 2.
    if (dt != 0.0f && m_Memory->m_FirstEval == 0)
        m_Memory->m_FirstEval = 1;
    EvaluateStateMachines(dt);
}

// Evaluates each state machine once, however many layers share it, and then resets the consumed
// triggers and refreshes the mixer weights. The changed flag is cleared first, so it describes
// this evaluation alone.
void AnimatorControllerPlayable::EvaluateStateMachines(float dt)
{
    SetControllerChanged(false);
    if (!IsInitialised())
        return;
    // The scratch is shared by all machines of this evaluation. It starts at zero so that marks
    // from the previous frame do not reset triggers that were set since.
    if (m_Workspace->triggerScratch != nullptr)
        std::memset(m_Workspace->triggerScratch, 0, m_Workspace->triggerScratchCount);
    const ClipList clips = m_Controller != nullptr ? m_Controller->GetClipTable() : ClipList{};
    const uint32_t layers = uint32_t(m_Constant->m_LayerArray.size());
    for (uint32_t sm = 0; sm < m_Views.size(); ++sm)
    {
        const StateGraphConstant& machine = *m_Constant->m_StateMachineArray[sm].record;
        StateMachineMemory& memory = *m_Memory->m_StateMachineMemory[sm].record;
        StateMachineWorkspace& workspace = *m_Workspace->stateMachineWorkspaces[sm];
        StateMachineOutput& output = *m_Workspace->stateMachineOutputs[sm];
        workspace.parameterConstant = m_Constant->m_Values.Get();
        workspace.triggerResetMask = m_Workspace->triggerScratch;
        // The view's address is set anew on each evaluation, because rebuilding the playables
        // refills m_Views and would leave an older pointer dangling.
        output.graph = &m_Views[sm];
        // Collects the weight of every motion set of this machine. A motion set without a layer
        // stays at 0, and at least one entry is kept so that the data pointer refers to a real
        // element.
        m_MotionSetWeights.assign(std::max<uint32_t>(machine.m_MotionSetCount, 1), 0.0f);
        int32_t firstLayer = -1;
        for (uint32_t i = 0; i < layers; ++i)
        {
            const LayerConstant& layer = *m_Constant->m_LayerArray[i].record;
            if (layer.stateMachineIndex != sm || layer.stateMachineMotionSetIndex >= machine.m_MotionSetCount)
                continue;
            m_MotionSetWeights[layer.stateMachineMotionSetIndex] = i == 0 ? 1.0f : m_Memory->m_LayerWeights[i];
            // The layer on motion set 0 owns the machine: its index is the one reported with the
            // evaluation, and its slot holds the goto request. Without such a layer the machine is
            // skipped.
            if (layer.stateMachineMotionSetIndex == 0)
                firstLayer = int32_t(i);
        }
        if (firstLayer < 0)
            continue;
        StateMachineInput input;
        input.deltaTime = dt;
        input.clipTable = clips;
        input.speed = m_Input->speed;
        input.values = m_Memory->m_Values.Get();
        input.motionSetWeights = m_MotionSetWeights.data();
        input.gotoRequest = &m_Input->gotoRequests[firstLayer];
        input.firstEvaluation = m_Memory->m_FirstEval;
        input.sender = this;
        input.layerIndex = firstLayer;
        EvaluateStateMachine(machine, input, output, memory, workspace);
        if (memory.m_InInterruptedTransition != 0 || output.fallbackUsed != 0)
            SetControllerChanged(true);
        // The request to reset the graph lasts for one evaluation; left set, it would be seen
        // again on the next frame.
        memory.m_ResetPlayableGraph = 0;
    }
    // The triggers the state machines consumed are reset (the scratch is indexed like the bool values).
    ValueArray* values = m_Memory->m_Values.Get();
    // The bools are cleared here only after the loop over the machines, so a trigger consumed by
    // one machine is not reset here before the others have been evaluated. The second bound guards
    // against a values array shorter than the scratch.
    for (uint32_t k = 0; values != nullptr && k < m_Workspace->triggerScratchCount && k < values->bools.size(); ++k)
        if (m_Workspace->triggerScratch[k] != 0)
            values->bools[k] = 0;
    ApplyLayerWeights();
}

// When the layer mixer is the direct input, its layers are visited from here and each receives its
// own layer output, or null without a snapshot. The change and capture flags of both nodes are
// cleared by hand, since the general path is bypassed.
void AnimatorControllerPlayable::CapturePose(const AnimatorBindingSnapshot* snapshot, const movrel::AnimationNodeOutput* current)
{
    AnimationLayerMixerPlayable* mixer = m_Subgraph.LayerMixer();
    if (!IsInitialised() || mixer == nullptr || GetInput(0) != mixer)
    {
        AnimationPlayable::CapturePose(snapshot, current);
        return;
    }
    ClearConnectionsChanged();
    SetCaptureRequestedBelow(false);
    mixer->ClearConnectionsChanged();
    mixer->SetCaptureRequestedBelow(false);
    for (int32_t i = 0; i < mixer->GetInputCount(); ++i)
        if (AnimationPlayable* machine = mixer->AnimationInput(i))
            machine->CapturePose(snapshot, snapshot != nullptr ? mixer->LayerOutput(*snapshot, i) : nullptr);
    SetControllerChanged(false);
}

// The masks and the parameter map are put in place before the base class binds. A playable that is
// already bound returns at once, so Unbind must come first for a new snapshot to take effect.
void AnimatorControllerPlayable::Bind(const AnimatorBindingSnapshot* snapshot)
{
    if (IsBound())
        return;
    if (IsInitialised())
    {
        HandLayerMasks();
        if (snapshot != nullptr)
            BindCurveParameters(*snapshot);
    }
    AnimationPlayable::Bind(snapshot);
}

void AnimatorControllerPlayable::Unbind()
{
    ReleaseCurveParameters();
    AnimationPlayable::Unbind();
}

void AnimatorControllerPlayable::HandLayerMasks()
{
    AnimationLayerMixerPlayable* mixer = m_Subgraph.LayerMixer();
    if (mixer == nullptr)
        return;
    for (uint32_t i = 0; i < m_Constant->m_LayerArray.size(); ++i)
    {
        HumanPoseMask body;
        for (int w = 0; w < 3; ++w)
            body.words[w] = m_Constant->m_LayerArray[i].record->humanMask[w];
        mixer->StoreLayerMasks(int32_t(i), body, m_Controller->GetLayerMask(i));
    }
}

// Finds the bound float curves that drive controller parameters and prepares what
// EvaluateAnimation needs to read them back. Without such a curve, or when an allocation fails, no
// map remains and the playable evaluates like any other.
void AnimatorControllerPlayable::BindCurveParameters(const AnimatorBindingSnapshot& snapshot)
{
    ReleaseCurveParameters();
    const ValueArrayConstant* parameters = m_Constant->m_Values.Get();
    if (parameters == nullptr || snapshot.constant == nullptr || snapshot.defaults == nullptr || snapshot.set == nullptr)
        return;
    const uint32_t count = uint32_t(parameters->values.size());
    // The map has one entry per parameter: the position of its curve among the bound values, or
    // -1. If the curve at bound value 7 carries the hash of parameter 2, map[2] is 7. At least one
    // element is requested, so a controller without parameters does not ask for zero bytes.
    auto* map = static_cast<int32_t*>(m_Allocator.Allocate(sizeof(int32_t) * std::max<uint32_t>(count, 1), alignof(int32_t)));
    if (map == nullptr)
        return;
    std::fill(map, map + count, -1);
    bool animated = false;
    const ValueArrayConstant& bound = *snapshot.constant;
    for (uint32_t j = 0; j < bound.values.size(); ++j)
    {
        const ValueConstant& value = bound.values[j];
        // For a float value the index counts within the float bindings, so it finds both the
        // binding here and the slot in the float arrays later.
        if (value.type != kFloatType || value.index >= snapshot.set->floatBindings.size() ||
            !IsAnimatorParameterBinding(snapshot.set->floatBindings[value.index]))
            continue;
        const int32_t parameter = FindValueIndex(parameters, snapshot.set->floatBindings[value.index].attribute);
        if (parameter >= 0)
        {
            // Should two bound values name the same parameter, the later one replaces the earlier.
            map[parameter] = int32_t(j);
            animated = true;
        }
    }
    if (!animated)
    {
        m_Allocator.Deallocate(map);
        return;
    }
    m_CurveParameterMap = map;
    m_ParameterValues = CreateValueArray(bound, m_Allocator);
    m_PassMask = CreateValueArrayMask(bound, m_Allocator);
    if (m_ParameterValues == nullptr || m_PassMask == nullptr)
    {
        ReleaseCurveParameters();
        return;
    }
    // The blends complete towards the parameters as they stand, not towards the values the curves were bound with.
    CopyValues(*snapshot.defaults, *m_ParameterValues);
    CopyValuesByReverseMap(*parameters, *m_Memory->m_Values.Get(), bound, *m_ParameterValues, m_CurveParameterMap);
    // The map holds positions within this snapshot's values, so it is valid for this snapshot
    // only. EvaluateAnimation compares the serial before it uses the map.
    m_ParameterSerial = snapshot.serial;
}

void AnimatorControllerPlayable::ReleaseCurveParameters()
{
    if (m_CurveParameterMap != nullptr)
        m_Allocator.Deallocate(m_CurveParameterMap);
    DestroyValueArray(m_ParameterValues, m_Allocator);
    DestroyValueArrayMask(m_PassMask, m_Allocator);
    m_CurveParameterMap = nullptr;
    m_ParameterValues = nullptr;
    m_PassMask = nullptr;
    m_ParameterSerial = 0;
}

// The map is as long as the parameter list, so the index must come from a lookup in that list. A
// negative index, the result of a failed lookup, is answered with false.
bool AnimatorControllerPlayable::IsCurveControlled(int32_t parameter) const
{
    return m_CurveParameterMap != nullptr && parameter >= 0 && m_CurveParameterMap[parameter] >= 0;
}

// Evaluates the tree below with the parameter values as defaults and, in the prepare pass, reads
// the parameter curves back. A pass that comes with an evaluated mask is the prepare pass. Without
// a map, or with a snapshot other than the one it was built for, the base class handles the call
// alone.
void AnimatorControllerPlayable::EvaluateAnimation(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input,
                                                   AnimationNodeOutput& output)
{
    if (m_CurveParameterMap == nullptr || m_ParameterSerial != snapshot.serial || !IsInitialised())
    {
        AnimationPlayable::EvaluateAnimation(snapshot, input, output);
        return;
    }
    // The input is copied because the defaults and the mask are replaced for this subtree only;
    // the caller's input and mask stay as they were.
    AnimationPassInput pass = input;
    pass.defaultsOverride = m_ParameterValues;
    const bool prepare = input.evaluated != nullptr;
    if (prepare)
    {
        // The narrowed pass also evaluates the parameter curves.
        CopyMask(*input.evaluated, *m_PassMask);
        const ValueArrayConstant& bound = *snapshot.constant;
        // Translates parameter to float slot in two steps. If map[2] is 7 and bound value 7 has
        // index 3, float 3 is switched on in the mask.
        for (uint32_t k = 0; k < m_Constant->m_Values->values.size(); ++k)
            if (m_CurveParameterMap[k] >= 0)
                m_PassMask->floats[bound.values[uint32_t(m_CurveParameterMap[k])].index] = 1;
        pass.evaluated = m_PassMask;
    }
    AnimationPlayable::EvaluateAnimation(snapshot, pass, output);
    if (prepare)
        CopyParameterCurves(snapshot, output);
}

void AnimatorControllerPlayable::CopyParameterCurves(const AnimatorBindingSnapshot& snapshot, AnimationNodeOutput& output) const
{
    const ValueArrayConstant& parameters = *m_Constant->m_Values.Get();
    const ValueArrayConstant& bound = *snapshot.constant;
    // A parameter whose curve no clip of this frame drives takes its default.
    for (uint32_t k = 0; k < parameters.values.size(); ++k)
    {
        const int32_t j = m_CurveParameterMap[k];
        if (j < 0)
            continue;
        const ValueConstant& value = bound.values[uint32_t(j)];
        // The mask tells whether a clip wrote the slot. Only float parameters are filled from the
        // defaults, because the index of an int or bool parameter counts within a different array
        // and would pick an unrelated float.
        if (output.mask->floats[value.index] == 0 && parameters.values[k].type == kFloatType && !m_Constant->m_DefaultValues.IsNull())
            output.values->floats[value.index] = m_Constant->m_DefaultValues->floats[parameters.values[k].index];
    }
    // This copy must follow the loop above, so that the parameters in memory receive the defaults
    // just filled in as well as the evaluated curves.
    CopyValuesByMap(bound, *output.values, parameters, *m_Memory->m_Values.Get(), m_CurveParameterMap);
}

// Moves the counter from 1 to 2 and leaves other values alone, so a controller that has not yet
// had a frame with time passing stays at 0.
void AnimatorControllerPlayable::AdvanceFirstEvaluation()
{
    if (IsInitialised() && m_Memory->m_FirstEval == 1)
        m_Memory->m_FirstEval = 2;
}

// Gives each mixer input its layer's weight times the automatic weight of its motion set: 0.5 and
// 0.4 make 0.2. The base layer is held at 1 whatever weight is stored for it.
void AnimatorControllerPlayable::ApplyLayerWeights()
{
    AnimationLayerMixerPlayable* mixer = m_Subgraph.LayerMixer();
    if (mixer == nullptr || GetInput(0) == nullptr || !IsInitialised())
        return;
    const uint32_t layers = uint32_t(m_Constant->m_LayerArray.size());
    for (uint32_t i = 0; i < layers; ++i)
    {
        const LayerConstant& layer = *m_Constant->m_LayerArray[i].record;
        const StateMachineMemory& memory = *m_Memory->m_StateMachineMemory[layer.stateMachineIndex].record;
        // A motion set outside the machine's memory, or a machine without automatic weights,
        // counts as 1 and leaves the layer weight unchanged.
        const float autoWeight = layer.stateMachineMotionSetIndex < memory.m_MotionSetCount && !memory.m_MotionSetAutoWeightArray.IsNull()
                                     ? memory.m_MotionSetAutoWeightArray.Get()[layer.stateMachineMotionSetIndex]
                                     : 1.0f;
        mixer->SetInputWeight(int32_t(i), i == 0 ? 1.0f : m_Memory->m_LayerWeights[i] * autoWeight);
        mixer->SetLayerAdditive(int32_t(i), layer.blendingMode == 1);
    }
}

// Common lookup behind the parameter getters and setters. It returns the first failure it meets,
// so setting a curve-controlled parameter with the wrong type reports the curve, not the type.
// Callers may use the element only when the status is done.
int32_t AnimatorControllerPlayable::Find(uint32_t id, uint32_t wanted, uint32_t alsoAccepted, const ValueConstant*& element,
                                         bool setter) const
{
    if (!IsInitialised())
        return kParameterStatusNotInitialised;
    const ValueArrayConstant* constant = m_Constant->m_Values.Get();
    const int32_t index = FindValueIndex(constant, id);
    if (index < 0)
        return kParameterStatusMissing;
    // The curve would overwrite the value in the next prepare pass.
    if (setter && IsCurveControlled(index))
        return kParameterStatusCurve;
    element = &constant->values[size_t(index)];
    if (element->type != wanted && element->type != alsoAccepted)
        return kParameterStatusTypeMismatch;
    return kParameterStatusDone;
}

// The result is zeroed before the lookup, so a caller that ignores the status reads 0 for a
// missing or mismatched parameter. The other getters do the same with their own types.
int32_t AnimatorControllerPlayable::GetFloat(uint32_t id, float& out) const
{
    out = 0.0f;
    const ValueConstant* element = nullptr;
    const int32_t status = Find(id, kFloatType, kFloatType, element);
    if (status == kParameterStatusDone)
        out = m_Memory->m_Values->floats[element->index];
    return status;
}

int32_t AnimatorControllerPlayable::SetFloat(uint32_t id, float value)
{
    const ValueConstant* element = nullptr;
    const int32_t status = Find(id, kFloatType, kFloatType, element, true);
    if (status == kParameterStatusDone)
        m_Memory->m_Values->floats[element->index] = value;
    return status;
}

int32_t AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& out) const
{
    out = 0;
    const ValueConstant* element = nullptr;
    const int32_t status = Find(id, kIntType, kIntType, element);
    if (status == kParameterStatusDone)
        out = m_Memory->m_Values->ints[element->index];
    return status;
}

int32_t AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)
{
    const ValueConstant* element = nullptr;
    const int32_t status = Find(id, kIntType, kIntType, element, true);
    if (status == kParameterStatusDone)
        m_Memory->m_Values->ints[element->index] = value;
    return status;
}

int32_t AnimatorControllerPlayable::GetBool(uint32_t id, bool& out) const
{
    out = false;
    const ValueConstant* element = nullptr;
    // Bools and triggers share the bool values, so either type is accepted. A trigger set through
    // SetBool stays set until a state machine consumes it and EvaluateStateMachines clears it.
    const int32_t status = Find(id, kBoolType, kTriggerType, element);
    if (status == kParameterStatusDone)
        out = m_Memory->m_Values->bools[element->index] != 0;
    return status;
}

int32_t AnimatorControllerPlayable::SetBool(uint32_t id, bool value)
{
    const ValueConstant* element = nullptr;
    const int32_t status = Find(id, kBoolType, kTriggerType, element, true);
    if (status == kParameterStatusDone)
        m_Memory->m_Values->bools[element->index] = value ? 1 : 0;
    return status;
}

// The status is tested bit by bit, with one warning for each bit that is set. Every format
// receives the name; the one without a placeholder ignores it. Names too long for the buffer are
// cut off.
void AnimatorControllerPlayable::ReportParameterStatus(int32_t status, const char* name) const
{
    const int context = m_Controller != nullptr ? m_Controller->GetInstanceID() : 0;
    struct Text { int32_t bit; const char* format; };
    static const Text kTexts[] = {{kParameterStatusTypeMismatch, "Parameter type '%s' does not match."},
                                  {kParameterStatusMissing, "Parameter '%s' does not exist."},
                                  {kParameterStatusNotInitialised, "Animator has not been initialized."},
                                  {kParameterStatusCurve, "Parameter '%s' is controlled by a curve."}};
    for (const Text& text : kTexts)
    {
        if ((status & text.bit) == 0)
            continue;
        char buffer[512];
        std::snprintf(buffer, sizeof(buffer), text.format, name != nullptr ? name : "");
        ReportLogMessage(buffer, 0, __FILE__, __LINE__, kLogModeWarning, context);
    }
}

// An index out of range logs a warning, but an uninitialised controller is refused silently.
// Methods that use this check therefore warn about bad indices too.
bool AnimatorControllerPlayable::IsLayerIndexValid(int32_t layer) const
{
    if (!IsInitialised())
        return false;
    if (layer < 0 || layer >= GetLayerCount())
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "Invalid Layer Index '%d'", layer);
        ReportLogMessage(buffer, 0, __FILE__, __LINE__, kLogModeWarning, m_Controller != nullptr ? m_Controller->GetInstanceID() : 0);
        return false;
    }
    return true;
}

int32_t AnimatorControllerPlayable::GetLayerCount() const
{
    return IsInitialised() ? int32_t(m_Constant->m_LayerArray.size()) : 0;
}

// Without a usable layer the answer is 1 for layer 0 and 0 for the rest, which matches a base
// layer that plays at full weight.
float AnimatorControllerPlayable::GetLayerWeight(int32_t layer) const
{
    if (!IsLayerIndexValid(layer))
        return layer == 0 ? 1.0f : 0.0f;
    return m_Memory->m_LayerWeights[size_t(layer)];
}

// The weight is stored as given, without clamping, and reaches the mixer at the next
// ApplyLayerWeights.
void AnimatorControllerPlayable::SetLayerWeight(int32_t layer, float weight)
{
    if (IsLayerIndexValid(layer))
        m_Memory->m_LayerWeights[size_t(layer)] = weight;
}

// Layers are compared by the CRC32 of the name, and the first match wins. An unknown name gives -1
// without a warning.
int32_t AnimatorControllerPlayable::GetLayerIndex(const char* name) const
{
    if (!IsInitialised() || name == nullptr)
        return -1;
    const uint32_t hash = CRC32Table::Of(name, std::strlen(name));
    for (int32_t i = 0; i < GetLayerCount(); ++i)
        if (m_Constant->m_LayerArray[size_t(i)].record->binding == hash)
            return i;
    return -1;
}

namespace
{
// A state can be addressed by its full name, its path or its short name. The signed id is compared
// by its bits, so hashes above the signed range, which arrive as negative numbers, still match.
bool StateHasId(const StateConstant& state, int32_t id)
{
    const uint32_t u = uint32_t(id);
    return state.m_FullNameID == u || state.m_PathID == u || state.m_LocalNameID == u;
}

void WarnPlain(const char* text)
{
    ReportLogMessage(text, 0, __FILE__, __LINE__, kLogModeWarning);
}
}  // namespace

// Checks the target and stores a request that the layer's state machine picks up at its next
// evaluation; no state changes here. With layer -1 the first layer that has the state is used, or
// layer 0 when the id is 0. With an explicit layer the id is not looked up.
bool AnimatorControllerPlayable::GotoState(int32_t layer, int32_t stateId, bool fixedTime, float time, float transitionDuration,
                                           float transitionTime)
{
    if (!IsInitialised())
        return false;
    const uint32_t machineCount = uint32_t(m_Constant->m_StateMachineArray.size());
    if (layer == -1)
    {
        if (stateId == 0)
            layer = 0;
        else
        {
            // Synchronised layers run another layer's machine on a further motion set; they are not searched.
            for (int32_t i = 0; i < GetLayerCount() && layer == -1; ++i)
            {
                const LayerConstant& candidate = *m_Constant->m_LayerArray[size_t(i)].record;
                if (candidate.stateMachineMotionSetIndex != 0 || candidate.stateMachineIndex >= machineCount)
                    continue;
                for (const RecordPointer<StateConstant>& state : m_Constant->m_StateMachineArray[candidate.stateMachineIndex].record->m_States)
                    if (StateHasId(*state.record, stateId))
                        layer = i;
            }
            if (layer == -1)
            {
                WarnPlain("Animator.GotoState: State could not be found");
                return false;
            }
        }
    }
    if (!IsLayerIndexValid(layer))
        return false;
    const LayerConstant& target = *m_Constant->m_LayerArray[size_t(layer)].record;
    if (target.stateMachineIndex >= machineCount)
    {
        WarnPlain("Animator.GotoState: Cannot find statemachine");
        return false;
    }
    if (target.stateMachineMotionSetIndex != 0)
    {
        WarnPlain("Calling Animator.GotoState on Synchronize layer");
        return false;
    }
    StateMachineMemory& memory = *m_Memory->m_StateMachineMemory[target.stateMachineIndex].record;
    // Negative infinity means that no start time was asked for. If the state is already current
    // and no transition runs, it keeps playing and the call succeeds without a request; otherwise
    // the state starts at 0.
    if (std::isinf(time) && time < 0.0f)
    {
        const StateGraphConstant& machine = *m_Constant->m_StateMachineArray[target.stateMachineIndex].record;
        const bool current = memory.m_CurrentStateIndex < machine.m_States.size() &&
                             StateHasId(*machine.m_States[memory.m_CurrentStateIndex].record, stateId);
        if (memory.m_InTransition == 0 && current)
            return true;
        time = 0.0f;
    }
    // Each layer has one slot, so a second call before the next evaluation replaces the first. A
    // time of 1.5 is stored as timeOffset 1.5 with normalizedTime 0 when fixedTime is set, and as
    // normalizedTime 1.5 with timeOffset 0 when it is not.
    GotoStateRequest& request = m_Input->gotoRequests[size_t(layer)];
    request.stateID = stateId;
    request.normalizedTime = fixedTime ? 0.0f : time;
    request.transitionDuration = transitionDuration;
    request.transitionTime = transitionTime;
    request.timeOffset = fixedTime ? time : 0.0f;
    request.fixedDuration = fixedTime ? 1 : 0;
    // The flag is raised once the request is completely filled in, and it belongs to the machine,
    // not to the layer.
    memory.m_ActiveGotoState = 1;
    return true;
}

const GotoStateRequest* AnimatorControllerPlayable::GotoRequest(int32_t layer) const
{
    return IsInitialised() && layer >= 0 && layer < GetLayerCount() ? &m_Input->gotoRequests[size_t(layer)] : nullptr;
}

// Here the curve status is an answer and not an error: it says that the setters will refuse this
// parameter for as long as the current map stands.
int32_t AnimatorControllerPlayable::IsParameterControlledByCurve(uint32_t id) const
{
    if (!IsInitialised())
        return kParameterStatusNotInitialised;
    const int32_t index = FindValueIndex(m_Constant->m_Values.Get(), id);
    if (index < 0)
        return kParameterStatusMissing;
    return IsCurveControlled(index) ? kParameterStatusCurve : kParameterStatusDone;
}

int32_t AnimatorControllerPlayable::GetParameterCount() const
{
    const ValueArrayConstant* values = IsInitialised() ? m_Constant->m_Values.Get() : nullptr;
    return values != nullptr ? int32_t(values->values.size()) : 0;
}

// Never returns null: an unknown hash or a missing controller gives an empty string, which
// GetLayerName passes on.
const char* AnimatorControllerPlayable::ResolveHash(uint32_t hash) const
{
    const char* text = m_Controller != nullptr ? m_Controller->ResolveHash(hash) : nullptr;
    return text != nullptr ? text : "";
}

const char* AnimatorControllerPlayable::GetLayerName(int32_t layer) const
{
    return IsLayerIndexValid(layer) ? ResolveHash(m_Constant->m_LayerArray[size_t(layer)].record->binding) : "";
}

// Transition state is kept per machine, so a synchronised layer gives the same answer as the layer
// whose machine it runs.
bool AnimatorControllerPlayable::IsInTransition(int32_t layer) const
{
    if (!IsLayerIndexValid(layer))
        return false;
    const LayerConstant& target = *m_Constant->m_LayerArray[size_t(layer)].record;
    return target.stateMachineIndex < m_Constant->m_StateMachineArray.size() &&
           m_Memory->m_StateMachineMemory[target.stateMachineIndex].record->m_InTransition != 0;
}

bool AnimatorControllerPlayable::HasState(int32_t layer, int32_t stateId) const
{
    if (!IsLayerIndexValid(layer))
        return false;
    const LayerConstant& target = *m_Constant->m_LayerArray[size_t(layer)].record;
    if (target.stateMachineIndex >= m_Constant->m_StateMachineArray.size())
        return false;
    for (const RecordPointer<StateConstant>& state : m_Constant->m_StateMachineArray[target.stateMachineIndex].record->m_States)
        if (StateHasId(*state.record, stateId))
            return true;
    return false;
}

namespace
{
// One empty table for controllers without behaviours, never destroyed (it outlives every controller playable).
const StateBehaviourTable& NoBehaviours()
{
    // The table is built by placement new in static storage, so no destructor is registered for it
    // and references to it stay valid during shutdown.
    alignas(StateBehaviourTable) static unsigned char s_Storage[sizeof(StateBehaviourTable)];
    static const StateBehaviourTable* s_None = new (s_Storage) StateBehaviourTable();
    return *s_None;
}
} // namespace

// The owner is looked up by its id on every call instead of being held by pointer, so an Animator
// that has since been destroyed is noticed.
bool AnimatorControllerPlayable::IsSenderValid() const
{
    return IsInitialised() && !IsDestroyed() && ControllerHandle().IsValid() && m_OwnerID != 0 && PPtrBase::Resolve(m_OwnerID) != nullptr;
}

// A playable that never had an owner does not count as stopped, even though IsSenderValid is false
// for it as well.
bool AnimatorControllerPlayable::Stopped() const
{
    return m_OwnerID != 0 && !IsSenderValid();
}

bool AnimatorControllerPlayable::HasBehaviours() const
{
    return !Behaviours().IsEmpty() && IsSenderValid();
}

void AnimatorControllerPlayable::SendStateMachineMessage(bool enter, uint32_t junctionFullNameID, int32_t layerIndex)
{
    if (StateMachineMessageFunction send = GetStateMachineMessageFunction())
        send(*this, junctionFullNameID, layerIndex, enter ? 32 : 64);
}

const StateBehaviourTable& AnimatorControllerPlayable::Behaviours() const
{
    const StateBehaviourTable* table = m_Controller != nullptr ? m_Controller->GetBehaviours() : nullptr;
    return table != nullptr ? *table : NoBehaviours();
}

Object* AnimatorControllerPlayable::SenderAnimator() const
{
    return m_OwnerID != 0 ? PPtrBase::Resolve(m_OwnerID) : nullptr;
}

const StateMachineOutput* AnimatorControllerPlayable::GetStateMachineOutput(uint32_t machine) const
{
    return machine < GetStateMachineCount() ? m_Workspace->stateMachineOutputs[machine] : nullptr;
}

// Combines the identity and speed of a state from the constant with its times from the machine's
// memory. The kind picks the current (0), next (1), exit (2) or interrupted (3) state. On failure
// it returns false without a warning and leaves out untouched.
bool AnimatorControllerPlayable::GetStateInfo(int32_t layer, int32_t kind, movrel::ClipStateInfo& out) const
{
    if (!IsInitialised() || layer < 0 || size_t(layer) >= m_Constant->m_LayerArray.size())
        return false;
    const LayerConstant& layerConstant = *m_Constant->m_LayerArray[size_t(layer)].record;
    if (layerConstant.stateMachineIndex >= m_Constant->m_StateMachineArray.size())
        return false;
    const StateGraphConstant& machine = *m_Constant->m_StateMachineArray[layerConstant.stateMachineIndex].record;
    const StateMachineMemory& memory = *m_Memory->m_StateMachineMemory[layerConstant.stateMachineIndex].record;
    uint32_t index = 0;
    float time = 0.0f, duration = 0.0f, speedModifier = 0.0f;
    switch (kind)
    {
        case 0: index = memory.m_CurrentStateIndex; time = memory.m_CurrentStatePreviousTime; duration = memory.m_CurrentStateDuration; speedModifier = memory.m_CurrentStateSpeedModifier; break;
        case 1: index = memory.m_NextStateIndex; time = memory.m_NextStatePreviousTime; duration = memory.m_NextStateDuration; speedModifier = memory.m_NextStateSpeedModifier; break;
        case 2: index = memory.m_ExitStateIndex; time = memory.m_ExitStatePreviousTime; duration = memory.m_ExitStateDuration; speedModifier = memory.m_ExitStateSpeedModifier; break;
        case 3: index = memory.m_InterruptedStateIndex; time = memory.m_InterruptedStatePreviousTime; duration = memory.m_InterruptedStateDuration; speedModifier = memory.m_InterruptedStateSpeedModifier; break;
        default: return false;
    }
    // The index comes from memory and may not name a state of this machine, so it is checked
    // before the state is read.
    if (index >= machine.m_States.size())
        return false;
    const StateConstant& state = *machine.m_States[index].record;
    out.fullNameID = state.m_FullNameID;
    out.pathID = state.m_PathID;
    out.localNameID = state.m_LocalNameID;
    out.tagNameID = state.m_TagNameID;
    out.infoFlag = state.m_InfoFlag;
    out.normalizedTime = time;
    out.duration = duration;
    out.speed = state.m_Speed;
    out.speedModifier = speedModifier;
    return true;
}
