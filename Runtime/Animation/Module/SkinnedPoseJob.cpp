/*
 * Turns one job record into a mesh's bone matrices. RunSkinnedPoseJob asks the Animator for its
 * pose and WritePose writes one matrix per bone; without a pose each bone gets the identity.
 * Either way the run ends by giving back the pose, the job's reference on the shared bind poses
 * and the record itself. Jobs of one mesh share only the counted bind-pose block, so its count is
 * atomic.
 */
#include "Runtime/Animation/Module/SkinnedPoseJob.h"

#include "Runtime/Animation/Animator/AnimatorHumanPass.h"
#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
// Scaling the columns rather than the rows gives rotation times scale, so scale acts along the
// bone's own axes: a scale of (2, 1, 1) doubles column 0 alone.
Matrix4x4f MatrixOf(const movrel::xform& x)
{
    Matrix4x4f m;
    QuaternionToMatrix(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), m);
    for (int column = 0; column < 3; ++column)
    {
        const float scale = column == 0 ? x.s.x : column == 1 ? x.s.y : x.s.z;
        for (int row = 0; row < 3; ++row)
            m.Get(row, column) *= scale;
    }
    m.SetPosition(Vector3f(x.t.x, x.t.y, x.t.z));
    return m;
}

// [R | -R t]: the inverse of the root's rotation and translation (its scale stays in the bones).
Matrix4x4f InverseRootMatrix(const movrel::xform& root)
{
    Matrix4x4f m;
    // The negated vector part is the conjugate, which equals the inverse rotation only for a unit
    // quaternion.
    QuaternionToMatrix(Quaternionf(-root.q.x, -root.q.y, -root.q.z, root.q.w), m);
    m.SetPosition(-m.MultiplyVector3(Vector3f(root.t.x, root.t.y, root.t.z)));
    return m;
}

void ReleaseShared(SkinnedPoseShared* shared)
{
    // A job without bind poses holds no block.
    if (shared == nullptr)
        return;
    // The last holder frees it; every write before its release is seen by the thread that frees.
    if (shared->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        VELMO_DELETE(shared, kMemAnimation);
}

void WritePose(const SkinnedPoseJob& job, const SkinnedPose& pose)
{
    const Matrix4x4f toRoot = job.poseInRootSpace ? Matrix4x4f() : InverseRootMatrix(pose.root);
    // An empty list counts as no bind poses and raises no error.
    const dynamic_array<Matrix4x4f>* bindPoses =
        job.shared != nullptr && !job.shared->bindPoses.empty() ? &job.shared->bindPoses : nullptr;
    // Checked before the loop, which indexes the list by bone. One bind pose for two bones drops
    // it for both, so a mesh is never half bound.
    if (bindPoses != nullptr && bindPoses->size() < size_t(job.boneCount))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "Skinned pose job: %zu bind poses for %d bones; the bones are skinned without them",
                               bindPoses->size(), job.boneCount);
        bindPoses = nullptr;
    }
    const uint32_t nodes = uint32_t(pose.pose->transforms.size());
    bool reported = false;
    for (int32_t i = 0; i < job.boneCount; ++i)
    {
        // A bone beyond the index list gets the node count itself, which fails the range check
        // below.
        const uint32_t node = size_t(i) < job.boneIndices.size() ? job.boneIndices[size_t(i)] : nodes;
        if (node >= nodes)
        {
            // Only the first bad bone is logged, however many follow.
            if (!reported)
                ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                                       "Skinned pose job: bone %d names no node of the Animator's %u; its matrix is "
                                       "the identity",
                                       i, nodes);
            reported = true;
            job.output[i] = Matrix4x4f();
            continue;
        }
        const Matrix4x4f global = MatrixOf(pose.pose->transforms[node]);
        if (job.poseInRootSpace)
            job.output[i] = global;
        else if (bindPoses != nullptr)
            job.output[i] = toRoot * global * (*bindPoses)[size_t(i)];
        else
            job.output[i] = toRoot * global;
    }
}
}  // namespace

SkinnedPoseShared* CreateSkinnedPoseShared()
{
    return VELMO_NEW(SkinnedPoseShared, kMemAnimation)();
}

void RetainSkinnedPoseShared(SkinnedPoseShared& shared)
{
    // Relaxed is enough because the caller must already hold a reference, so the count cannot
    // reach zero meanwhile.
    shared.references.fetch_add(1, std::memory_order_relaxed);
}

SkinnedPoseJob* CreateSkinnedPoseJob()
{
    return VELMO_NEW(SkinnedPoseJob, kMemAnimation)();
}

// Takes ownership: the job pointer is dead on return, while the output array stays the caller's.
void RunSkinnedPoseJob(SkinnedPoseJob* job)
{
    if (job == nullptr)
        return;
    SkinnedPose pose;
    // The order matters: the Animator is dereferenced only after both null checks.
    const bool posed = job->animator != nullptr && job->output != nullptr &&
                       ComputeSkinnedPose(*job->animator, pose, job->rootIndex);
    if (posed)
        WritePose(*job, pose);
    else
    {
        ReportLogMessage("no animated pose. thread failure.", 0, __FILE__, __LINE__, kLogModeError);
        if (job->output != nullptr)
            for (int32_t i = 0; i < job->boneCount; ++i)
                job->output[i] = Matrix4x4f();
    }
    ReleaseSkinnedPose(pose);
    // Must precede the delete, since the pointer is read from the job.
    ReleaseShared(job->shared);
    VELMO_DELETE(job, kMemAnimation);
}
