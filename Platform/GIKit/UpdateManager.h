// The kit's update manager: the main thread hands it systems, probe sets, lights, the environment and
// solver settings as commands on a ring its worker thread drains (or runs them at once when made
// inline); Update queues one solve: a radiosity solve over every system (RadiositySolve.h), progressive over updates.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>
#include "Platform/GIKit/KitSystem.h"
#include "Platform/GIKit/RadiositySolve.h"
#include "Platform/GIKit/UpdateManagerProperties.h"

namespace Enlighten
{
struct InputLightingBuffer;

// Releases the space's output textures and frees it.
void ReleaseSolutionSpace(SolutionSpace* space);

class MultithreadCpuUpdateManager
{
public:
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
    virtual ~MultithreadCpuUpdateManager();
    MultithreadCpuUpdateManager(const MultithreadCpuUpdateManager&) = delete;
    MultithreadCpuUpdateManager& operator=(const MultithreadCpuUpdateManager&) = delete;

    virtual void Release() { delete this; }
    // Queues one solve; only one may be in flight.
    virtual void Update();
    bool IsUpdateInProgress() const { return m_UpdatesInFlight.load(std::memory_order_acquire) > 0; }
    // Returns when every command queued so far has run.
    void FlushAndWait();
    // Runs what is queued, then ends the worker thread (the solver's threads stop with it).
    void StopWorker();
    bool QueuesCommands() const { return m_Worker.joinable(); }

    BaseSystem* AllocateKitSystem(const InputWorkspace* inputWorkspace, const PrecomputedVisibilityData* visibility);
    // Takes the system; refused (and the system destroyed) when its identifier is known already.
    bool AddKitSystem(BaseSystem* system);
    void RemoveKitSystem(const Geo::GeoGuid& id);
    // A system that was allocated but never added.
    void DestroyUnaddedSystem(BaseSystem* system) { DestroySystem(system); }
    bool IsSystemKnown(const Geo::GeoGuid& id) const;
    // Null when an output texture does not take the format its output is written in (reported).
    SolutionSpace* AllocateSystemSolutionSpace(const RadSystemCore* core, IGpuTexture* const textures[4], int32_t format);
    void ReleaseSystemSolutionSpaces(SolutionSpace* const* spaces, int32_t count);

    BaseProbeSet* AllocateProbeSet(const RadProbeSetCore* core, const void* positions, int32_t format, float* output,
                                   int32_t outputBytes);
    bool AddKitProbeSet(BaseProbeSet* probeSet);
    void RemoveKitProbeSet(const Geo::GeoGuid& id);
    static void DestroyProbeSet(BaseProbeSet* probeSet) { delete probeSet; }

    void SetWorkerProperties(const UpdateManagerWorkerProperties& properties);
    void SetAllUpdateCounters(int32_t value);

    // The worker calls the setter on the system (or probe set) with that identifier, or does nothing.
    template<class Object, class Value>
    void EnqueueSetParameter(const Geo::GeoGuid& id, void (Object::*setter)(const Value&), const Value& value)
    {
        Enqueue([this, id, setter, value]() {
            if (Object* object = FindObject<Object>(id))
                (object->*setter)(value);
            m_NeedsSolve = true;
        });
    }

    // The texels are 6 faces × resolution² float RGBA; the kit keeps their average.
    void SetEnvironment(const Geo::GeoGuid& id, int32_t resolution, const float* texels);
    void InvalidateEnvironment(const Geo::GeoGuid& id);
    void InvalidateAllSystems();
    void RemoveLight(const Geo::GeoGuid& id);
    // The worker copies the system's input lighting into a new buffer of the kit's memory (null when the
    // system is not known); the caller flushes, reads and frees it.
    void CopyInputLightingBuffer(const Geo::GeoGuid& id, InputLightingBuffer** out);
    void UpdateLight(const UpdateLightCommandData& command);

    // Worker-side counts (read after FlushAndWait): commands run, solves run.
    int64_t GetSolveCount() const { return m_SolveCount.load(std::memory_order_acquire); }
    // Worker side (read after FlushAndWait): the solver, and whether its last update left it converged.
    const RadiositySolver& GetSolver() const { return m_Solver; }
    bool IsSolveConverged() const { return !m_Progressing; }
    size_t GetLightCount() const { return m_Lights.size(); }
    // Main-thread counts of the light commands handed over.
    int32_t GetLightUpdatesSent() const { return m_LightUpdatesSent; }
    int32_t GetLightRemovalsSent() const { return m_LightRemovalsSent; }
    const UpdateManagerProperties& GetProperties() const { return m_Properties; }

protected:
    // The system factory the kit calls on allocation, and its counterpart.
    virtual BaseSystem* CreateSystem(const InputWorkspace* inputWorkspace, const PrecomputedVisibilityData* visibility);
    virtual void DestroySystem(BaseSystem* system) { delete system; }
    // Ends the worker and destroys what was added; a subclass with its own DestroySystem runs it in its
    // destructor (the base destructor can no longer reach the subclass).
    void Shutdown();

private:
    struct EnvironmentValue
    {
        float rgb[3] = {0, 0, 0};
    };

    template<class Object>
    Object* FindObject(const Geo::GeoGuid& id);
    void Enqueue(std::function<void()> command);
    void WorkerMain();
    void Solve();
    void DestroyAll();

    UpdateManagerProperties m_Properties;

    // Main thread: what was handed over, for IsSystemKnown.
    std::set<Geo::GeoGuid> m_KnownSystems;

    // The command ring.
    enum { kRingSize = 4096 };
    std::vector<std::function<void()>> m_Ring;
    size_t m_Head = 0;
    size_t m_Count = 0;
    uint64_t m_Queued = 0;
    uint64_t m_Done = 0;
    bool m_Quit = false;
    mutable std::mutex m_Mutex;
    std::condition_variable m_WorkAvailable;
    std::condition_variable m_WorkDone;
    std::thread m_Worker;

    std::atomic<int32_t> m_UpdatesInFlight{0};
    int32_t m_LightUpdatesSent = 0;
    int32_t m_LightRemovalsSent = 0;
    std::atomic<int64_t> m_SolveCount{0};

    // Worker side (or the caller when inline).
    std::vector<BaseSystem*> m_Systems;
    std::vector<BaseProbeSet*> m_ProbeSets;
    std::map<Geo::GeoGuid, InputLight> m_Lights;
    std::map<Geo::GeoGuid, EnvironmentValue> m_Environments;
    UpdateManagerWorkerProperties m_WorkerProperties;
    bool m_NeedsSolve = true;
    // The last update ran out of its iteration budget before converging: the next one goes on.
    bool m_Progressing = false;
    // A system or probe set came or went (a new one may reuse a freed one's address).
    bool m_TopologyChanged = true;
    bool m_ThreadsStarted = false;
    RadiositySolver m_Solver;
    // The systems and their spaces the solver was last given (a space may come after its system).
    std::vector<std::pair<BaseSystem*, SolutionSpace*>> m_SolvedSystems;
    std::vector<BaseProbeSet*> m_SolvedProbeSets;
};

template<>
inline BaseSystem* MultithreadCpuUpdateManager::FindObject<BaseSystem>(const Geo::GeoGuid& id)
{
    for (BaseSystem* system : m_Systems)
        if (system->GetId() == id)
            return system;
    return nullptr;
}

template<>
inline BaseProbeSet* MultithreadCpuUpdateManager::FindObject<BaseProbeSet>(const Geo::GeoGuid& id)
{
    for (BaseProbeSet* probeSet : m_ProbeSets)
        if (probeSet->GetId() == id)
            return probeSet;
    return nullptr;
}
} // namespace Enlighten
