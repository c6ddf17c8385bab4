// The layer mixer's per-layer records made at binding: the values a layer drives under its avatar mask, whether its
// root motion counts, the human pose mask its blend takes, and the node output a layer keeps for pose captures.
#include <gtest/gtest.h>
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Playables/AvatarMaskRecord.h"
#include "Runtime/Animation/Records/AvatarRecords.h"
#include "Runtime/Animation/Records/Tests/HumanFixture.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"

#include <cstring>
#include <vector>

namespace
{
// Checks what a layer mixer derives from avatar masks and from the values it is bound to.
// `BoundSnapshot` supplies six animated values with their defaults, `RootedAvatar` a skeleton
// whose root-motion node has a known name, and the tests give masks to the layers and read the
// per-layer records back. Names meet as CRC32 hashes, so the value, binding and node names used
// here go through this one helper, which leaves out the terminating zero. The value records exist
// only between `Bind` and `Unbind`, while the human masks are read without binding.
uint32_t Hash(const char* path) { return CRC32Table::Of(path, std::strlen(path)); }

// Values as an Animator's set makes them: a float, a reference (its binding on "Other"), positions of "Tile" and of
// the root (path hash 0), the rotation of "Other" and the scale of "Tile".
struct BoundSnapshot
{
    // The order of the steps counts: the constant is filled before the default values are laid out
    // from it, and the snapshot then points at both and at `set`. Because it points into this
    // object, the object must stay where it is and outlive any use of the snapshot.
    BoundSnapshot()
    {
        constant = movrel::CreateValueArrayConstantOfType(movrel::kUnsetType, 6, allocator);
        movrel::ValueConstant* v = constant->values.begin();
        // The last number is the index among values of the same type, not among all six. The
        // position of "Tile" is thus `positions[0]` and that of the root `positions[1]`, which is
        // how the tests read the masks.
        v[0] = movrel::ValueConstant{Hash("m_Weight"), movrel::kFloatType, 0};
        v[1] = movrel::ValueConstant{Hash("m_Sprite"), movrel::kIntType, 0};
        v[2] = movrel::ValueConstant{Hash("Tile"), movrel::kPositionType, 0};
        v[3] = movrel::ValueConstant{0, movrel::kPositionType, 1};
        v[4] = movrel::ValueConstant{Hash("Other"), movrel::kQuaternionType, 0};
        v[5] = movrel::ValueConstant{Hash("Tile"), movrel::kScaleType, 0};
        // The int value carries only the hash of its attribute. The path a mask is compared with
        // comes from this binding, so the reference follows a mask entry for "Other".
        ClipCurveBinding reference;
        reference.pathHash = Hash("Other");
        reference.attribute = Hash("m_Sprite");
        reference.isReference = 1;
        set.referenceBindings.push_back(reference);
        defaults = movrel::CreateValueArray(*constant, allocator);
        snapshot.set = &set;
        snapshot.constant = constant;
        snapshot.defaults = defaults;
        snapshot.scratch = &allocator;
        snapshot.genericRootMotion = true;
        snapshot.serial = 77;
    }
    ~BoundSnapshot()
    {
        // Both go back to the allocator that made them, which as the first member is destroyed
        // last.
        movrel::DestroyValueArray(defaults, allocator);
        movrel::DestroyValueArrayConstant(constant, allocator);
    }
    movrel::memory::MovrelAllocator allocator{kMemAnimation};
    movrel::ValueArrayConstant* constant = nullptr;
    movrel::ValueArray* defaults = nullptr;
    AnimationSetBindings set;
    AnimatorBindingSnapshot snapshot;
};

// An avatar of the records' fixture skeleton whose root-motion node (node 1) is named "Hips".
struct RootedAvatar
{
    // The avatar is built over the skeleton and pose inside `fixture`, so the fixture is a member
    // and outlives the constant, which the destructor releases first.
    explicit RootedAvatar(const movrel::testing::HumanOptions& options = {}) : fixture(options, Ids())
    {
        movrel::HumanConstant& human = fixture.Human();
        constant = movrel::CreateAvatarConstant(human.skeleton.Get(), human.defaultPose.Get(), human.defaultPose.Get(),
                                                &human, nullptr, 1, movrel::IdentityTransform(), allocator);
    }
    ~RootedAvatar() { movrel::DestroyAvatarConstant(constant, allocator); }
    static std::vector<uint32_t> Ids()
    {
        std::vector<uint32_t> ids(movrel::testing::HumanFixture::kNodeCount);
        // The filler IDs are distinct and are not hashes of names used here, so a mask entry
        // "Hips" is meant to meet node 1 alone.
        for (size_t n = 0; n < ids.size(); ++n)
            ids[n] = 9000u + uint32_t(n);
        ids[1] = Hash("Hips");
        return ids;
    }
    movrel::memory::MovrelAllocator allocator{kMemAnimation};
    movrel::testing::HumanFixture fixture;
    movrel::AvatarConstant* constant = nullptr;
};

class LayerMixerMaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DirectorManager::Create();
        graph = DirectorManager::Instance()->CreateGraph();
        mixer = CreateAnimationPlayable<AnimationLayerMixerPlayable>(*graph);
        // Two inputs give layers 0 and 1, so index 2 and above is outside the layers.
        mixer->SetInputCount(2);
    }
    void TearDown() override { DirectorManager::Destroy(); }
    PlayableGraph* graph = nullptr;
    AnimationLayerMixerPlayable* mixer = nullptr;
};

// Only the elements are set. The body parts keep their defaults, which leave the whole human pose
// on.
AvatarMaskRecord Mask(std::vector<AvatarMaskElement> elements)
{
    AvatarMaskRecord mask;
    mask.elements = std::move(elements);
    return mask;
}

TEST_F(LayerMixerMaskTest, ALayersMaskDecidesTheValuesItDrivesAndWhetherItsRootMotionCounts)
{
    // One flag for each value of `BoundSnapshot`, in the order of its constant: 1 where the layer
    // drives the value, 0 where it leaves it alone.
    struct Driven
    {
        uint8_t floatValue, reference, tile, root, other, tileScale;
    };
    struct Case
    {
        const char* name;
        bool masked;
        std::vector<AvatarMaskElement> elements;
        bool avatar;
        Driven driven;
        bool rootMotion;
    };
    // In the row "Tile" the position and scale of "Tile" are on, the reference and rotation on
    // "Other" are off, and the root is on because one entry is above 0. Its root motion still does
    // not count, since the mask does not list the avatar's root node. "Hips" names none of the six
    // values, so it turns on just the root's position and, if the avatar has that node, root
    // motion.
    const Case cases[] = {
        {"no mask", false, {}, true, {1, 1, 1, 1, 1, 1}, true},
        {"an empty mask", true, {}, true, {1, 1, 1, 1, 1, 1}, true},
        // The root's values (path hash 0) follow any entry above 0; floats are always driven.
        {"Tile", true, {{"Tile", 1.0f}}, true, {1, 0, 1, 1, 0, 1}, false},
        {"Tile at weight 0", true, {{"Tile", 0.0f}}, true, {1, 0, 0, 0, 0, 0}, false},
        {"Other above 0", true, {{"Tile", 0.0f}, {"Other", 0.5f}}, true, {1, 1, 0, 1, 1, 0}, false},
        {"the avatar's root node", true, {{"Hips", 1.0f}}, true, {1, 0, 0, 1, 0, 0}, true},
        // The first entry of the root node decides.
        {"the root node first at 0", true, {{"Hips", 0.0f}, {"Hips", 1.0f}}, true, {1, 0, 0, 1, 0, 0}, false},
        {"no avatar root node", true, {{"Hips", 1.0f}}, false, {1, 0, 0, 1, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoundSnapshot bound;
        RootedAvatar avatar;
        bound.snapshot.avatar = c.avatar ? avatar.constant : nullptr;
        mixer = CreateAnimationPlayable<AnimationLayerMixerPlayable>(*graph);
        mixer->SetInputCount(2);
        // Layer 0 wears the same mask: its values follow it, its root motion always counts.
        if (c.masked)
            for (int32_t layer = 0; layer < 2; ++layer)
                mixer->SetLayerMaskFromAvatarMask(layer, Mask(c.elements));
        // A mask without elements makes no skeleton mask, so it behaves as if the layer had none
        // and drives everything.
        EXPECT_EQ(mixer->GetLayer(1)->skeletonMask != nullptr, !c.elements.empty());
        mixer->Bind(&bound.snapshot);
        // The masks were set before binding, so the records already reflect them and nothing is
        // left to rebuild.
        EXPECT_FALSE(mixer->NeedsOwnRebinding());
        for (int32_t layer = 0; layer < 2; ++layer)
        {
            const movrel::ValueArrayMask* mask = mixer->LayerValueMask(layer);
            ASSERT_NE(mask, nullptr);
            EXPECT_EQ(mask->floats[0], c.driven.floatValue) << layer;
            EXPECT_EQ(mask->ints[0], c.driven.reference) << layer;
            EXPECT_EQ(mask->positions[0], c.driven.tile) << layer;
            EXPECT_EQ(mask->positions[1], c.driven.root) << layer;
            EXPECT_EQ(mask->quaternions[0], c.driven.other) << layer;
            EXPECT_EQ(mask->scales[0], c.driven.tileScale) << layer;
        }
        EXPECT_TRUE(mixer->LayerHandsOnRootMotion(0));
        EXPECT_EQ(mixer->LayerHandsOnRootMotion(1), c.rootMotion);
        // Unbinding drops the per-layer records, so the value mask reads null afterwards.
        mixer->Unbind();
        EXPECT_EQ(mixer->LayerValueMask(1), nullptr);
    }
}

TEST_F(LayerMixerMaskTest, EachLayerKeepsANodeOutputOfTheDefaultsBoundWithItsValues)
{
    BoundSnapshot bound;
    // The default is changed before binding because the node output takes its values from the
    // defaults there. The 4 is looked for again in each layer's output.
    bound.defaults->positions[0] = movrel::math::F4(3, 4, 5, 0);
    mixer->Bind(&bound.snapshot);
    for (int32_t layer = 0; layer < 2; ++layer)
    {
        const movrel::AnimationNodeOutput* output = mixer->LayerOutput(bound.snapshot, layer);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->values->positions[0].y, 4.0f);
        EXPECT_NE(output->motion, nullptr) << "generic root motion";
        // The output holds the default position, but its mask does not mark the value as written.
        EXPECT_EQ(output->mask->positions[0], 0);
    }
    EXPECT_EQ(mixer->LayerOutput(bound.snapshot, 2), nullptr);
    // Values built again are not this output's shape.
    AnimatorBindingSnapshot other = bound.snapshot;
    // The copy still points at the same values, so the serial alone, 78 against the bound 77,
    // makes the output be refused.
    other.serial = 78;
    EXPECT_EQ(mixer->LayerOutput(other, 0), nullptr);
    // A dropped layer takes its output with it once the tree binds again.
    mixer->SetInputCount(1);
    // Changing the input count does not rebuild the records by itself. The mixer only reports that
    // it needs it, and the unbind and bind that follow do the work.
    EXPECT_TRUE(mixer->NeedsOwnRebinding());
    mixer->Unbind();
    mixer->Bind(&bound.snapshot);
    EXPECT_NE(mixer->LayerOutput(bound.snapshot, 0), nullptr);
    EXPECT_EQ(mixer->LayerOutput(bound.snapshot, 1), nullptr);
}

TEST_F(LayerMixerMaskTest, TheBodyPartsMakeTheHumanMaskAndTheFingersHoldOnlyForTheHandsTheHumanHas)
{
    AvatarMaskRecord mask;
    // Parts are on by default, so writing 0 switches off just these two.
    mask.bodyParts[kMaskPartHead] = 0;
    mask.bodyParts[kMaskPartLeftHandIK] = 0;
    const movrel::HumanPoseMask human = ConvertAvatarMaskToHumanMask(mask);
    // Bits 9 and 22 stay on while 10 and 21 go off, which pins both edges of a cleared stretch: a
    // range shifted by one bit would fail here.
    for (int bit : {0, 1, 9, 22, 38, 56, 57, 59, 60, 61, 62, 64, 66, 69})
        EXPECT_TRUE(human.Test(bit)) << bit;
    for (int bit : {10, 21, 65, 58})
        EXPECT_FALSE(human.Test(bit)) << bit;
    AvatarMaskRecord noFingers;
    noFingers.bodyParts[kMaskPartLeftFingers] = 0;
    // The finger part governs the hand bit of its own side, so the right hand stays on.
    EXPECT_FALSE(ConvertAvatarMaskToHumanMask(noFingers).Test(movrel::kMaskLeftHand));
    EXPECT_TRUE(ConvertAvatarMaskToHumanMask(noFingers).Test(movrel::kMaskRightHand));
    EXPECT_TRUE(ConvertAvatarMaskToHumanMask(AvatarMaskRecord{}).IsFull());

    mixer->SetLayerMaskFromAvatarMask(1, mask);
    EXPECT_FALSE(mixer->LayerHumanMask(1).Test(10));
    struct Case { bool left, right; };
    // This mask leaves the fingers on, so the hand bits of the blend depend on the avatar alone.
    // With only a left hand, for example, the left bit is on and the right one off, while bit 10
    // stays off through the mask in all four cases.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
    {
        movrel::testing::HumanOptions options;
        options.leftHand = c.left;
        options.rightHand = c.right;
        RootedAvatar avatar(options);
        BoundSnapshot bound;
        bound.snapshot.avatar = avatar.constant;
        const movrel::HumanPoseMask blended = mixer->LayerBlendHumanMask(bound.snapshot, 1);
        EXPECT_EQ(blended.Test(movrel::kMaskLeftHand), c.left);
        EXPECT_EQ(blended.Test(movrel::kMaskRightHand), c.right);
        EXPECT_FALSE(blended.Test(10));
        EXPECT_TRUE(blended.Test(1));
    }
    // Outside the layers the full mask; without an avatar no hands.
    BoundSnapshot bound;
    // Input 5 does not exist and this snapshot was given no avatar, so the hand bit is cleared
    // from an otherwise full mask and the first muscle remains.
    EXPECT_FALSE(mixer->LayerBlendHumanMask(bound.snapshot, 5).Test(movrel::kMaskLeftHand));
    EXPECT_TRUE(mixer->LayerBlendHumanMask(bound.snapshot, 5).Test(movrel::kMaskFirstMuscle));
}
}  // namespace
