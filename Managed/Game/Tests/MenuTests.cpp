// The menu's buttons over real objects: the audio button's four states, sprites and saved switches; the sign-in
// toggle and the leaderboard button against a sign-in the test answers; the back key claimed by priority and given
// in the late step (a window's handler below the top window never gets it; the popup view clicks its close button
// or opens the back-key popup); the popup factory's copies; the share waiting for the engine's write.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Graphics/ScreenCapture/ScreenCapture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <set>

namespace game_scene_tests
{
namespace
{
// Every frame the tests run is this long, and the same value answers both delta-time calls, so
// frame counts turn straight into seconds: 60 frames are 1.2 s and 80 are 1.6 s.
constexpr float kStep = 0.02f;
float FrameLength() { return kStep; }

// The keys down in this frame, as the input layer would report them.
std::set<int32_t>& KeysDown()
{
    // One set for the whole process, made at first use. It outlives a test, so SetUp and TearDown
    // both clear it; otherwise a key left down by one test would still be down in the next.
    static std::set<int32_t> keys;
    return keys;
}
// True for as long as the key stays in the set, not just for the first frame. A test that wants a
// single press has to clear the set after one Step.
bool FakeKeyDown(int32_t key) { return KeysDown().count(key) != 0; }
// The frame count and the real time are the scene clock's.
int32_t SceneFrame() { return ClockFrame(); }
float SceneRealTime() { return float(ClockTime()); }
// The persistent data folder of the share's capture (the engine's Documents folder is the player's).
ManagedStringHeader* PersistentFolder() { return corvan::vm::NewStringFromUtf8("/tmp/velmo-menu-tests"); }

// The social platform's sign-in: never signed in; each request counted, its answer given by the test through the
// platform's own answer method, as the player's delivery of the kit's answer would.
struct SignInPlatform
{
    // A request is outstanding while answered is below requests. One answer settles all of them:
    // with requests at 2 and answered at 0, a single AnswerSignIn raises answered to 2, and
    // another call without a new request fails its assertion.
    int32_t requests = 0;
    int32_t answered = 0;
};
SignInPlatform& Platform()
{
    static SignInPlatform platform;
    return platform;
}
// Answers the underage query as well. It stays false even after AnswerSignIn(true), so a
// successful answer is seen only through the callback, never by asking the platform again.
bool FakeAuthenticated() { return false; }
void FakeAuthenticate() { Platform().requests += 1; }
ManagedStringHeader* FakeUserText() { return corvan::vm::NewStringFromUtf8(""); }
CorvanObject* FakeUserImage() { return nullptr; }
// Delivers the answer synchronously, so a test can check its effects on the next line. A failed
// assertion here returns from this helper only: the callback is not sent, but the calling test
// runs on.
void AnswerSignIn(bool success)
{
    ASSERT_LT(Platform().answered, Platform().requests) << "no sign-in was asked for";
    Platform().answered = Platform().requests;
    VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AuthenticateCallbackWrapper(success ? 1 : 0, nullptr, nullptr);
}

// Fixture for the menu tests. The engine calls are replaced once for the suite, while the save
// store, window manager and popup factory are built anew for each test. Tests wire views and
// mediators by hand and call their methods directly instead of going through a context.
class MenuTest : public GameSceneTest
{
protected:
    // Runs once before the first test, and the replaced calls stay in force for the whole suite.
    // What they answer from, KeysDown and Platform, is therefore reset per test in SetUp.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartUiTestRuntime());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_deltaTime()", corvan::vm::InternalCallOf<&FrameLength>());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_unscaledDeltaTime()", corvan::vm::InternalCallOf<&FrameLength>());
        EmbedApiAddInternalCall("VelmoEngine.Input::GetKeyDownInt(System.Int32)", corvan::vm::InternalCallOf<&FakeKeyDown>());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_frameCount()", corvan::vm::InternalCallOf<&SceneFrame>());
        EmbedApiAddInternalCall("VelmoEngine.Application::get_persistentDataPath()", corvan::vm::InternalCallOf<&PersistentFolder>());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_realtimeSinceStartup()", corvan::vm::InternalCallOf<&SceneRealTime>());
        const std::string platform = "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::";
        EmbedApiAddInternalCall((platform + "Internal_Authenticated").c_str(), corvan::vm::InternalCallOf<&FakeAuthenticated>());
        EmbedApiAddInternalCall((platform + "Internal_Authenticate").c_str(), corvan::vm::InternalCallOf<&FakeAuthenticate>());
        EmbedApiAddInternalCall((platform + "Internal_Underage").c_str(), corvan::vm::InternalCallOf<&FakeAuthenticated>());
        EmbedApiAddInternalCall((platform + "Internal_UserName").c_str(), corvan::vm::InternalCallOf<&FakeUserText>());
        EmbedApiAddInternalCall((platform + "Internal_UserID").c_str(), corvan::vm::InternalCallOf<&FakeUserText>());
        EmbedApiAddInternalCall((platform + "Internal_UserImage").c_str(), corvan::vm::InternalCallOf<&FakeUserImage>());
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // Init comes first because the next line needs the runner it provides. The runner is then
        // disabled so that tweens advance only through the explicit call in Step; left enabled, it
        // could advance them in the frame as well and make them run too fast.
        Game_Tweens_Init(nullptr);
        VelmoEngine_Behaviour_set_enabled(corvan::vm::AsBase<VelmoEngine_Behaviour>(Game_Tweens_get_Runner(nullptr)), false, nullptr);
        // Key claims are reached without an instance, so they are shared between tests and a claim
        // left by an earlier one has to be dropped here.
        Game_KeyClaims_Clear(nullptr);
        KeysDown().clear();
        Platform() = SignInPlatform{};
        // A sign-in a test left unanswered goes with it.
        corvan::vm::StaticFieldsOf<VelmoEngine_SocialPlatforms_GameCenter_GameCenterPlatform_StaticFields>(
            ClassIn("VelmoEngine", "VelmoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform"))
            ->pendingAuthenticateCallback = nullptr;
        storeNode = Node("Store");
        store = Managed<Game_SaveStore>(Attach(*storeNode, "SaveStore", "Game"));
        windowRoot = Rect("Window Root");
        manager = Managed<Game_WindowManager>(Attach(*windowRoot->GetGameObject(), "WindowManager", "Game"));
        factoryNode = Node("Popups");
        factory = Managed<Game_PopupFactory>(Attach(*factoryNode, "PopupFactory", "Game"));
        // The scripts are attached while their objects are still inactive, so all three exist
        // before the first of them is switched on.
        storeNode->Activate();
        windowRoot->GetGameObject()->Activate();
        factoryNode->Activate();
    }
    void TearDown() override
    {
        // The runner comes from Game_Tweens_Init and not from the fixture's helpers, so it is
        // destroyed here, before the base class tears the scene down. The managed wrapper can
        // outlive its native object; a cachedPtr of 0 means that object is already gone and there
        // is nothing to destroy.
        if (Game_TweenRunner* runner = Game_Tweens_get_Runner(nullptr); runner != nullptr && reinterpret_cast<VelmoEngine_Object*>(runner)->cachedPtr != 0)
        {
            VelmoEngine_GameObject* go = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(runner), nullptr);
            DestroyGameObjectHierarchy(*reinterpret_cast<GameObject*>(reinterpret_cast<VelmoEngine_Object*>(go)->cachedPtr));
        }
        KeysDown().clear();
        GameSceneTest::TearDown();
    }

    // Makes a sprite over its own 4x4 texture. The name is what matters: SpriteName reads it back,
    // so tests compare pictures by name. The ids of both objects are recorded in made, so anything
    // added here should be recorded there too.
    VelmoEngine_Sprite* NewSprite(const char* name)
    {
        Texture2D* texture = Make<Texture2D>();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
        made.push_back(texture->GetInstanceID());
        Sprite* sprite = Make<Sprite>();
        EXPECT_TRUE(sprite->Initialize(texture, SpriteRect{0, 0, 4, 4}, Vector2f(0.5f, 0.5f), 100.0f, 0, Vector4f(0, 0, 0, 0)));
        sprite->SetObjectName(name);
        sprite->PostLoad(0);
        made.push_back(sprite->GetInstanceID());
        return reinterpret_cast<VelmoEngine_Sprite*>(ScriptingWrapperForObject(sprite));
    }
    // A button's object: a rect with a canvas renderer, an image, a button and the view's script.
    template <class View>
    View* ButtonObject(const char* viewClass, VelmoEngine_UI_ImageGraphic** image = nullptr)
    {
        // Every component is attached before the object is activated, so the view's script finds
        // the image and the button in place when it wakes. The object takes the view class's name.
        UI::RectTransform* rect = Rect(viewClass);
        AddNative<UI::CanvasRenderer>(*rect->GetGameObject());
        auto* graphic = Managed<VelmoEngine_UI_ImageGraphic>(Attach(*rect->GetGameObject(), "ImageGraphic", "VelmoEngine.UI"));
        Attach(*rect->GetGameObject(), "Button", "VelmoEngine.UI");
        auto* view = Managed<View>(Attach(*rect->GetGameObject(), viewClass, "Game"));
        rect->GetGameObject()->Activate();
        if (image != nullptr)
            *image = graphic;
        return view;
    }
    // Puts the mediator on the view's own object and links the two by writing m_view directly. The
    // view must be a managed component, since the casts check nothing. Registration is left to the
    // test, which first fills in the services the mediator needs and then calls OnRegister itself.
    template <class Mediator>
    Mediator* MediatorOn(void* view, const char* mediatorClass)
    {
        GameObject* go = reinterpret_cast<GameObject*>(reinterpret_cast<VelmoEngine_Object*>(
            VelmoEngine_Component_get_gameObject(reinterpret_cast<VelmoEngine_Component*>(view), nullptr))->cachedPtr);
        auto* mediator = Managed<Mediator>(Attach(*go, mediatorClass, "Game"));
        reinterpret_cast<Game_TypedMediator_1_Object*>(mediator)->m_view = reinterpret_cast<CorvanObject*>(view);
        return mediator;
    }
    // A window prefab: an inactive root holding a script of the window's class.
    template <class Window>
    Window* WindowPrefab(const char* name, const char* windowClass)
    {
        // The root is left inactive. A window opened directly keeps its name, as "Upper" does,
        // while one made through the popup factory is a copy and shows up as "Waiting(Clone)";
        // TopName tells the two apart.
        UI::RectTransform* rect = Rect(name);
        return Managed<Window>(Attach(*rect->GetGameObject(), windowClass, "Game"));
    }
    Game_GameServices* NewServices()
    {
        // Allocating the object does not construct it, so the constructor is called by hand before
        // anyone uses it.
        auto* services = corvan::vm::NewObject<Game_GameServices>(GameClass("GameServices"));
        Game_GameServices_ctor(services, nullptr);
        return services;
    }
    // Runs whole frames and then moves the tweens by the same step, because the tween runner is
    // disabled in SetUp. A test that calls Frame alone would leave every tween standing still.
    void Step(int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Frame(kStep);
            Game_Tweens_Advance(kStep, nullptr);
        }
    }
    // The top window's object name ("" for none).
    std::string TopName() const
    {
        Game_Window* top = Game_WindowManager_Top(nullptr);
        if (top == nullptr)
            return "";
        auto* object = reinterpret_cast<VelmoEngine_Object*>(VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(top), nullptr));
        return corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(object, nullptr));
    }
    static std::string SpriteName(VelmoEngine_UI_ImageGraphic* image)
    {
        VelmoEngine_Sprite* sprite = VelmoEngine_UI_ImageGraphic_get_sprite(image, nullptr);
        if (sprite == nullptr)
            return "none";
        return corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(sprite), nullptr));
    }
    // A view outside every context: it registers with none.
    template <class View>
    static View* Standalone(View* view)
    {
        // Call this before the object is activated, as the tests here do, so the flags are already
        // off when the view wakes. The cast is unchecked: the argument has to be a Game_View.
        auto* base = reinterpret_cast<Game_View*>(view);
        base->m_requiresContext = false;
        base->m_registerWithContext = false;
        return view;
    }
    // Counts log entries, not occurrences: an entry that holds the text twice still adds one.
    int32_t LoggedCount(const std::string& part) const
    {
        int32_t n = 0;
        for (const auto& entry : log.entries)
            n += entry.message.find(part) != std::string::npos;
        return n;
    }

    // A member, so it captures from before SetUp until the fixture goes. Each test gets a new
    // fixture, so LoggedCount starts from zero every time.
    CapturedLog log;
    GameObject* storeNode = nullptr;
    Game_SaveStore* store = nullptr;
    UI::RectTransform* windowRoot = nullptr;
    Game_WindowManager* manager = nullptr;
    GameObject* factoryNode = nullptr;
    Game_PopupFactory* factory = nullptr;
};

TEST_F(MenuTest, TheAudioButtonShowsTheSavedStateAndEachClickSavesTheNextOne)
{
    // The two saved switches give the state: both on is 0, first only 1, second only 2, both off
    // 3. With channel 1 on and channel 2 off the button has to start at state 1.
    Game_SaveStore_set_audioChannel0(store, false, nullptr);
    Game_SaveStore_set_audioChannel1(store, true, nullptr);
    Game_SaveStore_set_audioChannel2(store, false, nullptr);
    VelmoEngine_UI_ImageGraphic* image = nullptr;
    auto* view = ButtonObject<Game_AudioSettingsView>("AudioSettingsView", &image);
    view->image = image;
    view->spriteBothOn = NewSprite("both on");
    view->spriteFirstOnly = NewSprite("first only");
    view->spriteSecondOnly = NewSprite("second only");
    view->spriteBothOff = NewSprite("both off");
    auto* mediator = MediatorOn<Game_AudioSettingsMediator>(view, "AudioSettingsMediator");
    mediator->progress_k__BackingField = &store->object;
    Game_AudioSettingsMediator_OnRegister(mediator, nullptr);
    EXPECT_EQ(view->state, 1);
    EXPECT_EQ(SpriteName(image), "first only");

    struct Click
    {
        int32_t state;
        const char* sprite;
        bool first, second;
    };
    // From state 1, three clicks go to 2, 3 and then round to 0, so the wrap from the last state
    // to the first is covered too.
    const Click clicks[] = {{2, "second only", false, true}, {3, "both off", false, false}, {0, "both on", true, true}};
    for (const Click& expected : clicks)
    {
        // Switched off again before each click, so the check at the end of the loop shows that
        // this very click turned channel 0 on and not an earlier one.
        Game_SaveStore_set_audioChannel0(store, false, nullptr);
        Game_AudioSettingsMediator_OnClicked(mediator, nullptr);
        SCOPED_TRACE(expected.sprite);
        EXPECT_EQ(view->state, expected.state);
        EXPECT_EQ(SpriteName(image), expected.sprite);
        EXPECT_EQ(Game_SaveStore_get_audioChannel1(store, nullptr), expected.first);
        EXPECT_EQ(Game_SaveStore_get_audioChannel2(store, nullptr), expected.second);
        EXPECT_TRUE(Game_SaveStore_get_audioChannel0(store, nullptr)) << "channel 0 is switched on at every click";
    }
}

TEST_F(MenuTest, AnAudioStateOutsideTheFourChangesNothing)
{
    auto* view = ButtonObject<Game_AudioSettingsView>("AudioSettingsView", nullptr);
    // Valid states run from 0 to 3. The switches are preset to differ from each other, so treating
    // 7 as both on would flip second, and treating it as both off would flip first.
    view->state = 7;
    view->first = true;
    view->second = false;
    view->always = false;
    Game_AudioSettingsView_ApplyState(view, nullptr);
    EXPECT_TRUE(view->first);
    EXPECT_FALSE(view->second);
    EXPECT_FALSE(view->always);
}

TEST_F(MenuTest, TheSignInToggleSwitchesOffWithoutASignInAndOnWithOneThatMayFail)
{
    Game_SaveStore_set_gameServicesSignIn(store, true, nullptr);
    VelmoEngine_UI_ImageGraphic* image = nullptr;
    auto* view = ButtonObject<Game_SignInToggleView>("SignInToggleView", &image);
    view->image = image;
    view->spriteOn = NewSprite("on");
    view->spriteOff = NewSprite("off");
    auto* mediator = MediatorOn<Game_SignInToggleMediator>(view, "SignInToggleMediator");
    mediator->gameServices_k__BackingField = NewServices();
    mediator->progress_k__BackingField = &store->object;
    // No messagePopup prefab is set on this factory, so asking for the message popup logs an error
    // and opens nothing. The test counts that log entry as proof that the popup was requested.
    mediator->popupFactory_k__BackingField = factory;
    Game_SignInToggleMediator_OnRegister(mediator, nullptr);
    EXPECT_EQ(SpriteName(image), "on");

    Game_SignInToggleMediator_OnClicked(mediator, nullptr);
    EXPECT_EQ(SpriteName(image), "off");
    EXPECT_FALSE(Game_SaveStore_get_gameServicesSignIn(store, nullptr));
    EXPECT_EQ(Platform().requests, 0) << "switching off starts no sign-in";

    Game_SignInToggleMediator_OnClicked(mediator, nullptr);
    EXPECT_EQ(SpriteName(image), "on");
    EXPECT_TRUE(Game_SaveStore_get_gameServicesSignIn(store, nullptr));
    // The choice is stored and the picture changed at the click, before any answer arrives; at
    // this point the request is still outstanding.
    EXPECT_EQ(Platform().requests, 1);
    EXPECT_TRUE(mediator->listening);

    AnswerSignIn(false);
    EXPECT_EQ(LoggedCount("no prefab is set for messagePopup"), 1) << "the message popup was asked for once";
    EXPECT_EQ(SpriteName(image), "on") << "a failed sign-in leaves the toggle on";
    EXPECT_TRUE(Game_SaveStore_get_gameServicesSignIn(store, nullptr));
    EXPECT_FALSE(mediator->listening);
}

// A sign-in made elsewhere (the leaderboard's) switches the toggle on, so its first click then switches it off and
// stores the choice off; before, the toggle stayed off while the player was signed in and the click changed nothing
// but its picture. Once removed, the mediator hears no sign-in.
TEST_F(MenuTest, TheSignInToggleShowsASignInMadeElsewhereSoItsFirstClickSwitchesItOff)
{
    Game_SaveStore_set_gameServicesSignIn(store, false, nullptr);
    VelmoEngine_UI_ImageGraphic* image = nullptr;
    auto* view = ButtonObject<Game_SignInToggleView>("SignInToggleView", &image);
    view->image = image;
    view->spriteOn = NewSprite("on");
    view->spriteOff = NewSprite("off");
    auto* mediator = MediatorOn<Game_SignInToggleMediator>(view, "SignInToggleMediator");
    Game_GameServices* services = NewServices();
    mediator->gameServices_k__BackingField = services;
    mediator->progress_k__BackingField = &store->object;
    mediator->popupFactory_k__BackingField = factory;
    Game_SignInToggleMediator_OnRegister(mediator, nullptr);
    EXPECT_EQ(SpriteName(image), "off") << "a fresh player's stored choice";

    // The leaderboard's way: the choice stored on, then the board asked for, which signs in first.
    Game_SaveStore_set_gameServicesSignIn(store, true, nullptr);
    Game_GameServices_ShowBoard(services, nullptr);
    // The toggle has not been clicked yet in this test, so the picture can change only through the
    // listener that OnRegister added.
    AnswerSignIn(true);
    EXPECT_EQ(SpriteName(image), "on") << "the toggle shows the sign-in";
    // Read after the answer, so the later comparison measures only what the toggle's own click
    // asks for.
    const int asked = Platform().requests;

    Game_SignInToggleMediator_OnClicked(mediator, nullptr);
    EXPECT_EQ(SpriteName(image), "off");
    EXPECT_FALSE(Game_SaveStore_get_gameServicesSignIn(store, nullptr)) << "the click stores the choice off";
    EXPECT_EQ(Platform().requests, asked) << "switching off starts no sign-in";

    Game_SignInToggleMediator_OnRemove(mediator, nullptr);
    // A delegate becomes null when its last handler is removed, so null also shows that nobody
    // else was left listening.
    EXPECT_EQ(services->onSignedIn, nullptr) << "the removed mediator no longer listens";
}

TEST_F(MenuTest, TwoLeaderboardClicksBeforeAFailureListenOnceAndTheFailureClosesTheWaitingPopup)
{
    // Only the waiting popup has a prefab. The message popup has none, so the failure shows up as
    // a log entry and does not add to the open windows.
    factory->autoClosePopup = WindowPrefab<Game_AutoClosePanel>("Waiting", "AutoClosePanel");
    auto* view = ButtonObject<Game_LeaderboardButtonView>("LeaderboardButtonView");
    auto* mediator = MediatorOn<Game_LeaderboardButtonMediator>(view, "LeaderboardButtonMediator");
    Game_GameServices* services = NewServices();
    mediator->gameServices_k__BackingField = services;
    mediator->progress_k__BackingField = &store->object;
    mediator->popupFactory_k__BackingField = factory;

    Game_LeaderboardButtonMediator_OnClicked(mediator, nullptr);
    Game_LeaderboardButtonMediator_OnClicked(mediator, nullptr);
    EXPECT_TRUE(Game_SaveStore_get_gameServicesSignIn(store, nullptr));
    EXPECT_EQ(TopName(), "Waiting(Clone)");
    // Each click opens its own waiting popup, while the failure handler is added only once. That
    // one handler must therefore close both popups, not just the latest.
    EXPECT_EQ(manager->openCount, 2);
    ASSERT_NE(services->onSignInFailed, nullptr);
    // Combined delegates are chained through m_previous, so null here means the list holds a
    // single handler.
    EXPECT_EQ(services->onSignInFailed->m_previous, nullptr) << "one failure handler however often it is clicked";

    AnswerSignIn(false);
    EXPECT_EQ(manager->openCount, 0) << "both waiting popups closed";
    EXPECT_EQ(LoggedCount("no prefab is set for messagePopup"), 1);
    EXPECT_FALSE(mediator->listening);
    EXPECT_EQ(services->onSignInFailed, nullptr);
}

TEST_F(MenuTest, EscapeWithThePanelFlagSetButNoCloseButtonOpensTheBackKeyPopup)
{
    factory->backKeyPopup = WindowPrefab<Game_Window>("Back Key Popup", "Window");
    GameObject* go = Node("Back Key");
    auto* state = Managed<Game_BackKeyPanelState>(Attach(*go, "BackKeyPanelState", "Game"));
    auto* view = Standalone(Managed<Game_BackKeyPopupView>(Attach(*go, "BackKeyPopupView", "Game")));
    go->Activate();
    // The flag alone would send the key to the panel's close button. None is set on the view, so
    // the press has to fall through to the back-key popup.
    state->flag = true;
    view->panelState = state;
    view->popupFactory_k__BackingField = factory;
    // A frame without the key first, to show that nothing opens unless it is pressed.
    Step();
    EXPECT_EQ(TopName(), "");

    KeysDown().insert(27);
    Step();
    // The fake reports a key as newly down in every frame it stays in the set, so without this the
    // following steps would count as further presses.
    KeysDown().clear();
    EXPECT_EQ(TopName(), "Back Key Popup(Clone)");
    Step(3);
    EXPECT_EQ(manager->openCount, 1) << "one press, one popup";
}

TEST_F(MenuTest, TheBackKeyGoesToTheHighestPriorityAndAWindowBelowTheTopNeverGetsIt)
{
    auto* lower = WindowPrefab<Game_Window>("Lower", "Window");
    auto* upper = WindowPrefab<Game_Window>("Upper", "Window");
    // The window opened last is on top, so the order of these two calls decides which handler may
    // have the key.
    Game_WindowManager_Open(lower, 0.0f, nullptr);
    Game_WindowManager_Open(upper, 0.0f, nullptr);
    ASSERT_EQ(TopName(), "Upper");
    GameObject* go = Node("Handlers");
    auto* below = Managed<Game_WindowBackKeyHandler>(Attach(*go, "WindowBackKeyHandler", "Game"));
    auto* top = Managed<Game_WindowBackKeyHandler>(Attach(*go, "WindowBackKeyHandler", "Game"));
    go->Activate();
    below->window = lower;
    // The handler of the covered window gets the far higher priority, 50 against 1. By priority
    // alone it would win, so its refusal below can come only from its window not being on top.
    corvan::vm::AsBase<Game_BackKeyHandler>(below)->priority = 50;
    top->window = upper;
    corvan::vm::AsBase<Game_BackKeyHandler>(top)->priority = 1;

    KeysDown().insert(27);
    // Update is called by hand so that no late step follows it and the claims are still there for
    // the test to take.
    Game_BackKeyHandler_Update(corvan::vm::AsBase<Game_BackKeyHandler>(below), nullptr);
    Game_BackKeyHandler_Update(corvan::vm::AsBase<Game_BackKeyHandler>(top), nullptr);
    // A refused take leaves the claim with its holder, which is why the losers can be asked first
    // and the winner still gets the key.
    EXPECT_FALSE(Game_KeyClaims_Take(27, corvan::vm::AsBase<VelmoEngine_Object>(below), nullptr));
    EXPECT_TRUE(Game_KeyClaims_Take(27, corvan::vm::AsBase<VelmoEngine_Object>(top), nullptr));
    EXPECT_FALSE(Game_KeyClaims_Take(27, corvan::vm::AsBase<VelmoEngine_Object>(top), nullptr)) << "taken once";

    // A higher claimant replaces a lower one only when strictly higher; the first of equals keeps it.
    GameObject* views = Node("Views");
    auto* a = Standalone(Managed<Game_KeyListenerView>(Attach(*views, "KeyListenerView", "Game")));
    auto* b = Standalone(Managed<Game_KeyListenerView>(Attach(*views, "KeyListenerView", "Game")));
    auto* c = Standalone(Managed<Game_KeyListenerView>(Attach(*views, "KeyListenerView", "Game")));
    views->Activate();
    // The views claim in the order a, b, c. a takes the key with 3, b's equal 3 does not displace
    // it, and c's 2 is lower, so a still holds it at the end.
    a->listenerPriority = 3;
    b->listenerPriority = 3;
    c->listenerPriority = 2;
    for (auto* view : {a, b, c})
        Game_KeyListenerView_Update(view, nullptr);
    EXPECT_FALSE(Game_KeyClaims_Take(27, corvan::vm::AsBase<VelmoEngine_Object>(b), nullptr));
    EXPECT_FALSE(Game_KeyClaims_Take(27, corvan::vm::AsBase<VelmoEngine_Object>(c), nullptr));
    EXPECT_TRUE(Game_KeyClaims_Take(27, corvan::vm::AsBase<VelmoEngine_Object>(a), nullptr));
}

// A holder switched off before its late step keeps nothing: the next frame's press goes to whoever claims it then.
TEST_F(MenuTest, AClaimOfAnEarlierFrameCountsAsNone)
{
    GameObject* views = Node("Views");
    auto* high = Standalone(Managed<Game_KeyListenerView>(Attach(*views, "KeyListenerView", "Game")));
    auto* low = Standalone(Managed<Game_KeyListenerView>(Attach(*views, "KeyListenerView", "Game")));
    views->Activate();
    high->listenerPriority = 9;
    low->listenerPriority = 1;
    KeysDown().insert(319);
    Game_KeyListenerView_Update(high, nullptr);
    KeysDown().clear();
    // Disabled after claiming, so its late step never takes the key and the claim with priority 9
    // is left behind.
    VelmoEngine_Behaviour_set_enabled(corvan::vm::AsBase<VelmoEngine_Behaviour>(high), false, nullptr);
    Step();
    // Within one frame a priority of 1 could not displace 9. It succeeds here because Step has
    // moved the frame count on and the old claim no longer counts.
    EXPECT_TRUE(Game_KeyClaims_Claim(319, corvan::vm::AsBase<VelmoEngine_Object>(low), 1, nullptr));
    EXPECT_TRUE(Game_KeyClaims_Take(319, corvan::vm::AsBase<VelmoEngine_Object>(low), nullptr));
}

TEST_F(MenuTest, TheFactoryHandsBackUnopenedCopiesAndAMissingPrefabGivesNone)
{
    factory->autoClosePopup = WindowPrefab<Game_AutoClosePanel>("Waiting", "AutoClosePanel");
    // The delay is written to the copy only. The prefab still reads 3.0 afterwards, so one popup's
    // delay does not leak into the next.
    Game_AutoClosePanel* popup = Game_PopupFactory_CreateAutoClosePopup(factory, 1.5f, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup, factory->autoClosePopup);
    EXPECT_FLOAT_EQ(popup->closeDelay, 1.5f);
    EXPECT_FLOAT_EQ(factory->autoClosePopup->closeDelay, 3.0f) << "the prefab keeps its own";
    EXPECT_EQ(manager->openCount, 0) << "not opened";
    EXPECT_EQ(Game_PopupFactory_CreateBackKeyPopup(factory, nullptr), nullptr);
    EXPECT_EQ(LoggedCount("no prefab is set for backKeyPopup"), 1);

    // Opened, it closes itself after its delay.
    Game_WindowManager_Open(corvan::vm::AsBase<Game_Window>(popup), 0.0f, nullptr);
    // Two frames are 0.04 s, well under the 1.5 s delay. The 80 that follow bring the total to
    // 1.64 s, just past it.
    Step(2);
    EXPECT_EQ(manager->openCount, 1);
    Step(80);
    EXPECT_EQ(manager->openCount, 0);
}

TEST_F(MenuTest, AnAutoClosePanelClosesOnItsHideOnlyWhenAskedTo)
{
    struct Case
    {
        bool closeOnHide;
        bool shown;
        int32_t openAfter;
    };
    // Only a hide event on a panel that asks for it closes the window: being shown leaves it open,
    // and so does a hide with closeOnHide off.
    for (const Case& c : {Case{true, true, 1}, Case{false, false, 1}, Case{true, false, 0}})
    {
        auto* panel = WindowPrefab<Game_AutoClosePanel>("Panel", "AutoClosePanel");
        panel->closeOnHide = c.closeOnHide;
        // Far longer than the test runs, and no frame is stepped here, so the panel's own timer
        // cannot be what closes it.
        panel->closeDelay = 100.0f;
        Game_WindowManager_Open(corvan::vm::AsBase<Game_Window>(panel), 0.0f, nullptr);
        Game_AutoClosePanel_OnPanelEvent(panel, c.shown, nullptr);
        EXPECT_EQ(manager->openCount, c.openAfter) << c.closeOnHide << " " << c.shown;
        // Empties the manager for the next case. A panel left open by the first case would make
        // the second count 2 instead of 1.
        Game_WindowManager_CloseAll(nullptr);
    }
}

TEST_F(MenuTest, TwoShareClicksWithinASecondShareOnceAfterTheLastCaptureIsWritten)
{
    GameObject* go = Node("Sharer");
    auto* sharer = Managed<Game_ScreenshotSharer>(Attach(*go, "ScreenshotSharer", "Game"));
    // The capture and share calls below name no sharer, so it is made active before them.
    go->Activate();
    // The engine's writer: each capture request stays in progress until the frame's capture runs.
    Game_ScreenshotSharer_CaptureNow(nullptr);
    Game_ScreenshotSharer_ShareNow(nullptr);
    // Puts the two clicks in different frames, 0.02 s apart, so the second has to replace a share
    // that is already waiting.
    Step();
    Game_ScreenshotSharer_CaptureNow(nullptr);
    Game_ScreenshotSharer_ShareNow(nullptr);
    ASSERT_TRUE(IsScreenshotInProgress());
    Step(60);  // 1.2 s: past any fixed wait, the capture still not written
    EXPECT_EQ(sharer->shares, 0) << "the capture is not written yet";
    CaptureScreenshotNow();  // no screen: the capture fails and is done
    // Blocks until the writer is done, so the two frames after it are enough for the sharer to
    // notice and share.
    WaitForScreenshotWrite();
    Step(2);
    EXPECT_EQ(sharer->shares, 1) << "only the last request shares";
    // Ten more frames show that the first request was dropped and not merely late.
    Step(10);
    EXPECT_EQ(sharer->shares, 1);
}
} // namespace
} // namespace game_scene_tests
