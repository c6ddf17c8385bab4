// A playable graph: its playables and outputs, its clock and stage, and the operations that connect, play and
// destroy. Graphs are made and freed by the DirectorManager; requests to play, stop and destroy take effect at its
// next request processing.
#pragma once
#include <cstdint>
#include "Runtime/Animation/Director/DirectorList.h"
#include "Runtime/Animation/Director/DirectorTypes.h"
#include "Runtime/Animation/Director/PlayableHandle.h"
#include "Runtime/Animation/Director/PlayableScriptHost.h"
#include "Runtime/BaseClasses/ManagedObjectHandle.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Playable;
class PlayableOutput;

enum PlayableGraphFlags : uint8_t
{
    kGraphPlaying = 0x1,
    kGraphEvaluationRequested = 0x2,
    kGraphMayRunOnWorkers = 0x4,
    kGraphDirty = 0x8,
};

class PlayableGraph
{
public:
    PlayableGraph();
    ~PlayableGraph();
    PlayableGraph(const PlayableGraph&) = delete;
    PlayableGraph& operator=(const PlayableGraph&) = delete;

    static void AddPlayable(PlayableGraph& graph, Playable& playable);
    // A generic playable of data type 3 in the graph, with an optional managed class or instance.
    static Playable* CreatePlayable(PlayableGraph& graph, ScriptClass klass = nullptr, void* instance = nullptr);
    static bool Connect(Playable* source, int32_t sourceOutputPort, Playable* destination, int32_t destinationInputPort);
    static void Disconnect(Playable* playable, int32_t inputPort);
    static void DisconnectAllInputs(Playable* playable);
    static void DisconnectAllOutputs(Playable* playable);
    static void DestroyPlayable(PlayableGraph& graph, PlayableHandle handle);
    static void DestroySubgraph(PlayableGraph& graph, PlayableHandle handle);
    static void FlushDestroyedPlayables(PlayableGraph& graph);
    static void Play(PlayableGraph& graph);
    static void Stop(PlayableGraph& graph);
    static void SetUpdateMode(PlayableGraph& graph, int32_t mode);
    static void SetStage(PlayableGraph& graph, int32_t stage);
    static void Evaluate(PlayableGraph& graph, double dt);
    static void SetResolver(PlayableGraph& graph, void* resolver);
    static PlayableGraphHandle GetHandle(PlayableGraph& graph);

    // One traversal of every output's source tree.
    void Traverse(int32_t kind, uint64_t samplePosition, int32_t sampleRate, double dt);
    // The outputs' post-traversal hook where their dirty byte is set.
    void NotifyDirtyOutputs();

    void LinkOutput(PlayableOutput& output);
    // Destroys every playable and output and invalidates the graph's node (the graph is freed by its owner).
    void DestroyContents();

    bool HasFlag(uint8_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint8_t flag, bool on) { m_Flags = uint8_t(on ? (m_Flags | flag) : (m_Flags & ~flag)); }
    uint8_t GetFlags() const { return m_Flags; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    int32_t GetStage() const { return m_Stage; }
    uint64_t GetFrameId() const { return m_FrameId; }
    void IncrementFrameId() { ++m_FrameId; }
    int32_t GetPlayableCount() const { return m_PlayableCount; }
    double GetLastDeltaTime() const { return m_LastDeltaTime; }
    const DirectorList<Playable>& GetPlayables() const { return m_Playables; }
    const DirectorList<PlayableOutput>& GetOutputs() const { return m_Outputs; }
    const dynamic_array<PlayableHandle>& GetPendingDestroy() const { return m_PendingDestroy; }
    const ManagedObjectHandle& GetResolver() const { return m_Resolver; }
    void ReleaseResolver();
    void InvalidateHandle() { InvalidateHandleNode(m_HandleNode); }

    DirectorListElement link{this};

private:
    HandleNode* m_HandleNode = nullptr;
    int32_t m_UpdateMode = kUpdateDSPClock;
    uint64_t m_FrameId = 0xdeadbeef;
    int32_t m_Stage = kDefaultDirectorStage;
    int32_t m_PlayableCount = 0;
    double m_LastDeltaTime = 0.0;
    DirectorList<Playable> m_Playables;
    dynamic_array<PlayableHandle> m_PendingDestroy;
    DirectorList<PlayableOutput> m_Outputs;
    uint8_t m_Flags = kGraphMayRunOnWorkers | kGraphDirty;
    ManagedObjectHandle m_Resolver;
};
