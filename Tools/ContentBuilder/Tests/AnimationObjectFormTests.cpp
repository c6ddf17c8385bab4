// Animation assets in the object form: clips, avatar masks and a controller of states, transitions and a blend tree,
// compiled into an AnimatorController an Animator names; and the faults that fail the build naming the line.
#include <string>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Tools/ContentBuilder/Tests/ObjectFormFixture.h"

namespace
{
// Builds scene text that holds the animation assets and an Animator using them, then looks at the
// built objects or at the error. The scene's file name given to the base is the one the expected
// errors start with.
class AnimationObjectForm : public ObjectFormFixture
{
protected:
    AnimationObjectForm() : ObjectFormFixture("Steps.scene", "Scenes/Steps") {}

    // Two clips, a mask and a controller over them (line 10 is its layers' line), with `states` as its states.
    static std::string Text(const std::string& states, const std::string& parameters =
                                                             "[{ name = \"Go\", type = \"trigger\" }, { name = \"Blend\", type = \"float\", default = 0.5 }]")
    {
        return "asset AnimationClip left \"Left\"\n"
               "sampleRate = 1\n"
               "curves = [{ path = \"\", property = \"position\", frames = [(-2, 0, 0), (-2, 0, 0)] }]\n"
               "asset AnimationClip right \"Right\"\n"
               "curves = [{ path = \"\", property = \"position\", frames = [(2, 0, 0), (2, 0, 0)] }]\n"
               "asset AvatarMask mask \"Mask\"\n"
               "elements = [{ path = \"\", weight = 1 }]\n"
               "asset AnimatorController steps \"Steps\"\n"
               "parameters = " + parameters + "\n"
               "layers = [{ name = \"Base Layer\", mask = &mask, states = " + states + " }]\n"
               "object tile \"Tile\"\n"
               "component Animator\n"
               "controller = &steps\n";
    }
};

TEST_F(AnimationObjectForm, AControllerOfStatesATransitionAndABlendTree)
{
    std::string error;
    // The first state's transition names a state listed after it, so this also covers a reference
    // forward within the layer. The left clip is used twice, by the first state and by the blend
    // tree.
    ASSERT_TRUE(Build(Text("[{ name = \"Left\", clip = &left, transitions = [{ to = \"Blended\", duration = 0.5, "
                           "conditions = [{ mode = \"if\", parameter = \"Go\" }] }] }, { name = \"Blended\", blend = { "
                           "parameter = \"Blend\", children = [{ clip = &left, threshold = 0 }, { clip = &right, threshold = 1 }] } }]"),
                      error))
        << error;
    AnimatorController* controller = Find<AnimatorController>();
    ASSERT_NE(controller, nullptr);
    const AnimatorControllerObject* played = controller->GetControllerObject();
    // A null here would crash the reads below, so the test stops instead of going on.
    ASSERT_NE(played, nullptr);
    // The clips in first-use order, each once.
    ASSERT_EQ(controller->GetClips().size(), 2u);
    EXPECT_EQ(controller->GetClips()[0]->GetName(), "Left");
    EXPECT_EQ(controller->GetClips()[1]->GetName(), "Right");
    const movrel::ControllerConstant& constant = *played->GetConstant();
    ASSERT_EQ(constant.m_LayerArray.size(), 1u);
    const movrel::StateGraphConstant& machine = *constant.m_StateMachineArray[0].record;
    ASSERT_EQ(machine.m_States.size(), 2u);
    const movrel::StateConstant& left = *machine.m_States[0].record;
    ASSERT_EQ(left.m_Transitions.size(), 1u);
    // Destinations are indices into the layer's states: 1 is "Blended", the second one listed.
    EXPECT_EQ(left.m_Transitions[0].record->m_Destination, 1u);
    EXPECT_FLOAT_EQ(left.m_Transitions[0].record->m_Duration, 0.5f);
    EXPECT_EQ(left.m_Transitions[0].record->m_DurationIsFixed, 1);
    const movrel::BlendTreeConstant& tree = *machine.m_States[1].record->m_BlendTrees[0].record;
    // The tree is flattened into its root and one node per child. Node 2 is the second child, and
    // its clip index 1 is "Right" in the controller's clip list.
    ASSERT_EQ(tree.nodes.size(), 3u);
    EXPECT_EQ(tree.nodes[0].record->children.size(), 2u);
    EXPECT_EQ(tree.nodes[2].record->clipIndex, 1u);
    // The full name joins layer and state with a dot, and the controller can turn its hash back
    // into text.
    EXPECT_STREQ(played->ResolveHash(machine.m_States[1].record->m_FullNameID), "Base Layer.Blended");
    ASSERT_NE(played->GetLayerMask(0), nullptr);
    EXPECT_EQ(played->GetLayerMask(0)->elements.size(), 1u);
    Animator* animator = Find<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->GetControllerReference(), controller->GetInstanceID());
}

TEST_F(AnimationObjectForm, FaultsFailNamingTheLine)
{
    // The error is the start of the expected message, without the file and line that the loop puts
    // in front.
    struct Case
    {
        std::string states;
        std::string error;
    };
    // Left without its closing brace, so a case can add transitions to the state or just close it.
    const std::string left = "{ name = \"Left\", clip = &left";
    const Case cases[] = {
        {"[" + left + ", transitions = [{ to = \"Nowhere\", duration = 1, conditions = [{ mode = \"if\", parameter = \"Go\" }] }] }]",
         "a transition goes to one of the layer's states"},
        {"[" + left + ", transitions = [{ to = \"Left\", conditions = [{ mode = \"if\", parameter = \"Stop\" }] }] }]",
         "the condition names no parameter 'Stop'"},
        {"[" + left + ", transitions = [{ to = \"Left\", conditions = [{ mode = \"greater\", parameter = \"Go\" }] }] }]",
         "the condition's mode 'greater' does not test a parameter of the type of 'Go'"},
        {"[" + left + ", transitions = [{ to = \"Left\" }] }]", "a transition needs conditions or an exit time"},
        {"[{ name = \"Mixed\", blend = { parameter = \"Go\", children = [{ clip = &left, threshold = 0 }, { clip = &right, threshold = 1 }] } }]",
         "a blend tree's parameter 'Go' is one of the float parameters"},
        {"[{ name = \"Mixed\", blend = { parameter = \"Blend\", children = [{ clip = &left, threshold = 1 }, { clip = &right, threshold = 1 }] } }]",
         "a blend tree's thresholds rise from child to child"},
        {"[{ name = \"Mixed\", clip = &mask }]", "'mask' is no AnimationClip"},
        {"[{ name = \"Both\", clip = &left, blend = { parameter = \"Blend\", children = [] } }]", "a state plays one clip or one blend tree"},
        {"[" + left + " }, " + left + " }]", "every state has a name of its own in its layer"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Build(Text(c.states), error)) << c.states;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test and the message may go on after the expected words.
        EXPECT_EQ(error.rfind("Steps.scene:10: " + c.error, 0), 0u) << error;
        Clear();
    }
    std::string error;
    EXPECT_FALSE(Build(Text("[" + left + " }]", "[{ name = \"Go\", type = \"vector\" }]"), error));
    EXPECT_EQ(error.rfind("Steps.scene:9: {", 0), 0u) << error;
    Clear();
    // A missing key has no line of its own, so the error names the asset's line. The controller
    // reference is wrong as well, but the clip's fault is the one reported.
    EXPECT_FALSE(Build("asset AnimationClip c \"C\"\nobject tile \"Tile\"\ncomponent Animator\ncontroller = &c\n", error));
    EXPECT_EQ(error, "Steps.scene:1: an AnimationClip needs its curves") << error;
    Clear();
    EXPECT_FALSE(Build("asset AnimationClip c \"C\"\ncurves = [{ path = \"\", property = \"position\", frames = [(0, 0, 0)] }]\n"
                       "object tile \"Tile\"\ncomponent Animator\ncontroller = &c\n",
                       error));
    EXPECT_EQ(error, "Steps.scene:5: controller needs a reference to an AnimatorController") << error;
}
}  // namespace
