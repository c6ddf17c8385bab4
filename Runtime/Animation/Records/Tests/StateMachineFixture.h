// State machines for the tests: a builder that lays out states, transitions, conditions, junctions and one-leaf
// blend trees (written into one block by the blob writer), and a recording double of the playable graph that keeps
// each mixer's weights and clips and logs every write in order.
#pragma once

#include "Runtime/Animation/Records/ControllerRecords.h"
#include "Runtime/Animation/Records/Tests/RecordFixtures.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace movrel::testing
{
struct ConditionSource
{
    uint32_t mode;
    uint32_t parameter;
    float threshold = 0.0f;
};
struct TransitionSource
{
    uint32_t destination = 0;
    std::vector<ConditionSource> conditions;
    float duration = 0.0f;
    float offset = 0.0f;
    float exitPoint = 0.0f;
    bool useExitPoint = false;
    bool fixed = false;
    int32_t interruptSource = 0;
    bool ordered = false;
    bool selfAllowed = false;
    // The transition's full path, short and user name hashes.
    uint32_t fullNameID = 0;
    uint32_t nameID = 0;
    uint32_t userID = 0;
};
struct StateSource
{
    uint32_t id = 0;
    std::vector<TransitionSource> transitions;
    // Per motion set the clip its one-leaf tree plays, kNoClip for no tree.
    std::vector<uint32_t> clips = {0};
    float speed = 1.0f;
    uint32_t speedParameter = 0;
};
struct JunctionSource
{
    bool entry = true;
    uint32_t id = 0;
    std::vector<std::pair<uint32_t, std::vector<ConditionSource>>> transitions;
};
struct MachineSource
{
    std::vector<StateSource> states;
    std::vector<TransitionSource> anyState;
    std::vector<JunctionSource> junctions;
    uint32_t defaultState = 0;
    uint32_t motionSets = 1;
};

// Keeps every piece a machine's records point at, then writes the machine into one block.
class MachineBuilder
{
public:
    StateGraphConstant* Build(const MachineSource& source)
    {
        StateGraphConstant& graph = Make<StateGraphConstant>();
        std::vector<RecordPointer<StateConstant>>& states = MakeVector<RecordPointer<StateConstant>>();
        states.resize(source.states.size());
        for (size_t i = 0; i < source.states.size(); ++i)
            states[i].record = &MakeState(source.states[i]);
        Point(graph.m_States, states);
        graph.m_AnyStateTransitions = MakeTransitions(source.anyState);
        std::vector<RecordPointer<JunctionConstant>>& junctions = MakeVector<RecordPointer<JunctionConstant>>();
        junctions.resize(source.junctions.size());
        for (size_t i = 0; i < source.junctions.size(); ++i)
        {
            JunctionConstant& j = Make<JunctionConstant>();
            j.m_IsEntry = source.junctions[i].entry ? 1 : 0;
            j.m_JunctionFullNameID = source.junctions[i].id;
            std::vector<RecordPointer<JunctionTransitionConstant>>& list =
                MakeVector<RecordPointer<JunctionTransitionConstant>>();
            list.resize(source.junctions[i].transitions.size());
            for (size_t k = 0; k < list.size(); ++k)
            {
                JunctionTransitionConstant& t = Make<JunctionTransitionConstant>();
                t.m_Destination = source.junctions[i].transitions[k].first;
                t.m_Conditions = MakeConditions(source.junctions[i].transitions[k].second);
                list[k].record = &t;
            }
            Point(j.m_Transitions, list);
            junctions[i].record = &j;
        }
        Point(graph.m_Junctions, junctions);
        graph.m_DefaultStateIndex = source.defaultState;
        graph.m_MotionSetCount = source.motionSets;
        return &graph;
    }

    template <class T>
    T& Make()
    {
        m_Objects.push_back(std::make_shared<Holder<T>>());
        return static_cast<Holder<T>*>(m_Objects.back().get())->value;
    }
    template <class T>
    std::vector<T>& MakeVector()
    {
        return Make<std::vector<T>>();
    }
    template <class T>
    static void Point(OffsetArray<T>& array, std::vector<T>& elements)
    {
        array.count = static_cast<uint32_t>(elements.size());
        array.data = elements.empty() ? nullptr : elements.data();
    }

private:
    struct HolderBase
    {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase
    {
        T value{};
    };

    ConditionList MakeConditions(const std::vector<ConditionSource>& sources)
    {
        std::vector<RecordPointer<TransitionTestConstant>>& list = MakeVector<RecordPointer<TransitionTestConstant>>();
        list.resize(sources.size());
        for (size_t i = 0; i < sources.size(); ++i)
        {
            TransitionTestConstant& c = Make<TransitionTestConstant>();
            c.m_Mode = sources[i].mode;
            c.m_ParameterID = sources[i].parameter;
            c.m_Threshold = sources[i].threshold;
            list[i].record = &c;
        }
        ConditionList result;
        Point(result, list);
        return result;
    }
    TransitionList MakeTransitions(const std::vector<TransitionSource>& sources)
    {
        std::vector<RecordPointer<TransitionRuleConstant>>& list = MakeVector<RecordPointer<TransitionRuleConstant>>();
        list.resize(sources.size());
        for (size_t i = 0; i < sources.size(); ++i)
        {
            const TransitionSource& s = sources[i];
            TransitionRuleConstant& t = Make<TransitionRuleConstant>();
            t.m_Conditions = MakeConditions(s.conditions);
            t.m_Destination = s.destination;
            t.m_Duration = s.duration;
            t.m_Offset = s.offset;
            t.m_ExitPoint = s.exitPoint;
            t.m_UseExitPoint = s.useExitPoint ? 1 : 0;
            t.m_DurationIsFixed = s.fixed ? 1 : 0;
            t.m_InterruptSource = s.interruptSource;
            t.m_InterruptOrdered = s.ordered ? 1 : 0;
            t.m_SelfAllowed = s.selfAllowed ? 1 : 0;
            t.m_TransitionFullNameID = s.fullNameID;
            t.m_TransitionNameID = s.nameID;
            t.m_TransitionUserID = s.userID;
            list[i].record = &t;
        }
        TransitionList result;
        Point(result, list);
        return result;
    }
    StateConstant& MakeState(const StateSource& source)
    {
        StateConstant& state = Make<StateConstant>();
        state.m_Transitions = MakeTransitions(source.transitions);
        std::vector<int32_t>& indices = MakeVector<int32_t>();
        std::vector<RecordPointer<BlendTreeConstant>>& trees = MakeVector<RecordPointer<BlendTreeConstant>>();
        for (uint32_t clip : source.clips)
        {
            if (clip == kNoClip)
            {
                indices.push_back(-1);
                continue;
            }
            indices.push_back(static_cast<int32_t>(trees.size()));
            BlendTreeNodeConstant& leaf = Make<BlendTreeNodeConstant>();
            leaf.clipIndex = clip;
            std::vector<RecordPointer<BlendTreeNodeConstant>>& nodes = MakeVector<RecordPointer<BlendTreeNodeConstant>>();
            nodes.push_back({});
            nodes[0].record = &leaf;
            BlendTreeConstant& tree = Make<BlendTreeConstant>();
            Point(tree.nodes, nodes);
            trees.push_back({});
            trees.back().record = &tree;
        }
        Point(state.m_MotionSetBlendTreeIndices, indices);
        Point(state.m_BlendTrees, trees);
        state.m_FullNameID = source.id;
        state.m_Speed = source.speed;
        state.m_SpeedParameterID = source.speedParameter;
        return state;
    }

    std::deque<std::shared_ptr<HolderBase>> m_Objects;
};

// The playable graph as the evaluation sees it: per motion set a machine mixer of three inputs and two state
// mixers of `clipInputs` clip inputs plus the fallback. Every write is logged.
class RecordingGraph final : public StateMachineGraph
{
public:
    explicit RecordingGraph(uint32_t motionSets, uint32_t clipInputs = 1)
        : m_Sets(motionSets), m_ClipInputs(clipInputs)
    {
        for (MotionSet& set : m_Sets)
            for (StateMixer& mixer : set.states)
            {
                mixer.weights.assign(clipInputs + 1, 0.0f);
                mixer.clips.assign(clipInputs, nullptr);
                mixer.messages.assign(clipInputs + 1, kMessageNone);
            }
    }
    uint32_t StateInputCount(uint32_t, StateSlot) const override { return m_ClipInputs + 1; }
    float StateInputWeight(uint32_t set, StateSlot slot, uint32_t input) const override
    {
        return m_Sets[set].states[slot].weights[input];
    }
    void SetStateInputWeight(uint32_t set, StateSlot slot, uint32_t input, float weight) override
    {
        m_Sets[set].states[slot].weights[input] = weight;
        Log("state weight", set, slot, input, weight);
    }
    void BindClip(uint32_t set, StateSlot slot, uint32_t input, const void* clip) override
    {
        m_Sets[set].states[slot].clips[input] = clip;
        Log("bind", set, slot, input, clip != nullptr ? 1.0f : 0.0f);
    }
    bool HoldsAnimationClip(uint32_t set, StateSlot slot, uint32_t input) const override
    {
        return input < m_ClipInputs && m_Sets[set].states[slot].clips[input] != nullptr;
    }
    double ClipLength(uint32_t, StateSlot, uint32_t) const override { return 2.0; }
    int32_t PendingMessages(uint32_t set, StateSlot slot, uint32_t input) const override
    {
        return m_Sets[set].states[slot].messages[input];
    }
    void SetPendingMessages(uint32_t set, StateSlot slot, uint32_t input, int32_t mask) override
    {
        m_Sets[set].states[slot].messages[input] = mask;
        Log("messages", set, slot, input, static_cast<float>(mask));
    }
    void PrepareClip(uint32_t set, StateSlot slot, uint32_t input, const ClipPlayableFrame& frame) override
    {
        m_Sets[set].states[slot].lastTime = frame.localTime;
        Log("prepare", set, slot, input, static_cast<float>(frame.localTime));
    }
    void SetClipLeaf(uint32_t set, StateSlot slot, uint32_t input, const ClipPlayableLeaf& leaf) override
    {
        Log("leaf", set, slot, input, leaf.cycleOffset);
    }
    void CaptureFallbackPose(uint32_t set, StateSlot slot) override { Log("capture fallback", set, slot, 0, 0); }
    int32_t MachineTransitionState(uint32_t set) const override { return m_Sets[set].transitionState; }
    void SetMachineInputWeight(uint32_t set, uint32_t input, float weight) override
    {
        m_Sets[set].machineWeights[input] = weight;
        Log("machine weight", set, 0, input, weight);
    }
    void RewireForInterruption(uint32_t set, uint8_t) override { Log("rewire interruption", set, 0, 0, 0); }
    void CaptureInterruptedPose(uint32_t set) override { Log("capture interrupted", set, 0, 0, 0); }
    void RewireAfterTransition(uint32_t set) override { Log("rewire end", set, 0, 0, 0); }

    float MachineWeight(uint32_t set, uint32_t input) const { return m_Sets[set].machineWeights[input]; }
    double LastTime(uint32_t set, StateSlot slot) const { return m_Sets[set].states[slot].lastTime; }
    void SetTransitionState(uint32_t set, int32_t state) { m_Sets[set].transitionState = state; }
    std::vector<std::string> Take()
    {
        std::vector<std::string> log;
        log.swap(m_Log);
        return log;
    }
    // The log entries whose text starts with `kind`.
    std::vector<std::string> Of(const std::string& kind) const
    {
        std::vector<std::string> found;
        for (const std::string& line : m_Log)
            if (line.rfind(kind, 0) == 0)
                found.push_back(line);
        return found;
    }

private:
    struct StateMixer
    {
        std::vector<float> weights;
        std::vector<const void*> clips;
        std::vector<int32_t> messages;
        double lastTime = 0.0;
    };
    struct MotionSet
    {
        StateMixer states[2];
        float machineWeights[3] = {};
        int32_t transitionState = 1;
    };
    void Log(const char* what, uint32_t set, uint32_t slot, uint32_t input, float value)
    {
        char line[128];
        std::snprintf(line, sizeof(line), "%s %u/%u/%u %g", what, set, slot, input, static_cast<double>(value));
        m_Log.push_back(line);
    }
    std::vector<MotionSet> m_Sets;
    uint32_t m_ClipInputs;
    std::vector<std::string> m_Log;
};

class TestSender final : public StateMachineSender
{
public:
    bool Stopped() const override { return false; }
    bool HasBehaviours() const override { return true; }
    void SendStateMachineMessage(bool enter, uint32_t id, int32_t) override
    {
        messages.push_back((enter ? "enter " : "exit ") + std::to_string(id));
    }
    std::vector<std::string> messages;
};

// One machine ready to evaluate over a graph: its records, a parameter set (element i has id i + 1 and the type of
// types[i], numbered within its type), a clip table over the given clip objects (each with a 0 .. 2 s constant) and
// the input an evaluation takes.
class MachineHarness
{
public:
    MachineHarness(const MachineSource& source, StateMachineGraph& graph, const std::vector<uint32_t>& types,
                   const std::vector<const void*>& clipObjects)
    {
        blob = std::make_unique<BlobRecord<StateGraphConstant>>(*builder.Build(source));
        parameters = CreateValueArrayConstantOfType(kUnsetType, static_cast<uint32_t>(types.size()), allocator);
        uint32_t perType[16] = {};
        for (uint32_t i = 0; i < types.size(); ++i)
            parameters->values[i] = ValueConstant{i + 1, types[i], types[i] == kTriggerType ? perType[kBoolType]++ : perType[types[i]]++};
        values = CreateValueArray(*parameters, allocator);
        memory = CreateStateMachineMemory(Graph(), allocator);
        workspace = CreateStateMachineWorkspace(Graph(), 4, allocator);
        workspace->parameterConstant = parameters;
        workspace->triggerResetMask = triggers;
        output.graph = &graph;
        clips.resize(clipObjects.size());
        table.resize(clipObjects.size());
        for (size_t i = 0; i < clipObjects.size(); ++i)
        {
            clips[i].startTime = 0;
            clips[i].stopTime = 2;
            table[i].clip = clipObjects[i] != nullptr ? clipObjects[i] : &clips[i];
            table[i].constant = &clips[i];
        }
        input.clipTable = ClipList{table.data(), static_cast<uint32_t>(table.size())};
        input.values = values;
        input.motionSetWeights = weights;
        input.gotoRequest = &request;
        input.sender = &sender;
        input.speed = 1.0f;
    }
    ~MachineHarness()
    {
        DestroyStateMachineWorkspace(workspace, allocator);
        DestroyStateMachineMemory(memory, allocator);
        DestroyValueArray(values, allocator);
        DestroyValueArrayConstant(parameters, allocator);
    }
    MachineHarness(const MachineHarness&) = delete;
    MachineHarness& operator=(const MachineHarness&) = delete;

    const StateGraphConstant& Graph() const { return **blob; }
    void Step(float deltaTime)
    {
        input.deltaTime = deltaTime;
        EvaluateStateMachine(Graph(), input, output, *memory, *workspace);
    }

    memory::MovrelAllocator allocator{kMemAnimation};
    MachineBuilder builder;
    std::unique_ptr<BlobRecord<StateGraphConstant>> blob;
    ValueArrayConstant* parameters = nullptr;
    ValueArray* values = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineOutput output;
    TestSender sender;
    GotoStateRequest request;
    StateMachineInput input;
    uint8_t triggers[8] = {};
    float weights[4] = {1, 0, 0, 0};
    std::vector<ClipConstant> clips;
    std::vector<ClipTableEntry> table;
};
} // namespace movrel::testing
