// The kit's run-time objects of a system and a probe set. The update manager's worker owns what is
// added; the main thread makes them, hands them over through commands and reads only atomic state.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>
#include "Platform/GIKit/GeoGuid.h"
#include "Platform/GIKit/GpuTexture.h"
#include "Platform/GIKit/MaterialBuffers.h"
#include "Platform/GIKit/PrecomputedRecords.h"
#include "Platform/GIKit/SolveData.h"

namespace Enlighten
{
// Solution formats of a system's outputs.
enum SolutionFormat : int32_t
{
    kSolutionRGB9E5 = 5,
    kSolutionRGBM = 6,
};
enum { kProbeOutputL2Float = 9 };

// Where one system's solve lands: its output textures (0 irradiance, 1 directionality) and the state of
// the last result. The space owns the textures.
struct SolutionSpace
{
    IGpuTexture* textures[4] = {};
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = kSolutionRGB9E5;
    std::atomic<bool> hasResultToCommit{false};
    bool validOutput[2] = {false, false};
    // The radiosity core's transport and texel gather, read when the space is made (empty: the system stays unlit).
    std::shared_ptr<const SystemTransport> transport;
};

// The albedo data a system bounces light off (the pointers the kit does not use here stay null).
struct SystemAlbedoData
{
    const void* reserved0 = nullptr;
    const void* reserved1 = nullptr;
    const AlbedoBuffer* albedoBuffer = nullptr;
    const EmissiveBuffer* emissiveBuffer = nullptr;
    const void* reserved2 = nullptr;
    bool changed = false;
};

class BaseSystem
{
public:
    virtual ~BaseSystem() = default;

    const Geo::GeoGuid& GetId() const { return m_Id; }
    void SetEnvironmentId(const Geo::GeoGuid& id) { m_EnvironmentId = id; }
    const Geo::GeoGuid& GetEnvironmentId() const { return m_EnvironmentId; }
    virtual void SetAlbedoData(const SystemAlbedoData& data);
    const SystemAlbedoData& GetAlbedoData() const { return m_AlbedoData; }

    // Gives the system its solution spaces (one here); null clears them.
    static void SetSolutionSpaces(BaseSystem* system, SolutionSpace* const* spaces, int32_t count);
    SolutionSpace* GetCurrentSolutionSpace() const { return m_SolutionSpace.load(std::memory_order_acquire); }
    int32_t GetCurrentSolutionSpaceIndex() const { return GetCurrentSolutionSpace() != nullptr ? 0 : -1; }

    // Run by the worker after each solve: commits a result that waits in the current space.
    virtual void CommitSolution();
    bool HasResultToCommit() const;

    // Every system of this layer has its input-lighting buffer; it is ready after the first solve.
    bool HasInputLightingBuffer() const { return true; }
    bool IsInputLightingReady() const { return m_InputLightingSolves.load(std::memory_order_acquire) > 0; }
    void NoteInputLightingSolved() { m_InputLightingSolves.fetch_add(1, std::memory_order_acq_rel); }
    // The clusters and their visibility, read from the input workspace and visibility data when the system is made
    // (empty when they are missing or refused: the system is then unlit).
    const SystemClusters& GetClusters() const { return m_Clusters; }
    // The mean irradiance over the system's clusters of the last solve (worker side).
    void SetLastIrradiance(const float rgb[3])
    {
        for (int c = 0; c < 3; ++c)
            m_LastIrradiance[c] = rgb[c];
    }
    const float* GetLastIrradiance() const { return m_LastIrradiance; }


protected:
    BaseSystem(const InputWorkspace* inputWorkspace, const PrecomputedVisibilityData* visibility);
    // Marks the waiting result committed, its outputs valid.
    void CommitSolutionSpace();

private:
    Geo::GeoGuid m_Id;
    Geo::GeoGuid m_EnvironmentId;
    SystemAlbedoData m_AlbedoData;
    SystemClusters m_Clusters;
    // Set on the main thread once the system is with the worker, which may be solving it then: what the
    // main thread wrote before (the system's atlas) is seen with the space.
    std::atomic<SolutionSpace*> m_SolutionSpace{nullptr};
    std::atomic<int32_t> m_InputLightingSolves{0};
    float m_LastIrradiance[3] = {0, 0, 0};
};

class CpuSystem : public BaseSystem
{
public:
    // The precision hint is taken as the interface has it; this solver has one precision, so nothing keeps it.
    CpuSystem(const InputWorkspace* inputWorkspace, const PrecomputedVisibilityData* visibility, int32_t /*precisionHint*/)
        : BaseSystem(inputWorkspace, visibility)
    {
    }
};

class BaseProbeSet
{
public:
    BaseProbeSet(const RadProbeSetCore* core, float* output, int32_t outputBytes);

    const Geo::GeoGuid& GetId() const { return m_Id; }
    void SetEnvironmentId(const Geo::GeoGuid& id) { m_EnvironmentId = id; }
    const Geo::GeoGuid& GetEnvironmentId() const { return m_EnvironmentId; }
    int32_t GetProbeCount() const { return m_ProbeCount; }
    float* GetOutput() const { return m_Output; }
    // Which cluster each probe sees in each sample direction, read from the core (empty: the probes see only the
    // environment).
    const ProbeVisibility& GetVisibility() const { return m_Visibility; }
    // The solver's side: it writes each solve into the staging copy under the lock, then counts it. The output is
    // the renderer's, read on the owner's thread; the workers writing it in place raced those reads.
    float* GetStaging() { return m_Staging.data(); }
    std::mutex& GetStagingLock() { return m_StagingLock; }
    void NoteOutputWritten() { m_UpdateCount.fetch_add(1, std::memory_order_acq_rel); }
    // Set with the staging (under its lock): whether the staged solve had converged.
    void SetStagedConverged(bool converged) { m_StagedConverged = converged; }
    // Whether the solve PublishOutput last copied had converged (the owner's side).
    bool IsPublishedSolveConverged() const { return m_PublishedConverged; }
    // Raised by the worker each time a new solve was staged.
    int32_t GetOutputUpdateCount() const { return m_UpdateCount.load(std::memory_order_acquire); }
    // The owner's side, on the thread that reads the output: copies the last staged solve into it; false when none
    // came since the last call.
    bool PublishOutput();

private:
    Geo::GeoGuid m_Id;
    Geo::GeoGuid m_EnvironmentId;
    int32_t m_ProbeCount;
    float* m_Output;
    ProbeVisibility m_Visibility;
    std::vector<float> m_Staging;
    std::mutex m_StagingLock;
    std::atomic<int32_t> m_UpdateCount{0};
    int32_t m_PublishedCount = 0;
    bool m_StagedConverged = false;
    bool m_PublishedConverged = false;
};

// A realtime light as the solver takes it (kit type codes 0 spot, 1 point, 2 directional).
enum InputLightType : int32_t
{
    kInputLightSpot = 0,
    kInputLightPoint = 1,
    kInputLightDirectional = 2,
};
struct InputLight
{
    int32_t type = kInputLightPoint;
    uint8_t zeroByte = 0;
    uint64_t zeroWord = 0;
    float position[4] = {0, 0, 0, 1};
    float direction[4] = {0, 0, 1, 0};
    float colour[4] = {0, 0, 0, 0};
    int32_t extra = 0;
    float range = 0;
    float outerAngle = 0;
    float innerAngle = 0;
    const float* falloffTable = nullptr;
};
struct UpdateLightCommandData
{
    InputLight light;
    Geo::GeoGuid id;
    uint8_t flags[2] = {0, 0};
    int32_t values[2] = {0, 0};
};
} // namespace Enlighten
