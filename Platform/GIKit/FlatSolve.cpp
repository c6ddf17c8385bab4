/*
 * Solves a batch of systems and probe sets from one shared set of lighting inputs. RunFlatSolve
 * deals the objects out by index to the thread group, and each worker runs SolveSystem and
 * SolveProbeSet on its share. A system's colour is encoded once, copied over its whole output
 * rectangle and committed on the same thread. A probe set is only staged and counted here, so its
 * real output changes later, when PublishOutput runs.
 */
#include "Platform/GIKit/FlatSolve.h"
#include <cstring>
#include <vector>

namespace
{
void FillRectangle(Enlighten::IGpuTexture* texture, int32_t width, int32_t height, const uint8_t texel[4])
{
    Enlighten::IGpuTextureUpdater* updater = texture != nullptr ? texture->GetTextureUpdater() : nullptr;
    // Returning before BeginTextureUpdate keeps the bracket balanced: a begun update is always
    // ended.
    if (updater == nullptr || updater->GetTextureData() == nullptr || width <= 0 || height <= 0)
        return;
    updater->BeginTextureUpdate();
    uint8_t* row = static_cast<uint8_t*>(updater->GetTextureData());
    // Rows advance by the updater's pitch, not by width × 4, because a row in memory can be longer
    // than the rectangle is wide.
    for (int32_t y = 0; y < height; ++y, row += updater->GetRowPitch())
        for (int32_t x = 0; x < width; ++x)
            std::memcpy(row + x * 4, texel, 4);
    updater->EndTextureUpdate();
}

void FillOutput(Enlighten::IGpuTexture* texture, int32_t width, int32_t height, bool rgb9e5, const float rgb[3])
{
    uint8_t texel[4];
    if (rgb9e5)
    {
        const uint32_t packed = Enlighten::EncodeRGB9E5(rgb[0], rgb[1], rgb[2]);
        std::memcpy(texel, &packed, 4);
    }
    else
        Enlighten::EncodeRGBM(rgb[0], rgb[1], rgb[2], texel);
    FillRectangle(texture, width, height, texel);
}

// A flat solve has no dominant direction: the directionality output holds the neutral value.
void FillDirectionality(Enlighten::IGpuTexture* texture, int32_t width, int32_t height)
{
    const uint8_t texel[4] = {128, 128, 128, 255};
    FillRectangle(texture, width, height, texel);
}

struct SolveTasks : Enlighten::ITaskWorker
{
    // All pointers here are borrowed from RunFlatSolve's caller and must outlive the tasks.
    const Enlighten::FlatSolveInput* input;
    Enlighten::BaseSystem* const* systems;
    size_t systemCount;
    Enlighten::BaseProbeSet* const* probeSets;
    size_t probeSetCount;
    size_t threadCount;

    bool RunTask(int32_t threadIndex) override
    {
        // Thread t takes t, t + threadCount, and so on. With 7 systems on 3 threads, thread 0
        // solves 0, 3, 6, thread 1 solves 1, 4 and thread 2 solves 2, 5. No index falls to two
        // threads, but an object listed twice could.
        for (size_t i = static_cast<size_t>(threadIndex); i < systemCount; i += threadCount)
            Enlighten::SolveSystem(*input, *systems[i]);
        for (size_t i = static_cast<size_t>(threadIndex); i < probeSetCount; i += threadCount)
            Enlighten::SolveProbeSet(*input, *probeSets[i]);
        return false;
    }
};
} // namespace

void Enlighten::ComputeSystemIrradiance(const FlatSolveInput& input, const BaseSystem& system, float rgb[3])
{
    float environment[3] = {0, 0, 0};
    if (input.environmentOf)
        input.environmentOf(system.GetEnvironmentId(), environment);
    const SystemAlbedoData& data = system.GetAlbedoData();
    for (int c = 0; c < 3; ++c)
    {
        const float albedo = data.albedoBuffer != nullptr ? data.albedoBuffer->albedo.rgba[c] : 0.0f;
        const float emission = data.emissiveBuffer != nullptr ? data.emissiveBuffer->emission.rgba[c] : 0.0f;
        // Only the environment is tinted by albedo. With environment 0.5, albedo 0.4, bounce scale
        // 2, emission 0.1, light 0.3 and output scale 1, the channel is 0.4 + 0.1 + 0.3 = 0.8.
        rgb[c] = (environment[c] * albedo * input.bounceScale + emission + input.lightIrradiance[c]) * input.indirectOutputScale;
    }
}

void Enlighten::SolveSystem(const FlatSolveInput& input, BaseSystem& system)
{
    SolutionSpace* space = system.GetCurrentSolutionSpace();
    if (space == nullptr)
        return;
    float rgb[3];
    ComputeSystemIrradiance(input, system, rgb);
    system.SetLastIrradiance(rgb);
    FillOutput(space->textures[0], space->width, space->height, space->format == kSolutionRGB9E5, rgb);
    if (input.directional)
        FillDirectionality(space->textures[1], space->width, space->height);
    // Raised after the texels are written, and before CommitSolution, which does nothing unless it
    // finds this flag set.
    space->hasResultToCommit.store(true, std::memory_order_release);
    system.NoteInputLightingSolved();
    system.CommitSolution();
}

void Enlighten::SolveProbeSet(const FlatSolveInput& input, BaseProbeSet& probeSet)
{
    float environment[3] = {0, 0, 0};
    if (input.environmentOf)
        input.environmentOf(probeSet.GetEnvironmentId(), environment);
    {
        std::lock_guard<std::mutex> lock(probeSet.GetStagingLock());
        float* out = probeSet.GetStaging();
        // Each probe holds 27 floats, nine per channel, so the L0 terms sit at 0, 9 and 18 and the
        // rest stay zero.
        for (int32_t p = 0; p < probeSet.GetProbeCount(); ++p, out += 27)
        {
            std::memset(out, 0, 27 * sizeof(float));
            for (int c = 0; c < 3; ++c)
                out[c * 9] = (environment[c] * input.bounceScale + input.lightIrradiance[c]) * input.indirectOutputScale;
        }
    }
    // Counted once staging is complete, so a reader that sees the new count finds the finished
    // solve.
    probeSet.NoteOutputWritten();
}

void Enlighten::RunFlatSolve(const FlatSolveInput& input, BaseSystem* const* systems, size_t systemCount, BaseProbeSet* const* probeSets,
                             size_t probeSetCount, IThreadGroup* group)
{
    const int32_t threads = group != nullptr && group->GetNumThreads() > 0 ? group->GetNumThreads() : 1;
    SolveTasks tasks;
    tasks.input = &input;
    tasks.systems = systems;
    tasks.systemCount = systemCount;
    tasks.probeSets = probeSets;
    tasks.probeSetCount = probeSetCount;
    tasks.threadCount = static_cast<size_t>(threads);
    // Without a group threadCount is 1, so this single call visits every object.
    if (group == nullptr)
    {
        tasks.RunTask(0);
        return;
    }
    std::vector<TaskProcessor> processors(static_cast<size_t>(threads));
    for (int32_t i = 0; i < threads; ++i)
    {
        processors[size_t(i)].m_Worker = &tasks;
        processors[size_t(i)].m_ThreadIndex = i;
    }
    // The tasks and processors live on this stack frame, so ExecuteTasks must not return while a
    // worker still uses them.
    group->ExecuteTasks(processors.data(), "Enlighten Solvers");
}
