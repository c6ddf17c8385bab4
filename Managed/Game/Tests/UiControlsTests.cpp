// The UI controls over real game objects: a selectable's state and its tint on a real canvas renderer, navigation,
// the tween records, the button and the toggle with its group. The unscaled frame time is the test's; fades advance
// by whole frames of it.
#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "Runtime/UI/Bindings/CanvasBindings.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <cmath>

namespace game_scene_tests
{
namespace
{
// Before the runtime starts: the canvas renderer's and canvas group's calls come from a registrar the start runs.
const bool kCanvasBindingsInstalled = InstallCanvasBindings();

// A reference to a function-local static: a test can assign a new step, and the internal call
// reads the current value on each frame. At 0.02 s a step, a 0.1 s fade takes five steps.
float& UnscaledStep()
{
    static float s_Step = 0.02f;
    return s_Step;
}
// A plain function, because InternalCallOf takes its address as a template argument.
float UnscaledDeltaTime() { return UnscaledStep(); }

using Trace = std::vector<std::string>;
using State = VelmoEngine_UI_SelectableState;

// The tolerance is far below one 8-bit colour step (1 / 255, about 0.0039), so neighbouring byte
// colours still count as different. A NaN compares false and therefore never matches.
bool ControlNear(float a, float b) { return std::fabs(a - b) < 1e-4f; }
::testing::AssertionResult ControlSameColor(VelmoEngine_Color a, VelmoEngine_Color b)
{
    if (ControlNear(a.r, b.r) && ControlNear(a.g, b.g) && ControlNear(a.b, b.b) && ControlNear(a.a, b.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") is not (" << b.r << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

// Tests build a control with Control, call its event handlers directly with records from Pointer,
// and then look in two places: the managed fields for the logical state and the native renderer
// for the colour on show. Frame moves the fades along. Listeners write to the shared scene trace,
// which Take reads and empties.
class UiControlsTest : public GameSceneTest
{
protected:
    // The canvas flag is set during static initialisation, so here it is only checked. The time
    // call is bound after the general list, so that fades read UnscaledStep and not a real clock.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(kCanvasBindingsInstalled);
        ASSERT_TRUE(StartGameScriptingRuntime());
        RegisterInternalCallList();
        EmbedApiAddInternalCall("VelmoEngine.Time::get_unscaledDeltaTime()", corvan::vm::InternalCallOf<&UnscaledDeltaTime>());
    }
    // The step and the trace are shared by all tests of the process, so what one test leaves in
    // them would reach the next.
    void SetUp() override
    {
        GameSceneTest::SetUp();
        UnscaledStep() = 0.02f;
        SceneTrace().clear();
    }
    // The active event system is static state too. It is cleared after the scene is torn down, so
    // no test starts with a system that belonged to an earlier one.
    void TearDown() override
    {
        GameSceneTest::TearDown();
        VelmoEngine_EventSystems_EventSystem_set_activeSystem(nullptr, nullptr);
    }

    // Four views of one control, none of them owning. The native behaviour is what gets enabled
    // and disabled, and the managed selectable is the instance whose fields and methods the tests
    // use. Copying a Widget copies pointers to the same control.
    struct Widget
    {
        GameObject* go = nullptr;
        UI::CanvasRenderer* renderer = nullptr;
        ZiviDozavadod* behaviour = nullptr;
        VelmoEngine_UI_Selectable* selectable = nullptr;
    };
    // A control of the class on an object with a plain graphic over a canvas renderer (its target graphic), active
    // unless asked; a parent makes it a child.
    Widget Control(const char* className, const char* name = "Control", bool activate = true, GameObject* parent = nullptr)
    {
        Widget widget;
        widget.go = Node(name, parent);
        widget.renderer = AddNative<UI::CanvasRenderer>(*widget.go);
        // The graphic goes on before the control. Tests use m_TargetGraphic without assigning it,
        // so the control has to find a graphic already on its object.
        Attach(*widget.go, "UiTestGraphic");
        widget.behaviour = Attach(*widget.go, className, "VelmoEngine.UI");
        widget.selectable = Managed<VelmoEngine_UI_Selectable>(widget.behaviour);
        // A child is never activated here, even when asked; the caller activates the root once the
        // hierarchy is complete. Passing false leaves a root inactive too, so that fields such as
        // a toggle's group can be set before it is first enabled.
        if (activate && parent == nullptr)
            widget.go->Activate();
        return widget;
    }
    // Reads the native renderer, so a running fade shows its value in between and not the colour
    // it is heading for.
    static VelmoEngine_Color Shown(const Widget& widget)
    {
        const ColorRGBAf& c = widget.renderer->GetColor();
        return VelmoEngine_Color{c.r, c.g, c.b, c.a};
    }
    // Enough frames of unscaled time for any fade of the default duration to end.
    void Settle()
    {
        // Eight frames of 0.02 s make 0.16 s, which covers the default fade of 0.1 s with three
        // frames to spare. A test with a longer fade or a smaller step would need more.
        for (int i = 0; i < 8; ++i)
            Frame();
    }
    // Without a press object the record keeps the press target its constructor gave it, which the
    // tests use as nothing being pressed.
    static VelmoEngine_EventSystems_PointerEventData* Pointer(VelmoEngine_EventSystems_PointerButton button = VelmoEngine_EventSystems_PointerButton_Left,
                                                              GameObject* press = nullptr)
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerEventData>(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData"));
        // NewObject is followed by an explicit constructor call, as generated code does it. The
        // null is the event system, which these records do without.
        VelmoEngine_EventSystems_PointerEventData_ctor_0(record, nullptr);
        record->pointerButton = button;
        if (press != nullptr)
            VelmoEngine_EventSystems_PointerEventData_set_pressTarget(record, GameObjectWrapper(press), nullptr);
        return record;
    }
    static VelmoEngine_GameObject* GameObjectWrapper(GameObject* go) { return reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(go)); }
    // The system is attached before its object is activated, so it is enabled as a whole. The
    // selection test needs it in place before anything is selected.
    VelmoEngine_EventSystems_EventSystem* NewEventSystem()
    {
        GameObject* go = Node("Events");
        ZiviDozavadod* system = Attach(*go, "EventSystem", "VelmoEngine.EventSystems");
        go->Activate();
        return Managed<VelmoEngine_EventSystems_EventSystem>(system);
    }
    // Copies and then empties the trace, so each expectation sees only what was raised since the
    // previous Take. It is also called just to drop entries.
    static Trace Take()
    {
        Trace trace = SceneTrace();
        SceneTrace().clear();
        return trace;
    }
    static ManagedStringHeader* Text(const char* text) { return corvan::vm::NewStringFromUtf8(text); }
    static VelmoEngine_EventSystems_EventDataBase* Base(VelmoEngine_EventSystems_PointerEventData* record)
    {
        return corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(record);
    }

    // Initialised when the fixture object is built, once per test. GoogleTest does that after
    // SetUpTestSuite, so the managed call finds the runtime running.
    const VelmoEngine_UI_TransitionColors defaults = VelmoEngine_UI_TransitionColors_get_defaultColors(nullptr);
};

TEST_F(UiControlsTest, DefaultColoursAndTheirEquality)
{
    VelmoEngine_UI_TransitionColors colors = defaults;
    // The constants are byte colours as floats: 245 / 255 here, then 200 / 255 for the pressed
    // tint and 128 / 255 for the disabled alpha.
    EXPECT_FLOAT_EQ(colors.m_HighlightedColor.r, 0.96078432f);
    EXPECT_FLOAT_EQ(colors.m_PressedColor.g, 0.78431374f);
    EXPECT_FLOAT_EQ(colors.m_DisabledColor.a, 0.50196081f);
    EXPECT_FLOAT_EQ(colors.m_FadeDuration, 0.1f);
    EXPECT_FLOAT_EQ(colors.m_ColorMultiplier, 1.0f);
    VelmoEngine_UI_TransitionColors nudged = colors;
    // One millionth is a real difference in a float of this size, yet equality has to ignore it:
    // colours are compared with a tolerance.
    nudged.m_PressedColor.b += 0.000001f;
    EXPECT_TRUE(VelmoEngine_UI_TransitionColors_op_Equality(colors, nudged, nullptr));
    // The blue nudge is still in place but was just shown not to matter, so the duration alone
    // makes the records differ.
    nudged.m_FadeDuration += 0.001f;
    EXPECT_TRUE(VelmoEngine_UI_TransitionColors_op_Inequality(colors, nudged, nullptr));
    // Starts again from the defaults, so that the 0.01 in the normal colour is the only difference
    // and is shown to exceed the tolerance.
    nudged = colors;
    nudged.m_NormalColor.r -= 0.01f;
    EXPECT_FALSE(VelmoEngine_UI_TransitionColors_op_Equality(colors, nudged, nullptr));
}

TEST_F(UiControlsTest, ANavigationToADestroyedWidgetEqualsOneToNone)
{
    Widget up = Control("Selectable", "Up");
    VelmoEngine_UI_Navigation pointing = VelmoEngine_UI_Navigation_get_defaultNavigation(nullptr);
    pointing.m_SelectOnUp = up.selectable;
    VelmoEngine_UI_Navigation none = VelmoEngine_UI_Navigation_get_defaultNavigation(nullptr);
    EXPECT_FALSE(VelmoEngine_UI_Navigation_Equals_Record(&pointing, none, nullptr));
    // The link in the record still holds a non-null pointer after this. Equality must follow the
    // engine's rule, under which a destroyed object equals none, and not compare the raw pointers.
    DestroyGameObjectHierarchy(*up.go);
    EXPECT_TRUE(VelmoEngine_UI_Navigation_Equals_Record(&pointing, none, nullptr));
}

TEST_F(UiControlsTest, ColourTweenStepsAreClampedAndKeepTheirChannels)
{
    VelmoEngine_UI_ColorTween tween{};
    tween.m_StartColor = VelmoEngine_Color{1, 0, 0, 1};
    tween.m_TargetColor = VelmoEngine_Color{0, 1, 0, 0};
    VelmoEngine_UI_ColorTween_ApplyAt(&tween, 0.5f, nullptr);  // no target: nothing is raised
    EXPECT_FALSE(VelmoEngine_UI_ColorTween_HasTarget(&tween, nullptr));
    // Takes the tween by address, because adding a listener creates the event inside the record.
    // From here on HasTarget is true.
    GameTests_Scenes_UiControlListener_ListenToColorTween(&tween, Text("c"), nullptr);
    ASSERT_TRUE(VelmoEngine_UI_ColorTween_HasTarget(&tween, nullptr));
    struct Case
    {
        VelmoEngine_UI_ColorTweenChannels channels;
        float fraction;
        const char* expected;
    };
    // Fractions are clamped first: 1.5 gives the exact target and -1 the exact start. At 0.5 a
    // channel left out keeps its start value, so alpha only gives 1 0 0 with alpha 0.5, and colour
    // only gives 0.5 0.5 0 with alpha 1.
    for (const Case& c : {Case{VelmoEngine_UI_ColorTweenChannels_All, 1.5f, "c 0 1 0 0"}, Case{VelmoEngine_UI_ColorTweenChannels_All, -1.0f, "c 1 0 0 1"},
                          Case{VelmoEngine_UI_ColorTweenChannels_AlphaOnly, 0.5f, "c 1 0 0 0.5"},
                          Case{VelmoEngine_UI_ColorTweenChannels_ColorOnly, 0.5f, "c 0.5 0.5 0 1"}})
    {
        tween.m_Channels = c.channels;
        VelmoEngine_UI_ColorTween_ApplyAt(&tween, c.fraction, nullptr);
        EXPECT_EQ(Take(), (Trace{c.expected})) << c.channels << " at " << c.fraction;
    }
}

// A tween is a plain record that holds a reference to its event, and the event is made when the
// first listener is added. What a copy shares therefore depends on when it was taken.
TEST_F(UiControlsTest, CopiesOfATweenShareTheEventOnlyOnceItExists)
{
    VelmoEngine_UI_FloatTween first{};
    first.m_StartValue = 0.0f;
    first.m_TargetValue = 10.0f;
    VelmoEngine_UI_FloatTween early = first;  // copied before any event exists
    GameTests_Scenes_UiControlListener_ListenToFloatTween(&first, Text("a"), nullptr);
    // Copied after the event exists, so both records point to the same one. The listener added
    // through late also hears first, and at 0.25 of the way to 10 both report 2.5.
    VelmoEngine_UI_FloatTween late = first;
    GameTests_Scenes_UiControlListener_ListenToFloatTween(&late, Text("b"), nullptr);
    VelmoEngine_UI_FloatTween_ApplyAt(&first, 0.25f, nullptr);
    EXPECT_EQ(Take(), (Trace{"a 2.5", "b 2.5"}));
    // This copy was taken while the reference was still null, and nothing filled it in later, so
    // stepping it raises nothing.
    VelmoEngine_UI_FloatTween_ApplyAt(&early, 0.25f, nullptr);
    EXPECT_TRUE(Take().empty());
}

TEST_F(UiControlsTest, AFloatTweenOnADriverStepsEveryFrameAndEndsOnItsTarget)
{
    Widget host = Control("Selectable", "Host");
    // The graphic's fade is the driver's user: 0.1 s at 0.02 s a frame is five steps, the first inside the call.
    host.renderer->SetColor(ColorRGBAf(1, 1, 1, 1));
    VelmoEngine_UI_Graphic_FadeAlphaTo(host.selectable->m_TargetGraphic, 0.0f, 0.1f, true, nullptr);
    // The call has already made one step, so the list starts at 0.8 and not at 1.
    std::vector<float> steps{Shown(host).a};
    EXPECT_NEAR(Shown(host).r, 1.0f, 1e-6f);  // alpha only: the colour stays
    // Ten frames are more than the fade needs. Only changed values are recorded, so frames after
    // the end add no entries.
    for (int i = 0; i < 10; ++i)
    {
        Frame();
        if (Shown(host).a != steps.back())
            steps.push_back(Shown(host).a);
    }
    // One step a frame; the last is the exact target even when the summed frame times fall a hair short.
    ASSERT_GE(steps.size(), 5u);
    // Each step is 0.02 / 0.1 = 0.2 of the way, which gives 0.8, 0.6, 0.4 and 0.2. These carry
    // rounding and are compared with a tolerance, while the end value below must be exactly 0.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(steps[i], 0.8f - 0.2f * float(i), 1e-4f) << i;
    EXPECT_EQ(steps.back(), 0.0f);
    // A new fade stops the running one; fading to the colour already shown stops without a step.
    VelmoEngine_UI_Graphic_FadeAlphaTo(host.selectable->m_TargetGraphic, 1.0f, 0.1f, true, nullptr);
    // The fade back to 1 has made its first step, so alpha is 0.2, and that very colour is now the
    // target. Had the earlier fade survived, Settle would bring alpha to 1.
    VelmoEngine_UI_Graphic_FadeColorTo_1(host.selectable->m_TargetGraphic, Shown(host), 0.1f, true, true, true, nullptr);
    Settle();
    EXPECT_NEAR(Shown(host).a, 0.2f, 1e-4f);
    // Both use flags off: nothing changes.
    VelmoEngine_UI_Graphic_FadeColorTo_1(host.selectable->m_TargetGraphic, VelmoEngine_Color{0, 0, 0, 0}, 0.0f, true, false, false, nullptr);
    // The request was for transparent black with no duration, so any use of the colour or the
    // alpha would have shown at once.
    EXPECT_NEAR(Shown(host).a, 0.2f, 1e-4f);
}

// A driver's coroutine would never run on an inactive host: the tween ends at once and none is started.
TEST_F(UiControlsTest, AFadeOnAnInactiveHostEndsAtOnceWithoutACoroutine)
{
    Widget host = Control("Selectable", "Host");
    host.renderer->SetColor(ColorRGBAf(1, 1, 1, 1));
    VelmoEngine_UI_Graphic* graphic = host.selectable->m_TargetGraphic;
    // Leaves a tween running with about 0.9 on show: one fifth of the way from 1 to 0.5. The exact
    // 0 further down can then come only from the second call.
    VelmoEngine_UI_Graphic_FadeAlphaTo(graphic, 0.5f, 0.1f, true, nullptr);
    ASSERT_NE(graphic->m_ColorFader, nullptr);
    EXPECT_NE(graphic->m_ColorFader->m_Routine, nullptr) << "active: a running tween";
    // The host goes inactive in the middle of the fade, so the next call has an old routine to
    // drop as well as a new value to set.
    host.go->Deactivate(0);
    VelmoEngine_UI_Graphic_FadeAlphaTo(graphic, 0.0f, 0.1f, true, nullptr);
    EXPECT_EQ(Shown(host).a, 0.0f) << "progress 1 at once";
    EXPECT_EQ(graphic->m_ColorFader->m_Routine, nullptr) << "the running tween stopped, none started";
}

// The state a sequence of pointer events leaves: the pointer record says who holds the press.
TEST_F(UiControlsTest, PointerStatesFollowWhoHoldsThePress)
{
    Widget widget = Control("Selectable", "Widget");
    // Never activated: it only serves as some other holder of the press.
    GameObject* other = Node("Other");
    auto* self = widget.selectable;
    VelmoEngine_UI_Selectable_OnPointerDown_Virtual(self, Pointer(VelmoEngine_EventSystems_PointerButton_Left, widget.go));
    // The press came first and the hover second. With the pointer both down and inside, the state
    // is Pressed whichever arrived first.
    VelmoEngine_UI_Selectable_OnHoverEnter_Virtual(self, Pointer(VelmoEngine_EventSystems_PointerButton_Left, widget.go));
    EXPECT_EQ(self->m_CurrentState, VelmoEngine_UI_SelectableState_Pressed);
    VelmoEngine_UI_Selectable_OnHoverExit_Virtual(self, Pointer(VelmoEngine_EventSystems_PointerButton_Left, widget.go));
    EXPECT_EQ(self->m_CurrentState, VelmoEngine_UI_SelectableState_Highlighted) << "pressed here and dragged off";
    VelmoEngine_UI_Selectable_OnHoverEnter_Virtual(self, Pointer(VelmoEngine_EventSystems_PointerButton_Left, widget.go));
    VelmoEngine_UI_Selectable_OnPointerUp_Virtual(self, Pointer(VelmoEngine_EventSystems_PointerButton_Left, widget.go));
    EXPECT_EQ(self->m_CurrentState, VelmoEngine_UI_SelectableState_Highlighted) << "released over it";
    VelmoEngine_UI_Selectable_OnHoverExit_Virtual(self, Pointer());
    VelmoEngine_UI_Selectable_OnHoverEnter_Virtual(self, Pointer());
    EXPECT_EQ(self->m_CurrentState, VelmoEngine_UI_SelectableState_Highlighted) << "hovered with nothing pressed";
    // The widget's own press is already released here. The hover alone would highlight it, so
    // Normal comes from the press target in the record.
    VelmoEngine_UI_Selectable_OnHoverEnter_Virtual(self, Pointer(VelmoEngine_EventSystems_PointerButton_Left, other));
    EXPECT_EQ(self->m_CurrentState, VelmoEngine_UI_SelectableState_Normal) << "hovered while another object holds the press";
    // The right button neither presses nor releases.
    VelmoEngine_UI_Selectable_OnPointerDown_Virtual(self, Pointer(VelmoEngine_EventSystems_PointerButton_Right, widget.go));
    // The left release above had cleared the flag, so false means the right button did not set it.
    EXPECT_FALSE(self->m_PointerDown);
    Settle();
    // The tint is checked after a full fade, so the renderer must have followed the state to its
    // end.
    EXPECT_TRUE(ControlSameColor(Shown(widget), defaults.m_NormalColor));
}

TEST_F(UiControlsTest, PressedShowsThePressedTintAndDisablingWhilePressedShowsOpaqueWhiteAtOnce)
{
    Widget widget = Control("Selectable");
    auto* self = widget.selectable;
    VelmoEngine_UI_Selectable_OnHoverEnter_Virtual(self, Pointer());
    VelmoEngine_UI_Selectable_OnPointerDown_Virtual(self, Pointer(VelmoEngine_EventSystems_PointerButton_Left, widget.go));
    Settle();
    EXPECT_TRUE(ControlSameColor(Shown(widget), defaults.m_PressedColor));
    // No frame runs between this and the colour check, so the white has to be set at once and not
    // faded in. Disabling also clears the hover, press and selection flags, so none of them is
    // left over when the control is enabled again.
    widget.behaviour->SetEnabled(false);
    EXPECT_TRUE(ControlSameColor(Shown(widget), VelmoEngine_Color{1, 1, 1, 1}));
    EXPECT_FALSE(self->m_PointerInside || self->m_PointerDown || self->m_HasSelection);
}

TEST_F(UiControlsTest, CanvasGroupsDisableTheControlAndAnIgnoringGroupEndsTheWalkAfterItsLevel)
{
    GameObject* root = Node("Root");
    UI::CanvasGroup* forbidding = AddNative<UI::CanvasGroup>(*root);
    forbidding->SetInteractable(false);
    GameObject* middle = Node("Middle", root);
    // Control leaves a child inactive whatever the flag says. Activating the root then brings up
    // all three levels together, with the forbidding group already in place.
    Widget widget = Control("Selectable", "Widget", true, middle);
    root->Activate();
    // The notification is called by hand after each change to the groups. The control works out
    // its answer there, and CanInteract below reads the outcome.
    VelmoEngine_EventSystems_UIBehaviourBase_OnCanvasGroupChanged_Virtual(widget.selectable);
    EXPECT_FALSE(VelmoEngine_UI_Selectable_CanInteract_Virtual(widget.selectable));
    Settle();
    EXPECT_TRUE(ControlSameColor(Shown(widget), defaults.m_DisabledColor));

    // Two groups on the middle level: one ignores its parents, the other forbids; both are read, the root's is not.
    UI::CanvasGroup* ignoring = AddNative<UI::CanvasGroup>(*middle);
    ignoring->SetIgnoreParentGroups(true);
    VelmoEngine_EventSystems_UIBehaviourBase_OnCanvasGroupChanged_Virtual(widget.selectable);
    // The new group allows interaction itself and ends the walk at the middle level, so the ban on
    // the root is not reached.
    EXPECT_TRUE(VelmoEngine_UI_Selectable_CanInteract_Virtual(widget.selectable));
    UI::CanvasGroup* second = AddNative<UI::CanvasGroup>(*middle);
    second->SetInteractable(false);
    VelmoEngine_EventSystems_UIBehaviourBase_OnCanvasGroupChanged_Virtual(widget.selectable);
    // The second group sits on the same object as the ignoring one and still counts: the walk
    // stops after a level, not at the component that asks for it.
    EXPECT_FALSE(VelmoEngine_UI_Selectable_CanInteract_Virtual(widget.selectable));
}

TEST_F(UiControlsTest, SwitchingOffTheSelectedControlClearsTheSelection)
{
    // Created before the control is selected, because the selection is kept by the system.
    VelmoEngine_EventSystems_EventSystem* system = NewEventSystem();
    Widget widget = Control("Selectable");
    VelmoEngine_UI_Selectable_Select_Virtual(widget.selectable);
    // Compares wrapper pointers, which works because an object's wrapper is the same one each time
    // it is asked for.
    EXPECT_EQ(VelmoEngine_EventSystems_EventSystem_get_selectedObject(system, nullptr), GameObjectWrapper(widget.go));
    EXPECT_TRUE(widget.selectable->m_HasSelection);
    VelmoEngine_UI_Selectable_set_interactable(widget.selectable, false, nullptr);
    EXPECT_EQ(VelmoEngine_EventSystems_EventSystem_get_selectedObject(system, nullptr), nullptr);
    Settle();
    EXPECT_TRUE(ControlSameColor(Shown(widget), defaults.m_DisabledColor));
    // Back on: the hover counts (no record says otherwise), the lost press does not.
    widget.selectable->m_PointerInside = true;
    widget.selectable->m_PointerDown = true;
    VelmoEngine_UI_Selectable_set_interactable(widget.selectable, true, nullptr);
    EXPECT_EQ(widget.selectable->m_CurrentState, VelmoEngine_UI_SelectableState_Pressed);
    // With the press gone, another round of off and on leaves only the hover, and the state
    // becomes Highlighted.
    widget.selectable->m_PointerDown = false;
    VelmoEngine_UI_Selectable_SetInteractable(widget.selectable, false, nullptr);
    VelmoEngine_UI_Selectable_SetInteractable(widget.selectable, true, nullptr);
    EXPECT_EQ(widget.selectable->m_CurrentState, VelmoEngine_UI_SelectableState_Highlighted);
}

TEST_F(UiControlsTest, AStateOutsideTheFourTintsBlack)
{
    Widget widget = Control("Selectable");
    // The last argument asks for the change at once, so the colour can be read without a frame.
    // The value 7 matches none of the states and falls through to opaque black.
    VelmoEngine_UI_Selectable_ApplyStateVisuals_Virtual(widget.selectable, static_cast<State>(7), true);
    EXPECT_TRUE(ControlSameColor(Shown(widget), VelmoEngine_Color{0, 0, 0, 1}));
    // The multiplier scales all four channels.
    VelmoEngine_UI_TransitionColors colors = defaults;
    colors.m_ColorMultiplier = 0.5f;
    VelmoEngine_UI_Selectable_set_colors(widget.selectable, colors, nullptr);
    // Applied at once again, so that no fade started by the new colours can blur the result. The
    // default normal colour is opaque white, and 1 times 0.5 gives 0.5 in each channel, alpha
    // included.
    VelmoEngine_UI_Selectable_ApplyStateVisuals_Virtual(widget.selectable, VelmoEngine_UI_SelectableState_Normal, true);
    EXPECT_TRUE(ControlSameColor(Shown(widget), VelmoEngine_Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(UiControlsTest, TheTriggerNamesCannotBeTakenAway)
{
    Widget widget = Control("Selectable");
    VelmoEngine_UI_TransitionTriggers* triggers = widget.selectable->m_AnimationTriggers;
    ASSERT_NE(triggers, nullptr);
    // Assigning null is ignored and the old object stays, so code that reads a trigger name need
    // not expect a missing record.
    VelmoEngine_UI_Selectable_set_animationTriggers(widget.selectable, nullptr, nullptr);
    EXPECT_EQ(widget.selectable->m_AnimationTriggers, triggers);
    VelmoEngine_UI_Selectable_set_transition(widget.selectable, VelmoEngine_UI_TransitionKind_AnimatorTriggers, nullptr);
    widget.behaviour->SetEnabled(false);  // clearing reads the normal trigger: no animator, nothing fired, nothing raised
    EXPECT_FALSE(widget.selectable->m_PointerDown);
}

// Widgets on transforms without rects, measured from their origins.
TEST_F(UiControlsTest, AutomaticNavigationSkipsNoneWidgetsAndTiesGoToTheFirstEnabled)
{
    // The order of the calls to place matters: each widget is enabled as it is placed, and that
    // order decides ties. Position and mode are set while the object is still inactive, so the
    // widget is complete when it is enabled.
    auto place = [this](const char* name, float x, float y, VelmoEngine_UI_NavigationMode mode = VelmoEngine_UI_NavigationMode_Automatic) {
        GameObject* go = Node(name);
        ZiviDozavadod* behaviour = Attach(*go, "Selectable", "VelmoEngine.UI");
        auto* selectable = Managed<VelmoEngine_UI_Selectable>(behaviour);
        VelmoEngine_Transform_set_position(reinterpret_cast<VelmoEngine_Transform*>(ScriptingWrapperForObject(go->GetTransformComponent())), VelmoEngine_Vector3{x, y, 0},
                                           nullptr);
        selectable->m_Navigation.m_Mode = mode;
        go->Activate();
        return selectable;
    };
    auto* start = place("Start", 0, 0);
    // The nearest widget to the right, at 50 against 100. It would win if its mode did not take it
    // out of the search.
    place("Skipped", 50, 0, VelmoEngine_UI_NavigationMode_None);
    // Straight above the start, so it lies no distance at all to the right and is the only
    // candidate for the upward search.
    place("Beside", 0, 80);
    auto* first = place("First", 100, 0);
    // Same place as First and thus the same score. An equal score must not replace the widget
    // already found.
    place("Second", 100, 0);
    // Closer than First but on the left, so direction has to rule it out before distance counts.
    place("Behind", -20, 0);
    EXPECT_EQ(VelmoEngine_UI_Selectable_FindNeighbourRight_Virtual(start), first);
    EXPECT_EQ(VelmoEngine_UI_Selectable_FindNeighbourUp_Virtual(start)->m_Navigation.m_Mode, VelmoEngine_UI_NavigationMode_Automatic);
    // The mode of the searching widget counts too: a vertical one does not look sideways, even
    // with candidates there.
    start->m_Navigation.m_Mode = VelmoEngine_UI_NavigationMode_Vertical;
    EXPECT_EQ(VelmoEngine_UI_Selectable_FindNeighbourRight_Virtual(start), nullptr);
    // An explicit widget returns its stored link instead of searching, and place never set one for
    // the right.
    start->m_Navigation.m_Mode = VelmoEngine_UI_NavigationMode_Explicit;
    EXPECT_EQ(VelmoEngine_UI_Selectable_FindNeighbourRight_Virtual(start), nullptr);
}

TEST_F(UiControlsTest, AButtonClicksOnTheLeftButtonOnlyAndNotWhenSwitchedOff)
{
    Widget button = Control("Button", "Play");
    auto* self = reinterpret_cast<VelmoEngine_UI_Button*>(button.selectable);
    GameTests_Scenes_UiControlListener_ListenToClick(self, Text("play"), nullptr);
    VelmoEngine_UI_Button_OnClick_Virtual(self, Pointer(VelmoEngine_EventSystems_PointerButton_Right));
    VelmoEngine_UI_Button_OnClick_Virtual(self, Pointer(VelmoEngine_EventSystems_PointerButton_Middle));
    EXPECT_TRUE(Take().empty());
    VelmoEngine_UI_Button_OnClick_Virtual(self, Pointer());
    EXPECT_EQ(Take(), (Trace{"play clicked"}));
    VelmoEngine_UI_Selectable_SetInteractable(button.selectable, false, nullptr);
    // The handlers are called directly, so nothing upstream filters them: click and submit each
    // have to check that the button can be used.
    VelmoEngine_UI_Button_OnClick_Virtual(self, Pointer());
    VelmoEngine_UI_Button_OnSubmit_Virtual(self, Base(Pointer()));
    EXPECT_TRUE(Take().empty());
}

TEST_F(UiControlsTest, ASubmitFlashesThePressedLookForOneFadeUnlessAListenerSwitchesTheButtonOff)
{
    Widget button = Control("Button", "Play");
    auto* self = reinterpret_cast<VelmoEngine_UI_Button*>(button.selectable);
    GameTests_Scenes_UiControlListener_ListenToClick(self, Text("play"), nullptr);
    VelmoEngine_UI_Button_OnSubmit_Virtual(self, Base(Pointer()));
    EXPECT_EQ(Take(), (Trace{"play clicked"}));
    Frame();
    Frame();
    // Kept to compare with the second submit, which must carry the tint further towards the
    // pressed look and not restart it from the normal one.
    const float flashed = Shown(button).r;
    EXPECT_LT(flashed, 0.95f) << "on its way to the pressed look";
    // A second submit inside the fade starts a second wait; after both the normal look is back.
    VelmoEngine_UI_Button_OnSubmit_Virtual(self, Base(Pointer()));
    Frame();
    EXPECT_LT(Shown(button).r, flashed);
    // Two rounds are sixteen frames or 0.32 s, enough for the second wait of 0.1 s and the 0.1 s
    // fade back to normal.
    Settle();
    Settle();
    EXPECT_TRUE(ControlSameColor(Shown(button), defaults.m_NormalColor));
    // The first click was taken earlier, so the single entry belongs to the second submit.
    EXPECT_EQ(Take(), (Trace{"play clicked"}));
    // With no fade the pressed look is shown and taken back inside the submit itself.
    VelmoEngine_UI_TransitionColors instant = defaults;
    instant.m_FadeDuration = 0.0f;
    VelmoEngine_UI_Selectable_set_colors(button.selectable, instant, nullptr);
    VelmoEngine_UI_Button_OnSubmit_Virtual(self, Base(Pointer()));
    // No frame runs after the submit, so a wait left for a later frame would still show the
    // pressed colour here.
    EXPECT_TRUE(ControlSameColor(Shown(button), defaults.m_NormalColor));
    // Drops the click of the submit without a fade, so the next expectation starts from an empty
    // trace.
    Take();

    Widget other = Control("Button", "Quit");
    auto* quit = reinterpret_cast<VelmoEngine_UI_Button*>(other.selectable);
    // The listener switches the given control off from inside the click. The submit therefore has
    // to look at the button again after raising the click, before it shows the pressed state.
    GameTests_Scenes_UiControlListener_ListenToClick(quit, Text("quit"), nullptr)->disable = other.selectable;
    VelmoEngine_UI_Button_OnSubmit_Virtual(quit, Base(Pointer()));
    EXPECT_EQ(Take(), (Trace{"quit clicked"}));
    Settle();
    EXPECT_TRUE(ControlSameColor(Shown(other), defaults.m_DisabledColor)) << "no pressed flash over the disabled look";
}

TEST_F(UiControlsTest, AGroupThatForbidsAllOffKeepsOneToggleOn)
{
    GameObject* groupObject = Node("Group");
    auto* group = Managed<VelmoEngine_UI_ToggleGroup>(Attach(*groupObject, "ToggleGroup", "VelmoEngine.UI"));
    groupObject->Activate();
    std::vector<VelmoEngine_UI_Toggle*> toggles;
    for (const char* name : {"t1", "t2", "t3"})
    {
        Widget widget = Control("Toggle", name, false);
        auto* toggle = reinterpret_cast<VelmoEngine_UI_Toggle*>(widget.selectable);
        toggle->m_Group = group;
        // True for the first toggle only, so t1 starts on. Group and value go straight into the
        // fields while the object is inactive, and the listener is added after activation, so
        // setting up leaves nothing in the trace.
        toggle->m_IsOn = toggles.empty();
        widget.go->Activate();
        GameTests_Scenes_UiControlListener_ListenToToggle(toggle, Text(name), nullptr);
        toggles.push_back(toggle);
    }
    VelmoEngine_UI_Toggle_OnClick_Virtual(toggles[1], Pointer());
    // The order is part of the rule: the group turns t1 off, and t1 reports it, before t2 reports
    // that it is on.
    EXPECT_EQ(Take(), (Trace{"t1 false", "t2 true"}));
    VelmoEngine_UI_Toggle_OnClick_Virtual(toggles[1], Pointer());
    // A click on the only toggle that is on cannot turn it off, but its listeners are still told
    // the unchanged value.
    EXPECT_EQ(Take(), (Trace{"t2 true"}));
    EXPECT_TRUE(toggles[1]->m_IsOn);
    VelmoEngine_UI_Toggle_OnClick_Virtual(toggles[2], Pointer(VelmoEngine_EventSystems_PointerButton_Right));
    EXPECT_TRUE(Take().empty());

    group->m_AllowAllOff = true;
    VelmoEngine_UI_Toggle_OnClick_Virtual(toggles[1], Pointer());
    EXPECT_EQ(Take(), (Trace{"t2 false"}));
    EXPECT_FALSE(VelmoEngine_UI_ToggleGroup_AnyOn(group, nullptr));

    // Forbidding all off again does not turn a toggle on by itself. The group stays empty until
    // the next line.
    group->m_AllowAllOff = false;
    VelmoEngine_UI_Toggle_set_isOn(toggles[0], true, nullptr);
    VelmoEngine_UI_Toggle_set_isOn(toggles[2], true, nullptr);
    // With nothing on, t1 only reports itself. Turning t3 on then sends t1 off first, in the same
    // order as with a click.
    EXPECT_EQ(Take(), (Trace{"t1 true", "t1 false", "t3 true"}));
    EXPECT_EQ(VelmoEngine_UI_ToggleGroup_OnMembers(group, nullptr)->_size, 1);
    // Works although the group forbids all off: the setting is lifted during the call and put
    // back, which the check of m_AllowAllOff confirms. Only t3 was on, so only t3 reports.
    VelmoEngine_UI_ToggleGroup_TurnAllOff(group, nullptr);
    EXPECT_FALSE(VelmoEngine_UI_ToggleGroup_AnyOn(group, nullptr));
    EXPECT_FALSE(group->m_AllowAllOff);
    EXPECT_EQ(Take(), (Trace{"t3 false"}));
}

TEST_F(UiControlsTest, TurnAllOffRestoresTheSettingWhenAListenerRaises)
{
    GameObject* groupObject = Node("Group");
    auto* group = Managed<VelmoEngine_UI_ToggleGroup>(Attach(*groupObject, "ToggleGroup", "VelmoEngine.UI"));
    groupObject->Activate();
    Widget widget = Control("Toggle", "t", false);
    auto* toggle = reinterpret_cast<VelmoEngine_UI_Toggle*>(widget.selectable);
    toggle->m_Group = group;
    // The toggle must be on, since turning it off is what raises the event and reaches the
    // listener that throws.
    toggle->m_IsOn = true;
    widget.go->Activate();
    GameTests_Scenes_UiControlListener_ListenToToggle(toggle, Text("t"), nullptr)->raise = true;
    EXPECT_THROW(VelmoEngine_UI_ToggleGroup_TurnAllOff(group, nullptr), CorvanExceptionWrapper);
    // The setting is restored on the way out of the exception as well; otherwise one bad listener
    // would leave the group allowing all off for good.
    EXPECT_FALSE(group->m_AllowAllOff);
    // A toggle that is not a member is refused before anything changes.
    Widget stranger = Control("Toggle", "stranger");
    // The stranger was never given a group, so it is in no member list and the call raises.
    EXPECT_THROW(VelmoEngine_UI_ToggleGroup_OnMemberTurnedOn(group, reinterpret_cast<VelmoEngine_UI_Toggle*>(stranger.selectable), nullptr), CorvanExceptionWrapper);
}

TEST_F(UiControlsTest, TheCheckMarkFadesOverATenthOfASecondOrSwitchesAtOnce)
{
    GameObject* mark = nullptr;
    // Left inactive so that the check mark can be added as a child and linked first. Activation
    // then finds the graphic in place and shows it according to m_IsOn.
    Widget widget = Control("Toggle", "Sound", false);
    mark = Node("Checkmark", widget.go);
    UI::CanvasRenderer* markRenderer = AddNative<UI::CanvasRenderer>(*mark);
    ZiviDozavadod* markGraphic = Attach(*mark, "UiTestGraphic");
    auto* toggle = reinterpret_cast<VelmoEngine_UI_Toggle*>(widget.selectable);
    toggle->m_CheckGraphic = Managed<VelmoEngine_UI_Graphic>(markGraphic);
    toggle->m_IsOn = true;
    widget.go->Activate();
    Frame();
    EXPECT_EQ(markRenderer->GetColor().a, 1.0f);
    VelmoEngine_UI_Toggle_set_isOn(toggle, false, nullptr);
    // Read straight after the change: an alpha above 0 shows that the mark is fading and was not
    // switched off.
    EXPECT_GT(markRenderer->GetColor().a, 0.0f);
    // The change itself made the first step, so five more frames cover the 0.1 s even if the
    // summed times fall slightly short.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_NEAR(markRenderer->GetColor().a, 0.0f, 1e-6f) << "0.1 s of unscaled time ends the fade";
    // One more frame, after which the value must be exactly 0 and not just close to it.
    Frame();
    EXPECT_EQ(markRenderer->GetColor().a, 0.0f);
    toggle->m_CheckFade = VelmoEngine_UI_ToggleCheckFade_None;
    VelmoEngine_UI_Toggle_set_isOn(toggle, true, nullptr);
    // Read without a frame in between, so the mark must jump from 0 to 1 inside the setter.
    EXPECT_EQ(markRenderer->GetColor().a, 1.0f);
}
TEST_F(UiControlsTest, EnablingOrRegroupingAToggleThatIsOnTurnsTheNewGroupsOthersOff)
{
    auto group = [this](const char* name) {
        GameObject* go = Node(name);
        auto* made = Managed<VelmoEngine_UI_ToggleGroup>(Attach(*go, "ToggleGroup", "VelmoEngine.UI"));
        go->Activate();
        return made;
    };
    auto* first = group("First");
    auto* second = group("Second");
    // Returns the managed toggle together with its native behaviour, as the test needs the one for
    // its fields and the other to enable and disable it. The listener comes after activation, so
    // joining the group at the start is not traced.
    auto toggle = [this](const char* name, VelmoEngine_UI_ToggleGroup* in, bool on) {
        Widget widget = Control("Toggle", name, false);
        auto* made = reinterpret_cast<VelmoEngine_UI_Toggle*>(widget.selectable);
        made->m_Group = in;
        made->m_IsOn = on;
        widget.go->Activate();
        GameTests_Scenes_UiControlListener_ListenToToggle(made, Text(name), nullptr);
        return std::pair{made, widget.behaviour};
    };
    auto [a, aBehaviour] = toggle("a", first, true);
    auto [b, bBehaviour] = toggle("b", first, false);
    bBehaviour->SetEnabled(false);
    // Written to the field while b is disabled: no event is raised and the group does not hear of
    // it. For the moment both a and b are on.
    b->m_IsOn = true;
    bBehaviour->SetEnabled(true);
    EXPECT_FALSE(a->m_IsOn);
    // Enabling b makes it join the group and turn a off. Only a changed its value, so only a
    // reports.
    EXPECT_EQ(Take(), (Trace{"a false"}));
    auto [c, cBehaviour] = toggle("c", second, true);
    (void)cBehaviour;
    // Moves b while it is on: it leaves the list of first, where a remains, and joins second
    // beside c. As the newcomer that is on it wins, so c goes off.
    VelmoEngine_UI_Toggle_set_group(b, second, nullptr);
    EXPECT_EQ(Take(), (Trace{"c false"}));
    EXPECT_EQ(first->m_Members->_size, 1);
    EXPECT_EQ(second->m_Members->_size, 2);
    // A disabled toggle leaves its group's list but keeps its group.
    aBehaviour->SetEnabled(false);
    EXPECT_EQ(first->m_Members->_size, 0);
    // The reference is kept so that the toggle still knows which group to join when it is enabled
    // again, as b did above.
    EXPECT_EQ(a->m_Group, first);
}

} // namespace
} // namespace game_scene_tests
