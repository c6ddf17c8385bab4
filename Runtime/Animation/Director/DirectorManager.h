// The process-wide owner of every graph: the idle and playing lists, the request queue that moves graphs between
// them, the per-stage schedule rebuilt when that set changes, the two clocks, and the script method cache. The
// player-loop hooks (DirectorPlayerLoop.h) drive it.
#pragma once
#include <cstdint>
#include "Runtime/Animation/Director/DirectorList.h"
#include "Runtime/Animation/Director/DirectorTypes.h"
#include "Runtime/Animation/Director/PlayableHandle.h"
#include "Runtime/Animation/Director/PlayableOutput.h"
#include "Runtime/Animation/Director/ScriptMethodCache.h"
#include "Runtime/Foundation/Threads/LockFreeNodeStack.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class PlayableGraph;
class IAudio;

enum GraphRequestKind : int32_t { kRequestPlay = 0, kRequestStop = 1, kRequestDestroy = 2 };
enum : int { kRequestPassLimit = 10 };

struct GraphScheduleEntry
{
    DirectorTimeRecord time;
    PlayableGraph* graph;
};

struct StageCallback
{
    StageCallbackFunction function;
    dynamic_array<PlayableOutput*> outputs{kMemDirector};
};

// Where the director takes its clocks from; the player-loop installer fills it from the time manager.
struct DirectorClockSource
{
    float (*timeScale)() = nullptr;
    float (*frameDelta)() = nullptr;
    float (*unscaledDelta)() = nullptr;
    float (*fixedDelta)() = nullptr;
    // The audio module, or null without one.
    IAudio* (*audio)() = nullptr;
};

class DirectorManager
{
public:
    static void Create();
    static void Destroy();
    static DirectorManager* Instance();

    PlayableGraph* CreateGraph();
    void DestroyGraph(PlayableGraphHandle handle);
    void QueueRequest(PlayableGraph& graph, GraphRequestKind kind);
    void ProcessPendingRequests();
    void RebuildSchedule();
    void EvaluateStage(int stage);
    void RunStageCallbacks(int stage);
    // The stage hook: requests, evaluation, callbacks.
    void RunStage(int stage);
    void BeginFrame();
    void BeginFixedStep();
    void EvaluateRequestedGraphs();
    // Slot 79's flush of every playing graph's destroyed playables.
    void FlushPlayingGraphs();
    void BroadcastApplicationPause(bool paused);
    void ResetScriptMethods() { m_ScriptMethods.Reset(); }
    void ClearDSPState();

    ScriptMethodCache& ScriptMethods() { return m_ScriptMethods; }
    DirectorClockSource& Clock() { return m_Clock; }
    DirectorTimeRecord& GameTime() { return m_GameTime; }
    DirectorTimeRecord& FixedTime() { return m_FixedTime; }
    const DirectorList<PlayableGraph>& PlayingGraphs() const { return m_Playing; }
    const DirectorList<PlayableGraph>& IdleGraphs() const { return m_Idle; }
    const dynamic_array<GraphScheduleEntry>& WorkerEntries(int stage) const { return m_WorkerEntries[stage]; }
    const dynamic_array<GraphScheduleEntry>& MainEntries(int stage) const { return m_MainEntries[stage]; }
    const dynamic_array<StageCallback*>& StageCallbacks(int stage) const { return m_StageCallbacks[stage]; }
    size_t PendingRequestCount() const;
    // Jobs for the worker-thread entries; off runs them on the calling thread (tests compare both).
    void SetUseJobs(bool useJobs) { m_UseJobs = useJobs; }
    bool GetUseJobs() const { return m_UseJobs; }

    DirectorManager();
    ~DirectorManager();

private:
    void TraverseEntry(GraphScheduleEntry& entry);
    static void TraverseEntryJob(void* userData, unsigned index);
    void ClearSchedule();
    void FreeGraph(PlayableGraph* graph);
    // Queued requests that name the graph stay queued but name no graph.
    void DropQueuedRequestsFor(const PlayableGraph* graph);

    DirectorTimeRecord m_GameTime;
    DirectorTimeRecord m_FixedTime;
    dynamic_array<GraphScheduleEntry> m_WorkerEntries[kDirectorStageCount];
    dynamic_array<GraphScheduleEntry> m_MainEntries[kDirectorStageCount];
    dynamic_array<StageCallback*> m_StageCallbacks[kDirectorStageCount];
    ScriptMethodCache m_ScriptMethods;
    DirectorList<PlayableGraph> m_Playing;
    DirectorList<PlayableGraph> m_Idle;
    dynamic_array<PlayableGraphHandle> m_EvaluationRequests{kMemDirector};
    uint8_t m_ProcessingRequests = 0;
    LockFreeNodeStack* m_Requests = nullptr;
    DirectorClockSource m_Clock;
    bool m_UseJobs = true;
    uint32_t m_ScheduleGeneration = 0;
};

// The DSP clock step on the game-time record (no audio: the DSP state is cleared).
void UpdateDSPTime(DirectorTimeRecord& record, IAudio* audio);
