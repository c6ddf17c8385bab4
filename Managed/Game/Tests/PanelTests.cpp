// Animated panels over real objects: a panel beside its parked marker with a faded background graphic and a button;
// showing and hiding restart from the opposite end, delays hold the panel parked, press and release feedback only
// while the button is interactable; the presenter's signals; the button behaviour; the rectangle size follower.
// Frames are 0.02 s; the tests step the tweens themselves (the runner is switched off).
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <cmath>

namespace game_scene_tests
{
namespace
{
// Steps panel, presenter, button and size-follower scripts through fixed frames and checks the
// resulting transforms, colours and flags. The fixture replaces the engine's delta times with this
// constant and disables the tween runner, so Step is what moves time: one scene frame, then one
// tween advance of equal length. MakePanel builds the hierarchy inactive, wires the script fields
// and only then activates it. Expected times are therefore whole numbers of frames, such as 15
// frames for 0.3 s.
constexpr float kPanelStep = 0.02f;
float PanelFrameLength() { return kPanelStep; }

// Compares each axis on its own, which absorbs the rounding of interpolated positions.
bool PanelNear(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, float tolerance = 1e-3f)
{
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

// Holds the panel, its background and its button for the test that called MakePanel; they stay
// null in tests that don't. Tests that need other objects build them with Rect, Node and Attach.
class PanelTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartUiTestRuntime());
        // Scaled and unscaled time both return the fixed step, so a script gets the same frame
        // length whichever it reads.
        EmbedApiAddInternalCall("VelmoEngine.Time::get_deltaTime()", corvan::vm::InternalCallOf<&PanelFrameLength>());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_unscaledDeltaTime()", corvan::vm::InternalCallOf<&PanelFrameLength>());
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        Game_Tweens_Init(nullptr);
        // Init has to come first, since the runner is fetched from it. Left enabled, the runner
        // could advance the tweens in Frame as well as in Step, and the frame counts below would
        // no longer hold.
        VelmoEngine_Behaviour_set_enabled(corvan::vm::AsBase<VelmoEngine_Behaviour>(Game_Tweens_get_Runner(nullptr)), false, nullptr);
    }
    void TearDown() override
    {
        // The managed runner can outlive its native object; a cachedPtr of 0 means there is
        // nothing left to destroy.
        if (Game_TweenRunner* runner = Game_Tweens_get_Runner(nullptr); runner != nullptr && reinterpret_cast<VelmoEngine_Object*>(runner)->cachedPtr != 0)
        {
            VelmoEngine_GameObject* go = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(runner), nullptr);
            // The runner's object isn't in the fixture's node list, so it is destroyed here,
            // before the base teardown.
            DestroyGameObjectHierarchy(*reinterpret_cast<GameObject*>(reinterpret_cast<VelmoEngine_Object*>(go)->cachedPtr));
        }
        GameSceneTest::TearDown();
    }
    UI::RectTransform* Rect(const char* name, UI::RectTransform* parent = nullptr, Vector2f size = Vector2f(100, 100))
    {
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        auto* rect = Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        // Both anchors sit at the parent's centre, so the size delta is the rectangle's actual
        // size and doesn't stretch with the parent.
        rect->SetAnchorMin(Vector2f(0.5f, 0.5f));
        rect->SetAnchorMax(Vector2f(0.5f, 0.5f));
        rect->SetSizeDelta(size);
        if (parent != nullptr)
        {
            // A child is activated at once but stays inactive in the hierarchy until its root is.
            // Only roots go into the node list, and the caller activates them.
            rect->SetParent(parent);
            go->Activate();
        }
        else
            nodes.push_back(go->GetInstanceID());
        return rect;
    }
    static VelmoEngine_Transform* TransformOf(void* component)
    {
        // The cast is unchecked: the argument must be a managed component.
        return VelmoEngine_Component_get_transform(reinterpret_cast<VelmoEngine_Component*>(component), nullptr);
    }

    // Under one root: the panel at (0, 0, 0) with its button, its parked marker at (0, -300, 0) and the background.
    void MakePanel(float showDelay = 0.0f)
    {
        UI::RectTransform* root = Rect("Panels");
        UI::RectTransform* marker = Rect("Parked", root);
        marker->WriteLocalPosition(Vector3f(0, -300, 0));
        UI::RectTransform* backgroundRect = Rect("Background", root);
        AddNative<UI::CanvasRenderer>(*backgroundRect->GetGameObject());
        background = Managed<VelmoEngine_UI_Graphic>(Attach(*backgroundRect->GetGameObject(), "UiTestGraphic"));
        UI::RectTransform* panelRect = Rect("Panel", root);
        AddNative<UI::CanvasRenderer>(*panelRect->GetGameObject());
        Attach(*panelRect->GetGameObject(), "UiTestGraphic");
        button = Managed<VelmoEngine_UI_Selectable>(Attach(*panelRect->GetGameObject(), "Button", "VelmoEngine.UI"));
        panel = Managed<Game_AnimatedPanel>(Attach(*panelRect->GetGameObject(), "AnimatedPanel", "Game"));
        // The script field takes the managed wrapper of the native marker, not the native pointer.
        panel->parkedMarker = reinterpret_cast<VelmoEngine_Transform*>(ScriptingWrapperForObject(marker));
        panel->background = background;
        panel->button = button;
        panel->showDelay = showDelay;
        // Activated last, so the panel script already has its marker, background, button and delay
        // when it starts.
        root->GetGameObject()->Activate();
        Step();  // Start takes the shown and parked places
    }
    void Step(int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            // The scene frame runs before the tweens advance, so a tween started by a script in
            // this frame already moves by one step.
            Frame(kPanelStep);
            Game_Tweens_Advance(kPanelStep, nullptr);
        }
    }
    VelmoEngine_Vector3 Position() const { return VelmoEngine_Transform_get_localPosition(TransformOf(panel), nullptr); }
    float Scale() const { return VelmoEngine_Transform_get_localScale(TransformOf(panel), nullptr).x; }
    float BackgroundAlpha() const { return VelmoEngine_UI_Graphic_get_color_Virtual(background).a; }
    bool Interactable() const { return VelmoEngine_UI_Selectable_get_interactable(button, nullptr); }

    Game_AnimatedPanel* panel = nullptr;
    VelmoEngine_UI_Graphic* background = nullptr;
    VelmoEngine_UI_Selectable* button = nullptr;
    const VelmoEngine_Vector3 shown{0, 0, 0};
    const VelmoEngine_Vector3 parked{0, -300, 0};
};

TEST_F(PanelTest, HidingParksTheButtonAndBackgroundAndShowingBringsThemBack)
{
    MakePanel();
    Game_AnimatedPanel_HidePanel(panel, nullptr);
    // Checked before any step: input is cut off at the call, not when the slide ends.
    EXPECT_FALSE(Interactable());
    EXPECT_FALSE(VelmoEngine_UI_Graphic_get_raycastTarget_Virtual(background));
    Step(15);  // 0.2 s and more
    EXPECT_TRUE(PanelNear(Position(), parked));
    EXPECT_NEAR(Scale(), 0.0f, 1e-4f);
    EXPECT_NEAR(BackgroundAlpha(), 0.0f, 1e-4f);

    Game_AnimatedPanel_ShowPanel(panel, nullptr);
    EXPECT_TRUE(Interactable());
    EXPECT_TRUE(VelmoEngine_UI_Graphic_get_raycastTarget_Virtual(background));
    // Three frames are 0.06 s, well inside the slide.
    Step(3);
    EXPECT_GT(Position().y, parked.y) << "on its way";
    Step(15);  // 0.25 s and more
    EXPECT_TRUE(PanelNear(Position(), shown));
    EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
    EXPECT_NEAR(BackgroundAlpha(), 1.0f, 1e-4f);
}

TEST_F(PanelTest, ASecondShowRestartsFromTheParkedPlaceWithoutCompletingTheFirst)
{
    MakePanel();
    Game_AnimatedPanel_HidePanel(panel, nullptr);
    Step(15);
    Game_AnimatedPanel_ShowPanel(panel, nullptr);
    Step(3);
    // Position and scale after 0.06 s of the first show are kept to compare with the restarted
    // one.
    const float midway = Position().y;
    const float scale = Scale();
    ASSERT_GT(midway, parked.y);
    ASSERT_LT(midway, shown.y);
    ASSERT_LT(scale, 0.9f);
    Game_AnimatedPanel_ShowPanel(panel, nullptr);
    EXPECT_TRUE(PanelNear(Position(), parked)) << "back at the start, not jumped to the end";
    EXPECT_FLOAT_EQ(Scale(), scale) << "the first scale tween was not completed";
    EXPECT_LT(BackgroundAlpha(), 0.9f) << "nor the first fade";
    Step(1);
    // The new slide has run for 0.02 s, so it must be behind the 0.06 s point of the first.
    EXPECT_LT(Position().y, midway) << "one slide, from the parked place";
    // Kill returns how many tweens it stopped on this transform. A move or scale left over from
    // the first show would push the number above 2.
    EXPECT_EQ(Game_Tweens_Kill(reinterpret_cast<VelmoEngine_Object*>(TransformOf(panel)), false, nullptr), 2) << "the second show's move and scale only";
}

TEST_F(PanelTest, AShowDelayHoldsThePanelParkedAndUnscaledForItsTime)
{
    MakePanel(0.5f);
    // Without a hide delay, 15 frames are enough to reach the parked place before the show begins.
    panel->hideDelay = 0.0f;
    Game_AnimatedPanel_HidePanel(panel, nullptr);
    Step(15);
    Game_AnimatedPanel_ShowPanel(panel, nullptr);
    int32_t frames = 0;
    // The cap of 100 frames, 2 s, makes a panel that never moves fail the check below instead of
    // looping forever.
    while (PanelNear(Position(), parked) && frames < 100)
    {
        EXPECT_NEAR(Scale(), 0.0f, 1e-4f) << frames;
        Step();
        ++frames;
    }
    // 0.5 s is 25 frames; the tolerance of two frames accepts 23 to 27.
    EXPECT_NEAR(frames * kPanelStep, 0.5f, 2.0f * kPanelStep + 1e-4f) << "the delay's countdown in frames of 0.02 s";
}

TEST_F(PanelTest, PressAndReleaseFeedbackOnlyWhileTheButtonIsInteractable)
{
    MakePanel();
    VelmoEngine_UI_Selectable_set_interactable(button, false, nullptr);
    Game_AnimatedPanel_PressFeedback(panel, nullptr);
    Step(5);
    EXPECT_NEAR(Scale(), 1.0f, 1e-4f) << "a button that is off gives no feedback";

    VelmoEngine_UI_Selectable_set_interactable(button, true, nullptr);
    Game_AnimatedPanel_PressFeedback(panel, nullptr);
    Step(3);  // 0.05 s and more
    EXPECT_NEAR(Scale(), 1.25f, 1e-4f);
    Game_AnimatedPanel_ReleaseFeedback(panel, nullptr);
    Step(9);  // about half of 0.35 s
    const VelmoEngine_Quaternion halfway = VelmoEngine_Transform_get_localRotation(TransformOf(panel), nullptr);
    // A half turn about z has |z| = 1, and anything past 60 degrees exceeds 0.5. The absolute
    // value is needed because q and -q are the same rotation.
    EXPECT_GT(std::fabs(halfway.z), 0.5f) << "turning about its local z axis";
    // Together with the 9 frames above this makes 0.38 s, past the 0.35 s of the release.
    Step(10);
    EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
    const VelmoEngine_Quaternion end = VelmoEngine_Transform_get_localRotation(TransformOf(panel), nullptr);
    // A full turn may end at w = -1 as well as at 1; both mean no rotation.
    EXPECT_NEAR(std::fabs(end.w), 1.0f, 1e-4f) << "a whole turn ends where it began";
}

TEST_F(PanelTest, ThePresenterShowsHidesAndLocksThroughItsSignalsBoundOnce)
{
    MakePanel();
    GameObject* signals = Node("Signals");
    auto* lock = Managed<Game_SignalSource>(Attach(*signals, "SignalSource", "Game"));
    auto* visibility = Managed<Game_SignalSource>(Attach(*signals, "SignalSource", "Game"));
    auto* presenter = Managed<Game_PanelPresenter>(Attach(*signals, "PanelPresenter", "Game"));
    // View and signals are assigned while the object is still inactive, so they are in place when
    // activation binds them.
    presenter->view = panel;
    Game_PanelPresenter_set_lockSignal(presenter, lock, nullptr);
    Game_PanelPresenter_set_visibilitySignal(presenter, visibility, nullptr);
    signals->Activate();  // enabled: bound
    // A repeated bind must not add a second handler, or each raise would reach the panel twice.
    Game_PanelPresenter_BindSignals(presenter, nullptr);
    EXPECT_EQ(System_Delegate_GetInvocationList(reinterpret_cast<System_Delegate*>(visibility->m_boolSignal), nullptr)->max_length, 1u) << "bound once";

    Game_SignalSource_RaiseBool(visibility, false, nullptr);
    Step(15);
    EXPECT_TRUE(PanelNear(Position(), parked));
    Game_SignalSource_RaiseBool(visibility, true, nullptr);
    Step(15);
    EXPECT_TRUE(PanelNear(Position(), shown));
    EXPECT_TRUE(Interactable());
    // The lock only turns the button off here; nothing is raised on the visibility signal.
    Game_SignalSource_Raise(lock, nullptr);
    EXPECT_FALSE(Interactable());

    Game_PanelPresenter_UnbindSignals(presenter, nullptr);
    Game_SignalSource_RaiseBool(visibility, false, nullptr);
    // 0.3 s is long enough for a hide to finish, as the first raise showed, so a handler still
    // bound would have parked the panel.
    Step(15);
    EXPECT_TRUE(PanelNear(Position(), shown)) << "unbound: the signal no longer reaches the panel";
}

TEST_F(PanelTest, TheButtonBehaviourFindsItsButtonAgainAfterItWasDestroyed)
{
    GameObject* go = Node("Button Holder");
    auto* behaviour = Managed<Game_ButtonBehaviour>(Attach(*go, "ButtonBehaviour", "Game"));
    go->Activate();
    // With no button on the object the getter gives null, and that result must not stick: the
    // button attached next has to be found.
    EXPECT_EQ(Game_ButtonBehaviour_get_button(behaviour, nullptr), nullptr);
    ZiviDozavadod* first = Attach(*go, "Button", "VelmoEngine.UI");
    EXPECT_EQ(reinterpret_cast<CorvanObject*>(Game_ButtonBehaviour_get_button(behaviour, nullptr)), first->Instance());
    // The behaviour has already handed out the first button. A reference kept from then now points
    // to a destroyed object, so the getter has to search again.
    DestroyObjectChecked(first, false);
    ZiviDozavadod* second = Attach(*go, "Button", "VelmoEngine.UI");
    EXPECT_EQ(reinterpret_cast<CorvanObject*>(Game_ButtonBehaviour_get_button(behaviour, nullptr)), second->Instance());
}

TEST_F(PanelTest, TheSizeFollowerAddsTheMarginKeepsTheMinimumAndLeavesTheOtherAxis)
{
    struct Case
    {
        float targetWidth;
        float width;
    };
    UI::RectTransform* target = Rect("Target", nullptr, Vector2f(50, 30));
    // The follower's height of 40 differs from the target's 30, so a copied height would show.
    UI::RectTransform* follower = Rect("Follower", nullptr, Vector2f(10, 40));
    auto* size = Managed<Game_RectSizeFollower>(Attach(*follower->GetGameObject(), "RectSizeFollower", "Game"));
    size->target = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(target));
    size->fitWidth = true;
    size->margin = VelmoEngine_Vector2{20, 0};
    size->minimum = VelmoEngine_Vector2{100, 0};
    target->GetGameObject()->Activate();
    follower->GetGameObject()->Activate();
    // The width is the larger of target plus margin and the minimum: 50 + 20 = 70 becomes 100, 200
    // + 20 gives 220, 80 + 20 meets the minimum exactly and 81 + 20 = 101 just passes it. Going
    // from 220 back to 100 also checks that the follower shrinks.
    for (const Case& c : {Case{50, 100}, Case{200, 220}, Case{80, 100}, Case{81, 101}})
    {
        target->SetSizeDelta(Vector2f(c.targetWidth, 30));
        Step();
        EXPECT_FLOAT_EQ(follower->GetSizeDelta().x, c.width) << c.targetWidth;
        EXPECT_FLOAT_EQ(follower->GetSizeDelta().y, 40.0f) << "the height is never touched";
    }
    // The width stays at 101 from the last case; were the target still followed, 500 would give
    // 520.
    size->target = nullptr;
    target->SetSizeDelta(Vector2f(500, 30));
    Step();
    EXPECT_FLOAT_EQ(follower->GetSizeDelta().x, 101.0f) << "no target, nothing follows";
}
} // namespace
} // namespace game_scene_tests
