/*
 * Holds what an output needs: a handle to its source playable, a user object kept through the
 * script host, and a dirty mark for topology changes. The source is held by handle, so a freed
 * playable reads as null. A script output asks for one stage callback, ScriptOutputProcessFrame,
 * which PlayableGraph::Evaluate calls with the script outputs together after the traversal has
 * prepared their playables.
 */
#include "Runtime/Animation/Director/PlayableOutput.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Director/PlayableTraversal.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include <cstring>

uint32_t OutputNameHash(const char* name)
{
    return CRC32Table::Of(name != nullptr ? name : "", name != nullptr ? std::strlen(name) : 0);
}

PlayableOutput::PlayableOutput(uint32_t nameHash, PlayableGraph& graph) : m_Graph(&graph), m_NameHash(nameHash) {}

PlayableOutput::~PlayableOutput()
{
    ReleaseResources();
}

// May run twice: DestroyContents calls it before the delete and the destructor calls it again.
// Clearing the node pointer and the user object makes the second call do nothing.
void PlayableOutput::ReleaseResources()
{
    ReleaseHandleNode(kOutputHandleKind, m_HandleNode);
    m_HandleNode = nullptr;
    SetUserObject(nullptr);
}

ScriptClass PlayableOutput::GetScriptClass() const
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    return host != nullptr ? host->CoreClass(kCoreClassPlayableOutput) : nullptr;
}

PlayableOutputHandle PlayableOutput::GetHandle()
{
    return HandleFor<PlayableOutputHandle>(m_HandleNode, kOutputHandleKind, this);
}

Playable* PlayableOutput::GetSourcePlayable() const
{
    Playable* playable = static_cast<Playable*>(m_Source.Target());
    // A playable waiting for the flush still resolves through its handle, so the destroyed flag is
    // tested as well.
    return playable != nullptr && !playable->IsDestroyed() ? playable : nullptr;
}

bool PlayableOutput::SetSourcePlayable(Playable* playable)
{
    if (playable == nullptr)
    {
        m_Source = PlayableHandle();
        return true;
    }
    // A script playable fits an output of any data type; another playable has to match the
    // output's own type. A refusal leaves the current source in place.
    if (playable->GetDataType() != kPlayableDataScript && playable->GetDataType() != GetDataType())
        return false;
    // Another graph's tree would be prepared by this graph's traversals too (on another worker, at another frame id)
    // and freed by its own graph's flush.
    if (playable->GetGraph() != m_Graph)
    {
        VELMO_LOG_ERROR("Cannot set the source of the PlayableOutput: the Playable belongs to another PlayableGraph.");
        return false;
    }
    // Makes the next NotifyDirtyOutputs call the output's topology hook.
    m_Dirty = 1;
    m_Source = playable->GetHandle();
    return true;
}

void PlayableOutput::SetUserObject(void* object)
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    if (host != nullptr && (m_UserObject.HasHandle() || m_UserObject.cachedWrapper != nullptr))
        host->Release(m_UserObject);
    // Reset even when there is no host to release the old object, so the output never keeps a
    // stale handle.
    m_UserObject = ManagedObjectHandle();
    if (object != nullptr && host != nullptr)
        m_UserObject = host->HoldStrong(object);
}

void* PlayableOutput::GetUserObject() const
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    if (host == nullptr || (!m_UserObject.HasHandle() && m_UserObject.cachedWrapper == nullptr))
        return nullptr;
    return host->TargetOf(m_UserObject);
}

ScriptPlayableOutput* ScriptPlayableOutput::Create(PlayableGraph& graph, const char* name)
{
    ScriptPlayableOutput* output = VELMO_NEW(ScriptPlayableOutput, kMemDirector)(OutputNameHash(name), graph);
    graph.LinkOutput(*output);
    return output;
}

ScriptClass ScriptPlayableOutput::GetScriptClass() const
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    return host != nullptr ? host->CoreClass(kCoreClassScriptPlayableOutput) : nullptr;
}

bool ScriptPlayableOutput::IsOfType(ScriptClass klass) const
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    return (host != nullptr && klass == host->CoreClass(kCoreClassScriptPlayableOutput)) || klass == GetScriptClass();
}

void ScriptPlayableOutput::CollectStageCallbacks(dynamic_array<StageCallbackRequest>& requests)
{
    requests.push_back(StageCallbackRequest{&ScriptOutputProcessFrame, kDefaultDirectorStage});
}

void ScriptOutputProcessFrame(const dynamic_array<PlayableOutput*>& outputs)
{
    for (PlayableOutput* output : outputs)
    {
        if (output == nullptr)
            continue;
        Playable* source = output->GetSourcePlayable();
        if (source == nullptr)
            continue;
        Playable* start = source;
        Playable* parent = nullptr;
        const int32_t port = output->GetSourceInputPort();
        // The port picks where the walk starts. With 3 inputs, port 1 starts at input 1 with the
        // source as its parent, while -1 or 3 is out of range and starts at the source itself with
        // no parent. If the chosen input is empty, the output is skipped.
        if (port >= 0 && port < source->GetInputCount())
        {
            start = source->GetInput(port);
            parent = source;
            if (start == nullptr)
                continue;
        }
        DirectorFrameInfo info;
        // Takes the frame id the starting playable last recorded rather than the graph's current
        // one.
        info.frameId = start->GetLastFrameId();
        info.deltaTime = start->GetGraph() != nullptr ? start->GetGraph()->GetLastDeltaTime() : 0.0;
        info.time = 0.0;
        // Hands the output's user object to the visitor; it is null if none was set or there is no
        // host.
        info.playerData = output->GetUserObject();
        info.kind = kTraversalUpdate;
        PlayableVisitor visitor{&ProcessFrameVisitor};
        PlayableVisit visit;
        visit.info = &info;
        visit.playable = start;
        visit.parent = parent;
        TraversePlayables(visitor, visit);
    }
}
