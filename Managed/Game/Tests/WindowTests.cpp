// Windows on their stack over real objects: a window canvas holding the manager's rectangle with the shade under it,
// windows opened at once or after a delay, the shade's alpha, touch catching and place among the windows, the canvas's
// sorting order, closing the top, all or none, destruction after the hide transition, and the slide with its fade.
// Frames are 0.02 s of scaled time; the tests step the tweens themselves (the runner is switched off).
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <algorithm>
#include <cmath>

namespace game_scene_tests
{
namespace
{
// The clock, the frames and the tweens must all advance by this same length, or waits and slides
// would drift apart in the frame counts below.
constexpr float kStep = 0.02f;
float FrameLength() { return kStep; }

// Runs from 0 at t = 0 to 1 at t = 1, passing above 1 on the way. For t = 0.25 and s = 1, u is
// -0.75, so the result is 0.5625 * (-1.5 + 1) + 1 = 0.71875.
float OutBack(float t, float s)
{
    const float u = t - 1.0f;
    return u * u * ((s + 1.0f) * u + s) + 1.0f;
}
// Dips below 0 first and crosses back at t = s / (s + 1), which is 0.5 for an overshoot of 1.
float InBack(float t, float s) { return t * t * ((s + 1.0f) * t - s); }

// Builds canvas, manager root and shade as a chain of parent and child before each test. Windows
// are made outside that chain and come under the manager through Open.
class WindowTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartUiTestRuntime());
        // Scaled and unscaled time both report the fixed step, so delays do not depend on how fast
        // the test machine runs.
        EmbedApiAddInternalCall("VelmoEngine.Time::get_deltaTime()", corvan::vm::InternalCallOf<&FrameLength>());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_unscaledDeltaTime()", corvan::vm::InternalCallOf<&FrameLength>());
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // The tests advance the tweens by their own frame length: the runner stays, switched off.
        Game_Tweens_Init(nullptr);
        // An enabled runner could advance the tweens during Frame as well, and Step would then
        // move them twice per frame.
        VelmoEngine_Behaviour_set_enabled(corvan::vm::AsBase<VelmoEngine_Behaviour>(Game_Tweens_get_Runner(nullptr)), false, nullptr);
        canvasNode = Rect("Window Canvas");
        canvas = AddNative<UI::Canvas>(*canvasNode->GetGameObject());
        UI::RectTransform* root = Rect("Window Root", canvasNode);
        UI::RectTransform* shadeRect = Rect("Shade", root);
        shadeRenderer = AddNative<UI::CanvasRenderer>(*shadeRect->GetGameObject());
        shade = Managed<VelmoEngine_UI_Graphic>(Attach(*shadeRect->GetGameObject(), "UiTestGraphic"));
        manager = Managed<Game_WindowManager>(Attach(*root->GetGameObject(), "WindowManager", "Game"));
        // The references are set while the hierarchy is still inactive, so code that runs when the
        // manager is enabled already finds its canvas and shade.
        manager->windowCanvas = reinterpret_cast<VelmoEngine_Canvas*>(ScriptingWrapperForObject(canvas));
        manager->shade = shade;
        canvasNode->GetGameObject()->Activate();
    }
    void TearDown() override
    {
        // The runner has a game object of its own outside the canvas hierarchy, so it is destroyed
        // here. A managed wrapper can outlive its native object; a cachedPtr of 0 means there is
        // nothing left to destroy.
        if (Game_TweenRunner* runner = Game_Tweens_get_Runner(nullptr); runner != nullptr && reinterpret_cast<VelmoEngine_Object*>(runner)->cachedPtr != 0)
        {
            VelmoEngine_GameObject* go = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(runner), nullptr);
            DestroyGameObjectHierarchy(*reinterpret_cast<GameObject*>(reinterpret_cast<VelmoEngine_Object*>(go)->cachedPtr));
        }
        GameSceneTest::TearDown();
    }


    // Keeps the instance id beside the pointers because a test goes on asking about a window after
    // its native object is destroyed.
    struct Made
    {
        Game_Window* window = nullptr;
        // Stays null for a plain window; only a sliding one has a group to fade.
        UI::CanvasGroup* group = nullptr;
        int32_t objectId = 0;
    };
    // A window of its own root, not yet active: a plain one (no transition) or a sliding one over its canvas group.
    Made NewWindow(const char* name, bool sliding = false, bool dims = true, bool blocks = true, int32_t order = 1000)
    {
        Made made;
        UI::RectTransform* rect = Rect(name);
        made.objectId = rect->GetGameObject()->GetInstanceID();
        if (sliding)
            made.group = AddNative<UI::CanvasGroup>(*rect->GetGameObject());
        made.window = Managed<Game_Window>(Attach(*rect->GetGameObject(), sliding ? "SlidingWindow" : "Window", "Game"));
        // These settings are written before Open, which applies the top window's values to the
        // shade and the canvas.
        made.window->dimsBackground = dims;
        made.window->blocksInputBehind = blocks;
        made.window->sortingOrder = order;
        return made;
    }
    // Looks the id up afresh each time, so a destroyed object gives false and no stale native
    // pointer is read.
    static bool Exists(int32_t id) { return PPtrBase::Resolve(id) != nullptr; }
    // Tests the object's own active flag, not that of its parents; a destroyed window counts as
    // inactive.
    static bool Active(const Made& made)
    {
        Object* object = PPtrBase::Resolve(made.objectId);
        return object != nullptr && static_cast<GameObject*>(object)->IsSelfActive();
    }
    // The frame runs before the tweens advance, so a tween started by a wait that ends in this
    // frame gets its first step in the same round.
    void Step(int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Frame(kStep);
            Game_Tweens_Advance(kStep, nullptr);
        }
    }
    // Enough frames for the shade's fade and a slide to end.
    void Settle() { Step(20); }
    // Read from the native renderer, where the fade arrives, not from the managed graphic's
    // colour.
    float ShadeAlpha() const { return shadeRenderer->GetColor().a; }
    // Goes through the virtual getter, so an override in the attached graphic class is respected.
    bool ShadeCatches() const { return VelmoEngine_UI_Graphic_get_raycastTarget_Virtual(shade); }
    // Under one parent, a lower index is drawn earlier and so lies beneath. Comparing it with
    // IndexOf has meaning only while shade and window are siblings.
    int32_t ShadeIndex() const
    {
        return VelmoEngine_Transform_GetSiblingIndex(VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(shade), nullptr), nullptr);
    }
    static int32_t IndexOf(const Made& made)
    {
        return VelmoEngine_Transform_GetSiblingIndex(VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(made.window), nullptr), nullptr);
    }
    int32_t Count() const { return Game_WindowManager_get_openWindowCount(manager, nullptr); }
    static float LocalY(const Made& made)
    {
        return VelmoEngine_Transform_get_localPosition(VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(made.window), nullptr), nullptr).y;
    }

    UI::RectTransform* canvasNode = nullptr;
    UI::Canvas* canvas = nullptr;
    UI::CanvasRenderer* shadeRenderer = nullptr;
    VelmoEngine_UI_Graphic* shade = nullptr;
    Game_WindowManager* manager = nullptr;
};

TEST_F(WindowTest, ANegativeDelayOpensAtOnceAndAPositiveOneWaitsItsScaledTime)
{
    Made now = NewWindow("Now");
    Made later = NewWindow("Later");
    Game_WindowManager_Open(now.window, -1.0f, nullptr);
    EXPECT_TRUE(Active(now));
    EXPECT_EQ(Game_WindowManager_Top(nullptr), now.window);
    Game_WindowManager_Open(later.window, 0.5f, nullptr);
    EXPECT_FALSE(Active(later)) << "waiting inactive";
    EXPECT_EQ(Count(), 1);
    // 24 steps make 0.48 s, one short of the 25 that add up to 0.5 s. The four further steps leave
    // room for rounding in the summed time.
    Step(24);
    EXPECT_FALSE(Active(later)) << "still waiting after 0.48 s";
    EXPECT_EQ(Count(), 1);
    Step(4);
    EXPECT_TRUE(Active(later)) << "open by 0.56 s (the wait ends at the first frame past 0.5 s)";
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Game_WindowManager_Top(nullptr), later.window);
}

TEST_F(WindowTest, AWindowDestroyedWhileItsDelayRunsIsNotOpened)
{
    Made gone = NewWindow("Gone");
    Game_WindowManager_Open(gone.window, 0.1f, nullptr);
    DestroyGameObjectHierarchy(*static_cast<GameObject*>(PPtrBase::Resolve(gone.objectId)));
    // Ten steps are 0.2 s, twice the delay, so the wait has certainly run out before the stack is
    // checked.
    Step(10);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Game_WindowManager_Top(nullptr), nullptr);
    Game_WindowManager_Open(nullptr, 0.0f, nullptr);  // none is ignored
    EXPECT_EQ(Count(), 0);
}

TEST_F(WindowTest, TheShadeFollowsTheTopWindowAndLiesDirectlyUnderIt)
{
    Made lower = NewWindow("Lower", false, true, true, 1200);
    Made upper = NewWindow("Upper", false, false, true, 1500);
    Game_WindowManager_Open(lower.window, 0.0f, nullptr);
    // The alpha fades over several frames, so it is checked only after settling.
    Settle();
    EXPECT_NEAR(ShadeAlpha(), 0.2f, 1e-4f) << "a dimming window's shade";
    EXPECT_TRUE(ShadeCatches());
    EXPECT_EQ(canvas->GetOwnSortingOrder(), 1200);
    EXPECT_LT(ShadeIndex(), IndexOf(lower));

    // The shade has to move up past the lower window here, giving the order lower, shade, upper.
    // Left in place, it would let touches reach the lower window.
    Game_WindowManager_Open(upper.window, 0.0f, nullptr);
    Settle();
    EXPECT_NEAR(ShadeAlpha(), 0.0f, 1e-4f) << "the upper window does not dim";
    EXPECT_TRUE(ShadeCatches()) << "but it blocks what lies behind";
    EXPECT_EQ(canvas->GetOwnSortingOrder(), 1500);
    EXPECT_GT(ShadeIndex(), IndexOf(lower)) << "between the two windows";
    EXPECT_LT(ShadeIndex(), IndexOf(upper));
}

TEST_F(WindowTest, ClosingTheTopReappliesTheOneBelowAtOnceWhileTheClosedOneHidesThenGoes)
{
    Made lower = NewWindow("Lower", false, true, false, 1100);
    Made upper = NewWindow("Upper", true, true, true, 1300);
    Game_WindowManager_Open(lower.window, 0.0f, nullptr);
    Game_WindowManager_Open(upper.window, 0.0f, nullptr);
    Settle();
    ASSERT_TRUE(ShadeCatches());
    EXPECT_EQ(canvas->GetOwnSortingOrder(), 1300);

    // No step follows before the next checks: the new top, touch catching, sorting order and shade
    // position must all change inside the call. The alpha is left out because it fades.
    Game_WindowManager_Close(upper.window, nullptr);
    EXPECT_EQ(Game_WindowManager_Top(nullptr), lower.window);
    EXPECT_FALSE(ShadeCatches()) << "the lower window lets touches through, at once";
    EXPECT_EQ(canvas->GetOwnSortingOrder(), 1100);
    EXPECT_LT(ShadeIndex(), IndexOf(lower));
    // 0.2 s is two thirds of the 0.3 s hide: past the early lift, when the local y is above 0, and
    // before the destruction. The next ten steps bring it to 0.4 s.
    Step(10);
    EXPECT_TRUE(Exists(upper.objectId)) << "the hide transition plays first";
    EXPECT_LT(LocalY(upper), 0.0f) << "sliding out below (in-back first lifts it a little)";
    Step(10);
    EXPECT_FALSE(Exists(upper.objectId)) << "destroyed after its 0.3 s";
    EXPECT_TRUE(Exists(lower.objectId));
    EXPECT_FALSE(Game_WindowManager_CloseWindow(manager, upper.window, nullptr)) << "a window not on the stack";
}

TEST_F(WindowTest, ClosingNoneOrAllEmptiesTheStackAndTheShadeLetsTouchesThrough)
{
    // Both rounds use the same manager, so the second also shows that an emptied stack accepts new
    // windows.
    for (const bool withCloseAll : {false, true})
    {
        Made first = NewWindow("First", false, true, true, 1400);
        Made second = NewWindow("Second", false, true, true, 1600);
        Game_WindowManager_Open(first.window, 0.0f, nullptr);
        Game_WindowManager_Open(second.window, 0.0f, nullptr);
        Settle();
        if (withCloseAll)
            Game_WindowManager_CloseAll(nullptr);
        else
            Game_WindowManager_Close(nullptr, nullptr);
        // Closing a null window means closing all of them, not just the top, so both branches must
        // end in the same state.
        EXPECT_EQ(Count(), 0) << withCloseAll;
        EXPECT_EQ(Game_WindowManager_Top(nullptr), nullptr);
        EXPECT_FALSE(ShadeCatches());
        // With no top window left there is no order to apply, so the value of "Second" remains.
        EXPECT_EQ(canvas->GetOwnSortingOrder(), 1600) << "the canvas keeps the last top's order";
        Settle();
        EXPECT_NEAR(ShadeAlpha(), 0.0f, 1e-4f);
        EXPECT_FALSE(Exists(first.objectId));
        EXPECT_FALSE(Exists(second.objectId));
    }
}

TEST_F(WindowTest, AWindowWithoutATransitionIsGoneTheFrameAfterItCloses)
{
    Made plain = NewWindow("Plain");
    Game_WindowManager_Open(plain.window, 0.0f, nullptr);
    // The returned value is the transition's length in seconds; 0 means there is nothing to wait
    // for.
    EXPECT_FLOAT_EQ(Game_Window_PlayShow(plain.window, nullptr), 0.0f);
    Game_Window_Close(plain.window, nullptr);
    EXPECT_TRUE(Exists(plain.objectId)) << "not inside the call";
    // The wait of 0 s ends in the next frame, which destroys the object the engine's way (at its next pass).
    Step(2);
    EXPECT_FALSE(Exists(plain.objectId));
}

TEST_F(WindowTest, ASceneLoadClosesEveryWindow)
{
    Made one = NewWindow("One");
    Made two = NewWindow("Two");
    Game_WindowManager_Open(one.window, 0.0f, nullptr);
    Game_WindowManager_Open(two.window, 0.0f, nullptr);
    // Reads the loader's static delegate directly, so the notification can be sent without loading
    // a scene.
    System_Action_1_String* started = corvan::vm::StaticFieldsOf<Game_SceneLoader_StaticFields>(GameClass("SceneLoader"))->s_loadStarted;
    ASSERT_NE(started, nullptr) << "the manager listens while enabled";
    // The text delegate is invoked through the object instance's code, so the scene name is passed
    // as a plain object.
    System_Action_1_Object_Invoke(reinterpret_cast<System_Action_1_Object*>(started), &corvan::vm::NewStringFromUtf8("Board")->object, nullptr);
    EXPECT_EQ(Count(), 0);
    Step(2);
    EXPECT_FALSE(Exists(one.objectId));
    EXPECT_FALSE(Exists(two.objectId));
}

TEST_F(WindowTest, OpeningAnOpenWindowAgainMovesItToTheTopOnce)
{
    Made a = NewWindow("A", false, true, true, 1000);
    Made b = NewWindow("B", false, true, true, 2000);
    Game_WindowManager_Open(a.window, 0.0f, nullptr);
    Game_WindowManager_Open(b.window, 0.0f, nullptr);
    // The window is already on the stack, so its entry moves and the count stays 2. The canvas
    // order falls from 2000 to 1000, because it follows the top window and not the highest order.
    Game_WindowManager_Open(a.window, 0.0f, nullptr);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Game_WindowManager_Top(nullptr), a.window);
    EXPECT_EQ(canvas->GetOwnSortingOrder(), 1000);
    // One close must uncover B; a second entry for A would leave A on top.
    Game_WindowManager_Close(a.window, nullptr);
    EXPECT_EQ(Game_WindowManager_Top(nullptr), b.window);
}

TEST_F(WindowTest, TheSlideComesDownWithAnOvershootOfOneAndFadesIn)
{
    EXPECT_FLOAT_EQ(Game_TweenEase_Evaluate(27, 0.25f, 1.0f, nullptr), 0.71875f) << "out-back, overshoot 1";
    // At t = 0.5 with overshoot 1 the expected value is 0.25 * (2 * 0.5 - 1) = 0, the point where
    // the curve returns from its dip.
    EXPECT_FLOAT_EQ(Game_TweenEase_Evaluate(26, 0.5f, 1.0f, nullptr), InBack(0.5f, 1.0f));
    Made sliding = NewWindow("Sliding", true);
    Game_WindowManager_Open(sliding.window, 0.0f, nullptr);
    // Position and alpha are set inside Open, before any step, so the window is never shown at its
    // resting place first.
    EXPECT_FLOAT_EQ(LocalY(sliding), 1000.0f) << "starts above";
    EXPECT_FLOAT_EQ(sliding.group->GetAlpha(), 0.0f);
    // A tween takes its start on its first step, so a frame's step after the start is the first movement.
    for (int32_t frame = 1; frame <= 15; ++frame)
    {
        Step();
        // 15 frames of 0.02 s fill the 0.3 s slide; the limit keeps rounding from pushing t past 1
        // on the last one.
        const float t = std::min(frame * kStep / 0.3f, 1.0f);
        // At frame 10, t is 2/3 and the ease is about 1.037, so the window is some 37 units below
        // its place before it comes back to 0.
        EXPECT_NEAR(LocalY(sliding), 1000.0f * (1.0f - OutBack(t, 1.0f)), 0.05f) << frame;
        // During the overshoot the eased value exceeds 1, so the expected alpha is clamped while
        // the position is not.
        EXPECT_NEAR(sliding.group->GetAlpha(), std::clamp(OutBack(t, 1.0f), 0.0f, 1.0f), 1e-4f) << frame << " (a group's alpha stays within [0, 1])";
    }
    EXPECT_FLOAT_EQ(LocalY(sliding), 0.0f);
    // Closing waits this long before the window is destroyed, so the hide must report its real
    // length.
    EXPECT_FLOAT_EQ(Game_Window_PlayHide(sliding.window, nullptr), 0.3f);
}
} // namespace
} // namespace game_scene_tests
