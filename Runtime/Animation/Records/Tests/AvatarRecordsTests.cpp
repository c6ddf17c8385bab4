// Avatar records and evaluation steps: the default constant, node maps between the human's and the avatar's
// skeleton, a refused human, the memory's stored form, and the root, feet, goal and skeleton steps.
#include "Runtime/Animation/Records/AvatarEvaluation.h"
#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/Animation/Records/Tests/HumanFixture.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Serialize/BlobSize.h"
#include "Runtime/Serialize/FormerNameTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace movrel;
using namespace movrel::math;
using movrel::testing::ExpectNear4;
using movrel::testing::HumanFixture;
using movrel::testing::HumanOptions;
using SkeletonBlob = movrel::testing::BlobRecord<movrel::Skeleton>;

TEST(AvatarConstantTest, TheDefaultConstantHasNoPartsAndAnIdentityRootMotionBone)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    AvatarConstant* constant = CreateDefaultAvatarConstant(allocator);
    ASSERT_NE(constant, nullptr);
    // The record must start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(constant) % 16, 0u);
    EXPECT_TRUE(constant->avatarSkeleton.IsNull());
    EXPECT_TRUE(constant->avatarSkeletonPose.IsNull());
    EXPECT_TRUE(constant->human.IsNull());
    EXPECT_TRUE(constant->humanSkeletonIndices.data.IsNull());
    EXPECT_TRUE(constant->rootMotionSkeletonIndices.data.IsNull());
    EXPECT_EQ(constant->rootMotionBoneIndex, -1);
    ExpectNear4(constant->rootMotionBoneX.q, QuatIdentity(), 0);
    ExpectNear4(constant->rootMotionBoneX.s, F4(1, 1, 1, 1), 0);
    EXPECT_FALSE(constant->IsHuman());
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*constant, allocator);
    // Without a human there is nothing to size the poses by, so the workspace holds null pointers.
    // Code using them has to check IsHuman or the pointer first.
    for (SkeletonPose* pose : workspace->humanPoses)
        EXPECT_EQ(pose, nullptr);
    AvatarOutput* output = CreateAvatarOutput(*constant, false, allocator);
    EXPECT_EQ(output->skeletonPose, nullptr);
    EXPECT_EQ(output->humanPose, nullptr);
    DestroyAvatarOutput(output, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    DestroyAvatarConstant(constant, allocator);
}

TEST(AvatarConstantTest, HumanNodesMapByIdentifierAndTheReverseMapKeepsTheLater)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    HumanFixture fixture;
    const Skeleton& human = fixture.Bones();
    // The avatar skeleton holds the human's first three nodes' identifiers, the second twice... so two human
    // nodes map to avatar node 1 and one human node to none.
    std::vector<uint32_t> ids = {human.ids[0], human.ids[1], 77};
    // A chain of three nodes, each the child of the one before. The identifier 77 is there to
    // match no human node.
    std::unique_ptr<SkeletonBlob> avatar(movrel::testing::MakeSkeleton({-1, 0, 1}, ids));
    // Give a second human node the identifier of node 1.
    fixture.Human().skeleton->ids[5] = human.ids[1];
    // The constant is created after the identifier was changed, because the index maps asserted
    // below are filled in by this call.
    AvatarConstant* constant = CreateAvatarConstant(avatar->Get(), nullptr, nullptr, &fixture.Human(), nullptr, -1,
                                                    IdentityTransform(), allocator);
    ASSERT_TRUE(constant->IsHuman());
    ASSERT_EQ(constant->humanSkeletonIndices.count, human.NodeCount());
    // The map is indexed by human node and holds avatar nodes. Nodes 1 and 5 now carry the same
    // identifier and both lead to avatar node 1; node 2 has no counterpart and gets -1.
    EXPECT_EQ(constant->humanSkeletonIndices[0], 0);
    EXPECT_EQ(constant->humanSkeletonIndices[1], 1);
    EXPECT_EQ(constant->humanSkeletonIndices[5], 1);
    EXPECT_EQ(constant->humanSkeletonIndices[2], -1);
    ASSERT_EQ(constant->humanSkeletonReverseIndices.count, 3u);
    // The reverse map has room for one human node per avatar node. Of the two candidates 1 and 5
    // the later one remains, so going from human node 1 to the avatar and back ends at 5.
    EXPECT_EQ(constant->humanSkeletonReverseIndices[1], 5);
    // The avatar node with identifier 77 belongs to no human node.
    EXPECT_EQ(constant->humanSkeletonReverseIndices[2], -1);
    DestroyAvatarConstant(constant, allocator);
}

TEST(AvatarConstantTest, AHumanMissingALimbMakesTheAvatarNonHumanWithAWarning)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    // The option lists the bones to leave out, here the left upper arm.
    HumanFixture fixture(HumanOptions{{kLeftUpperArm}});
    // The capture has to exist before the constant is created, since the warning is logged during
    // that call.
    LogCapture log;
    AvatarConstant* constant =
        CreateAvatarConstant(nullptr, nullptr, nullptr, &fixture.Human(), nullptr, -1, IdentityTransform(), allocator);
    // The call still returns a constant that can be used and must be destroyed; only the human is
    // dropped. Exactly one message is expected for it.
    EXPECT_FALSE(constant->IsHuman());
    EXPECT_EQ(log.Take().size(), 1u);
    DestroyAvatarConstant(constant, allocator);
}

TEST(AvatarMemoryTest, ANewMemoryIsSavedInItsOwn176BytesAndReadBack)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    AvatarMemory* memory = CreateAvatarMemory(allocator);
    // A new memory starts with its pivot half way between the feet and marked as not yet
    // evaluated.
    EXPECT_EQ(memory->pivotWeight, 0.5f);
    EXPECT_EQ(memory->firstEval, 1);
    // The stored size is checked on its own first, then against the bytes actually written below.
    EXPECT_EQ(BlobSize::Of(*memory), 176u);
    // Values other than the defaults, so that a reader returning a freshly initialised record
    // would not pass.
    memory->pivot = F4(1, 2, 3, 4);
    memory->avatarX.t = F4(5, 6, 7, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteRecordBytes(*memory, bytes);
    ASSERT_EQ(bytes.size(), 176u);
    AvatarMemory* back = ReadRecord<AvatarMemory>(bytes.data(), bytes.size(), allocator, "AvatarMemory");
    ASSERT_NE(back, nullptr);
    // The comparison covers the first 166 of the 176 bytes; the last ten are not required to
    // match.
    EXPECT_EQ(std::memcmp(back, memory, 166), 0);
    // A time step of zero does not count as an evaluation: the flag stays 1 and is cleared by the
    // first step that takes time, here 0.02.
    UpdateFirstEvaluation(*back, 0.0f);
    EXPECT_EQ(back->firstEval, 1);
    UpdateFirstEvaluation(*back, 0.02f);
    EXPECT_EQ(back->firstEval, 0);
    LogCapture log;
    // Input that ends early, 100 of 176 bytes, gives null instead of a partly filled record, so
    // there is nothing to deallocate for this call.
    EXPECT_EQ(ReadRecord<AvatarMemory>(bytes.data(), 100, allocator, "AvatarMemory"), nullptr);
    allocator.Deallocate(back);
    allocator.Deallocate(memory);
}

TEST(AvatarMemoryTest, TheFormerKeysOfTheRecordsAreRegistered)
{
    // The table has to exist before the renames are registered in it. It is shared state reached
    // through GetFormerNameTable, so the test destroys it again at the end.
    CreateFormerNameTable();
    RegisterAnimationRecordRenames();
    const FormerNameTable* table = GetFormerNameTable();
    ASSERT_NE(table, nullptr);
    // The arguments are the type, the present key and the former key, in that order.
    EXPECT_TRUE(table->IsFormerName("AvatarConstant", "m_AvatarSkeleton", "m_Skeleton"));
    EXPECT_TRUE(table->IsFormerName("AvatarConstant", "m_AvatarSkeletonPose", "m_SkeletonPose"));
    DestroyFormerNameTable();
}

// A human avatar bound with its records; the poses retargeted once so the workspace holds a pose.
class AvatarSteps : public ::testing::Test
{
protected:
    // The constant comes first because workspace and output are created from it, and the values
    // constant has to exist before the output is bound to it.
    void SetUp() override
    {
        constant = CreateAvatarConstant(fixture.Human().skeleton.Get(), fixture.Human().defaultPose.Get(), nullptr,
                                        &fixture.Human(), nullptr, -1, IdentityTransform(), allocator);
        input = CreateAvatarInput(allocator);
        memory = CreateAvatarMemory(allocator);
        workspace = CreateAvatarWorkspace(*constant, allocator);
        output = CreateAvatarOutput(*constant, false, allocator);
        valuesConstant = movrel::testing::MakeConstant({kFloatType}, allocator);
        BindAvatarOutput(*output, true, *valuesConstant, allocator);
    }
    // Output and workspace go before the constant they were created from. This runs before the
    // members are destructed, so the allocator is still there for each call.
    void TearDown() override
    {
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        allocator.Deallocate(memory);
        allocator.Deallocate(input);
        DestroyAvatarConstant(constant, allocator);
        DestroyValueArrayConstant(valuesConstant, allocator);
    }
    memory::MovrelAllocator allocator{kMemAnimation};
    HumanFixture fixture;
    AvatarConstant* constant = nullptr;
    AvatarInput* input = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
    ValueArrayConstant* valuesConstant = nullptr;
};

// The weight is the left foot's share of both speeds, 3 / (3 + 1) = 0.75. The pivot lies that far
// from the left foot at x = 0 towards the right foot at x = 4, which is 3: the slower foot is
// nearer to it.
TEST_F(AvatarSteps, FeetSpeedsOfThreeAndOneGiveAPivotWeightOfThreeQuarters)
{
    MotionOutput& motion = *output->motion;
    // With a time step and a scale of 1 the foot motions can be read directly as speeds.
    motion.timeStep = 1.0f;
    motion.pivotWeightScale = 1.0f;
    motion.leftFootMotion.t = F4(3, 0, 0, 0);
    motion.rightFootMotion.t = F4(0, 1, 0, 0);
    motion.leftFoot.t = F4(0, 0, 0, 0);
    motion.rightFoot.t = F4(4, 0, 0, 0);
    AvatarRootStep(*constant, *input, *memory, *workspace, *output);
    EXPECT_FLOAT_EQ(memory->pivotWeight, 0.75f);
    ExpectNear4(memory->pivot, F4(3, 0, 0, 0), 1e-6f);
    // Standing still: half way.
    motion.leftFootMotion.t = motion.rightFootMotion.t = F4(0, 0, 0, 0);
    // With both speeds zero the share would be 0 / 0; the expected answer is 0.5, and it replaces
    // the 0.75 kept in the memory from the step before.
    AvatarRootStep(*constant, *input, *memory, *workspace, *output);
    EXPECT_FLOAT_EQ(memory->pivotWeight, 0.5f);
}

// A velocity of 2 over half a second moves the avatar by 1. It starts from the position of a newly
// created memory, so the sum is the motion itself.
TEST_F(AvatarSteps, TheTransformStepAdvancesTheAvatarByTheFramesMotion)
{
    MotionOutput& motion = *output->motion;
    motion.timeStep = 0.5f;
    motion.velocity = F4(2, 0, 0, 0);
    AvatarTransformStep(*constant, *input, *output, *memory);
    ExpectNear4(memory->avatarX.t, F4(1, 0, 0, 0), 1e-6f);
}

TEST_F(AvatarSteps, TheFootSpeedLimitFreezesBelowATenthDoublesAboveOneAndIsSkippedOnTheFirstEvaluation)
{
    // One row per rule: the allowed speed written to the motion, whether it is the first
    // evaluation, and where the goal should end on x.
    struct Case
    {
        const char* name;
        float allowed;
        bool first;
        float expectedX;
    };
    // The foot kept at the origin, its goal 1 to the side; the time step 1 s, so the allowance is a speed.
    const Case cases[] = {
        {"frozen below a tenth", 0.05f, false, 0.0f},
        {"doubled above one", 1.5f, false, 1.0f}, // 3 allowed, only 1 wanted
        {"within limits", 0.4f, false, 0.4f},
        {"first evaluation", 0.05f, true, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        input->timeStep = 1.0f;
        input->feetSpeedLimit = 1;
        // The records are shared by all rows, so whatever a row depends on is set again here
        // instead of being left from the previous one.
        memory->firstEval = c.first ? 1 : 0;
        // The foot's remembered place is the origin, which leaves the goal exactly 1 away. The
        // distance it may travel towards the goal is what the row tests.
        memory->leftFootX = IdentityTransform();
        workspace->x = memory->avatarX; // the avatar does not move
        output->motion->leftFootValues[0] = c.allowed;
        HumanGoal& goal = output->secondHumanPose->goals[kLeftFootGoal];
        goal.x = IdentityTransform();
        goal.x.t = F4(1, 0, 0, 0);
        AvatarFeetStep(1, *constant, *input, *memory, *workspace, *output);
        // An allowance of 0.05 counts as none and the foot stays at 0. An allowance of 0.4 is used
        // as it is. On the first evaluation there is no earlier place to limit from, so even 0.05
        // lets the goal stay at 1.
        EXPECT_NEAR(goal.x.t.x, c.expectedX, 1e-5f);
        // The weight is 1 in all rows: a frozen foot is held by a full goal at its old place, not
        // released.
        EXPECT_EQ(goal.weightT, 1.0f);
    }
}

TEST_F(AvatarSteps, AFullEvaluationCarriesTheHumanIntoTheAvatarSkeletonPose)
{
    HumanPose& pose = *output->secondHumanPose;
    InitHumanPose(pose);
    // One muscle away from the default pose, so the arm's rotation can be told from that of an
    // untouched skeleton.
    pose.muscles[39] = 0.5f; // the left arm down
    CopyHumanPose(*output->humanPose, pose, 0);
    // The steps build on one another: the human step fills the workspace poses, the goal step
    // works on them, and the skeleton step carries the result into the output.
    AvatarHumanStep(*constant, *input, *output, *memory, *workspace, true);
    AvatarGoalStep(*constant, *output, *memory, *workspace, true);
    AvatarSkeletonStep(*constant, *output, *memory, *workspace);
    const int32_t arm = fixture.Human().Node(kLeftUpperArm);
    // The human's node index also fits the avatar pose because this constant was created with the
    // human's own skeleton. The tolerance is 0: the rotation must arrive unchanged.
    ExpectNear4(output->skeletonPose->transforms[arm].q, workspace->humanPoses[1]->transforms[arm].q, 0);
    // Without this the test would also pass if both poses had stayed at rest.
    EXPECT_GT(std::fabs(output->skeletonPose->transforms[arm].q.z), 0.05f);
    EXPECT_EQ(output->secondHumanPose->goals[0].weightT, 0.0f);
}

// Without a human the steps must do nothing, although they are given real records and a bound
// output.
TEST(AvatarStepsTest, AnAvatarWithoutAHumanIsLeftUntouchedByEveryStep)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    AvatarConstant* constant = CreateDefaultAvatarConstant(allocator);
    AvatarInput* input = CreateAvatarInput(allocator);
    AvatarMemory* memory = CreateAvatarMemory(allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*constant, allocator);
    AvatarOutput* output = CreateAvatarOutput(*constant, false, allocator);
    ValueArrayConstant* values = movrel::testing::MakeConstant({kFloatType}, allocator);
    BindAvatarOutput(*output, true, *values, allocator);
    // Motion that would show: had the transform step acted, the avatar would have moved by 1 on
    // each axis.
    output->motion->velocity = F4(1, 1, 1, 0);
    output->motion->timeStep = 1.0f;
    // A copy taken before the steps, compared byte by byte afterwards, so a change to any field is
    // noticed.
    const AvatarMemory before = *memory;
    AvatarRootStep(*constant, *input, *memory, *workspace, *output);
    AvatarTransformStep(*constant, *input, *output, *memory);
    AvatarHumanStep(*constant, *input, *output, *memory, *workspace, false);
    AvatarFeetStep(1, *constant, *input, *memory, *workspace, *output);
    AvatarGoalStep(*constant, *output, *memory, *workspace, true);
    AvatarSkeletonStep(*constant, *output, *memory, *workspace);
    EXPECT_EQ(std::memcmp(&before, memory, sizeof(AvatarMemory)), 0);
    ExpectNear4(output->motion->velocity, F4(1, 1, 1, 0), 0);
    // Releasing the binding clears the values pointer but leaves the output itself alive; it is
    // still destroyed below.
    ReleaseAvatarOutputBinding(*output, allocator);
    EXPECT_EQ(output->values, nullptr);
    DestroyAvatarOutput(output, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    allocator.Deallocate(memory);
    allocator.Deallocate(input);
    DestroyAvatarConstant(constant, allocator);
    DestroyValueArrayConstant(values, allocator);
}
} // namespace
