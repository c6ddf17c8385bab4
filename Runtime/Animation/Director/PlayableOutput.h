// The end of a graph: one source playable whose tree the traversal prepares, a weight, a user object, and the
// per-stage processing callbacks the output's kind files with the director. The script output delivers the managed
// ProcessFrame calls.
#pragma once
#include <cstdint>
#include "Runtime/Animation/Director/DirectorList.h"
#include "Runtime/Animation/Director/DirectorTypes.h"
#include "Runtime/Animation/Director/PlayableHandle.h"
#include "Runtime/Animation/Director/PlayableScriptHost.h"
#include "Runtime/BaseClasses/ManagedObjectHandle.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Playable;
class PlayableGraph;

// A processing callback runs once per stage with every output that filed it.
typedef void (*StageCallbackFunction)(const dynamic_array<PlayableOutput*>& outputs);

struct StageCallbackRequest
{
    StageCallbackFunction function;
    int32_t stage;
};

class PlayableOutput
{
public:
    PlayableOutput(uint32_t nameHash, PlayableGraph& graph);
    virtual ~PlayableOutput();
    PlayableOutput(const PlayableOutput&) = delete;
    PlayableOutput& operator=(const PlayableOutput&) = delete;

    virtual void OnDestroy() {}
    virtual ScriptClass GetScriptClass() const;
    virtual bool IsOfType(ScriptClass klass) const { return klass == GetScriptClass(); }
    virtual int32_t GetDataType() const = 0;
    virtual void CollectStageCallbacks(dynamic_array<StageCallbackRequest>& requests) = 0;
    virtual bool SetSourcePlayable(Playable* playable);
    virtual void OnTargetDestroyed(void*) {}
    virtual void SetSourceInputPort(int32_t port) { m_SourceInputPort = port; }
    virtual void OnTopologyChanged() = 0;
    virtual void OnPreTraversal(DirectorFrameInfo&) {}

    PlayableOutputHandle GetHandle();
    // The source when its handle is valid and it is not destroyed.
    Playable* GetSourcePlayable() const;
    const PlayableHandle& GetSourceHandle() const { return m_Source; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    uint32_t GetNameHash() const { return m_NameHash; }
    int32_t GetSourceInputPort() const { return m_SourceInputPort; }
    PlayableGraph& GetGraph() const { return *m_Graph; }
    bool IsDirty() const { return m_Dirty != 0; }
    void SetDirty(bool dirty) { m_Dirty = dirty ? 1 : 0; }
    // The user object handed to ProcessFrame as player data.
    void SetUserObject(void* object);
    void* GetUserObject() const;
    // Handle node and user object released (graph destruction).
    void ReleaseResources();

    DirectorListElement link{this};

private:
    HandleNode* m_HandleNode = nullptr;
    PlayableGraph* m_Graph;
    PlayableHandle m_Source;
    float m_Weight = 1.0f;
    uint32_t m_NameHash;
    int32_t m_SourceInputPort = -1;
    ManagedObjectHandle m_UserObject;
    uint8_t m_Dirty = 0;
};

class ScriptPlayableOutput final : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;
    static ScriptPlayableOutput* Create(PlayableGraph& graph, const char* name);

    ScriptClass GetScriptClass() const override;
    bool IsOfType(ScriptClass klass) const override;
    int32_t GetDataType() const override { return kPlayableDataScript; }
    void CollectStageCallbacks(dynamic_array<StageCallbackRequest>& requests) override;
    void OnTopologyChanged() override {}
};

// The complemented CRC-32 an output stores for its name.
uint32_t OutputNameHash(const char* name);
// Stage 2's processing of script outputs: the managed ProcessFrame of every playing node under each source.
void ScriptOutputProcessFrame(const dynamic_array<PlayableOutput*>& outputs);
