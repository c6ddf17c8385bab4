/*
 * Culls a flat node list against one set of parameters and yields the indices of the survivors in
 * ascending order. SceneCullJob::Schedule splits the list into ranges; each range is culled by
 * CullSceneNodeRange and, if receivers are wanted, filtered again by GatherCallbackReceivers. A
 * range writes at its own start offset in the shared output and into its own counter slots, so
 * ranges need no lock between them. CombineJob then closes the gaps and adds up the counts, which
 * may be read after Finish. The job keeps pointers to the parameters and arrays, so these must
 * outlive it.
 */
#include "Runtime/Camera/SceneCulling.h"
#include <cmath>
#include <cstring>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Foundation/Math/PlaneCulling.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Graphics/Mesh/Renderer.h"

void InitCullingParametersFromMatrix(const Matrix4x4f& worldToClip, uint32_t cullingMask, CullingParameters& out)
{
    // Resets every field, so layer distances, scene mask or caster settings must be filled in
    // after this call. worldToClip must not refer to out's own matrix, which is wiped here before
    // the planes are extracted.
    out = CullingParameters();
    ExtractProjectionPlanes(worldToClip, out.cullingPlanes);
    out.cullingPlaneCount = 6;
    out.cullingMask = cullingMask;
    out.worldToClipMatrix = worldToClip;
}

namespace
{
bool IsLightmapped(const Renderer& renderer)
{
    // 0xFFFD is the last index that counts as a lightmap.
    return renderer.GetLightmapIndex() < 0xFFFEu;
}

bool BoxMeetsSphere(const NodeBounds& box, const Vector3f& center, float radius)
{
    float squared = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // How far the centre lies beyond the box on this axis; zero or less means within its
        // extent and adds nothing. With the centre 5 away and an extent of 2 this is 3, adding 9,
        // so a radius of 3 still passes: touching counts.
        const float outside = std::fabs(box.m_Center[i] - center[i]) - box.m_Extent[i];
        if (outside > 0.0f)
            squared += outside * outside;
    }
    return squared <= radius * radius;
}

inline bool WithinLayerDistance(const CullingParameters& p, const NodeBounds& box, uint32_t layer)
{
    const float limit = p.layerFarCullDistances[layer];
    // A distance of 0 means no limit, whatever the mask says.
    if (!(limit > 0.0f))
        return true;
    // Measured to the box centre, so a large box is dropped once its centre is beyond the limit,
    // even if part of it is nearer.
    if (p.layerCull == kLayerCullSpherical)
        return SqrMagnitude(box.m_Center - p.position) <= limit * limit;
    // Planar: the box must reach in front of the plane facing back at the camera at that distance.
    const Plane plane(-p.layerCullDirection, limit);
    const Vector3f& n = plane.normal;
    const float front = plane.distance + Dot(n, box.m_Center) + std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                        std::fabs(n.z) * box.m_Extent.z;
    return front >= 0.0f;
}
}  // namespace

int CullSceneNodeRange(const CullingParameters& p, const SceneNode* nodes, const NodeBounds* bounds, int start, int count, int32_t* out,
                       uint8_t* visibility, int* newlyVisible)
{
    const uint32_t mask = p.cullingMask;
    const uint64_t sceneMask = p.sceneMask;
    // Without layer culling the mask becomes 0, so withinDistance never looks at the distances.
    const uint32_t distanceLayers = p.layerCull != kLayerCullNone ? p.layerDistanceMask : 0u;
    const bool casters = p.shadowCasters;
    const auto drawable = [&](const SceneNode& node) {
        // Masking with 31 keeps the shift within the 32 bits of the mask.
        const uint32_t layerBit = 1u << (uint32_t(node.layer) & 31u);
        // The flag bits from the shift upwards hold the shadow mode. 0 means the node casts none
        // and fails a caster pass; kShadowCastersOnly fails a camera pass.
        const uint32_t shadowMode = node.flags >> kSceneNodeShadowCasterShift;
        return node.renderer != nullptr && (mask & layerBit) != 0 && (node.sceneCullingMask & sceneMask) != 0 &&
               (node.flags & kSceneNodeRemovalPending) == 0 &&
               (casters ? shadowMode != 0 && (!p.skipLightmappedCasters || !IsLightmapped(*node.renderer)) : shadowMode != kShadowCastersOnly);
    };
    const auto withinDistance = [&](int i) {
        const uint32_t layer = uint32_t(nodes[i].layer) & 31u;
        return ((distanceLayers & (1u << layer)) == 0 || WithinLayerDistance(p, bounds[i], layer)) &&
               (p.casterSphereRadius < 0.0f || BoxMeetsSphere(bounds[i], p.casterSphereCenter, p.casterSphereRadius));
    };
    // Four planes at a time for a lone node, eight or four nodes at a time (one plane after the
    // other) for the rest: the same operations per node and plane either way.
    float packed[PackedPlaneFloatCount(10)];
    // Clamped to 0 to 10, the room in the plane array and in both buffers.
    const int planeCount = p.cullingPlaneCount > 0 ? (p.cullingPlaneCount < 10 ? p.cullingPlaneCount : 10) : 0;
    const int paddedCount = PackPlanes(p.cullingPlanes, planeCount, packed);
    alignas(16) float spread[10 * kSpreadPlaneFloats];
    SpreadPlanes(p.cullingPlanes, planeCount, spread);
    // Survivors are never more than the nodes tested so far, so writing stays inside this range's
    // slice.
    int32_t* write = out + start;
    const int end = start + count;
    // Bit k stands for node first + k. The cheap flag tests go first and can spare the whole block
    // its box test; the distance test runs only on nodes that pass both. Going through k upwards
    // keeps the output in index order.
    const auto cullBlock = [&](int first, int size, unsigned (*boxTest)(const AABB*, const float*, int)) {
        unsigned passing = 0;
        for (int k = 0; k < size; ++k)
            passing |= drawable(nodes[first + k]) ? 1u << k : 0u;
        if (passing == 0)
            return;
        passing &= boxTest(bounds + first, spread, planeCount);
        for (int k = 0; k < size; ++k)
            if ((passing & (1u << k)) != 0 && withinDistance(first + k))
                *write++ = int32_t(first + k);
    };
    // 15 nodes are taken as one block of 8, one of 4 and 3 single nodes.
    int i = start;
    for (; i + 8 <= end; i += 8)
        cullBlock(i, 8, &AABBsIntersectSpreadPlanes8);
    for (; i + 4 <= end; i += 4)
        cullBlock(i, 4, &AABBsIntersectSpreadPlanes4);
    for (; i < end; ++i)
        if (drawable(nodes[i]) && AABBIntersectsPackedPlanes(bounds[i], packed, paddedCount) && withinDistance(i))
            *write++ = int32_t(i);
    const int survivors = int(write - (out + start));
    if (visibility != nullptr)
    {
        int fresh = 0;
        for (int k = 0; k < survivors; ++k)
        {
            uint8_t& bits = visibility[out[start + k]];
            // Counts a node when its byte holds no bit other than the visible one. A byte of 0
            // counts; one with another bit set does not.
            fresh += (bits | kVisibleThisFrame) == kVisibleThisFrame ? 1 : 0;
            // Written only when it changes: a byte rewritten with its own value still takes its
            // cache line away from the cores culling the neighbouring ranges.
            if ((bits & kVisibleThisFrame) == 0)
                bits |= kVisibleThisFrame;
        }
        if (newlyVisible != nullptr)
            *newlyVisible = fresh;
    }
    return survivors;
}

int GatherCallbackReceivers(const SceneNode* nodes, const int32_t* visible, int count, uint32_t callbackTypes, int32_t* out)
{
    int gathered = 0;
    for (int i = 0; i < count; ++i)
    {
        const SceneNode& node = nodes[visible[i]];
        // A type of 32 or more has no bit in callbackTypes, and the test also keeps the shift in
        // range.
        if ((node.flags & kSceneNodeWillRenderObject) != 0 || (node.rendererType < 32u && ((callbackTypes >> node.rendererType) & 1u) != 0))
            out[gathered++] = visible[i];
    }
    return gathered;
}

void SceneCullJob::Schedule(const CullingParameters& parameters, const SceneNode* nodes, const NodeBounds* bounds, int count, int32_t* out,
                           uint8_t* visibility, int32_t* receivers, uint32_t callbackTypes, int minNodesPerJob)
{
    m_Parameters = &parameters;
    m_Nodes = nodes;
    m_Bounds = bounds;
    m_Out = out;
    m_Visibility = visibility;
    m_Receivers = receivers;
    m_CallbackTypes = callbackTypes;
    m_ReceiverCount = 0;
    m_VisibleCount = 0;
    m_NewlyVisible = 0;
    m_RangeCount = count > 0 ? SplitJobRanges(m_Ranges, count, CalculateJobCountWithMinIndicesPerJob(count, minNodesPerJob)) : 0;
    if (m_RangeCount == 0)
        return;
    if (m_RangeCount == 1)
    {
        // One range is not worth a job.
        m_Survivors[0] = CullSceneNodeRange(parameters, nodes, bounds, 0, count, out, visibility, &m_NewlyVisibleOfRange[0]);
        if (receivers != nullptr)
            m_ReceiversOfRange[0] = GatherCallbackReceivers(nodes, out, m_Survivors[0], callbackTypes, receivers);
        // Called directly while m_RangeCount is still 1, it only turns the single range's counts
        // into the totals.
        CombineJob(this);
        m_RangeCount = 0;
        return;
    }
    // The jobs get this object's address, so it must not be moved, reassigned or destroyed before
    // Finish.
    SubmitJobForEach(m_Handle, &CullRangeJob, this, m_RangeCount, &CombineJob, kJobSubmitDirectlyReady);
}

bool SceneCullJob::IsDone() const
{
    return m_Handle.IsEmpty() || IsJobComplete(m_Handle);
}

int SceneCullJob::Finish()
{
    // The handle is empty if no job was submitted; the totals were then already set inside
    // Schedule.
    if (!m_Handle.IsEmpty())
        WaitForJobCompletion(m_Handle);
    return m_VisibleCount;
}

void SceneCullJob::CullRangeJob(void* userData, unsigned index)
{
    SceneCullJob& job = *static_cast<SceneCullJob*>(userData);
    const JobRange& range = job.m_Ranges[index];
    const int survivors =
        CullSceneNodeRange(*job.m_Parameters, job.m_Nodes, job.m_Bounds, range.start, range.count, job.m_Out, job.m_Visibility, &job.m_NewlyVisibleOfRange[index]);
    job.m_Survivors[index] = survivors;
    if (job.m_Receivers != nullptr)
        job.m_ReceiversOfRange[index] =
            GatherCallbackReceivers(job.m_Nodes, job.m_Out + range.start, survivors, job.m_CallbackTypes, job.m_Receivers + range.start);
}

void SceneCullJob::CombineJob(void* userData)
{
    SceneCullJob& job = *static_cast<SceneCullJob*>(userData);
    const int ranges = job.m_RangeCount > 0 ? job.m_RangeCount : 1;
    int total = job.m_Survivors[0];
    // The per-range counters have no initial value and are filled only when their array was
    // passed, so they are read under the same condition.
    int fresh = job.m_Visibility != nullptr ? job.m_NewlyVisibleOfRange[0] : 0;
    int receivers = job.m_Receivers != nullptr ? job.m_ReceiversOfRange[0] : 0;
    for (int r = 1; r < ranges; ++r)
    {
        fresh += job.m_Visibility != nullptr ? job.m_NewlyVisibleOfRange[r] : 0;
        const int start = job.m_Ranges[r].start;
        const int survivors = job.m_Survivors[r];
        // With ranges starting at 0 and 256 and 100 survivors in the first, the second list moves
        // from out[256] to out[100]. Source and destination can overlap, hence memmove. Going
        // through the ranges in ascending order keeps total at or below start, so no list is
        // overwritten before it has moved.
        if (survivors > 0 && start != total)
            std::memmove(job.m_Out + total, job.m_Out + start, size_t(survivors) * sizeof(int32_t));
        total += survivors;
        if (job.m_Receivers == nullptr)
            continue;
        const int gathered = job.m_ReceiversOfRange[r];
        if (gathered > 0 && start != receivers)
            std::memmove(job.m_Receivers + receivers, job.m_Receivers + start, size_t(gathered) * sizeof(int32_t));
        receivers += gathered;
    }
    job.m_VisibleCount = total;
    job.m_NewlyVisible = fresh;
    job.m_ReceiverCount = receivers;
}

int CullSceneNodes(const CullingParameters& parameters, const SceneNode* nodes, const NodeBounds* bounds, int count, int32_t* out)
{
    SceneCullJob job;
    job.Schedule(parameters, nodes, bounds, count, out);
    // Finish must come before the return, as the job lives on this stack frame.
    return job.Finish();
}
