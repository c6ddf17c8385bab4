/*
 * Turns calls on the manager into commands that change the solve's inputs, and runs the solves. A
 * call checks or condenses its arguments on the caller's thread, then Enqueue passes a closure to
 * the worker, or runs it at once when there is none. The closures alter the lists, lights and
 * environments that belong to the worker's side and mark a solve as due. A queued Update then
 * reaches Solve, which hands the changed state to the solver, iterates within a budget and writes
 * the outputs. The ring and its counters are shared under one mutex; the set of known systems
 * stays with the caller.
 */
#include "Platform/GIKit/UpdateManager.h"
#include <algorithm>
#include "Platform/GIKit/GeoAllocator.h"
#include "Platform/GIKit/InputWorkspaceDebug.h"

Enlighten::MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
    : m_Properties(properties)
{
    if (!properties.m_RunCommandsInline)
    {
        // The ring gets its size before the thread starts, because WorkerMain takes its indices
        // modulo that size.
        m_Ring.resize(kRingSize);
        m_Worker = std::thread([this]() { WorkerMain(); });
    }
}

Enlighten::MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager() { Shutdown(); }

// The worker must end first, since DestroyAll walks its lists without a lock. A second call, such
// as the base destructor's after a subclass destructor, finds no worker, empty lists and a null
// thread group, and so changes nothing.
void Enlighten::MultithreadCpuUpdateManager::Shutdown()
{
    StopWorker();
    DestroyAll();
    // Applies when solves ran inline or after the worker had ended; a worker that started the
    // threads has stopped them itself and cleared the flag.
    if (m_ThreadsStarted && m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->StopThreads();
    m_ThreadsStarted = false;
    // The worker holds the thread group from construction on and releases it as it goes.
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Release();
    m_Properties.m_ThreadGroup = nullptr;
}

void Enlighten::MultithreadCpuUpdateManager::DestroyAll()
{
    for (BaseSystem* system : m_Systems)
    {
        if (SolutionSpace* space = system->GetCurrentSolutionSpace())
        {
            // Detached before it is freed, so that the system is not destroyed while it still
            // points at a dead space.
            BaseSystem::SetSolutionSpaces(system, nullptr, 0);
            ReleaseSolutionSpace(space);
        }
        DestroySystem(system);
    }
    m_Systems.clear();
    for (BaseProbeSet* probeSet : m_ProbeSets)
        DestroyProbeSet(probeSet);
    m_ProbeSets.clear();
    m_KnownSystems.clear();
    // The solver holds the pointers of what was just destroyed.
    m_Solver.SetSystems(nullptr, 0);
    m_Solver.SetProbeSets(nullptr, 0);
    m_SolvedSystems.clear();
    m_SolvedProbeSets.clear();
    m_Progressing = false;
}

void Enlighten::MultithreadCpuUpdateManager::Enqueue(std::function<void()> command)
{
    // Also true after StopWorker, so later commands run directly on the caller's thread.
    if (!m_Worker.joinable())
    {
        command();
        return;
    }
    std::unique_lock<std::mutex> lock(m_Mutex);
    // A full ring makes the caller wait for the worker rather than lose a command.
    m_WorkDone.wait(lock, [this]() { return m_Count < m_Ring.size(); });
    // The first free slot lies m_Count past the head and wraps: head 4095 with one command queued
    // gives 4096 % 4096 = slot 0.
    m_Ring[(m_Head + m_Count) % m_Ring.size()] = std::move(command);
    ++m_Count;
    ++m_Queued;
    m_WorkAvailable.notify_one();
}

void Enlighten::MultithreadCpuUpdateManager::WorkerMain()
{
    for (;;)
    {
        std::function<void()> command;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_WorkAvailable.wait(lock, [this]() { return m_Count > 0 || m_Quit; });
            // Waking with nothing queued means m_Quit is set. Testing the count and not the flag
            // lets the worker run everything still in the ring before it leaves.
            if (m_Count == 0)
                break;
            command = std::move(m_Ring[m_Head]);
            m_Head = (m_Head + 1) % m_Ring.size();
            --m_Count;
        }
        // Runs without the lock, so callers can go on queueing during a long solve.
        command();
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Counted after the command has returned, not when it is taken from the ring, so
            // FlushAndWait also covers the one that is running.
            ++m_Done;
        }
        // Wakes all, because callers held up by a full ring and callers in FlushAndWait share this
        // condition.
        m_WorkDone.notify_all();
    }
    // The solver's threads end with the loop that started them.
    if (m_ThreadsStarted && m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->StopThreads();
    m_ThreadsStarted = false;
}

// Must not be called from a command on the worker: that command counts as done only after it
// returns, so the wait would not end.
void Enlighten::MultithreadCpuUpdateManager::FlushAndWait()
{
    if (!m_Worker.joinable())
        return;
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Fixed at entry, so commands that other threads queue during the wait do not prolong it.
    const uint64_t target = m_Queued;
    m_WorkDone.wait(lock, [this, target]() { return m_Done >= target; });
}

void Enlighten::MultithreadCpuUpdateManager::StopWorker()
{
    if (!m_Worker.joinable())
        return;
    {
        // Setting the flag under the mutex keeps it from falling between the worker's test of its
        // condition and its going to sleep, where the notification would be lost.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
    }
    m_WorkAvailable.notify_one();
    m_Worker.join();
}

void Enlighten::MultithreadCpuUpdateManager::Update()
{
    // Raised before queueing, so IsUpdateInProgress is true as soon as this call returns with the
    // solve still waiting. The command lowers it even when Solve found nothing to do.
    m_UpdatesInFlight.fetch_add(1, std::memory_order_acq_rel);
    Enqueue([this]() {
        Solve();
        m_UpdatesInFlight.fetch_sub(1, std::memory_order_acq_rel);
    });
}

Enlighten::BaseSystem* Enlighten::MultithreadCpuUpdateManager::CreateSystem(const InputWorkspace* inputWorkspace,
                                                                          const PrecomputedVisibilityData* visibility)
{
    return new CpuSystem(inputWorkspace, visibility, m_Properties.m_InputLightingPrecisionHint);
}

Enlighten::BaseSystem* Enlighten::MultithreadCpuUpdateManager::AllocateKitSystem(const InputWorkspace* inputWorkspace,
                                                                               const PrecomputedVisibilityData* visibility)
{
    if (inputWorkspace == nullptr || visibility == nullptr)
        return nullptr;
    return CreateSystem(inputWorkspace, visibility);
}

bool Enlighten::MultithreadCpuUpdateManager::AddKitSystem(BaseSystem* system)
{
    if (system == nullptr)
        return false;
    // Decided on the caller's side, so the answer is immediate. A system may be added again right
    // after its removal, because the ring keeps the two commands in order.
    if (!m_KnownSystems.insert(system->GetId()).second)
    {
        // The manager has taken the system either way, so the caller must not use the pointer
        // after a refusal.
        DestroySystem(system);
        return false;
    }
    Enqueue([this, system]() {
        m_Systems.push_back(system);
        m_NeedsSolve = m_TopologyChanged = true;
    });
    return true;
}

void Enlighten::MultithreadCpuUpdateManager::RemoveKitSystem(const Geo::GeoGuid& id)
{
    if (m_KnownSystems.erase(id) == 0)
        return;
    // The identifier is copied into the command, because the caller's reference may lie inside the
    // very system that is destroyed here.
    Enqueue([this, id]() {
        const auto found = std::find_if(m_Systems.begin(), m_Systems.end(), [&id](BaseSystem* s) { return s->GetId() == id; });
        if (found == m_Systems.end())
            return;
        BaseSystem* system = *found;
        m_Systems.erase(found);
        DestroySystem(system);
        m_NeedsSolve = m_TopologyChanged = true;
    });
}

bool Enlighten::MultithreadCpuUpdateManager::IsSystemKnown(const Geo::GeoGuid& id) const
{
    return m_KnownSystems.count(id) != 0;
}

Enlighten::SolutionSpace* Enlighten::MultithreadCpuUpdateManager::AllocateSystemSolutionSpace(
    const RadSystemCore* core, IGpuTexture* const textures[4], int32_t format)
{
    if (core == nullptr || (format != kSolutionRGB9E5 && format != kSolutionRGBM))
        return nullptr;
    // The first texture follows the solution format and the second is RGBA8 in both; the other two
    // are stored without a check.
    const int32_t expected[2] = {format == kSolutionRGB9E5 ? int32_t(kGpuTextureRGB9E5) : int32_t(kGpuTextureRGBA8),
                                 kGpuTextureRGBA8};
    for (int k = 0; k < 2; ++k)
    {
        IGpuTextureUpdater* updater = textures[k] != nullptr ? textures[k]->GetTextureUpdater() : nullptr;
        // A missing texture, or one without an updater, passes: there is nothing to compare.
        if (updater != nullptr && !updater->IsFormatCompatible(expected[k]))
        {
            Geo::GeoReportError("SetGpuTexture: incompatible texture format");
            return nullptr;
        }
    }
    // Created after the checks, so a refusal allocates nothing and leaves the textures with the
    // caller.
    SolutionSpace* space = new SolutionSpace();
    for (int k = 0; k < 4; ++k)
        space->textures[k] = textures[k];
    space->width = std::max(0, core->OutputWidth());
    space->height = std::max(0, core->OutputHeight());
    space->format = format;
    // A refused transport (reported by its reader) leaves the system unlit.
    auto transport = std::make_shared<SystemTransport>();
    if (ReadSystemTransport(*core, *transport))
        space->transport = std::move(transport);
    return space;
}

void Enlighten::ReleaseSolutionSpace(SolutionSpace* space)
{
    for (IGpuTexture*& texture : space->textures)
    {
        if (texture != nullptr)
            texture->Release();
        texture = nullptr;
    }
    delete space;
}

void Enlighten::MultithreadCpuUpdateManager::ReleaseSystemSolutionSpaces(SolutionSpace* const* spaces, int32_t count)
{
    // The pointers are copied, so the caller's array may go once this returns; a negative count
    // gives an empty list.
    std::vector<SolutionSpace*> list(spaces, spaces + std::max(0, count));
    // The worker may be writing through them: they leave on its side, after it let go of them.
    Enqueue([this, list]() {
        for (SolutionSpace* space : list)
        {
            if (space == nullptr)
                continue;
            // A system that still uses the space has to let go of it first, or the next solve
            // would write through freed memory.
            for (BaseSystem* system : m_Systems)
                if (system->GetCurrentSolutionSpace() == space)
                    BaseSystem::SetSolutionSpaces(system, nullptr, 0);
            ReleaseSolutionSpace(space);
        }
        m_NeedsSolve = m_TopologyChanged = true;
    });
}

Enlighten::BaseProbeSet* Enlighten::MultithreadCpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* core, const void* positions,
                                                                                int32_t format, float* output, int32_t outputBytes)
{
    if (core == nullptr || positions == nullptr || format != kProbeOutputL2Float || output == nullptr)
        return nullptr;
    return new BaseProbeSet(core, output, outputBytes);
}

bool Enlighten::MultithreadCpuUpdateManager::AddKitProbeSet(BaseProbeSet* probeSet)
{
    if (probeSet == nullptr)
        return false;
    Enqueue([this, probeSet]() {
        m_ProbeSets.push_back(probeSet);
        m_NeedsSolve = m_TopologyChanged = true;
    });
    return true;
}

void Enlighten::MultithreadCpuUpdateManager::RemoveKitProbeSet(const Geo::GeoGuid& id)
{
    // Probe sets have no caller-side register, so an unknown identifier is noticed only here, and
    // then no solve is asked for.
    Enqueue([this, id]() {
        const auto found = std::find_if(m_ProbeSets.begin(), m_ProbeSets.end(), [&id](BaseProbeSet* p) { return p->GetId() == id; });
        if (found == m_ProbeSets.end())
            return;
        DestroyProbeSet(*found);
        m_ProbeSets.erase(found);
        m_NeedsSolve = m_TopologyChanged = true;
    });
}

void Enlighten::MultithreadCpuUpdateManager::SetWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    Enqueue([this, properties]() {
        // Written as a negation so that NaN is refused too; the whole set is then dropped and the
        // previous properties stay.
        if (!(properties.m_Sixth > 0.0f))
            return;
        m_WorkerProperties = properties;
        m_NeedsSolve = true;
    });
}

void Enlighten::MultithreadCpuUpdateManager::SetAllUpdateCounters(int32_t)
{
    Enqueue([this]() { m_NeedsSolve = true; });
}

void Enlighten::MultithreadCpuUpdateManager::SetEnvironment(const Geo::GeoGuid& id, int32_t resolution, const float* texels)
{
    // Averaged on the caller's thread, so the texel array need not outlive the call and the
    // command carries three floats.
    EnvironmentValue value;
    // Resolution 2 gives 24 texels of four floats. A null array or a resolution below 1 gives 0,
    // which skips the division below and stores black.
    const int64_t count = resolution > 0 && texels != nullptr ? int64_t(6) * resolution * resolution : 0;
    for (int64_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            value.rgb[c] += texels[i * 4 + c];
    for (int c = 0; c < 3 && count > 0; ++c)
        value.rgb[c] /= static_cast<float>(count);
    Enqueue([this, id, value]() {
        m_Environments[id] = value;
        m_NeedsSolve = true;
    });
}

void Enlighten::MultithreadCpuUpdateManager::InvalidateEnvironment(const Geo::GeoGuid& id)
{
    Enqueue([this, id]() {
        // Systems that still name this environment get black from the lookup in Solve.
        m_Environments.erase(id);
        m_NeedsSolve = true;
    });
}

void Enlighten::MultithreadCpuUpdateManager::InvalidateAllSystems()
{
    Enqueue([this]() { m_NeedsSolve = true; });
}

void Enlighten::MultithreadCpuUpdateManager::RemoveLight(const Geo::GeoGuid& id)
{
    ++m_LightRemovalsSent;
    Enqueue([this, id]() {
        m_Lights.erase(id);
        m_NeedsSolve = true;
    });
}

void Enlighten::MultithreadCpuUpdateManager::CopyInputLightingBuffer(const Geo::GeoGuid& id, InputLightingBuffer** out)
{
    if (out == nullptr)
        return;
    *out = nullptr;
    // The worker writes through the caller's pointer, so that variable must stay in place until a
    // flush. It keeps the null when the system is unknown or the allocation fails.
    Enqueue([this, id, out]() {
        BaseSystem* system = FindObject<BaseSystem>(id);
        if (system == nullptr)
            return;
        InputLightingBuffer* copy = Geo::GeoNewZeroed<InputLightingBuffer>(16, __FILE__, __LINE__, "inputBuffer");
        if (copy == nullptr)
            return;
        for (int c = 0; c < 3; ++c)
            copy->rgb[c] = system->GetLastIrradiance()[c];
        *out = copy;
    });
}

void Enlighten::MultithreadCpuUpdateManager::UpdateLight(const UpdateLightCommandData& command)
{
    ++m_LightUpdatesSent;
    Enqueue([this, command]() {
        // An identifier seen before replaces its light, so one command serves for adding and for
        // changing.
        m_Lights[command.id] = command.light;
        m_NeedsSolve = true;
    });
}

void Enlighten::MultithreadCpuUpdateManager::Solve()
{
    // Returning early for an empty scene leaves m_NeedsSolve set, so changes made before the first
    // system arrives are still picked up.
    if ((!m_NeedsSolve && !m_Progressing) || (m_Systems.empty() && m_ProbeSets.empty()))
        return;
    IThreadGroup* group = m_Properties.m_ThreadGroup;
    // The solver's threads start with the first solve that has work, so a scene without GI data
    // never starts them.
    if (group != nullptr && !m_ThreadsStarted)
    {
        group->StartThreads();
        m_ThreadsStarted = true;
    }
    // Skipped when an unfinished solve merely goes on: the solver keeps the systems and lighting
    // it was given, and Iterate continues from there.
    if (m_NeedsSolve)
    {
        m_NeedsSolve = false;
        // Paired with their spaces, because a space is attached to a system directly, without a
        // command that would set m_TopologyChanged.
        std::vector<std::pair<BaseSystem*, SolutionSpace*>> systems;
        for (BaseSystem* system : m_Systems)
            systems.emplace_back(system, system->GetCurrentSolutionSpace());
        // Comparing addresses alone would miss an object created where a freed one had been; the
        // flag covers that case.
        if (m_TopologyChanged || systems != m_SolvedSystems || m_ProbeSets != m_SolvedProbeSets)
        {
            m_TopologyChanged = false;
            m_Solver.SetSystems(m_Systems.data(), m_Systems.size());
            m_Solver.SetProbeSets(m_ProbeSets.data(), m_ProbeSets.size());
            m_SolvedSystems = std::move(systems);
            m_SolvedProbeSets = m_ProbeSets;
        }
        SolveSettings settings;
        settings.bounceScale = m_WorkerProperties.m_BounceScale;
        settings.indirectOutputScale = m_WorkerProperties.m_IndirectOutputScale;
        settings.directional = m_Properties.m_SolveType == 1;
        // An environment that was not set, or was invalidated, counts as black.
        settings.environmentOf = [this](const Geo::GeoGuid& id, float rgb[3]) {
            const auto found = m_Environments.find(id);
            for (int c = 0; c < 3; ++c)
                rgb[c] = found != m_Environments.end() ? found->second.rgb[c] : 0.0f;
        };
        std::vector<InputLight> lights;
        for (const auto& light : m_Lights)
            lights.push_back(light.second);
        m_Solver.SetLighting(lights, settings);
    }
    // Iterate returns true on convergence. Otherwise the next Update goes on even if no command
    // has come in between.
    m_Progressing = !m_Solver.Iterate(kSolveIterationsPerUpdate, group);
    // Written after every round of iterations, so an unfinished solve already shows its progress.
    m_Solver.WriteOutputs(group);
    // Counts solves that did work; the early return above does not get here.
    m_SolveCount.fetch_add(1, std::memory_order_acq_rel);
}
