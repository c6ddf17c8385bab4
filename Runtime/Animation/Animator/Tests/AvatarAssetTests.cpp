// The avatar asset: a stored avatar constant loads into what an Animator naming it binds, and the Animator lets it go
// when the asset goes or loads another; a short, damaged or inconsistent stored avatar is reported by name, gives no
// constant, and an Animator naming it binds without a human. Whatever damaged copy loads is one the avatar steps can
// evaluate.
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/RecordMemory/RecordClone.h"
#include "Runtime/Animation/Records/AvatarEvaluation.h"
#include "Runtime/Animation/Records/Tests/HumanFixture.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace
{
using movrel::testing::HumanFixture;

// The stored bytes of an avatar over the fixture's human, after `damage` changed the constant before it was written.
dynamic_array<uint8_t> StoredAvatar(const std::function<void(movrel::AvatarConstant&, movrel::HumanConstant&)>& damage = {})
{
    // The fixture owns the human the constant is built over, so it has to stay alive until the
    // bytes are written. The returned bytes do not depend on the fixture or on the constant.
    HumanFixture fixture;
    movrel::HumanConstant& human = fixture.Human();
    movrel::memory::MovrelAllocator allocator(kMemAnimation);
    movrel::AvatarConstant* constant = movrel::CreateAvatarConstant(
        human.skeleton.Get(), human.defaultPose.Get(), human.defaultPose.Get(), &human, nullptr, -1,
        movrel::IdentityTransform(), allocator);
    // The default `damage` is an empty std::function, which tests false, so a plain call gives an
    // undamaged avatar. Damage is done on the live records and not on the bytes: the result is a
    // well-formed record with inconsistent contents, which the loader has to refuse by looking at
    // the values.
    if (damage)
        damage(*constant, human);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    movrel::WriteRecordBytes(*constant, bytes);
    movrel::DestroyAvatarConstant(constant, allocator);
    return bytes;
}

// One evaluation's avatar steps over a loaded constant, from a pose with every muscle and goal set.
void EvaluateOnce(const movrel::AvatarConstant& constant)
{
    // There are no expectations on the resulting pose: the check is that the steps run to their
    // end over whatever constant was accepted. The ASSERT below returns from this helper only, and
    // the calling test goes on.
    movrel::memory::MovrelAllocator allocator(kMemAnimation);
    movrel::AvatarInput* input = movrel::CreateAvatarInput(allocator);
    movrel::AvatarMemory* memory = movrel::CreateAvatarMemory(allocator);
    movrel::AvatarWorkspace* workspace = movrel::CreateAvatarWorkspace(constant, allocator);
    movrel::AvatarOutput* output = movrel::CreateAvatarOutput(constant, false, allocator);
    ASSERT_NE(output, nullptr);
    // The output may come without a human pose, and the steps then run with no muscles or goals
    // set.
    if (output->secondHumanPose != nullptr)
    {
        for (float& muscle : output->secondHumanPose->muscles)
            muscle = 0.25f;
        // Full weights make the goals count, so the goal step has work to do and is not left with
        // goals of no influence.
        for (movrel::HumanGoal& goal : output->secondHumanPose->goals)
        {
            goal.x.t = movrel::math::F4(0.1f, 0.5f, 0.2f, 0);
            goal.weightT = 1.0f;
            goal.weightR = 1.0f;
        }
    }
    input->timeStep = 1.0f / 30.0f;
    input->feetPass = 1;
    // The three steps share the output, memory and workspace and run in this order: human, goals,
    // skeleton. A new step belongs where the data it reads has already been written.
    movrel::AvatarHumanStep(constant, *input, *output, *memory, *workspace, true);
    movrel::AvatarGoalStep(constant, *output, *memory, *workspace, true);
    movrel::AvatarSkeletonStep(constant, *output, *memory, *workspace);
    // The output and workspace were sized by the constant and have destroy functions of their own.
    // The memory and input were created without it and go straight back to the allocator they came
    // from.
    movrel::DestroyAvatarOutput(output, allocator);
    movrel::DestroyAvatarWorkspace(workspace, allocator);
    allocator.Deallocate(memory);
    allocator.Deallocate(input);
}

// Keeps the avatars a test makes and deletes them at the end, so that a test deletes one itself
// only when the deletion is what it checks.
class AvatarAssetTest : public AnimatorTest
{
protected:
    // The base class tears down first, so the avatars outlive whatever it lets go. Turning the
    // order round would delete avatars while the base's objects may still name them.
    void TearDown() override
    {
        AnimatorTest::TearDown();
        for (Object* object : m_Assets)
            DeleteObjectNow(object);
        m_Assets.clear();
    }
    Avatar* Make(const char* name)
    {
        // The avatar is registered because the Animators name it by instance ID and have to find
        // the object through that ID.
        auto* avatar = static_cast<Avatar*>(Object::Produce(Avatar::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        avatar->SetObjectName(name);
        m_Assets.push_back(avatar);
        return avatar;
    }
    // The object leaves the list before it is deleted; otherwise TearDown would delete it a second
    // time.
    void Forget(Object* object)
    {
        m_Assets.erase(std::remove(m_Assets.begin(), m_Assets.end(), object), m_Assets.end());
        DeleteObjectNow(object);
    }
    std::vector<Object*> m_Assets;
};

// Walks one Animator through three states of its avatar: loaded, loaded again with another
// constant, and deleted.
TEST_F(AvatarAssetTest, AStoredAvatarLoadsAndAnAnimatorNamingItBindsItsHuman)
{
    Avatar* avatar = Make("Rig");
    ASSERT_TRUE(avatar->SetStored(StoredAvatar()));
    ASSERT_NE(avatar->GetConstant(), nullptr);
    EXPECT_TRUE(avatar->GetConstant()->IsHuman());
    EXPECT_EQ(avatar->GetConstant()->avatarSkeleton->NodeCount(), uint32_t(HumanFixture::kNodeCount));
    Animator* animator = NewAnimator();
    animator->SetAvatarReference(avatar->GetInstanceID());
    ASSERT_TRUE(animator->EnsureBound());
    EXPECT_EQ(animator->GetAvatarObject(), avatar);
    ASSERT_TRUE(animator->HasHumanAvatar());
    // The pointers are compared, not the contents: the Animator's records refer to the asset's own
    // constant. That is why replacing or deleting the avatar has to reach the Animator.
    EXPECT_EQ(animator->GetAvatarRecords()->constant, avatar->GetConstant());
    // Loading another constant rebinds the Animator over the new one.
    ASSERT_TRUE(avatar->SetStored(StoredAvatar()));
    // EnsureBound is not called between the new load and this question, so the Animator has to
    // notice the change without the caller's help.
    ASSERT_TRUE(animator->HasHumanAvatar());
    EXPECT_EQ(animator->GetAvatarRecords()->constant, avatar->GetConstant());
    // An asset gone leaves the Animator without an avatar, bound all the same.
    Forget(avatar);
    EXPECT_TRUE(animator->EnsureBound());
    EXPECT_EQ(animator->GetAvatarObject(), nullptr);
    EXPECT_FALSE(animator->HasHumanAvatar());
    EXPECT_EQ(animator->GetAvatarRecords(), nullptr);
}

// The first bind succeeds although the avatar has no constant yet, and must not settle the matter:
// after SetStored the human is there without another EnsureBound.
TEST_F(AvatarAssetTest, AnAnimatorBoundBeforeItsAvatarLoadedTakesItOnceItLoads)
{
    Avatar* avatar = Make("Late");
    Animator* animator = NewAnimator();
    animator->SetAvatarReference(avatar->GetInstanceID());
    ASSERT_TRUE(animator->EnsureBound());
    EXPECT_FALSE(animator->HasHumanAvatar());
    ASSERT_TRUE(avatar->SetStored(StoredAvatar()));
    EXPECT_TRUE(animator->HasHumanAvatar());
}

TEST_F(AvatarAssetTest, ADamagedOrInconsistentStoredAvatarIsReportedByNameAndGivesNoHuman)
{
    using Damage = std::function<void(movrel::AvatarConstant&, movrel::HumanConstant&)>;
    using Cut = std::function<void(dynamic_array<uint8_t>&)>;
    // `damage` changes the records before they are written, `cut` changes the bytes afterwards. A
    // case uses one and leaves the other null. `message` is the part of the error that tells which
    // check refused it.
    struct Case
    {
        const char* what;
        Damage damage;
        Cut cut;
        const char* message;
    };
    // The first four cases break the bytes and are refused as missing, truncated or corrupt
    // records. The others are readable records with bad contents, refused as a corrupt avatar.
    // Node indices run from 0 to kNodeCount - 1, so kNodeCount itself is the first one out of
    // range. In the parent loop, node 0 names node 1 as its parent, and a walk towards the root
    // would not end.
    const Case cases[] = {
        {"nothing stored", nullptr, [](dynamic_array<uint8_t>& b) { b.clear(); }, "it stores no avatar"},
        {"shorter than the constant", nullptr, [](dynamic_array<uint8_t>& b) { b.resize_uninitialized(100); },
         "stored record is truncated"},
        {"cut inside its arrays", nullptr, [](dynamic_array<uint8_t>& b) { b.resize_uninitialized(b.size() / 2); },
         "stored record is corrupt"},
        {"an offset out of its block", nullptr,
         [](dynamic_array<uint8_t>& b) {
             // The first eight bytes are replaced with 1 << 30, or 1073741824, which reaches far
             // beyond the stored block.
             const int64_t far = int64_t(1) << 30;
             std::memcpy(b.begin(), &far, sizeof(far));
         },
         "stored record is corrupt"},
        {"a human node mapped past the skeleton",
         [](movrel::AvatarConstant& c, movrel::HumanConstant&) { c.humanSkeletonIndices[3] = HumanFixture::kNodeCount; },
         nullptr, "stored avatar is corrupt"},
        {"an avatar node mapped to no human node",
         [](movrel::AvatarConstant& c, movrel::HumanConstant&) { c.humanSkeletonReverseIndices[2] = -2; }, nullptr,
         "stored avatar is corrupt"},
        {"a human without hips", [](movrel::AvatarConstant&, movrel::HumanConstant& h) { h.bones[movrel::kHips] = -1; },
         nullptr, "stored avatar is corrupt"},
        {"a bone past the skeleton",
         [](movrel::AvatarConstant&, movrel::HumanConstant& h) { h.bones[movrel::kHead] = 4000; }, nullptr,
         "stored avatar is corrupt"},
        {"a parent loop",
         [](movrel::AvatarConstant& c, movrel::HumanConstant&) { c.avatarSkeleton->nodes[0].parentId = 1; }, nullptr,
         "stored avatar is corrupt"},
        {"a root motion bone past the skeleton",
         [](movrel::AvatarConstant& c, movrel::HumanConstant&) { c.rootMotionBoneIndex = HumanFixture::kNodeCount; },
         nullptr, "stored avatar is corrupt"},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes = StoredAvatar(c.damage);
        // A null entry in the table becomes an empty std::function, and calling one throws
        // std::bad_function_call, hence the test.
        if (c.cut)
            c.cut(bytes);
        Avatar* avatar = Make("Damaged");
        // The capture starts after the bytes are made, and the messages are copied out before the
        // Animator binds, so the count covers SetStored alone.
        LogCapture log;
        EXPECT_FALSE(avatar->SetStored(bytes)) << c.what;
        EXPECT_EQ(avatar->GetConstant(), nullptr) << c.what;
        const std::vector<std::string> messages = log.Messages();
        // This has to be an ASSERT, as the lines below read messages[0]. A failure here also ends
        // the remaining cases.
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_NE(messages[0].find("Avatar 'Damaged'"), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << c.what << ": " << messages[0];
        Animator* animator = NewAnimator();
        animator->SetAvatarReference(avatar->GetInstanceID());
        EXPECT_TRUE(animator->EnsureBound()) << c.what;
        EXPECT_FALSE(animator->HasHumanAvatar()) << c.what;
    }
}

// The same avatar takes each damaged copy in turn, so a load also has to cope with what the one
// before it left behind, be it a constant or none.
TEST_F(AvatarAssetTest, EveryCutOrBitFlippedStoredAvatarFailsWithOneErrorOrEvaluates)
{
    const dynamic_array<uint8_t> whole = StoredAvatar();
    Avatar* avatar = Make("Fuzzed");
    ForEachTruncation(whole, 7, [&](const dynamic_array<uint8_t>& cut) {
        LogCapture log;
        EXPECT_FALSE(avatar->SetStored(cut)) << cut.size();
        EXPECT_EQ(log.Messages().size(), 1u) << cut.size();
    });
    // The fixed seed gives the same random sequence on each run, so a failing flip can be
    // reproduced.
    std::mt19937 random(1234);
    // Without this count the test could pass with each flip refused and EvaluateOnce never run.
    int loaded = 0;
    ForEachBitFlip(whole, random, 400, [&](const dynamic_array<uint8_t>& flipped) {
        LogCapture log;
        // There are two allowed outcomes: a silent load whose constant can be evaluated, or a
        // refusal with exactly one error. A load that also logs fails the test, and so does a
        // refusal that says nothing.
        if (avatar->SetStored(flipped))
        {
            ++loaded;
            EXPECT_EQ(log.Messages().size(), 0u);
            EvaluateOnce(*avatar->GetConstant());
        }
        else
            EXPECT_EQ(log.Messages().size(), 1u);
    });
    // Most flips land in values (poses, axes, masses) that still load.
    EXPECT_GT(loaded, 0);
}
}  // namespace
