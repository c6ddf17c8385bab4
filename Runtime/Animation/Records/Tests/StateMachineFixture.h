// State machines for the tests: the machine builder (StateMachineSource.h), and a recording double of the playable graph that keeps
// each mixer's weights and clips and logs every write in order.
#pragma once

#include "Runtime/Animation/Records/ControllerRecords.h"
#include "Runtime/Animation/Records/StateMachineSource.h"
#include "Runtime/Animation/Records/Tests/RecordFixtures.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace movrel::testing
{
using movrel::ConditionSource;
using movrel::JunctionSource;
using movrel::MachineBuilder;
using movrel::MachineSource;
using movrel::StateSource;
using movrel::TransitionSource;

// The playable graph as the evaluation sees it: per motion set a machine mixer of three inputs and two state
// mixers of `clipInputs` clip inputs plus the fallback. Every write is logged.
class RecordingGraph final : public StateMachineGraph
{
public:
    explicit RecordingGraph(uint32_t motionSets, uint32_t clipInputs = 1)
        : m_Sets(motionSets), m_ClipInputs(clipInputs)
    {
        // Weights and messages have one entry more than clips, as the fallback is the last input
        // and holds no clip. With one clip input, input 0 is the clip and input 1 the fallback.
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
        // The bound is tested first because the fallback's index equals m_ClipInputs, one past the
        // end of `clips`; without it the read would leave the vector.
        return input < m_ClipInputs && m_Sets[set].states[slot].clips[input] != nullptr;
    }
    // Matches the 0 to 2 s constants the harness makes. It stays 2 whatever is bound, even when a
    // test changes a constant's stop time.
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
        // Kept per slot, not per input: with several clip inputs the one prepared last decides
        // what LastTime returns.
        m_Sets[set].states[slot].lastTime = frame.localTime;
        Log("prepare", set, slot, input, static_cast<float>(frame.localTime));
    }
    void SetClipLeaf(uint32_t set, StateSlot slot, uint32_t input, const ClipPlayableLeaf& leaf) override
    {
        Log("leaf", set, slot, input, leaf.cycleOffset);
    }
    void CaptureFallbackPose(uint32_t set, StateSlot slot) override { Log("capture fallback", set, slot, 0, 0); }
    // Changes through SetTransitionState alone. The rewiring calls below write a log entry and
    // leave this state as it is.
    int32_t MachineTransitionState(uint32_t set) const override { return m_Sets[set].transitionState; }
    void SetMachineInputWeight(uint32_t set, uint32_t input, float weight) override
    {
        // The mixer has three inputs and the index is not checked, so it must be 0 to 2.
        m_Sets[set].machineWeights[input] = weight;
        Log("machine weight", set, 0, input, weight);
    }
    void RewireForInterruption(uint32_t set, uint8_t) override { Log("rewire interruption", set, 0, 0, 0); }
    void CaptureInterruptedPose(uint32_t set) override { Log("capture interrupted", set, 0, 0, 0); }
    void RewireAfterTransition(uint32_t set) override { Log("rewire end", set, 0, 0, 0); }

    float MachineWeight(uint32_t set, uint32_t input) const { return m_Sets[set].machineWeights[input]; }
    double LastTime(uint32_t set, StateSlot slot) const { return m_Sets[set].states[slot].lastTime; }
    void SetTransitionState(uint32_t set, int32_t state) { m_Sets[set].transitionState = state; }
    // Hands out the log and leaves it empty, so a test can call this between steps to look at the
    // writes of the next step by themselves. Of() reads the log without emptying it.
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
    // The last entry of `weights` and `messages` belongs to the fallback, and `clips` is shorter
    // by that entry.
    struct StateMixer
    {
        std::vector<float> weights;
        std::vector<const void*> clips;
        std::vector<int32_t> messages;
        double lastTime = 0.0;
    };
    struct MotionSet
    {
        // Indexed by StateSlot, one mixer for each of the two slots.
        StateMixer states[2];
        float machineWeights[3] = {};
        int32_t transitionState = 1;
    };
    void Log(const char* what, uint32_t set, uint32_t slot, uint32_t input, float value)
    {
        char line[128];
        // %g drops trailing zeros, so 1.0 is logged as "1" and tests can compare whole lines. It
        // also rounds to six significant digits, which is why exact weights and times are read
        // through the accessors. A text too long for the buffer is cut and stays terminated.
        std::snprintf(line, sizeof(line), "%s %u/%u/%u %g", what, set, slot, input, static_cast<double>(value));
        m_Log.push_back(line);
    }
    std::vector<MotionSet> m_Sets;
    uint32_t m_ClipInputs;
    std::vector<std::string> m_Log;
};

// Reports a running machine that has behaviours, so neither answer gives the evaluation a reason
// to hold messages back. The messages collect over steps and nothing here clears them.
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
        // The graph record has to come first, since the memory and the workspace below are created
        // from Graph().
        blob = std::make_unique<BlobRecord<StateGraphConstant>>(*builder.Build(source));
        parameters = CreateValueArrayConstantOfType(kUnsetType, static_cast<uint32_t>(types.size()), allocator);
        uint32_t perType[16] = {};
        // Triggers draw their number from the bool counter because they share the bool storage.
        // The types float, bool, trigger, int, trigger get the indices 0, 0, 1, 0, 2. A type value
        // has to be below 16 to fit `perType`.
        for (uint32_t i = 0; i < types.size(); ++i)
            parameters->values[i] = ValueConstant{i + 1, types[i], types[i] == kTriggerType ? perType[kBoolType]++ : perType[types[i]]++};
        // Made after the loop, as the array is laid out from the constant and so needs the final
        // type of each element.
        values = CreateValueArray(*parameters, allocator);
        memory = CreateStateMachineMemory(Graph(), allocator);
        workspace = CreateStateMachineWorkspace(Graph(), 4, allocator);
        workspace->parameterConstant = parameters;
        // The workspace writes consumed triggers into this harness array, where a test reads them
        // by bool index. It has eight entries, so there can be at most eight bools and triggers
        // together.
        workspace->triggerResetMask = triggers;
        output.graph = &graph;
        // Both vectors get their final size before addresses are taken. Growing `clips` later
        // could move its elements and leave the table entries pointing at freed memory.
        clips.resize(clipObjects.size());
        table.resize(clipObjects.size());
        for (size_t i = 0; i < clipObjects.size(); ++i)
        {
            clips[i].startTime = 0;
            clips[i].stopTime = 2;
            // For a null object the address of the clip's own constant stands in, which gives each
            // entry a distinct pointer that is not null.
            table[i].clip = clipObjects[i] != nullptr ? clipObjects[i] : &clips[i];
            table[i].constant = &clips[i];
        }
        input.clipTable = ClipList{table.data(), static_cast<uint32_t>(table.size())};
        // The input points at members of this harness, so a test can change weights, request or
        // clip constants between steps and the next evaluation sees it.
        input.values = values;
        input.motionSetWeights = weights;
        input.gotoRequest = &request;
        input.sender = &sender;
        input.speed = 1.0f;
    }
    // Runs before the members are destroyed, so the allocator is still there for the releases. The
    // parameter constant goes last, after the values and the workspace that were set up with it.
    ~MachineHarness()
    {
        DestroyStateMachineWorkspace(workspace, allocator);
        DestroyStateMachineMemory(memory, allocator);
        DestroyValueArray(values, allocator);
        DestroyValueArrayConstant(parameters, allocator);
    }
    // A copy would release the same records a second time, and its input would still point into
    // the original harness.
    MachineHarness(const MachineHarness&) = delete;
    MachineHarness& operator=(const MachineHarness&) = delete;

    const StateGraphConstant& Graph() const { return **blob; }
    // Input, output and memory persist from step to step; the time step alone is replaced, so
    // other input a test has set stays in force until it is changed.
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
    // The first motion set has full weight and the others none, so a test with several sets has to
    // raise the weights it needs.
    float weights[4] = {1, 0, 0, 0};
    std::vector<ClipConstant> clips;
    std::vector<ClipTableEntry> table;
};
} // namespace movrel::testing
