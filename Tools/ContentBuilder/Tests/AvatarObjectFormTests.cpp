// Human avatars in the object form: a rig's Avatar block compiled into the avatar constant its asset stores (nodes
// from the paths, identifiers the paths' hashes, human bones with their limits and masses), a clip of human curves,
// a state with foot IK and an Animator naming the avatar; and the faults that fail the build naming the line.
#include <cmath>
#include <string>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/HierarchyBinding.h"
#include "Tools/ContentBuilder/Tests/ObjectFormFixture.h"

namespace
{
// Hips and every limb bone, the least a human has; the left upper arm with limits and a mass of its own.
const char* const kBones[] = {
    "{ path = \"Hips\", position = (0, 1, 0), bone = \"Hips\" }",
    "{ path = \"Hips/LUA\", position = (-0.2, 0.5, 0), bone = \"LeftUpperArm\", min = (-30, -45, -60), max = (10, 20, 90), mass = 2.5 }",
    "{ path = \"Hips/LUA/LLA\", position = (-0.3, 0, 0), bone = \"LeftLowerArm\" }",
    "{ path = \"Hips/LUA/LLA/LH\", position = (-0.3, 0, 0), bone = \"LeftHand\" }",
    "{ path = \"Hips/RUA\", position = (0.2, 0.5, 0), bone = \"RightUpperArm\" }",
    "{ path = \"Hips/RUA/RLA\", position = (0.3, 0, 0), bone = \"RightLowerArm\" }",
    "{ path = \"Hips/RUA/RLA/RH\", position = (0.3, 0, 0), bone = \"RightHand\" }",
    "{ path = \"Hips/LUL\", position = (-0.1, 0, 0), bone = \"LeftUpperLeg\" }",
    "{ path = \"Hips/LUL/LLL\", position = (0, -0.45, 0), bone = \"LeftLowerLeg\" }",
    "{ path = \"Hips/LUL/LLL/LF\", position = (0, -0.45, 0), bone = \"LeftFoot\", length = 0.1 }",
    "{ path = \"Hips/RUL\", position = (0.1, 0, 0), bone = \"RightUpperLeg\" }",
    "{ path = \"Hips/RUL/RLL\", position = (0, -0.45, 0), bone = \"RightLowerLeg\" }",
    "{ path = \"Hips/RUL/RLL/RF\", position = (0, -0.45, 0), bone = \"RightFoot\" }",
};

// Assembles a scene text with a rig, a clip, a controller and an Animator, builds it, and checks
// the avatar constant or the error that results. One helper joins the bone list, with an optional
// entry swapped out, and the other wraps that list, the avatar settings and the clip's curves in a
// complete scene. Expected node indices and line numbers follow from the order in which these
// helpers place their text, so a change to either helper moves them.
class AvatarObjectForm : public ObjectFormFixture
{
protected:
    AvatarObjectForm() : ObjectFormFixture("Rig.scene", "Scenes/Rig") {}

    // The avatar block (its bones on line 2), a clip of `curves` (line 5), a controller and an Animator naming both.
    static std::string Text(const std::string& bones, const std::string& settings = "scale = 1.5\ntwist = (0.25, 0.5, 0.75, 1)\n",
                            const std::string& curves = "[{ human = \"LeftFootT.x\", frames = [(0, -1, 0), (0, -0.9, 0)] }]")
    {
        return "asset Avatar rig \"Rig\"\n"
               "bones = " + bones + "\n" + settings +
               "asset AnimationClip reach \"Reach\"\n"
               "curves = " + curves + "\n"
               "asset AnimatorController steps \"Steps\"\n"
               "layers = [{ name = \"Base Layer\", states = [{ name = \"Reach\", clip = &reach, footIK = true }] }]\n"
               "object figure \"Figure\"\n"
               "component Animator\n"
               "avatar = &rig\n"
               "controller = &steps\n";
    }
    // Joins the bone entries into a list. An entry whose text contains `replaced` becomes `with`,
    // or is dropped when `with` is empty; `with` must not be null when `replaced` is given, as a
    // std::string is made from it.
    static std::string Bones(const char* replaced = nullptr, const char* with = nullptr)
    {
        std::string list = "[";
        for (const char* bone : kBones)
        {
            // Callers include the quotes in `replaced` so that one entry matches: "Hips/LUA/LLA"
            // with its closing quote finds the lower arm, but not the hand at Hips/LUA/LLA/LH.
            const std::string entry = replaced != nullptr && std::string(bone).find(replaced) != std::string::npos
                                          ? std::string(with)
                                          : std::string(bone);
            if (!entry.empty())
                list += (list.size() > 1 ? ", " : "") + entry;
        }
        return list + "]";
    }
};

TEST_F(AvatarObjectForm, ARigBecomesAHumanAvatarItsAnimatorNames)
{
    std::string error;
    ASSERT_TRUE(Build(Text(Bones()), error)) << error;
    Avatar* avatar = Find<Avatar>();
    ASSERT_NE(avatar, nullptr);
    const movrel::AvatarConstant* constant = avatar->GetConstant();
    ASSERT_NE(constant, nullptr);
    ASSERT_TRUE(constant->IsHuman());
    const movrel::Skeleton& skeleton = *constant->avatarSkeleton;
    // The root (the Animator's own Transform) and one node per listed path, each below the node of its parent path.
    ASSERT_EQ(skeleton.NodeCount(), 14u);
    // Node 0 is the root with the empty path; listed bones follow in order from 1, so Hips is 1,
    // the left arm 2 to 4, the right arm 5 to 7, the left leg 8 to 10 and the right leg 11 to 13.
    EXPECT_EQ(skeleton.ids[0], TransformPathHash(""));
    EXPECT_EQ(skeleton.ids[3], TransformPathHash("Hips/LUA/LLA"));
    EXPECT_EQ(skeleton.nodes[3].parentId, 2);
    // Node 5 is Hips/RUA, whose parent is Hips at 1 and not the node listed just before it.
    EXPECT_EQ(skeleton.nodes[5].parentId, 1);
    EXPECT_EQ(skeleton.nodes[1].parentId, 0);
    const movrel::HumanConstant& human = *constant->human;
    EXPECT_EQ(human.bones[movrel::kHips], 1);
    EXPECT_EQ(human.bones[movrel::kLeftUpperArm], 2);
    EXPECT_EQ(human.bones[movrel::kRightFoot], 13);
    // A human bone that the rig does not list has -1 in place of a node index; the head is
    // optional.
    EXPECT_EQ(human.bones[movrel::kHead], -1);
    EXPECT_FLOAT_EQ(human.masses[movrel::kLeftUpperArm], 2.5f);
    // The Hips entry gives no mass, so this is the default.
    EXPECT_FLOAT_EQ(human.masses[movrel::kHips], 1.0f);
    EXPECT_FLOAT_EQ(human.scale, 1.5f);
    // The four twist shares are read in the order arm, forearm, upper leg, leg; the text gives
    // each a different value so that a swapped pair would show.
    EXPECT_FLOAT_EQ(human.armTwist, 0.25f);
    EXPECT_FLOAT_EQ(human.foreArmTwist, 0.5f);
    EXPECT_FLOAT_EQ(human.upperLegTwist, 0.75f);
    EXPECT_FLOAT_EQ(human.legTwist, 1.0f);
    // Limits in radians; the default a quarter turn each way.
    const movrel::LimitedAxes& arm = skeleton.axes[uint32_t(skeleton.nodes[2].axesId)];
    const float degree = 3.14159265f / 180.0f;
    // The text gives degrees: -30 is stored as about -0.5236 radians and -60 as about -1.0472.
    EXPECT_NEAR(arm.min.x, -30 * degree, 1e-6f);
    EXPECT_NEAR(arm.min.z, -60 * degree, 1e-6f);
    EXPECT_NEAR(arm.max.y, 20 * degree, 1e-6f);
    const movrel::LimitedAxes& hips = skeleton.axes[uint32_t(skeleton.nodes[1].axesId)];
    EXPECT_NEAR(hips.max.x, 90 * degree, 1e-6f);
    // Node 10 is LeftFoot, the one entry that gives a length.
    EXPECT_NEAR(skeleton.axes[uint32_t(skeleton.nodes[10].axesId)].length, 0.1f, 1e-7f);
    // The root is no human bone, so it has no axes.
    EXPECT_EQ(skeleton.nodes[0].axesId, -1);
    // Rest positions are the default pose; the human's nodes are the avatar's.
    EXPECT_FLOAT_EQ(constant->defaultPose->transforms[2].t.x, -0.2f);
    EXPECT_FLOAT_EQ(constant->defaultPose->transforms[2].t.y, 0.5f);
    EXPECT_EQ(constant->humanSkeletonIndices[5], 5);
    // The clip's human curve drives three attributes from the named one; the state asks for foot IK.
    const AnimationClip* clip = Find<AnimationClip>();
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->GetClipConstant(), nullptr);
    // The array runs from human attribute to curve index. The single curve LeftFootT.x fills three
    // slots from 14 on, so slot 14 holds 0, slot 16 holds 2, and slot 17 stays at -1, undriven.
    EXPECT_EQ(clip->GetClipConstant()->humanIndices[14], 0);
    EXPECT_EQ(clip->GetClipConstant()->humanIndices[16], 2);
    EXPECT_EQ(clip->GetClipConstant()->humanIndices[17], -1);
    const AnimatorController* controller = Find<AnimatorController>();
    ASSERT_NE(controller, nullptr);
    const movrel::ControllerConstant& played = *controller->GetControllerObject()->GetConstant();
    EXPECT_EQ(played.m_StateMachineArray[0].record->m_States[0].record->m_FootIKFlag, 1);
    Animator* animator = Find<Animator>();
    ASSERT_NE(animator, nullptr);
    // The Animator keeps its avatar as an instance ID, so the ID is compared and not a pointer.
    EXPECT_EQ(animator->GetAvatarReference(), avatar->GetInstanceID());
}

TEST_F(AvatarObjectForm, FaultsFailNamingTheLine)
{
    struct Case
    {
        std::string text;
        std::string error;
    };
    const std::string bones = Bones();
    const Case cases[] = {
        {Text(Bones("\"LeftHand\"", "")), "Rig.scene:1: the Avatar lacks the human bones LeftHand"},
        {Text(Bones("\"RightUpperLeg\"", "{ path = \"Hips/RUL\", position = (0.1, 0, 0) }")),
         "Rig.scene:1: the Avatar lacks the human bones RightUpperLeg"},
        {Text(Bones("\"Hips/LUA/LLA\"", "{ path = \"Hips/LUX/LLA\", bone = \"LeftLowerArm\" }")),
         "Rig.scene:2: the parent 'Hips/LUX' of 'Hips/LUX/LLA' is not listed before it"},
        {Text(Bones("\"Hips/RUA\"", "{ path = \"Hips/LUA\", bone = \"RightUpperArm\" }")),
         "Rig.scene:2: the node 'Hips/LUA' is given twice"},
        {Text(Bones("\"RightHand\"", "{ path = \"Hips/RUA/RLA/RH\", bone = \"LeftHand\" }")),
         "Rig.scene:2: the human bone 'LeftHand' is given twice"},
        {Text(Bones("\"RightHand\"", "{ path = \"Hips/RUA/RLA/RH\", bone = \"RightPaw\" }")),
         "Rig.scene:2: 'RightPaw' is no human bone"},
        {Text(Bones("\"RightHand\"", "{ path = \"Hips/RUA/RLA/RH\", bone = \"RightHand\", min = (10, 0, 0) }")),
         "Rig.scene:2: a bone's min limits are at most 0"},
        {Text(Bones("\"RightHand\"", "{ path = \"Hips/RUA/RLA/RH\", mass = 2 }")),
         "Rig.scene:2: only a human bone takes min, max, mass and length"},
        {Text(Bones("\"RightHand\"", "{ path = \"Hips/RUA/RLA/RH\", bone = \"RightHand\", twist = 1 }")),
         "Rig.scene:2: 'twist' is not one of bones = ["},
        {Text(bones, "scale = 0\n"), "Rig.scene:3: scale needs a number above 0"},
        {Text(bones, "shoulders = 1\n"), "Rig.scene:3: Avatar has no field 'shoulders'"},
        {Text(bones, "twist = (0.5, 0.5, 0.5)\n"), "Rig.scene:3: twist needs (arm, forearm, upper leg, leg) shares"},
        {Text(bones, "twist = (0.5, 0.5, 2, 0.5)\n"), "Rig.scene:3: twist needs (arm, forearm, upper leg, leg) shares"},
        {Text(bones, "legStretch = 1.5\n"), "Rig.scene:3: legStretch needs a number from 0 to 1"},
        {Text(bones, "", "[{ human = \"LeftFootT.q\", frames = [(0, 0, 0)] }]"),
         "Rig.scene:4: 'LeftFootT.q' is no human attribute"},
        {Text(bones, "", "[{ human = \"RightShoulderTDOF.y\", frames = [(0, 0, 0)] }]"),
         "Rig.scene:4: 'RightShoulderTDOF.y' is no human attribute with two more after it"},
        {Text(bones, "", "[{ human = \"LeftFootT.x\", frames = [(0, 0, 0)] }, { human = \"LeftFootT.y\", frames = [(0, 0, 0)] }]"),
         "Rig.scene:3: an AnimationClip needs its curves"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Build(c.text, error)) << c.text;
        // rfind with position 0 tests for a prefix, so an expected text may stop before the rest
        // of a message, as the one ending in "bones = [" does.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        Clear();
    }
    std::string error;
    EXPECT_FALSE(Build("asset AnimationClip c \"C\"\ncurves = [{ path = \"\", property = \"position\", frames = [(0, 0, 0)] }]\n"
                       "object tile \"Tile\"\ncomponent Animator\navatar = &c\n",
                       error));
    EXPECT_EQ(error, "Rig.scene:5: avatar needs a reference to an Avatar") << error;
}
}  // namespace
