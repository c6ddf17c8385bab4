// A node of a playable graph: its ports, local time, play state, and the managed behaviour it may carry. The
// animation and audio playables derive from it and override the virtual operations their parts name.
#pragma once
#include <cstdint>
#include "Runtime/Animation/Director/DirectorList.h"
#include "Runtime/Animation/Director/DirectorTypes.h"
#include "Runtime/Animation/Director/PlayableConnections.h"
#include "Runtime/Animation/Director/PlayableHandle.h"
#include "Runtime/Animation/Director/PlayableScriptHost.h"
#include "Runtime/Animation/Director/ScriptMethodCache.h"

class PlayableGraph;

// Which walk last reached a playable and for whom: a pass that hands trees to workers finds with it the trees that
// share a playable, which must not be evaluated side by side.
struct PlayableStamp
{
    uint32_t walk = 0;
    int32_t owner = -1;
};

// An animated-property evaluator a playable owns; released through the animation module.
class PlayablePropertyEvaluator
{
public:
    virtual ~PlayablePropertyEvaluator() = default;
    virtual void Evaluate(void* instance, float time) = 0;
};

enum PlayableFlags : uint32_t
{
    kPlayableDestroyed = 0x1,
    kPlayableTimeSet = 0x2,
    kPlayablePropagateSetTime = 0x4,
    kPlayableGraphStarted = 0x8,
    kPlayableGraphStopped = 0x10,
    kPlayableDone = 0x20,
    kPlayableNoSeek = 0x40,
    kPlayableTopologyChanged = 0x80,
    kPlayableLooped = 0x100,
    kPlayableHeld = 0x200,
};

class Playable
{
public:
    // With an instance the playable holds it strongly; with only a class it makes a new instance of it.
    explicit Playable(PlayableDataType dataType, ScriptClass klass = nullptr, void* instance = nullptr);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool IsThreadSafe() const { return m_ScriptMethodIndex == kScriptMethodsUnresolved; }
    virtual void SetInputCount(int32_t count);
    virtual void SetOutputCount(int32_t count);
    virtual void SetInputWeight(int32_t index, float weight);
    virtual float GetInputWeight(int32_t index) const;
    virtual void PrepareFrame(PlayableVisit& visit);
    virtual void SetTime(double time);
    virtual double GetTime() const { return m_Time; }
    virtual void SetPlayState(int32_t state) { m_PlayState = state; }
    virtual int32_t GetPlayState() const { return m_PlayState; }
    virtual void BroadcastToInputs(void* a, void* b);
    virtual void ProcessFrame(uint32_t port, DirectorFrameInfo& info, void* pointer);
    virtual ScriptClass GetScriptClass() const;
    virtual bool IsOfType(ScriptClass klass) const { return GetScriptClass() == klass; }
    virtual void OnApplicationPause(bool) {}
    virtual void OnPlayStateChanged(int32_t) {}
    virtual void Destroy();
    virtual void AdvanceTime(double dt);
    virtual bool SetInputConnection(Playable* source, int32_t index);
    virtual bool SetOutputConnection(Playable* target, int32_t index);
    virtual void ClearInputConnection(int32_t index);
    virtual void ClearOutputConnection(int32_t index);

    PlayableHandle GetHandle();
    // The first output port that points at the target, cleared through ClearOutputConnection (nothing when none does).
    void ClearOutputPortTo(const Playable* target);

    // Resolves the callbacks of the managed class when not done yet.
    void ResolveScriptMethods();
    // Calls a handle-only callback when the class has it.
    void CallScriptMethod(int slot);
    void CallScriptMethodWithFrame(int slot, const FrameData& data);
    FrameData MakeFrameData(const DirectorFrameInfo& info) const;

    int32_t GetInputCount() const { return int32_t(m_Connections->inputs.size()); }
    int32_t GetOutputCount() const { return int32_t(m_Connections->outputs.size()); }
    // Inline: each traversal reads every input's port once.
    const PlayablePort* GetInputPort(int32_t index) const
    {
        return index >= 0 && index < GetInputCount() ? &m_Connections->inputs[size_t(index)] : nullptr;
    }
    const PlayablePort* GetOutputPort(int32_t index) const;
    Playable* GetInput(int32_t index) const;
    PlayablePort* MutableInputPort(int32_t index);
    PlayablePort* MutableOutputPort(int32_t index);

    uint32_t GetFlags() const { return m_Flags; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    bool IsDestroyed() const { return HasFlag(kPlayableDestroyed); }
    // Flag 0x80 on this playable and its graph's dirty flag.
    void MarkTopologyChanged();

    double GetDuration() const { return m_Duration; }
    void SetDuration(double duration) { m_Duration = duration; }
    double GetSpeed() const { return m_Speed; }
    void SetSpeed(double speed) { m_Speed = speed; }
    double GetPreviousTime() const { return m_PreviousTime; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    int32_t GetDataType() const { return m_DataType; }
    int32_t GetLastNotifiedPlayState() const { return m_LastNotifiedPlayState; }
    void SetLastNotifiedPlayState(int32_t state) { m_LastNotifiedPlayState = state; }
    uint64_t GetLastFrameId() const { return m_LastFrameId; }
    void SetLastFrameId(uint64_t id) { m_LastFrameId = id; }
    int16_t GetScriptMethodIndex() const { return m_ScriptMethodIndex; }
    bool HasManagedInstance() const { return m_Instance.HasHandle() || m_Instance.cachedWrapper != nullptr; }
    const ManagedObjectHandle& GetManagedInstance() const { return m_Instance; }
    PlayableGraph* GetGraph() const { return m_Graph; }
    void SetGraph(PlayableGraph* graph) { m_Graph = graph; }
    int32_t GetKindTag() const { return m_KindTag; }
    void SetKindTag(int32_t tag) { m_KindTag = tag; }
    void SetPropertyEvaluator(PlayablePropertyEvaluator* evaluator);
    PlayablePropertyEvaluator* GetPropertyEvaluator() const { return m_PropertyEvaluator; }

    PlayableStamp& Stamp() { return m_Stamp; }

    DirectorListElement link{this};

protected:
    // An index that is stale (its generation moved on) resolves again.
    int16_t CurrentScriptMethodIndex();

private:
    PlayableConnections* m_Connections;
    PlayablePropertyEvaluator* m_PropertyEvaluator = nullptr;
    uint64_t m_LastFrameId = ~uint64_t(0);
    double m_Time = 0.0;
    double m_PreviousTime = 0.0;
    double m_Duration = kDefaultPlayableDuration;
    double m_Speed = 1.0;
    int32_t m_PlayState = kPlayStatePlaying;
    int32_t m_LastNotifiedPlayState = -1;
    int32_t m_DataType;
    HandleNode* m_HandleNode = nullptr;
    int16_t m_ScriptMethodIndex = kScriptMethodsUnresolved;
    ManagedObjectHandle m_Instance;
    int32_t m_KindTag = 0;
    PlayableGraph* m_Graph = nullptr;
    uint32_t m_Flags = kPlayableTopologyChanged;
    int32_t m_WrapMode = kWrapNone;
    PlayableStamp m_Stamp;
};

// The time after dt under a wrap mode.
double WrapTime(int32_t mode, double time, double dt, double duration);
