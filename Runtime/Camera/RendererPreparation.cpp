/*
 * Keeps a pair of callbacks per renderer type and uses them to get a camera's visible dynamic
 * renderers ready to draw. PrepareVisibleRenderers sizes the follow-up list for the worst case,
 * has ReadinessRows fill and compact it, then trims it and runs the main-thread callbacks on what
 * remains. Rows write to separate slots, so they need no lock, but they read the callback table,
 * which must not change while they run.
 */
#include "Runtime/Camera/RendererPreparation.h"
#include <cstring>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Graphics/Mesh/Renderer.h"

namespace
{
RendererPreparationCallbacks s_Callbacks[kRendererTypeCount];

// An entry counts only with both callbacks set; one alone is treated like an empty entry.
bool HasCallbacks(const RendererPreparationCallbacks& callbacks)
{
    return callbacks.isReady != nullptr && callbacks.prepareOnMainThread != nullptr;
}

const RendererPreparationCallbacks* CallbacksOf(const Renderer& renderer)
{
    // The mask leaves 0 to 63, which can still exceed the table, so the getter's range check is
    // needed here too.
    return GetRendererPreparationCallbacks(renderer.GetRendererType() & 0x3F);
}

// The readiness rows: each row checks its slice of the visible list and writes the renderers that are
// not ready to the start of its own slice of the follow-up list; the combine step closes the gaps.
struct ReadinessRows
{
    const SceneNode* nodes;
    const int32_t* visible;
    Renderer** out;
    JobRange ranges[kMaxJobsPerParallelFor];
    int unready[kMaxJobsPerParallelFor];
    int rangeCount;
    int total;

    static void CheckRow(void* userData, unsigned index)
    {
        ReadinessRows& rows = *static_cast<ReadinessRows*>(userData);
        const JobRange& range = rows.ranges[index];
        Renderer** out = rows.out + range.start;
        int found = 0;
        // Empty nodes and types without callbacks are passed over, which counts them as ready.
        for (int i = range.start; i < range.start + range.count; ++i)
            if (Renderer* renderer = rows.nodes[rows.visible[i]].renderer)
                if (const RendererPreparationCallbacks* callbacks = CallbacksOf(*renderer))
                    if (!callbacks->isReady(*renderer))
                        out[found++] = renderer;
        rows.unready[index] = found;
    }

    static void Combine(void* userData)
    {
        ReadinessRows& rows = *static_cast<ReadinessRows*>(userData);
        int total = 0;
        for (int r = 0; r < rows.rangeCount; ++r)
        {
            const int found = rows.unready[r];
            // With rows starting at 0 and 128 that found 3 and 5, the second row's 5 pointers move
            // from 128 to 3 and the total becomes 8. Going upwards, the target never lies past the
            // row's own start, so later rows stay intact; source and target may overlap, hence
            // memmove.
            if (found > 0 && rows.ranges[r].start != total)
                std::memmove(rows.out + total, rows.out + rows.ranges[r].start, size_t(found) * sizeof(Renderer*));
            total += found;
        }
        rows.total = total;
    }
};
}  // namespace

void SetRendererPreparationCallbacks(int rendererType, const RendererPreparationCallbacks& callbacks)
{
    if (rendererType >= 0 && rendererType < kRendererTypeCount)
        s_Callbacks[rendererType] = callbacks;
}

const RendererPreparationCallbacks* GetRendererPreparationCallbacks(int rendererType)
{
    if (rendererType < 0 || rendererType >= kRendererTypeCount || !HasCallbacks(s_Callbacks[rendererType]))
        return nullptr;
    return &s_Callbacks[rendererType];
}

int PrepareVisibleRenderers(CullResults& results)
{
    dynamic_array<Renderer*>& followUps = results.followUps;
    followUps.resize_uninitialized(0);
    bool any = false;
    for (const RendererPreparationCallbacks& callbacks : s_Callbacks)
        any = any || HasCallbacks(callbacks);
    const int visible = int(results.visibleDynamic.size());
    if (!any || visible == 0)
        return 0;

    // One slot per visible renderer, since all of them may turn out not ready.
    followUps.resize_uninitialized(size_t(visible));
    ReadinessRows rows;
    rows.nodes = GetRendererRegistry().GetDynamicNodes();
    rows.visible = results.visibleDynamic.data();
    rows.out = followUps.data();
    rows.total = 0;
    rows.rangeCount = SplitJobRanges(rows.ranges, visible, CalculateJobCountWithMinIndicesPerJob(visible, kMinRenderersPerReadinessJob));
    if (rows.rangeCount <= 1 || !IsJobSystemInitialized())
    {
        // One row is not worth a job.
        rows.ranges[0] = JobRange{0, visible, 1};
        rows.rangeCount = 1;
        ReadinessRows::CheckRow(&rows, 0);
        ReadinessRows::Combine(&rows);
    }
    else
    {
        JobWaitHandle handle;
        SubmitJobForEach(handle, &ReadinessRows::CheckRow, &rows, rows.rangeCount, &ReadinessRows::Combine, kJobSubmitDirectlyReady);
        // The jobs work on rows, which lives on this stack frame, and the total is only valid
        // after Combine.
        WaitForJobCompletion(handle);
    }
    followUps.resize_uninitialized(size_t(rows.total));

    int failed = 0;
    // Only renderers with callbacks got into the list, so the lookup is not checked for null.
    // Those that fail are counted but stay listed.
    for (Renderer* renderer : followUps)
        if (!CallbacksOf(*renderer)->prepareOnMainThread(*renderer))
            ++failed;
    return failed;
}
