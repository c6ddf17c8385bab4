/*
 * Implements a graph node: edits its input and output ports, moves its local time and calls the
 * callbacks of its managed instance. The ports live in a pooled record that growing can replace,
 * so a reference into it must not be kept across a resize. SetTime and AdvanceTime leave flags
 * that MakeFrameData later turns into what the callbacks are told. Callbacks are found through an
 * index into the manager's script cache, checked before each use. Destroy has to run before the
 * destructor, as it makes the last callbacks and releases the instance and the evaluator.
 */
#include "Runtime/Animation/Director/Playable.h"
#include <cmath>
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
// The raising operations throw through the host; without one the message is logged and the call returns.
void RaiseArgument(const char* message)
{
    if (PlayableScriptHost* host = GetPlayableScriptHost())
        host->RaiseArgumentException(message);
    VELMO_LOG_ERROR(message);
}

const ScriptMethodSet& MethodsOf(int16_t index)
{
    return DirectorManager::Instance()->ScriptMethods().Get(index);
}
}  // namespace

// Looping keeps the overshoot: time 1.75 plus 0.5 with duration 2 gives 2.25, wrapped to 0.25. A
// duration of about zero gives 0, since fmod by zero is not a number. Hold stops at the duration,
// and other modes return the plain sum.
double WrapTime(int32_t mode, double time, double dt, double duration)
{
    double t = time + dt;
    if (mode == kWrapLoop)
    {
        if (t >= duration)
            return std::fabs(duration) <= 1e-6 ? 0.0 : std::fmod(t, duration);
        return t;
    }
    if (mode == kWrapHold)
        return std::min(t, duration);
    return t;
}

// Starts with one unconnected output port. Without a script host, or with neither instance nor
// class, the node carries no managed behaviour. If both are given, the instance is held and the
// class is not used.
Playable::Playable(PlayableDataType dataType, ScriptClass klass, void* instance)
    : m_Connections(PlayableConnectionPool::Instance().Acquire(0)), m_DataType(dataType)
{
    m_Connections->outputs.push_back(PlayablePort{0.0f, nullptr});
    PlayableScriptHost* host = GetPlayableScriptHost();
    if (host == nullptr || (instance == nullptr && klass == nullptr))
        return;
    m_Instance = instance != nullptr ? host->HoldStrong(instance) : host->NewInstance(klass);
    ResolveScriptMethods();
}

Playable::~Playable()
{
    PlayableConnectionPool::Instance().Release(m_Connections);
    ReleaseHandleNode(kPlayableHandleKind, m_HandleNode);
}

PlayableHandle Playable::GetHandle()
{
    return HandleFor<PlayableHandle>(m_HandleNode, kPlayableHandleKind, this);
}

void Playable::SetInputCount(int32_t count)
{
    if (count < 0)
        return RaiseArgument("Playable Input Count cannot be a negative number.");
    // The sources of dropped ports keep no link back here.
    for (int32_t i = count; i < GetInputCount(); ++i)
        if (m_Connections->inputs[size_t(i)].playable != nullptr)
            PlayableGraph::Disconnect(this, i);
    // Growing moves the ports into another record: the capacity is read from the current one each time.
    while (size_t(count) > m_Connections->inputs.capacity())
        m_Connections = PlayableConnectionPool::Instance().Grow(m_Connections);
    m_Connections->inputs.resize_initialized(size_t(count), PlayablePort{0.0f, nullptr}, true);
}

void Playable::SetOutputCount(int32_t count)
{
    if (count < 0)
        return RaiseArgument("Playable Output Count cannot be a negative number.");
    // A dropped port's target would keep a link to a source that no longer knows it (and outlive it).
    for (int32_t o = count; o < GetOutputCount(); ++o)
    {
        // The marker is not a playable, so it is ruled out before the target is followed. An
        // output port does not store which input it feeds, so the target's inputs are searched for
        // this node.
        Playable* target = m_Connections->outputs[size_t(o)].playable;
        if (target == nullptr || target == kOutputMarker)
            continue;
        for (int32_t j = 0; j < target->GetInputCount(); ++j)
            if (target->GetInput(j) == this)
            {
                PlayableGraph::Disconnect(target, j);
                break;
            }
    }
    while (size_t(count) > m_Connections->outputs.capacity())
        m_Connections = PlayableConnectionPool::Instance().Grow(m_Connections);
    m_Connections->outputs.resize_initialized(size_t(count), PlayablePort{0.0f, nullptr}, true);
}

void Playable::SetInputWeight(int32_t index, float weight)
{
    if (weight < 0.0f || index < 0 || index >= GetInputCount())
        return;
    m_Connections->inputs[size_t(index)].weight = weight;
}

// A result of -1 means no such port; SetInputWeight refuses negative weights, so it cannot be
// mistaken for one stored there.
float Playable::GetInputWeight(int32_t index) const
{
    const PlayablePort* port = GetInputPort(index);
    return port != nullptr ? port->weight : -1.0f;
}

const PlayablePort* Playable::GetOutputPort(int32_t index) const
{
    return index >= 0 && index < GetOutputCount() ? &m_Connections->outputs[size_t(index)] : nullptr;
}

PlayablePort* Playable::MutableInputPort(int32_t index)
{
    return index >= 0 && index < GetInputCount() ? &m_Connections->inputs[size_t(index)] : nullptr;
}

PlayablePort* Playable::MutableOutputPort(int32_t index)
{
    return index >= 0 && index < GetOutputCount() ? &m_Connections->outputs[size_t(index)] : nullptr;
}

// Gives null for the marker as for an empty port, so walks such as SetTime and BroadcastToInputs
// skip both with a single test.
Playable* Playable::GetInput(int32_t index) const
{
    const PlayablePort* port = GetInputPort(index);
    return port != nullptr && port->playable != kOutputMarker ? port->playable : nullptr;
}

void Playable::MarkTopologyChanged()
{
    m_Flags |= kPlayableTopologyChanged;
    if (m_Graph != nullptr)
        m_Graph->SetFlag(kGraphDirty, true);
}

// Takes ownership. Passing the current evaluator again keeps it alive; passing null, as Destroy
// does, deletes it and leaves none.
void Playable::SetPropertyEvaluator(PlayablePropertyEvaluator* evaluator)
{
    // Evaluators belong to the animation module's memory (AnimatedPropertyEvaluator.h).
    if (m_PropertyEvaluator != evaluator)
        VELMO_DELETE(m_PropertyEvaluator, kMemAnimation);
    m_PropertyEvaluator = evaluator;
}

// The time-set flag makes the next AdvanceTime keep this time instead of adding its step. Inputs
// get the time only when this node has the propagate flag, and each needs the flag itself to pass
// it on.
void Playable::SetTime(double time)
{
    m_Time = time;
    m_Flags |= kPlayableTimeSet;
    if (!HasFlag(kPlayablePropagateSetTime))
        return;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (Playable* input = GetInput(i))
            input->SetTime(time);
}

void Playable::BroadcastToInputs(void* a, void* b)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (Playable* input = GetInput(i))
            input->BroadcastToInputs(a, b);
}

// After SetTime(5), the first call leaves m_Time at 5 and m_PreviousTime untouched, clears the
// no-seek flag so the frame counts as a seek, and uses up the time-set flag. The next call adds dt
// as usual.
void Playable::AdvanceTime(double dt)
{
    m_Flags &= ~(kPlayableLooped | kPlayableHeld);
    if (!HasFlag(kPlayableTimeSet))
    {
        m_PreviousTime = m_Time;
        if (m_WrapMode == kWrapNone)
        {
            m_Time = m_Time + dt < m_Duration ? m_Time + dt : m_Duration;
            if (std::fabs(m_Time - m_Duration) <= 1e-30)
                m_Flags |= kPlayableDone;
        }
        else
        {
            double t = WrapTime(m_WrapMode, m_Time, dt, m_Duration);
            // A loop is recognised by time not having moved forward, as when 1.75 becomes 0.25.
            if (m_WrapMode == kWrapLoop && t <= m_Time)
                m_Flags |= kPlayableLooped;
            // The exact comparison works because WrapTime returns the duration itself once it is
            // reached.
            if (m_WrapMode == kWrapHold && t == m_Duration)
                m_Flags |= kPlayableHeld;
            m_Time = t;
        }
    }
    SetFlag(kPlayableNoSeek, !HasFlag(kPlayableTimeSet));
    m_Flags &= ~kPlayableTimeSet;
}

ScriptClass Playable::GetScriptClass() const
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    if (host == nullptr)
        return nullptr;
    return HasManagedInstance() ? host->ClassOf(m_Instance) : host->CoreClass(kCoreClassPlayable);
}

int16_t Playable::CurrentScriptMethodIndex()
{
    // A resolved index still valid is the answer: every frame asks this per playable and pass.
    if (m_ScriptMethodIndex > 0)
    {
        if (DirectorManager::Instance()->ScriptMethods().IsValid(m_ScriptMethodIndex))
            return m_ScriptMethodIndex;
        // Back to unresolved, since ResolveScriptMethods returns at once for any other value and
        // the stale index would stay.
        m_ScriptMethodIndex = kScriptMethodsUnresolved;
    }
    ResolveScriptMethods();
    return m_ScriptMethodIndex;
}

void Playable::ResolveScriptMethods()
{
    if (m_ScriptMethodIndex != kScriptMethodsUnresolved || !HasManagedInstance())
        return;
    PlayableScriptHost* host = GetPlayableScriptHost();
    if (host == nullptr || DirectorManager::Instance() == nullptr)
        return;
    m_ScriptMethodIndex = DirectorManager::Instance()->ScriptMethods().Resolve(host->ClassOf(m_Instance));
}

void Playable::CallScriptMethod(int slot)
{
    int16_t index = CurrentScriptMethodIndex();
    if (index <= 0)
        return;
    if (ScriptMethod method = MethodsOf(index).methods[slot])
        GetPlayableScriptHost()->Call(m_Instance, method, GetHandle());
}

void Playable::CallScriptMethodWithFrame(int slot, const FrameData& data)
{
    int16_t index = CurrentScriptMethodIndex();
    if (index <= 0)
        return;
    if (ScriptMethod method = MethodsOf(index).methods[slot])
        GetPlayableScriptHost()->CallWithFrame(m_Instance, method, GetHandle(), data);
}

// Seek is the inverse of the no-seek flag, so a node that AdvanceTime has not reached yet also
// reports it. An evaluate pass on a node that looped without a seek gives 1 + 4 = 5.
FrameData Playable::MakeFrameData(const DirectorFrameInfo& info) const
{
    FrameData data;
    data.frameId = info.frameId;
    data.deltaTime = info.deltaTime;
    data.weight = info.weight;
    data.effectiveWeight = info.effectiveWeight;
    data.effectiveSpeed = info.effectiveSpeed;
    data.flags = (info.kind == kTraversalEvaluate ? kFrameDataEvaluate : 0) |
                 (HasFlag(kPlayableNoSeek) ? 0 : kFrameDataSeek) | (HasFlag(kPlayableLooped) ? kFrameDataLooped : 0) |
                 (HasFlag(kPlayableHeld) ? kFrameDataHeld : 0);
    return data;
}

void Playable::PrepareFrame(PlayableVisit& visit)
{
    int16_t index = CurrentScriptMethodIndex();
    // The evaluator runs before the callback, so PrepareFrame sees the instance after it. It only
    // needs the index to be resolved, whereas the call needs one above 0.
    if (m_PropertyEvaluator != nullptr && index != kScriptMethodsUnresolved)
        if (PlayableScriptHost* host = GetPlayableScriptHost())
            m_PropertyEvaluator->Evaluate(host->TargetOf(m_Instance), float(GetTime()));
    // The index just resolved serves the call too; the frame data is made only for a class with a PrepareFrame.
    if (index > 0)
        if (ScriptMethod method = MethodsOf(index).methods[kMethodPrepareFrame])
            GetPlayableScriptHost()->CallWithFrame(m_Instance, method, GetHandle(), MakeFrameData(*visit.info));
}

void Playable::ProcessFrame(uint32_t, DirectorFrameInfo& info, void*)
{
    int16_t index = CurrentScriptMethodIndex();
    if (index <= 0)
        return;
    if (ScriptMethod method = MethodsOf(index).methods[kMethodProcessFrame])
        GetPlayableScriptHost()->CallWithPlayerData(m_Instance, method, GetHandle(), MakeFrameData(info), info.playerData);
}

// Callbacks come first because they need the instance and the method index, both dropped at the
// end. The evaluator goes before the instance it is evaluated on.
void Playable::Destroy()
{
    if (HasFlag(kPlayableGraphStarted) && !HasFlag(kPlayableGraphStopped))
    {
        CallScriptMethod(kMethodOnGraphStop);
        // Swapping started for stopped keeps a second call from repeating the stop callback.
        m_Flags = (m_Flags | kPlayableGraphStopped) & ~kPlayableGraphStarted;
    }
    CallScriptMethod(kMethodOnPlayableDestroy);
    SetPropertyEvaluator(nullptr);
    if (HasManagedInstance())
    {
        if (PlayableScriptHost* host = GetPlayableScriptHost())
            host->Release(m_Instance);
        m_Instance = ManagedObjectHandle();
        m_ScriptMethodIndex = kScriptMethodsUnresolved;
        if (m_HandleNode != nullptr)
            ++m_HandleNode->version;
    }
}

bool Playable::SetInputConnection(Playable* source, int32_t index)
{
    if (index < -1)
        return false;
    if (index == -1)
    {
        // Grows while one slot is still free: 3 ports in a capacity of 4 give 3 + 1 >= 4, so the
        // record is replaced before the fourth is added.
        if (m_Connections->inputs.size() + 1 >= m_Connections->inputs.capacity())
            m_Connections = PlayableConnectionPool::Instance().Grow(m_Connections);
        m_Connections->inputs.push_back(PlayablePort{1.0f, source});
        MarkTopologyChanged();
        return true;
    }
    if (index >= GetInputCount())
        return false;
    PlayablePort& port = m_Connections->inputs[size_t(index)];
    if (port.playable == kOutputMarker)
        return false;
    // An overwritten source keeps no output link to this port.
    Playable* old = port.playable;
    if (old != nullptr && old != source)
        old->ClearOutputPortTo(this);
    // Looked up again, so the store does not rely on the earlier reference after the virtual call
    // made on the old source. The port's weight stays as it was.
    m_Connections->inputs[size_t(index)].playable = source;
    MarkTopologyChanged();
    return true;
}

bool Playable::SetOutputConnection(Playable* target, int32_t index)
{
    if (index < -1)
        return false;
    // Here -1 means the first port; unlike on the input side, no port is added.
    if (index == -1)
        index = 0;
    if (index >= GetOutputCount())
    {
        VELMO_LOG_ERROR("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    PlayablePort& port = m_Connections->outputs[size_t(index)];
    // A connected port must be cleared before it gets another target. An empty or marker port may
    // be overwritten, and a null target is accepted at any time.
    if (target != nullptr && port.playable != nullptr && port.playable != kOutputMarker)
    {
        VELMO_LOG_ERROR_FORMAT("Cannot connect output %d, it is already connected, the tree topology will be invalid. Disconnect it first", index);
        return false;
    }
    port.playable = target;
    MarkTopologyChanged();
    return true;
}

// Clears this side only: the source's output port has to be cleared as well, as SetInputConnection
// does through ClearOutputPortTo.
void Playable::ClearInputConnection(int32_t index)
{
    PlayablePort* port = MutableInputPort(index);
    if (port == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("Attempt to disconnect invalid input (%d)", index);
        return;
    }
    *port = PlayablePort{1.0f, nullptr};
    MarkTopologyChanged();
}

// Stops at the first match, so two outputs that lead to the same target need two calls.
void Playable::ClearOutputPortTo(const Playable* target)
{
    for (int32_t o = 0; o < GetOutputCount(); ++o)
        if (m_Connections->outputs[size_t(o)].playable == target)
        {
            ClearOutputConnection(o);
            return;
        }
}

void Playable::ClearOutputConnection(int32_t index)
{
    PlayablePort* port = MutableOutputPort(index);
    if (port == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("Attempt to disconnect invalid output (%d)", index);
        return;
    }
    *port = PlayablePort{1.0f, nullptr};
    MarkTopologyChanged();
}
