// The small scene components over real objects: the slide panel's hidden place per edge and its slides (the start's
// delay, a slide started while another runs), the remote settings' refresh period, the canvas's binding to the main
// camera and the legacy label's text. Frames are 0.02 s; the tests step the tweens themselves (the runner is off).
#include "Managed/Game/Tests/UiTestSupport.h"
#include "Managed/GameTests/FixtureLog.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/CameraBindings/CameraBindings.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/UI/Canvas.h"

#include <cmath>
#include <string>

namespace game_scene_tests
{
namespace
{
constexpr float kSceneComponentStep = 0.02f;
constexpr uint16_t kMainCameraTag = 5;
// Internal calls are registered as functions, so the constant needs one. The length does not
// follow the argument of Frame: in a frame of 0.5 s managed code still reads a delta of 0.02 s.
float ComponentFrameLength() { return kSceneComponentStep; }
// Real time follows ClockTime(), which the tests set directly. The narrowing to float matters when
// a stored time is compared with a double.
float RealTime() { return float(ClockTime()); }

// Before the runtime starts: the label's and the canvas's calls come from registrars the start runs.
const bool kSceneComponentTextBindingsInstalled = InstallTextBindings();
const bool kCameraBindingsInstalled = InstallCameraBindings();

class SceneComponentTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartUiTestRuntime());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_deltaTime()", corvan::vm::InternalCallOf<&ComponentFrameLength>());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_unscaledDeltaTime()", corvan::vm::InternalCallOf<&ComponentFrameLength>());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_realtimeSinceStartup()", corvan::vm::InternalCallOf<&RealTime>());
    }
    void SetUp() override
    {
        ASSERT_TRUE(kSceneComponentTextBindingsInstalled && kCameraBindingsInstalled);
        GameSceneTest::SetUp();
        Game_Tweens_Init(nullptr);
        // With the runner enabled, a frame could advance the tweens as well as Step does. Each
        // step would then count 0.04 s, and the numbers of steps in the slide tests would no
        // longer fit.
        VelmoEngine_Behaviour_set_enabled(corvan::vm::AsBase<VelmoEngine_Behaviour>(Game_Tweens_get_Runner(nullptr)), false, nullptr);
        GameTests_ConsoleText_Install(nullptr);
        // The first take throws away what setting up printed, so a test counts its own lines and
        // no others.
        game_fixtures::TakeConsoleText();
    }
    void TearDown() override
    {
        // The runner can be null, or a managed object whose native side is already gone (cachedPtr
        // of 0); in both cases there is no object left to destroy.
        if (Game_TweenRunner* runner = Game_Tweens_get_Runner(nullptr); runner != nullptr && reinterpret_cast<VelmoEngine_Object*>(runner)->cachedPtr != 0)
        {
            VelmoEngine_GameObject* go = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(runner), nullptr);
            DestroyGameObjectHierarchy(*reinterpret_cast<GameObject*>(reinterpret_cast<VelmoEngine_Object*>(go)->cachedPtr));
        }
        GameSceneTest::TearDown();
        Game_Tweens_Advance(0.0f, nullptr);
    }
    void Step(int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            // The frame comes first, so a slide that a component starts in it already exists when
            // the tweens are advanced by the same length. One step is 0.02 s, so a slide of 0.2 s
            // takes ten.
            Frame(kSceneComponentStep);
            Game_Tweens_Advance(kSceneComponentStep, nullptr);
        }
    }

    // A panel at anchored (10, 0) under a root; it wakes and starts with the first step.
    Game_SlidePanel* Panel(int32_t edge, float distance, bool startHidden)
    {
        GameObject* root = Make<GameObject>();
        root->SetObjectName("Panels");
        auto* rootRect = Make<UI::RectTransform>();
        root->AttachComponentQuiet(rootRect);
        nodes.push_back(root->GetInstanceID());
        GameObject* go = Make<GameObject>();
        go->SetObjectName("Panel");
        rect = Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        // Both anchors at the centre make the anchored position a plain offset from the parent's
        // middle and the size delta the panel's size, so the root's own size does not enter the
        // numbers.
        rect->SetAnchorMin(Vector2f(0.5f, 0.5f));
        rect->SetAnchorMax(Vector2f(0.5f, 0.5f));
        rect->SetSizeDelta(Vector2f(100, 100));
        rect->SetParent(rootRect);
        rect->SetAnchoredPosition(Vector2f(10.0f, 0.0f));
        // The root is still inactive here, so the panel does not wake yet. Its fields are filled
        // in first, and activating the root at the end lets it start with the test's values
        // instead of the defaults.
        go->Activate();
        auto* panel = Managed<Game_SlidePanel>(Attach(*go, "SlidePanel", "Game"));
        panel->edge = edge;
        panel->distance = distance;
        panel->startHidden = startHidden;
        root->Activate();
        return panel;
    }
    Vector2f At() const { return rect->GetAnchoredPosition(); }

    // Replaced by each call of Panel, so At() reads the panel made last; an earlier one can no
    // longer be checked through it.
    UI::RectTransform* rect = nullptr;
};

::testing::AssertionResult NearPoint(Vector2f at, float x, float y)
{
    if (std::fabs(at.x - x) < 1e-3f && std::fabs(at.y - y) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << at.x << ", " << at.y << "), expected (" << x << ", " << y << ")";
}

TEST_F(SceneComponentTest, ThePanelHidesAlongItsEdgeFromItsStartingPlace)
{
    struct Case
    {
        int32_t edge;
        float distance, x, y;
    };
    // The hidden place is the home (10, 0) moved by the distance: edge 2 gives 10 - 300 = -290,
    // edge 3 gives 310, edge 0 goes up to y 300 and edge 1 down to -50. The values 4 and -1 match
    // no edge, and the panel stays at home.
    for (const Case& c : {Case{2, 300, -290, 0}, Case{0, 300, 10, 300}, Case{1, 50, 10, -50}, Case{3, 300, 310, 0}, Case{4, 300, 10, 0},
                          Case{-1, 300, 10, 0}})
    {
        SCOPED_TRACE("edge " + std::to_string(c.edge));
        Game_SlidePanel* panel = Panel(c.edge, c.distance, true);
        EXPECT_EQ(panel->duration, 0.2f) << "the default slide";
        Step();
        ASSERT_NE(panel->rect, nullptr) << "its own transform as a rect transform";
        EXPECT_TRUE(NearPoint(At(), c.x, c.y)) << "hidden at once when it starts";
        const VelmoEngine_Vector2 hidden = Game_SlidePanel_get_HiddenPosition(panel, nullptr);
        EXPECT_TRUE(NearPoint(Vector2f(hidden.x, hidden.y), c.x, c.y));
        // The flag true moves the panel at once, without a slide. If the hidden place were worked
        // out from where the panel stands instead of from its home, repeated rounds would carry it
        // further away.
        for (int32_t i = 0; i < 3; ++i)
        {
            Game_SlidePanel_Show(panel, true, nullptr);
            EXPECT_TRUE(NearPoint(At(), 10, 0));
            Game_SlidePanel_Hide(panel, true, nullptr);
        }
        EXPECT_TRUE(NearPoint(At(), c.x, c.y)) << "repeated hides never drift";
    }
}

TEST_F(SceneComponentTest, APanelShownAtStartWaitsItsDelayThenSlidesHomeAndAHiddenOneWaitsForShow)
{
    Game_SlidePanel* shown = Panel(2, 300, false);
    Step();
    EXPECT_TRUE(NearPoint(At(), -290, 0));
    Step(9);  // 0.18 s of the 0.2 s delay
    EXPECT_TRUE(NearPoint(At(), -290, 0)) << "still waiting out the delay";
    // Sixteen steps so far are 0.32 s, inside the slide that follows the 0.2 s delay and itself
    // lasts 0.2 s. The ten steps after the two checks bring the total to 0.52 s, well past its end
    // at 0.4 s.
    Step(6);
    EXPECT_GT(At().x, -290.0f);
    EXPECT_LT(At().x, 10.0f) << "on its way";
    Step(10);
    EXPECT_TRUE(NearPoint(At(), 10, 0));
    (void)shown;

    Game_SlidePanel* hidden = Panel(2, 300, true);
    // Fifty steps are 1 s, far more than the delay and slide of a panel shown at start, so a slide
    // begun by mistake would be visible.
    Step(50);
    EXPECT_TRUE(NearPoint(At(), -290, 0)) << "a panel that starts hidden stays so";
    Game_SlidePanel_Show(hidden, false, nullptr);
    Step(5);
    EXPECT_GT(At().x, -290.0f);
    Step(6);
    EXPECT_TRUE(NearPoint(At(), 10, 0));
    Game_SlidePanel_Hide(hidden, false, nullptr);
    Step(11);
    EXPECT_TRUE(NearPoint(At(), -290, 0));
}

TEST_F(SceneComponentTest, ASlideStartedWhileAnotherRunsCompletesThatOneFirst)
{
    Game_SlidePanel* panel = Panel(2, 300, false);
    Step();
    Game_SlidePanel_Show(panel, false, nullptr);
    EXPECT_TRUE(NearPoint(At(), 10, 0)) << "the start's waiting slide completed at once";
    // Fifteen steps are 0.3 s, longer than the slide. A leftover of the completed one would have
    // moved the panel off its home by then.
    Step(15);
    EXPECT_TRUE(NearPoint(At(), 10, 0)) << "the new slide goes from home to home";

    Game_SlidePanel_Hide(panel, false, nullptr);
    Step(5);
    const float partway = At().x;
    EXPECT_LT(partway, 10.0f);
    EXPECT_GT(partway, -290.0f);
    // The hide is cut short partway, yet the show starts from its end at -290 and not from where
    // the panel was seen, so it covers the full distance again.
    Game_SlidePanel_Show(panel, false, nullptr);
    EXPECT_TRUE(NearPoint(At(), -290, 0)) << "the hide jumps to its end before the show starts";
    Step(11);
    EXPECT_TRUE(NearPoint(At(), 10, 0));
}

int32_t Fetches(const std::string& console)
{
    int32_t count = 0;
    // Each search starts one character after the last hit, so repeated lines are counted one by
    // one until nothing more is found.
    for (size_t at = console.find("Remote settings: fetching"); at != std::string::npos; at = console.find("Remote settings: fetching", at + 1))
        ++count;
    return count;
}

TEST_F(SceneComponentTest, TheRefresherFetchesOnTheFirstFrameAfterTheStartAndThenOnlyAfterMoreThan600Seconds)
{
    GameObject* go = Node("Refresher");
    auto* refresher = Managed<Game_RemoteSettingsRefresher>(Attach(*go, "RemoteSettingsRefresher", "Game"));
    EXPECT_EQ(refresher->lastRefresh, -600.0f);
    ClockTime() = 0.0;
    go->Activate();
    Frame(0.5);  // real time 0: exactly 600 s after the default
    EXPECT_EQ(Fetches(game_fixtures::TakeConsoleText()), 0);
    EXPECT_EQ(refresher->lastRefresh, -600.0f);
    // A frame sees the clock as it stood before its own length was added: the first saw 0 and this
    // one sees 0.5, which is more than 600 s after -600.
    Frame(0.5);  // 0.5 s
    EXPECT_EQ(Fetches(game_fixtures::TakeConsoleText()), 1);
    EXPECT_EQ(refresher->lastRefresh, 0.5f);
    for (int32_t i = 0; i < 20; ++i)
        Frame(0.5);
    EXPECT_EQ(Fetches(game_fixtures::TakeConsoleText()), 0);
    // 600.5 - 0.5 is exactly 600, which is not yet enough. These times are exact in a float, so
    // the limit itself is tested and not a rounded neighbour of it.
    ClockTime() = 600.5;
    Frame(0.25);  // exactly 600 s after the last
    EXPECT_EQ(Fetches(game_fixtures::TakeConsoleText()), 0);
    Frame(0.25);  // 600.75 s
    EXPECT_EQ(Fetches(game_fixtures::TakeConsoleText()), 1);
    EXPECT_EQ(refresher->lastRefresh, 600.75f);
    Frame(0.25);
    EXPECT_EQ(Fetches(game_fixtures::TakeConsoleText()), 0);
}

// Strictly more than 600 s of real time since the last refresh: never at 600 s exactly, at once just after.
TEST_F(SceneComponentTest, TheRefresherFetchesOnlyStrictlyAfter600SecondsOfRealTime)
{
    GameObject* go = Node("Refresher");
    auto* refresher = Managed<Game_RemoteSettingsRefresher>(Attach(*go, "RemoteSettingsRefresher", "Game"));
    go->Activate();
    // Pairs on either side of the limit: 700 - 100 is 600 and does not fetch, 700.001 - 100 does.
    // The extra 0.001 s is larger than the float spacing at these sizes, so it is not rounded
    // away.
    const struct
    {
        float last;
        double now;
        bool fetches;
    } cases[] = {{-600.0f, 0.0, false},   {-600.0f, 0.001, true}, {100.0f, 650.0, false},   {100.0f, 700.0, false},
                 {100.0f, 700.001, true}, {0.5f, 600.5, false},   {0.5f, 600.501, true},    {600.75f, 1200.75, false},
                 {600.75f, 1200.751, true}};
    for (const auto& c : cases)
    {
        refresher->lastRefresh = c.last;
        ClockTime() = c.now;
        // A frame of no length leaves the clock at the case's time. Taking the console text in
        // each pass keeps one case's fetch out of the next count.
        Frame(0.0);
        EXPECT_EQ(Fetches(game_fixtures::TakeConsoleText()), c.fetches ? 1 : 0) << c.last << " then " << c.now;
        // The stored time is a float, so the expected one is narrowed too: 700.001 as a double
        // would not compare equal. Without a fetch the old value has to stay.
        EXPECT_EQ(refresher->lastRefresh, c.fetches ? float(c.now) : c.last) << c.last << " then " << c.now;
    }
}

TEST_F(SceneComponentTest, TheBinderGivesItsCanvasTheMainCameraAndThePlaneDistance)
{
    GameObject* cameraObject = CreateGameObject("Main Camera", "Transform", "Camera", nullptr);
    nodes.push_back(cameraObject->GetInstanceID());
    cameraObject->SetTag(kMainCameraTag);
    Camera* camera = cameraObject->FindComponent<Camera>();
    ASSERT_NE(camera, nullptr);

    GameObject* go = Node("Canvas");
    auto* canvas = Make<UI::Canvas>();
    canvas->SetRenderMode(1);  // screen space through a camera
    go->AddComponentInternal(canvas);
    auto* binder = Managed<Game_CanvasCameraBinder>(Attach(*go, "CanvasCameraBinder", "Game"));
    // Set before the object is activated, so the binder finds the distance when it starts.
    binder->planeDistance = 42.5f;
    go->Activate();
    Step();
    EXPECT_FLOAT_EQ(canvas->GetPlaneDistance(), 42.5f);
    auto* bound = VelmoEngine_Canvas_get_worldCamera(reinterpret_cast<VelmoEngine_Canvas*>(ScriptingWrapperForObject(canvas)), nullptr);
    ASSERT_NE(bound, nullptr);
    // The canvas returns a managed camera, whose cachedPtr holds the address of the native one;
    // comparing addresses shows that it is this camera and not just some camera.
    EXPECT_EQ(reinterpret_cast<VelmoEngine_Object*>(bound)->cachedPtr, reinterpret_cast<intptr_t>(camera));
}

TEST_F(SceneComponentTest, TheLabelShowsItsComposedTextOnItsLegacyText)
{
    GameObject* go = CreateGameObject("Label", "Transform", "GUIText", nullptr);
    nodes.push_back(go->GetInstanceID());
    auto* label = Managed<Game_ShapedTextLabel>(Attach(*go, "ShapedTextLabel", "Game"));
    label->text = corvan::vm::NewStringFromUtf8("Level 12");
    go->Activate();
    Step();
    // The expected text comes from the label's own Compose, so the comparison tests that the label
    // passes it on, not what it says. The prefix check below pins the fixed beginning
    // independently and leaves the shaped part open.
    const std::string expected = corvan::vm::StringToUtf8(Game_ShapedTextLabel_Compose(label->text, nullptr));
    EXPECT_EQ(go->FindComponent<TextRenderingPrivate::GUIText>()->GetText().c_str(), expected);
    EXPECT_EQ(expected.rfind("Text: Level 12 | shaped: ", 0), 0u) << expected;
}
} // namespace
} // namespace game_scene_tests
