// The game screen's behaviours on real scene objects: the level stepper's buttons and mediators stepping a shared
// counter (growing steps, the clamp at the highest level, a long press's jump, the end of a burst at the button's
// point), the circle transition's disc and its button, the screen collider's size and the shaker. Views here have no
// context: they neither look for one nor ask for one, and the tests wire the mediators' members as a context would
// inject them.
#include "Managed/Game/Tests/CallbackTestSupport.h"
#include "Managed/Game/Tests/GameSceneTest.h"
#include "Managed/Game/Tests/OneShotRecorder.h"
#include "Managed/Game/Tests/OpenedUrlRecorder.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/CameraBindings/CameraBindings.h"
#include "Runtime/Sprites/SpriteRenderer.h"

#include <cmath>

namespace
{
using namespace game_tests;

// Registered before the runtime starts, as the player does.
const bool kCameraBindingsInstalled = InstallCameraBindings();
// MainCamera puts this tag on its object, and the tests then reach that camera through the managed
// main-camera getter.
constexpr uint16_t kMainCameraTag = 5;

// The real time since start-up is the scene clock here, which the frames move.
float ClockRealTime() { return float(Clock().time); }

// The common ground of the screen tests: scripts on real scene objects, with time read from the
// scene clock and one-shot sounds recorded instead of played. Tests set a behaviour's fields
// directly, call its managed methods and step frames where its work is spread over time.
// MainCamera is called only by the tests that need one, since the absence of a camera is a case of
// its own.
class ScreenTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kCameraBindingsInstalled);
        GameSceneTest::SetUp();
        // With real time tied to the clock, a hold or a pause depends only on the frames run and
        // on times a test moves back, not on the speed of the machine.
        EmbedApiAddInternalCall("VelmoEngine.Time::get_realtimeSinceStartup()", corvan::vm::InternalCallOf<&ClockRealTime>());
        EmbedApiAddInternalCall("VelmoEngine.AudioSource::PlayOneShot(VelmoEngine.AudioClip,System.Single)",
                                corvan::vm::InternalCallOf<&RecordedOneShot>());
        // The recorded sounds and the log are shared between tests, so both are emptied here.
        OneShots().clear();
        TakeLog();
    }
    // The main camera: orthographic, looking at the origin, its aspect set.
    Camera* MainCamera(float size, float aspect)
    {
        GameObject* go = CreateGameObject("Main Camera", "Transform", "Camera", nullptr);
        // Made without Node, so its id is added by hand for the fixture's clean-up.
        nodes.push_back(go->GetInstanceID());
        go->SetTag(kMainCameraTag);
        Camera* camera = go->FindComponent<Camera>();
        // The target of 320 by 640 pixels agrees with the aspect of 0.5 the tests pass. A size of
        // 5 is half the view's height, so that view is 5 wide and 10 high.
        camera->AssignTargetSize(320, 640);
        camera->AssignOrthographic(true);
        camera->AssignOrthographicSize(size);
        camera->AssignAspect(aspect);
        return camera;
    }
    // Makes a managed object of a game class by its name. The caller's type must agree with the
    // name, as nothing here checks it.
    template <typename T>
    static T* New(const char* name)
    {
        return Make<T>(GameClass(name));
    }
    static bool Interactable(Game_HoldButtonView* view) { return VelmoEngine_UI_Selectable_get_interactable(view->m_button, nullptr); }
    static float Now() { return VelmoEngine_Time_get_realtimeSinceStartup(nullptr); }

    // This overload and the one below are needed together: a Make declared in this class hides
    // both the namespace's function and the base fixture's, so each is forwarded by its full name.
    template <typename T>
    static T* Make(VmClassRecord* klass)
    {
        return game_tests::Make<T>(klass);
    }
    template <class T>
    T* Make()
    {
        return GameSceneTest::Make<T>();
    }
};

// Two stepper buttons, up and down, wired to one counter, one streak and one set of signals, as a
// context would share them. A press and release reaches the mediator through its view, the
// mediator steps the counter and notes the step in the streak, and a later frame notices the pause
// that ends the burst. SetUp builds the shared objects first, then the buttons, and registers the
// mediators last.
class StepperTest : public ScreenTest
{
protected:
    struct Button
    {
        Game_HoldButtonView* view = nullptr;
        Game_LevelStepperMediator* mediator = nullptr;
    };

    void SetUp() override
    {
        ScreenTest::SetUp();
        counter = New<Game_LevelCounter>("LevelCounter");
        Game_LevelCounter_Set(counter, 0, nullptr);
        progress = New<Game_SaveStore>("SaveStore");
        // High enough that only the tests that lower it meet the upper clamp.
        progress->sharedData->highestLevel = 100;
        streak = New<Game_StepperStreak>("StepperStreak");
        origin = New<Game_EffectOrigin>("EffectOrigin");
        // The signals are held by their base type, which is enough to listen and dispatch.
        // MakeButton casts them to the type each field declares.
        burstEnded = New<Game_Signal>("BurstEndedSignal");
        stepped = New<Game_Signal>("LevelSteppedSignal");
        refreshA = New<Game_Signal>("SignalE");
        refreshB = New<Game_Signal>("LevelWonSignal");
        refreshC = New<Game_Signal>("RestoreLevelSignal");
        auto* probe = game_tests::Make<GameTests_Flow_CallProbe>(FixtureClassIn("GameTests.Flow", "CallProbe"));
        burstProbe = probe;
        // The probe counts how often the burst's end is signalled.
        Game_Signal_AddListener(burstEnded, Callback<System_Action>(ClassOf("mscorlib", "System", "Action"), &probe->object, "OnCall"), nullptr);
        // The order counts: the up mediator is added first and so runs first in a frame, which the
        // pause test relies on. The points lie 100 pixels to either side of the middle of a
        // 320-pixel-wide screen.
        up = MakeButton("up", "LevelUpButtonView", "LevelUpButtonMediator", VelmoEngine_Vector3{60.0f, 100.0f, 0.0f});
        down = MakeButton("down", "LevelDownButtonView", "LevelDownButtonMediator", VelmoEngine_Vector3{260.0f, 100.0f, 0.0f});
        // A frame runs before registration so that the scripts have started. With no context to do
        // it, OnRegister is then called by hand.
        Frame(0.02f);
        Game_Mediator_OnRegister_Virtual(up.mediator);
        Game_Mediator_OnRegister_Virtual(down.mediator);
    }

    // Puts a Selectable, a view and a mediator on one object, then fills in the members. The
    // context flags are cleared before any frame runs, so the view never goes looking for a
    // context.
    Button MakeButton(const char* name, const char* viewClass, const char* mediatorClass, VelmoEngine_Vector3 screenPoint)
    {
        GameObject* go = Node(name);
        VelmoEngine_Transform_set_position(TransformOf(*go), screenPoint, nullptr);
        AddScript<VelmoEngine_UI_Selectable>(*go, "Selectable", "VelmoEngine.UI", "VelmoEngine.UI.dll");
        Button button;
        button.view = AddScript<Game_HoldButtonView>(*go, viewClass);
        button.view->m_requiresContext = false;
        button.view->m_registerWithContext = false;
        // Tests that need a long hold or a pause move a time back by 1 second, which is past both
        // of these limits.
        button.view->holdTime = 0.5f;
        button.view->streakTimeout = 0.4f;
        button.mediator = AddScript<Game_LevelStepperMediator>(*go, mediatorClass);
        Game_LevelStepperMediator* m = button.mediator;
        // Both buttons are given the same objects here. Separate copies would leave each with a
        // counter and a streak of its own, and a turn of direction would go unnoticed.
        m->burstEndedSignal_k__BackingField = reinterpret_cast<Game_BurstEndedSignal*>(burstEnded);
        m->levelCounter_k__BackingField = counter;
        m->refreshSignalA_k__BackingField = reinterpret_cast<Game_SignalE*>(refreshA);
        m->refreshSignalB_k__BackingField = reinterpret_cast<Game_LevelWonSignal*>(refreshB);
        m->effectOrigin_k__BackingField = origin;
        m->levelSteppedSignal_k__BackingField = reinterpret_cast<Game_LevelSteppedSignal*>(stepped);
        m->streak_k__BackingField = streak;
        // The highest level and the third refresh signal are members of the up mediator alone, so
        // the cast is valid only when the object was made from that class.
        if (std::string(mediatorClass) == "LevelUpButtonMediator")
        {
            auto* upward = reinterpret_cast<Game_LevelUpButtonMediator*>(m);
            upward->progress_k__BackingField = &progress->object;
            upward->refreshSignalC_k__BackingField = reinterpret_cast<Game_RestoreLevelSignal*>(refreshC);
        }
        return button;
    }
    // A quick tap: press, release.
    static void Tap(const Button& button)
    {
        // No frame runs between the two calls and the clock stands still, so a tap cannot grow
        // into a hold.
        Game_HoldButtonView_OnPress(button.view, nullptr);
        Game_HoldButtonView_OnRelease(button.view, nullptr);
    }
    int32_t Value() const { return Game_LevelCounter_get_Value(counter, nullptr); }

    Game_LevelCounter* counter = nullptr;
    Game_SaveStore* progress = nullptr;
    Game_StepperStreak* streak = nullptr;
    Game_EffectOrigin* origin = nullptr;
    Game_Signal* burstEnded = nullptr;
    Game_Signal* stepped = nullptr;
    Game_Signal* refreshA = nullptr;
    Game_Signal* refreshB = nullptr;
    Game_Signal* refreshC = nullptr;
    GameTests_Flow_CallProbe* burstProbe = nullptr;
    Button up, down;
};

TEST_F(StepperTest, QuickTapsUpTakeGrowingStepsAndTurningDownStartsOver)
{
    std::vector<int32_t> values;
    // The first eleven taps step by 1 and reach 11. The twelfth steps by 2 and gives 13.
    for (int i = 0; i < 12; ++i)
    {
        Tap(up);
        values.push_back(Value());
    }
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}));
    // Had the burst's step carried over, 13 would drop to 11. Starting over takes 1 and gives 12.
    Tap(down);
    EXPECT_EQ(Value(), 12) << "a turn of direction steps by 1 again";
    EXPECT_TRUE(streak->active);
}

TEST_F(StepperTest, DownClampsAtZeroAndTheDownButtonStopsThere)
{
    Game_LevelCounter_Set(counter, 3, nullptr);
    // The streak is set as if a long run downwards were under way, so the next tap takes a step of
    // 5 without dozens of taps first. 3 - 5 would be -2, which is held at 0.
    streak->upward = false;
    streak->count = 31;
    Tap(down);
    EXPECT_EQ(Value(), 0) << "a step of 5 from 3";
    EXPECT_FALSE(Interactable(down.view));
    EXPECT_TRUE(Interactable(up.view));
    // The counter is already at 0, and the button was switched off by the tap before.
    Tap(down);
    EXPECT_EQ(Value(), 0) << "a non-interactable button does not step";
}

// The up button would step past the highest level reached by a step of 2 or more; it stops at it.
TEST_F(StepperTest, UpStopsAtTheHighestLevelReachedEvenWithBigSteps)
{
    progress->sharedData->highestLevel = 12;
    // Eleven steps of 1 stop one short of the limit, so the next tap is the first whose step of 2
    // would pass it: 13 is held at 12.
    for (int i = 0; i < 11; ++i)
        Tap(up);
    EXPECT_EQ(Value(), 11);
    Tap(up);
    EXPECT_EQ(Value(), 12) << "11 + 2 clamped";
    EXPECT_FALSE(Interactable(up.view));
    Tap(up);
    EXPECT_EQ(Value(), 12);
}

TEST_F(StepperTest, AHoldJumpsToAnEndAndItsReleaseIsNoClick)
{
    Game_LevelCounter_Set(counter, 4, nullptr);
    progress->sharedData->highestLevel = 40;
    Game_HoldButtonView_OnPress(up.view, nullptr);
    // The press is made to look one second old, twice the hold time, so the next frame takes it
    // for a long press.
    up.view->pressTime = Now() - 1.0f;
    Frame(0.02f);
    EXPECT_EQ(Value(), 40);
    // The jump has already ended the press, which is why the release that follows has nothing to
    // turn into a click.
    EXPECT_FALSE(up.view->pressed);
    Game_HoldButtonView_OnRelease(up.view, nullptr);
    EXPECT_EQ(Value(), 40) << "no click after the long press";
    // The same hold on the other button goes to the opposite end, from 40 to 0.
    Game_HoldButtonView_OnPress(down.view, nullptr);
    down.view->pressTime = Now() - 1.0f;
    Frame(0.02f);
    EXPECT_EQ(Value(), 0);
    EXPECT_EQ(streak->count, 0) << "a jump leaves the burst's count";
}

TEST_F(StepperTest, APauseEndsTheBurstOnceAtTheUsedButtonsPoint)
{
    // The end of a burst turns a button's screen point into a world point, so a main camera has to
    // exist before the pause.
    MainCamera(5.0f, 0.5f);
    Tap(down);
    Tap(up);
    Tap(up);
    // A frame of 0.02 s is well inside the timeout of 0.4 s, so the burst must still be open.
    Frame(0.02f);
    EXPECT_EQ(burstProbe->calls, 0) << "no pause yet";
    // Moves the last step one second back, past the timeout, instead of running the frames for it.
    streak->lastStepTime = Now() - 1.0f;
    Frame(0.02f);
    // The second frame shows that a burst already ended is not ended again.
    Frame(0.02f);
    EXPECT_EQ(burstProbe->calls, 1);
    EXPECT_FALSE(streak->active);
    EXPECT_EQ(streak->count, 0);
    EXPECT_TRUE(streak->upward) << "the direction survives the burst";
    // The same conversion the mediator should have made, for each button's own point, so equality
    // can be exact.
    const VelmoEngine_Vector3 expected = VelmoEngine_Camera_ScreenToWorldPoint(VelmoEngine_Camera_get_main(nullptr), VelmoEngine_Vector3{60.0f, 100.0f, 0.0f}, nullptr);
    const VelmoEngine_Vector3 other = VelmoEngine_Camera_ScreenToWorldPoint(VelmoEngine_Camera_get_main(nullptr), VelmoEngine_Vector3{260.0f, 100.0f, 0.0f}, nullptr);
    ASSERT_NE(expected.x, other.x) << "the two buttons' points differ";
    // The up button's mediator runs first in the frame (it was added first) and ends the burst at its own point.
    EXPECT_EQ(origin->x, expected.x);
    EXPECT_EQ(origin->y, expected.y);
    // Both buttons are off once the burst has ended, although the counter stands at neither end.
    EXPECT_FALSE(Interactable(up.view));
    EXPECT_FALSE(Interactable(down.view));
    // One of the shared refresh signals is enough to bring a button back.
    Game_Signal_Dispatch(refreshA, nullptr);
    EXPECT_TRUE(Interactable(up.view)) << "a refresh signal re-tests the buttons";
}

TEST_F(ScreenTest, TheDiscCoversTheViewAndASecondStartFlashesWhiteWhileAKilledRunNeverCompletes)
{
    // The view's half sides are 5 and 5 * 0.5 = 2.5, so from the centre a corner is sqrt(31.25),
    // about 5.59, away. The disc's scale is twice that, 11.18.
    EXPECT_NEAR(Game_CircleTransitionView_CoverScale(0.0f, 0.0f, 5.0f, 0.5f, nullptr), 11.18f, 0.005f);
    MainCamera(5.0f, 0.5f);
    GameObject* go = Node("disc");
    SpriteRenderer* native = AddNative<SpriteRenderer>(*go);
    auto* view = AddScript<Game_CircleTransitionView>(*go, "CircleTransitionView");
    view->m_requiresContext = false;
    view->m_registerWithContext = false;
    view->sprite = Wrapper<VelmoEngine_SpriteRenderer>(native);
    view->startScale = 0.1f;
    auto* probe = game_tests::Make<GameTests_Flow_CallProbe>(FixtureClassIn("GameTests.Flow", "CallProbe"));
    view->completedA = Callback<System_Action>(ClassOf("mscorlib", "System", "Action"), &probe->object, "OnCall");
    // The view finds its disc when it starts, so a frame has to pass before the first play.
    Frame(0.02f);
    ASSERT_NE(view->disc, nullptr);
    const VelmoEngine_Color red{1.0f, 0.0f, 0.0f, 1.0f};
    // Blue beforehand, so the red seen after the start can only come from the play.
    VelmoEngine_SpriteRenderer_set_color(view->sprite, VelmoEngine_Color{0.0f, 0.0f, 1.0f, 1.0f}, nullptr);
    Game_CircleTransitionView_ResetScale(view, nullptr);
    Game_CircleTransitionView_PlayA(view, 0.0f, 0.0f, red, nullptr);
    VelmoEngine_Color shown = VelmoEngine_SpriteRenderer_get_color(view->sprite, nullptr);
    EXPECT_EQ(shown.r, 1.0f);
    EXPECT_EQ(shown.g, 0.0f) << "a first start shows the colour at once";
    // 0.2 s, which leaves the growth unfinished when the second start comes.
    Frames(10, 0.02f);
    // Interrupted: the second start kills the growth, whose completion never comes, and begins white.
    Game_CircleTransitionView_PlayA(view, 0.0f, 0.0f, red, nullptr);
    shown = VelmoEngine_SpriteRenderer_get_color(view->sprite, nullptr);
    // Red has no green in it, so a green of 1 tells white from the colour itself.
    EXPECT_EQ(shown.g, 1.0f) << "the disc already showed the colour: it flashes from white";
    // One second, enough for the second run to finish. A first run left alive would have completed
    // in it too and made the count 2.
    Frames(50, 0.02f);
    EXPECT_EQ(probe->calls, 1) << "only the second run completed";
    EXPECT_FALSE(native->GetEnabled()) << "hidden at its end";
    const VelmoEngine_Vector3 scale = VelmoEngine_Transform_get_localScale(view->disc, nullptr);
    // The final scale is the cover scale worked out at the top, not a value left by the
    // interrupted run.
    EXPECT_NEAR(scale.x, 11.18f, 0.005f);
}

// Each variant plays its own sound once at the view's volume as the disc starts; a scene that gives no source plays
// nothing and the disc still grows and reports.
TEST_F(ScreenTest, EachTransitionVariantPlaysItsOwnSoundOnceAndNoSourcePlaysNothing)
{
    MainCamera(5.0f, 0.5f);
    GameObject* go = Node("disc");
    SpriteRenderer* native = AddNative<SpriteRenderer>(*go);
    auto* view = AddScript<Game_CircleTransitionView>(*go, "CircleTransitionView");
    view->m_requiresContext = false;
    view->m_registerWithContext = false;
    view->sprite = Wrapper<VelmoEngine_SpriteRenderer>(native);
    auto* probe = game_tests::Make<GameTests_Flow_CallProbe>(FixtureClassIn("GameTests.Flow", "CallProbe"));
    view->completedB = Callback<System_Action>(ClassOf("mscorlib", "System", "Action"), &probe->object, "OnCall");
    Frame(0.02f);
    const VelmoEngine_Color red{1.0f, 0.0f, 0.0f, 1.0f};
    // No source, sounds or volume are set yet; the disc's run must not depend on them.
    Game_CircleTransitionView_PlayB(view, 0.0f, 0.0f, red, nullptr);
    Frames(50, 0.02f);
    EXPECT_TRUE(OneShots().empty());
    EXPECT_EQ(probe->calls, 1) << "without a source the disc still grows and reports";

    // Bare managed objects will do, because the recorder takes the call and the test only compares
    // which objects it was given.
    auto* source = corvan::vm::AllocateManagedObject(ClassOf("VelmoEngine", "VelmoEngine", "AudioSource"));
    auto* soundA = corvan::vm::AllocateManagedObject(ClassOf("VelmoEngine", "VelmoEngine", "AudioClip"));
    auto* soundB = corvan::vm::AllocateManagedObject(ClassOf("VelmoEngine", "VelmoEngine", "AudioClip"));
    view->audioSource = reinterpret_cast<VelmoEngine_AudioSource*>(source);
    view->soundA = reinterpret_cast<VelmoEngine_AudioClip*>(soundA);
    view->soundB = reinterpret_cast<VelmoEngine_AudioClip*>(soundB);
    view->volume = 0.75f;
    // Both are started with no frame between them: the sound belongs to the start, so two records
    // must be there at once, in the order of the calls.
    Game_CircleTransitionView_PlayA(view, 0.0f, 0.0f, red, nullptr);
    Game_CircleTransitionView_PlayB(view, 0.0f, 0.0f, red, nullptr);
    ASSERT_EQ(OneShots().size(), 2u);
    EXPECT_EQ(OneShots()[0].clip, soundA);
    EXPECT_EQ(OneShots()[1].clip, soundB);
    for (const OneShot& shot : OneShots())
    {
        EXPECT_EQ(shot.source, source);
        EXPECT_EQ(shot.volumeScale, 0.75f);
    }
}

TEST_F(ScreenTest, TheScreenColliderCoversTheCamerasView)
{
    // A camera size of 5 is half the height, so the collider is 10 high and 10 * 0.5625 = 5.625
    // wide.
    const VelmoEngine_Vector2 size = Game_ScreenCollider_SizeFor(5.0f, 0.5625f, nullptr);
    EXPECT_FLOAT_EQ(size.x, 5.625f);
    EXPECT_FLOAT_EQ(size.y, 10.0f);
}

// A scene's address is outside data: only https addresses and the store's links are opened, anything else is logged.
TEST_F(ScreenTest, ALinkButtonOpensOnlyHttpsAndStoreLinksWhileInteractable)
{
    // Addresses are recorded from here on, so the test can tell which of them the button passed
    // on.
    game_tests::RecordOpenedUrls();
    GameObject* go = Node("link");
    auto* control = AddScript<VelmoEngine_UI_Selectable>(*go, "Selectable", "VelmoEngine.UI", "VelmoEngine.UI.dll");
    auto* link = AddScript<Game_LinkButton>(*go, "LinkButton");
    struct Case
    {
        const char* url;
        bool opened;
    };
    // Besides other schemes, the refused ones include a scheme with nothing after it, an empty
    // address and null.
    const Case cases[] = {{"https://example.org/help", true}, {"itms-apps://apps.example/app/id1", true}, {"http://example.org", false},
                          {"file:///etc/passwd", false},      {"javascript:alert(1)", false},            {"https://", false},
                          {"", false},                         {nullptr, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url == nullptr ? "null" : c.url);
        // Both records are emptied for each case, so the counts below belong to one click.
        game_tests::OpenedUrls().clear();
        Recorded().logLines.clear();
        link->url = c.url == nullptr ? nullptr : corvan::vm::NewStringFromUtf8(c.url);
        Game_LinkButton_OnClick(link, nullptr);
        EXPECT_EQ(game_tests::OpenedUrls(), c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        // A refusal leaves exactly one line, an error, and an opened address leaves none.
        ASSERT_EQ(Recorded().logLines.size(), c.opened ? 0u : 1u);
        if (!c.opened)
        {
            EXPECT_EQ(Recorded().logLines[0].first, VelmoEngine_LogType_Error);
        }
    }
    VelmoEngine_UI_Selectable_set_interactable(control, false, nullptr);
    game_tests::OpenedUrls().clear();
    // This address was opened above, so the button's state is the only thing that can stop it now.
    link->url = corvan::vm::NewStringFromUtf8("https://example.org/help");
    Game_LinkButton_OnClick(link, nullptr);
    EXPECT_TRUE(game_tests::OpenedUrls().empty()) << "a non-interactable button opens nothing";
    // The link looks up its Selectable by type through the component cache and must get the very
    // component added above.
    EXPECT_EQ(Game_ComponentCache_GetCached(corvan::vm::AsBase<Game_ComponentCache>(link), reinterpret_cast<System_Type*>(TypeObject(ClassOf("VelmoEngine.UI", "VelmoEngine.UI", "Selectable"))), nullptr),
              reinterpret_cast<VelmoEngine_Component*>(control));
}

TEST_F(ScreenTest, SplitByMarkerKeepsEmptyPiecesAndASelfDestroyerInModeOneGoesAtStart)
{
    // Turns the managed array into native strings so that pieces can be compared as a list.
    auto pieces = [](const char* text) {
        std::vector<std::string> out;
        ManagedArrayHeader* array = Game_SelfDestroyer_SplitByMarker(text == nullptr ? nullptr : corvan::vm::NewStringFromUtf8(text), nullptr);
        for (int32_t i = 0; i < int32_t(corvan::vm::ArrayLength(array)); ++i)
            out.push_back(corvan::vm::StringToUtf8(corvan::vm::LoadArrayElement<ManagedStringHeader*>(array, i)));
        return out;
    };
    // The two markers side by side enclose an empty piece, which must stay: four pieces, not
    // three. Text without a marker comes back whole.
    EXPECT_EQ(pieces("a|b||c"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(pieces("whole"), (std::vector<std::string>{"whole"}));
    EXPECT_EQ(pieces(nullptr), std::vector<std::string>{});

    GameObject* kept = Node("kept");
    GameObject* gone = Node("gone");
    AddScript<Game_SelfDestroyer>(*kept, "SelfDestroyer")->mode = 0;
    AddScript<Game_SelfDestroyer>(*gone, "SelfDestroyer")->mode = 1;
    // The ids are taken before the frame, because the pointer to a destroyed object may not be
    // used after it.
    const int32_t keptId = kept->GetInstanceID(), goneId = gone->GetInstanceID();
    Frame(0.02f);
    // Resolving by id tells a living object from a destroyed one without touching the object
    // itself.
    EXPECT_NE(PPtrBase::Resolve(keptId), nullptr);
    EXPECT_EQ(PPtrBase::Resolve(goneId), nullptr);
}

// The shake's frames read the engine time, which is the scene clock here.
float ClockTime() { return float(Clock().time); }
// Three different values, none of them zero, so a return to the origin or a mixed-up axis would
// show.
const VelmoEngine_Vector3 kRest{1.0f, 2.0f, 3.0f};

// One object at a known rest position with a shaker on it, stepped at 60 frames a second. The
// shake's offset is random to the test, so the checks are on bounds, on how many frames moved, and
// on the exact return to rest.
class ShakerTest : public ScreenTest
{
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override
    {
        ScreenTest::SetUp();
        EmbedApiAddInternalCall("VelmoEngine.Time::get_time()", corvan::vm::InternalCallOf<&ClockTime>());
        go = Node("shaken");
        // Placed before the shaker is added and before its first frame, so the shaker never sees
        // another position as its own.
        VelmoEngine_Transform_set_localPosition(TransformOf(*go), kRest, nullptr);
        shaker = AddScript<Game_Shaker>(*go, "Shaker");
        Frame(kFrame);
    }
    VelmoEngine_Vector3 Position() const { return VelmoEngine_Transform_get_localPosition(TransformOf(*go), nullptr); }
    // Compared exactly on purpose: the position must be restored, not approached.
    static bool AtRest(VelmoEngine_Vector3 p) { return p.x == kRest.x && p.y == kRest.y && p.z == kRest.z; }

    GameObject* go = nullptr;
    Game_Shaker* shaker = nullptr;
};

// A shake of 0.05 s at 60 frames a second moves the object on about three frames, never by more than the amplitude
// along x and y nor at all along z, and then puts it back exactly.
TEST_F(ShakerTest, AShakeMovesTheObjectForItsDurationWithinTheAmplitudeAndPutsItBackExactly)
{
    // The frame counts below rest on these defaults: 0.05 s times 60 is three frames. A changed
    // default stops the test here.
    ASSERT_FLOAT_EQ(shaker->duration, 0.05f);
    ASSERT_FLOAT_EQ(shaker->amplitude, 0.15f);
    Game_Shaker_Shake(shaker, nullptr);
    EXPECT_TRUE(Game_Shaker_get_isShaking(shaker, nullptr));
    int32_t moved = 0;
    for (int32_t frame = 0; frame < 10; ++frame)
    {
        // Read before the frame is run, so the first pass sees the object as Shake left it.
        const VelmoEngine_Vector3 p = Position();
        if (!AtRest(p))
            ++moved;
        EXPECT_LE(std::fabs(p.x - kRest.x), shaker->amplitude) << frame;
        EXPECT_LE(std::fabs(p.y - kRest.y), shaker->amplitude) << frame;
        EXPECT_EQ(p.z, kRest.z) << frame;
        Frame(kFrame);
    }
    // One frame either way of the three is allowed, since a frame's time may fall just before or
    // just after the end.
    EXPECT_GE(moved, 2);
    EXPECT_LE(moved, 4);
    EXPECT_TRUE(AtRest(Position()));
    EXPECT_FALSE(Game_Shaker_get_isShaking(shaker, nullptr));
}

// A new shake while one runs puts the object back first, so the second shake's rest is the first one's and the
// object ends where it started; a stop puts it back at once, and a stop while idle leaves a moved object alone.
TEST_F(ShakerTest, AShakeDuringAShakeKeepsTheRestPositionAndAStopPutsTheObjectBack)
{
    Game_Shaker_Shake(shaker, nullptr);
    Frame(kFrame);
    // Without this the test would prove little: an object still at rest would give the right rest
    // position by accident.
    ASSERT_FALSE(AtRest(Position())) << "the first shake moved the object";
    Game_Shaker_Shake(shaker, nullptr);
    const VelmoEngine_Vector3 rest = Game_Shaker_get_RestPosition(shaker, nullptr);
    EXPECT_TRUE(AtRest(rest)) << rest.x << ", " << rest.y << ", " << rest.z;
    Frames(10, kFrame);
    EXPECT_TRUE(AtRest(Position()));

    Game_Shaker_Shake(shaker, nullptr);
    Frame(kFrame);
    // No frame follows the stop before the check, so the object must be back by the time the call
    // returns.
    Game_Shaker_StopShake(shaker, nullptr);
    EXPECT_TRUE(AtRest(Position()));
    EXPECT_FALSE(Game_Shaker_get_isShaking(shaker, nullptr));
    Frames(5, kFrame);
    EXPECT_TRUE(AtRest(Position())) << "the stopped shake moves nothing more";

    // Moved while nothing shakes, as another script might do. A stop that always restored would
    // drag the object back to its old place.
    const VelmoEngine_Vector3 moved{5.0f, 6.0f, 7.0f};
    VelmoEngine_Transform_set_localPosition(TransformOf(*go), moved, nullptr);
    Game_Shaker_StopShake(shaker, nullptr);
    const VelmoEngine_Vector3 p = Position();
    EXPECT_EQ(p.x, moved.x);
    EXPECT_EQ(p.y, moved.y) << "an idle shaker puts nothing back";
}

// The transition button writes its own point (screen pixels, through the main camera) into the effect origin and
// then fires its signal once; without a main camera it raises the null-reference error and touches neither.
TEST_F(ScreenTest, ATransitionButtonWritesItsWorldPointThenFiresItsSignal)
{
    GameObject* go = Node("transition button");
    VelmoEngine_Transform_set_position(TransformOf(*go), VelmoEngine_Vector3{60.0f, 100.0f, 0.0f}, nullptr);
    AddScript<VelmoEngine_UI_Selectable>(*go, "Selectable", "VelmoEngine.UI", "VelmoEngine.UI.dll");
    auto* view = AddScript<Game_TransitionButtonView>(*go, "TransitionButtonView");
    view->m_requiresContext = false;
    view->m_registerWithContext = false;
    auto* mediator = AddScript<Game_TransitionButtonMediator>(*go, "TransitionButtonMediator");
    // The typed mediator finds its view through this member, which the test fills in place of a
    // context.
    reinterpret_cast<Game_TypedMediator_1_Object*>(mediator)->m_view = &view->object;
    auto* origin = New<Game_EffectOrigin>("EffectOrigin");
    // A mark that neither coordinate would have by chance, to tell an untouched origin from a
    // written one.
    origin->x = origin->y = 42.0f;
    auto* signal = New<Game_Signal>("BurstEndedSignal");
    auto* probe = game_tests::Make<GameTests_Flow_CallProbe>(FixtureClassIn("GameTests.Flow", "CallProbe"));
    Game_Signal_AddListener(signal, Callback<System_Action>(ClassOf("mscorlib", "System", "Action"), &probe->object, "OnCall"), nullptr);
    mediator->effectOrigin_k__BackingField = origin;
    mediator->transitionSignal_k__BackingField = reinterpret_cast<Game_BurstEndedSignal*>(signal);
    Frame(0.02f);

    // No main camera has been made yet, so the click must raise before it writes or signals
    // anything.
    EXPECT_EQ(RaisedBy([&] { Game_TransitionButtonMediator_OnClicked(mediator, nullptr); }).first, "NullReferenceException");
    EXPECT_EQ(origin->x, 42.0f);
    EXPECT_EQ(probe->calls, 0);

    // With a camera in the scene the same click on the same objects goes through.
    MainCamera(5.0f, 0.5f);
    Game_TransitionButtonMediator_OnClicked(mediator, nullptr);
    const VelmoEngine_Vector3 expected =
        VelmoEngine_Camera_ScreenToWorldPoint(VelmoEngine_Camera_get_main(nullptr), VelmoEngine_Vector3{60.0f, 100.0f, 0.0f}, nullptr);
    EXPECT_EQ(origin->x, expected.x);
    EXPECT_EQ(origin->y, expected.y);
    // Guards the two checks above: the point is a new value, not the mark left standing.
    EXPECT_NE(origin->x, 42.0f);
    EXPECT_EQ(probe->calls, 1);
}
} // namespace
