// Avatar evaluations are independent per animator: 64 avatars evaluated one after another on this thread and as
// parallel-for jobs on two workers give identical bytes.
#include "Runtime/Animation/Records/AvatarEvaluation.h"
#include "Runtime/Animation/Records/Tests/HumanFixture.h"
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using namespace movrel;
using namespace movrel::math;

// The records one animator needs for an evaluation. The pointers own nothing by themselves: the
// test creates the records from its allocator and has to give them back before it ends.
struct AvatarInstance
{
    AvatarInput* input = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
};

struct Crowd
{
    const AvatarConstant* constant = nullptr;
    std::vector<AvatarInstance> avatars;
    // Filled by SplitJobRanges before the jobs are submitted; job number n reads entry n.
    JobRange ranges[kMaxJobsPerParallelFor];
};

// Runs one avatar through the human, goal and skeleton steps. All input is derived from the index,
// so the same index must give the same pose on whichever thread it runs.
void EvaluateAvatar(const AvatarConstant& constant, AvatarInstance& avatar, int index)
{
    HumanPose& pose = *avatar.output->secondHumanPose;
    InitHumanPose(pose);
    // The muscles lie between -0.2 and 0.19: avatar 1 starts at 7 % 40, which gives -0.13. The
    // pattern repeats after 40 avatars, but the hand goal below still differs for each index.
    for (int m = 0; m < kMuscleCount; ++m)
        pose.muscles[m] = 0.01f * static_cast<float>((index * 7 + m) % 40) - 0.2f;
    pose.goals[kLeftHandGoal].x.t = F4(-0.4f, 1.3f + 0.001f * index, 0.2f, 0);
    pose.goals[kLeftHandGoal].weightT = 0.5f + 0.005f * index;
    pose.lookAtPosition = F4(0.3f, 1.8f, 2.0f, 0);
    pose.lookAtWeight = F4(0.5f, 0.2f, 0.8f, 0.0f);
    // Both poses of the output start out equal, so nothing left from the creation of the records
    // enters the result.
    CopyHumanPose(*avatar.output->humanPose, pose, 0);
    AvatarHumanStep(constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace, false);
    // The goals cleared by the human step are what the IK pass is asked for again.
    avatar.output->secondHumanPose->goals[kLeftHandGoal].weightT = 0.5f + 0.005f * index;
    // The look-at weight is set again together with the hand goal, with the same values as before
    // the human step.
    avatar.output->secondHumanPose->lookAtWeight = F4(0.5f, 0.2f, 0.8f, 0.0f);
    AvatarGoalStep(constant, *avatar.output, *avatar.memory, *avatar.workspace, false);
    AvatarSkeletonStep(constant, *avatar.output, *avatar.memory, *avatar.workspace);
}

// Job entry point: the user data is the crowd and the job number selects its range. A job writes
// just the avatars in that range, while the constant is shared and passed as const.
void EvaluateRange(void* userData, unsigned job)
{
    Crowd& crowd = *static_cast<Crowd*>(userData);
    const JobRange& range = crowd.ranges[job];
    for (int i = range.start; i < range.start + range.count; ++i)
        EvaluateAvatar(*crowd.constant, crowd.avatars[i], i);
}

// Joins the transforms of all avatars in crowd order. The avatars are built from one constant, so
// each takes the same number of bytes and avatar n starts at n times that size.
std::vector<uint8_t> Poses(const Crowd& crowd)
{
    std::vector<uint8_t> bytes;
    for (const AvatarInstance& avatar : crowd.avatars)
    {
        const SkeletonPose& pose = *avatar.output->skeletonPose;
        const auto* begin = reinterpret_cast<const uint8_t*>(pose.transforms.begin());
        bytes.insert(bytes.end(), begin, begin + pose.transforms.size() * sizeof(xform));
    }
    return bytes;
}

TEST(AvatarJobsTest, SixtyFourAvatarsInlineAndOnTwoWorkersGiveIdenticalBytes)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    movrel::testing::HumanFixture fixture;
    AvatarConstant* constant =
        CreateAvatarConstant(fixture.Human().skeleton.Get(), fixture.Human().defaultPose.Get(), nullptr,
                             &fixture.Human(), nullptr, -1, IdentityTransform(), allocator);
    ValueArrayConstant* values = movrel::testing::MakeConstant({kFloatType}, allocator);
    Crowd crowds[2];
    for (Crowd& crowd : crowds)
    {
        crowd.constant = constant;
        crowd.avatars.resize(64);
        for (AvatarInstance& avatar : crowd.avatars)
        {
            avatar.input = CreateAvatarInput(allocator);
            avatar.memory = CreateAvatarMemory(allocator);
            avatar.workspace = CreateAvatarWorkspace(*constant, allocator);
            avatar.output = CreateAvatarOutput(*constant, false, allocator);
            BindAvatarOutput(*avatar.output, true, *values, allocator);
        }
    }
    // The first crowd is evaluated before the job system is started, which makes it the
    // single-threaded reference.
    for (int i = 0; i < 64; ++i)
        EvaluateAvatar(*constant, crowds[0].avatars[i], i);

    InitializeJobSystem("Velmo Job System", "Worker Thread", 2);
    const int jobs = CalculateJobCount(GetJobWorkerThreadCount(), 64, 4);
    // The returned number of ranges, not the requested number of jobs, is what gets submitted, so
    // each job number has a filled range.
    const int ranges = SplitJobRanges(crowds[1].ranges, 64, jobs);
    // With a single range the work would not be divided, and equal bytes would say nothing about
    // evaluating in parallel.
    EXPECT_GT(ranges, 1);
    JobWaitHandle handle;
    SubmitJobForEach(handle, &EvaluateRange, &crowds[1], ranges, nullptr);
    // The wait has to come before the cleanup and before the poses are read: the jobs write into a
    // crowd that lives on this stack.
    WaitForJobCompletion(handle);
    CleanupJobSystem();

    const std::vector<uint8_t> inline_ = Poses(crowds[0]);
    const std::vector<uint8_t> jobbed = Poses(crowds[1]);
    ASSERT_EQ(inline_.size(), jobbed.size());
    // A comparison of bytes, without tolerance: even a difference in the last bit of a float
    // fails.
    EXPECT_EQ(std::memcmp(inline_.data(), jobbed.data(), inline_.size()), 0);
    // Different avatars were given different poses: the comparison is not of 64 copies of one.
    const size_t one = inline_.size() / 64;
    // Compares the block of avatar 0 with that of avatar 1.
    EXPECT_NE(std::memcmp(inline_.data(), inline_.data() + one, one), 0);

    // Outputs and workspaces have their own destroy functions, while memory and input go straight
    // back to the allocator. The shared constants are destroyed last.
    for (Crowd& crowd : crowds)
        for (AvatarInstance& avatar : crowd.avatars)
        {
            DestroyAvatarOutput(avatar.output, allocator);
            DestroyAvatarWorkspace(avatar.workspace, allocator);
            allocator.Deallocate(avatar.memory);
            allocator.Deallocate(avatar.input);
        }
    DestroyValueArrayConstant(values, allocator);
    DestroyAvatarConstant(constant, allocator);
}
} // namespace
