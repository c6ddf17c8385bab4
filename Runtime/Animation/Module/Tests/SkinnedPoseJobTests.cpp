// The skinned-pose job and its entry: the entry is the module's job exactly while the module runs; a job writes each
// bone's global matrix relative to the root node (times its bind pose when the mesh has them), or as the skeleton
// gives it when asked; an Animator without a pose, a bone naming no node and too few bind poses are reported and give
// identity or unbound matrices; the shared bind poses outlive every job but the last that holds them.
#include "Runtime/Animation/Animator/AnimatorAvatar.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Animator/Tests/TestHumanAvatar.h"
#include "Runtime/Animation/Module/AnimationModule.h"
#include "Runtime/Animation/Module/SkinnedPoseJob.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

#include <string>
#include <vector>

namespace
{
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetPosition(Vector3f(x, y, z));
    return m;
}

void ExpectMatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, const std::string& what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " element " << i;
}

class SkinnedPoseJobTest : public AnimatorTest
{
protected:
    void TearDown() override
    {
        StopAnimationModule();
        AnimatorTest::TearDown();
    }
    // An Animator at (1, 2, 3) turned a quarter about y, bound to the human avatar, node 1 of its skeleton pose half
    // a unit along x from the root (the other nodes at their parents).
    Animator* Posed()
    {
        Animator* animator = NewAnimator("Skinned");
        auto& transform = *static_cast<Transform*>(animator->GetGameObject()->GetTransformComponent());
        transform.WriteLocalPosition(Vector3f(1, 2, 3));
        transform.WriteLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
        animator->SetAvatarObject(&m_Avatar);
        EXPECT_TRUE(animator->EnsureBound());
        movrel::SkeletonPose& local = *animator->GetAvatarRecords()->output->skeletonPose;
        local.transforms[1].t = movrel::math::F4(0.5f, 0, 0, 0);
        return animator;
    }
    SkinnedPoseJob* Job(const Animator* animator, std::vector<uint16_t> bones, Matrix4x4f* output)
    {
        SkinnedPoseJob* job = CreateSkinnedPoseJob();
        job->animator = animator;
        for (uint16_t bone : bones)
            job->boneIndices.push_back(bone);
        job->boneCount = int32_t(bones.size());
        job->output = output;
        return job;
    }
    HumanAvatar m_Avatar;
};

TEST_F(SkinnedPoseJobTest, TheEntryIsTheModulesJobWhileTheModuleRuns)
{
    EXPECT_EQ(GetSkinnedPoseJobEntry(), nullptr);
    StartAnimationModule();
    EXPECT_EQ(GetSkinnedPoseJobEntry(), &RunSkinnedPoseJob);
    StopAnimationModule();
    EXPECT_EQ(GetSkinnedPoseJobEntry(), nullptr);
}

TEST_F(SkinnedPoseJobTest, EachBoneGetsItsMatrixRelativeToTheRootTimesItsBindPoseOrAsTheSkeletonGivesIt)
{
    const Animator* animator = Posed();
    struct Case
    {
        const char* what;
        bool bindPoses;
        bool rootSpace;
    };
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f);
    Matrix4x4f turned;
    QuaternionToMatrix(turn, turned);
    // Node 1 in the world: the root's position plus the turned half unit along x, turned as the root.
    Matrix4x4f nodeInWorld = turned;
    nodeInWorld.SetPosition(Vector3f(1, 2, 3) + RotateVectorByQuat(turn, Vector3f(0.5f, 0, 0)));
    Matrix4x4f rootInWorld = turned;
    rootInWorld.SetPosition(Vector3f(1, 2, 3));
    for (const Case& c : {Case{"relative to the root", false, false}, Case{"with bind poses", true, false},
                          Case{"as the skeleton gives it", false, true}})
    {
        Matrix4x4f output[3];
        SkinnedPoseJob* job = Job(animator, {1, 2, 0}, output);
        job->poseInRootSpace = c.rootSpace;
        if (c.bindPoses)
        {
            job->shared = CreateSkinnedPoseShared();
            for (float z : {1.0f, 2.0f, 3.0f})
                job->shared->bindPoses.push_back(Translation(0, 0, z));
        }
        LogCapture log;
        StartAnimationModule();
        GetSkinnedPoseJobEntry()(job);
        EXPECT_TRUE(log.Messages().empty()) << c.what;
        // Node 2 hangs at node 1 (its local pose is the identity).
        const Matrix4x4f bone = c.rootSpace ? nodeInWorld : Translation(0.5f, 0, 0);
        const Matrix4x4f root = c.rootSpace ? rootInWorld : Matrix4x4f();
        ExpectMatrixNear(output[0], c.bindPoses ? bone * Translation(0, 0, 1) : bone, c.what);
        ExpectMatrixNear(output[1], c.bindPoses ? bone * Translation(0, 0, 2) : bone, c.what);
        ExpectMatrixNear(output[2], c.bindPoses ? root * Translation(0, 0, 3) : root, c.what);
    }
}

TEST_F(SkinnedPoseJobTest, WhatCannotBeSkinnedIsReportedAndGivesIdentityOrUnboundMatrices)
{
    const Animator* posed = Posed();
    Animator* bare = NewAnimator("Bare");  // no avatar: no skeleton pose
    ASSERT_TRUE(bare->EnsureBound());
    struct Case
    {
        const char* what;
        const Animator* animator;
        std::vector<uint16_t> bones;
        int bindPoses;
        const char* message;
        Matrix4x4f first;
    };
    const Case cases[] = {
        {"no pose", bare, {1, 2}, 0, "no animated pose. thread failure.", Matrix4x4f()},
        {"no Animator", nullptr, {1, 2}, 0, "no animated pose. thread failure.", Matrix4x4f()},
        {"a bone past the skeleton", posed, {200, 1}, 0, "Skinned pose job: bone 0 names no node", Matrix4x4f()},
        {"too few bind poses", posed, {1, 2}, 1, "Skinned pose job: 1 bind poses for 2 bones",
         Translation(0.5f, 0, 0)},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f output[2] = {Translation(9, 9, 9), Translation(9, 9, 9)};
        SkinnedPoseJob* job = Job(c.animator, c.bones, output);
        if (c.bindPoses > 0)
        {
            job->shared = CreateSkinnedPoseShared();
            job->shared->bindPoses.push_back(Translation(0, 0, 7));
        }
        LogCapture log;
        RunSkinnedPoseJob(job);
        const std::vector<std::string> messages = log.Messages();
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
        ExpectMatrixNear(output[0], c.first, c.what);
        ExpectMatrixNear(output[1], c.animator == posed ? Translation(0.5f, 0, 0) : Matrix4x4f(), c.what);
    }
}

TEST_F(SkinnedPoseJobTest, TheSharedBindPosesOutliveEveryJobButTheLastHoldingThem)
{
    const Animator* animator = Posed();
    SkinnedPoseShared* shared = CreateSkinnedPoseShared();
    shared->bindPoses.push_back(Translation(0, 1, 0));
    Matrix4x4f first[1], second[1];
    SkinnedPoseJob* a = Job(animator, {1}, first);
    SkinnedPoseJob* b = Job(animator, {1}, second);
    a->shared = shared;
    RetainSkinnedPoseShared(*shared);
    b->shared = shared;
    RunSkinnedPoseJob(a);
    ASSERT_EQ(shared->references.load(), 1);
    EXPECT_EQ(shared->bindPoses.size(), 1u);
    RunSkinnedPoseJob(b);
    ExpectMatrixNear(second[0], Translation(0.5f, 1, 0), "second job");
}
}  // namespace
