/*
 * Drives the app controller through launch, resign, activation, rotation, touches, notifications
 * and render plug-ins on a run loop that is stepped by hand, and checks the player's state after
 * each step. A test builds a ShellTestWorld, changes settings or swaps the controller, and then
 * calls Start(), or Launch() when it needs the state before the start has run. Passes() and
 * repaint() then advance the frames; at the default rate two passes make one frame. The plist, the
 * notification stores and the orientation switch are reached through global functions, so tests
 * that use them set or clear them themselves.
 */
#include <algorithm>
#include <cmath>
#include "Classes/Tests/ShellTestWorld.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/Host/HostDeviceOrientation.h"
#include "Runtime/PlayerPlatform/NotificationsBridge.h"

TEST(AppController, LaunchSchedulesStartOnceAndTheDisplayLinkDrivesFrames)
{
    ShellTestWorld world;
    ASSERT_TRUE(HostApplication::Launch());
    EXPECT_TRUE(ShellState().startScheduled);
    EXPECT_FALSE(ShellState().shellStarted);
    // A second activation before the start has run schedules nothing more (a second start would
    // report itself).
    HostApplication::Send(kHostEventResign);
    HostApplication::Send(kHostEventActivate);
    EXPECT_EQ(PlayerFrameCount(), 0);

    // The start waits for the run loop, so no frame exists before this pass. The second pass gives
    // a wrongly queued second start the chance to run and leave its message in
    // LastShellAssertion().
    HostRunLoop::RunOnce();
    HostRunLoop::RunOnce();
    EXPECT_EQ(LastShellAssertion(), "");
    EXPECT_TRUE(ShellState().shellStarted);
    EXPECT_TRUE(ShellState().gfxInited);
    EXPECT_TRUE(PlayerHasFocus());
    ASSERT_NE(world.controller->displayLink(), nullptr);
    EXPECT_EQ(world.controller->displayLink()->frameInterval, 2) << "no target frame rate: 30 per second";
    // Showing the game already renders, so the counts below are taken relative to this point. With
    // an interval of 2, 20 passes give 10 ticks and 10 frames.
    const int framesAtStart = PlayerFrameCount();
    const uint64_t ticksAtStart = world.controller->displayLink()->TickCount();
    EXPECT_GE(framesAtStart, 1) << "showing the game renders a frame";
    world.Passes(20);
    EXPECT_EQ(world.controller->displayLink()->TickCount(), ticksAtStart + 10);
    EXPECT_EQ(PlayerFrameCount(), framesAtStart + 10);
    EXPECT_EQ(static_cast<int>(DisplayList::Count()), 1);
}

TEST(AppController, ResignationBeforeTheStartOnlyMarksTheAppInactive)
{
    ShellTestWorld world;
    ASSERT_TRUE(HostApplication::Launch());
    // The run loop has not been stepped, so there is no started player to pause: the resignation
    // is noted in the shell state and nothing is rendered.
    HostApplication::Send(kHostEventResign);
    EXPECT_TRUE(ShellState().appInactive);
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_EQ(PlayerFrameCount(), 0);
}

TEST(AppController, AGamePausedBeforeResignStaysPausedButGetsFocusBack)
{
    ShellTestWorld world;
    world.Start();
    // Pausing before the resignation is what sets pausedAtResign. Activation reads the two states
    // apart: focus comes back, but the pause made by the game stays.
    VelmoPause(1);
    const int frames = PlayerFrameCount();
    HostApplication::Send(kHostEventResign);
    EXPECT_TRUE(ShellState().pausedAtResign);
    EXPECT_FALSE(PlayerHasFocus());
    EXPECT_EQ(PlayerFrameCount(), frames) << "no last frame for a paused game";
    HostApplication::Send(kHostEventActivate);
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_TRUE(PlayerHasFocus());
}

TEST(AppController, ResigningARunningGameRendersOneLastFrameThenPausesAndActivationResumes)
{
    ShellTestWorld world;
    world.Start();
    const int frames = PlayerFrameCount();
    // The extra frame is rendered inside the resign call itself, without a pass of the run loop,
    // and the pause follows it.
    HostApplication::Send(kHostEventResign);
    EXPECT_EQ(PlayerFrameCount(), frames + 1);
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_TRUE(ShellState().appInactive);
    // Ticks while inactive render nothing and leave the link running.
    world.Passes(4);
    // Four passes are two ticks of the link, and neither adds a frame. The link itself is not
    // paused, so frames resume at the next tick after activation without restarting it.
    EXPECT_EQ(PlayerFrameCount(), frames + 1);
    EXPECT_FALSE(world.controller->displayLink()->paused);
    HostApplication::Send(kHostEventActivate);
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_TRUE(PlayerHasFocus());
    world.Passes(2);
    // Two passes are one tick, so the total is the last frame of the resignation plus one new
    // frame.
    EXPECT_EQ(PlayerFrameCount(), frames + 2);
}

TEST(AppController, BackgroundBehaviourOtherThanPauseKeepsThePlayerRunning)
{
    ShellTestWorld world;
    // The hook has to be set before Start(), which brings the player up with the edited settings.
    world.editSettings = [](PlayerSettings& settings) { settings.m_IosAppInBackgroundBehavior = 2; };
    world.Start();
    const int frames = PlayerFrameCount();
    HostApplication::Send(kHostEventResign);
    EXPECT_FALSE(PlayerHasFocus());
    EXPECT_FALSE(IsPlayerPaused());
    // The last frame belongs to the pausing path: here focus is lost, but the player neither
    // pauses nor renders an extra frame.
    EXPECT_EQ(PlayerFrameCount(), frames);
}

TEST(AppController, AnOpenedUrlPostsOnlyTheValuesItHas)
{
    ShellTestWorld world;
    HostUserInfo received;
    const void* sender = nullptr;
    // The address of the local map serves as the observer's key; the lambda copies out what was
    // posted so it can be checked after the call.
    HostNotificationCenter::AddObserver(&received, "kVelmoOnOpenURL", [&](const HostNotification& n) {
        received = n.userInfo;
        sender = n.object;
    });
    EXPECT_TRUE(world.controller->OpenURL("velmo://level/3", "com.example.mail", nullptr));
    // The null third argument leaves its key out instead of adding an empty value, so the map has
    // two entries. With three nulls the call still returns true.
    EXPECT_EQ(received.size(), 2u);
    EXPECT_EQ(received["url"], "velmo://level/3");
    EXPECT_EQ(received["sourceApplication"], "com.example.mail");
    EXPECT_EQ(sender, world.controller);
    EXPECT_TRUE(world.controller->OpenURL(nullptr, nullptr, nullptr));
}

TEST(AppController, FrameRateGivesTheDisplayLinkInterval)
{
    ShellTestWorld world;
    world.Start();
    HostDisplayLink* link = world.controller->displayLink();
    // The interval is 60 divided by the rate, rounded down and at least 1: 60 / 20 = 3, 60 / 45
    // gives 1, and 60 / 120 would give 0 but is raised to 1. A rate of 0 also gives 1.
    const struct { int fps; int interval; } direct[] = {{30, 2}, {20, 3}, {45, 1}, {60, 1}, {120, 1}, {0, 1}};
    for (const auto& c : direct)
    {
        world.controller->callbackFramerateChange(c.fps);
        EXPECT_EQ(link->frameInterval, c.interval) << c.fps;
    }
    // These go through the player's target rate instead of straight to the callback: zero and
    // negative targets mean the default of 30, 200 is cut to 60, and 45 passes unchanged.
    const struct { int target; int fps; } clamped[] = {{0, 30}, {-1, 30}, {200, 60}, {45, 45}};
    for (const auto& c : clamped)
    {
        SetTargetFrameRate(c.target);
        EXPECT_EQ(DisplayLinkFramesPerSecond(), c.fps) << c.target;
    }
}

TEST(AppController, RenderingApiFromThePlayersList)
{
    // Metal is taken where a Vulkan device runs the Metal layer; elsewhere the next entry is.
    MTKDevice* probe = MTKDevice::CreateSystemDefaultDevice();
    // The expected API depends on the machine the test runs on, so the probe is made first and
    // released before a controller selects its own device.
    const bool metal = probe != nullptr;
    MTKReleaseAndClear(probe);
    // The first usable code in the list wins: {11, 16} gives OpenGL ES 3 even where Metal could
    // run. A list with no usable entry, such as {99, 5} or an empty one, falls back to OpenGL ES
    // 2.
    const struct { std::vector<int> codes; int api; } cases[] = {{{16, 11, 8}, metal ? apiMetal : apiOpenGLES3},
                                                                  {{16, 8}, metal ? apiMetal : apiOpenGLES2},
                                                                  {{11, 16}, apiOpenGLES3},
                                                                  {{99, 5}, apiOpenGLES2},
                                                                  {{}, apiOpenGLES2}};
    for (const auto& c : cases)
    {
        ShellTestWorld world;
        UseGraphicsApis(std::vector<int32_t>(c.codes.begin(), c.codes.end()));
        world.controller->selectRenderingAPI();
        EXPECT_EQ(world.controller->renderingAPI(), c.api);
        if (c.api == apiMetal)
        {
            EXPECT_NE(ShellState().metalDevice, nullptr);
            EXPECT_EQ(ShellState().mainGLContext, nullptr) << "no GL context is made for Metal";
        }
        else
        {
            ASSERT_NE(ShellState().mainGLContext, nullptr);
            EXPECT_EQ(ShellState().mainGLContext->API(), c.api) << "the context's API is the one asked for";
        }
        // Selecting again is reported as an error, so each case needs a new world with a
        // controller that has not chosen yet.
        world.controller->selectRenderingAPI();
        EXPECT_EQ(LastShellAssertion(), "[VelmoAppController selectRenderingApi] called twice");
    }
}

TEST(AppController, PresentationIsSkippedWhileSkipPresentIsSet)
{
    ShellTestWorld world;
    world.Start();
    EaglLayer* layer = world.Surface()->layer;
    const uint32_t presents = layer->presents;
    ShellState().skipPresent = true;
    world.controller->repaint();
    EXPECT_EQ(layer->presents, presents);
    ShellState().skipPresent = false;
    // The second repaint proves that the counter moves, so the unchanged count above comes from
    // the flag and not from a layer that presents nothing.
    world.controller->repaint();
    EXPECT_EQ(layer->presents, presents + 1);
}

TEST(AppController, ASecondStartIsAProgrammingError)
{
    ShellTestWorld world;
    world.Start();
    world.controller->startVelmo();
    // The message is recorded and the process goes on, which lets the test read it. The launch
    // test relies on the same message staying absent.
    EXPECT_EQ(LastShellAssertion(), "[VelmoAppController startVelmo:] called after Velmo has been initialized");
}

TEST(AppController, TheFramePathMakesNoGLObjects)
{
    ShellTestWorld world;
    world.Start();
    // One frame is let through before the count is taken, so objects made on first use are not
    // charged to the frame path. The 40 passes after it are 20 frames.
    world.Passes(2);
    const uint64_t made = GlesShellObjectsCreated();
    world.Passes(40);
    EXPECT_EQ(GlesShellObjectsCreated(), made);
}

TEST(VelmoView, LayoutMarksTheSurfaceForRebuildOnlyWhenTheSizeChanged)
{
    ShellTestWorld world;
    world.Start();
    VelmoView* view = world.controller->velmoView();
    // The bounds are still those the surface was built for, so this layout must leave the mark
    // clear; otherwise each layout would cost a rebuild.
    view->LayoutSubviews();
    EXPECT_FALSE(view->recreateView());
    view->SetBounds(667, 375);
    view->LayoutSubviews();
    EXPECT_TRUE(view->recreateView());
    // didRotate() carries out the marked rebuild and clears the mark. The new surface follows the
    // bounds at two pixels a point: 667 x 375 becomes 1334 x 750.
    view->didRotate();
    EXPECT_FALSE(view->recreateView());
    EXPECT_EQ(world.Surface()->systemW, 1334u);
    EXPECT_EQ(world.Surface()->systemH, 750u);
}

TEST(VelmoView, RotationsTurnTheContentOrientation)
{
    ShellTestWorld world;
    world.Start();
    VelmoView* view = world.controller->velmoView();
    view->willRotateToOrientation(3, 0);
    EXPECT_EQ(view->contentOrientation(), 3);
    // Goes back to portrait first, so that the next call is a half turn from 1 to 2 and not a turn
    // from 3.
    view->willRotateToOrientation(1, 0);
    view->willRotateToOrientation(2, 1);
    EXPECT_EQ(view->contentOrientation(), 2) << "a half turn takes portrait upside down";
}

TEST(VelmoView, ASurfaceCheckBeforeGraphicsOnlyClearsTheMark)
{
    ShellTestWorld world;
    ASSERT_TRUE(HostApplication::Launch());
    VelmoView* view = world.controller->velmoView();
    // The run loop has not been stepped, so graphics are not up. The mark is set by hand and must
    // be cleared without a surface being made.
    view->setRecreateView(true);
    view->recreateGLESSurfaceIfNeeded();
    EXPECT_FALSE(view->recreateView());
    EXPECT_EQ(world.controller->mainDisplay()->surface(), nullptr);
}

TEST(ViewControllers, RootControllerFollowsTheOrientationAndTransitionsReuseThem)
{
    ShellTestWorld world;
    world.Start();
    HostViewController* portrait = world.controller->rootViewController();
    ASSERT_NE(portrait, nullptr);
    // The mask has one bit per orientation, 1 << orientation: portrait (1) gives 2, and
    // orientation 3 gives 8 below.
    EXPECT_EQ(portrait->SupportedInterfaceOrientations(), 2u);
    EXPECT_EQ(world.controller->interfaceOrientation(), 1);
    world.controller->orientInterface(3);
    EXPECT_EQ(world.controller->interfaceOrientation(), 3);
    EXPECT_EQ(world.controller->rootViewController()->SupportedInterfaceOrientations(), 8u);
    world.controller->orientInterface(1);
    // The pointer is compared, not the orientation: returning to portrait must show the same
    // controller object again and not an equal new one.
    EXPECT_EQ(world.controller->rootViewController(), portrait);
    // Orientation 0 has no controller. The call returns null and records a message, so a caller
    // has to handle null.
    EXPECT_EQ(world.controller->createRootViewControllerForOrientation(0), nullptr);
    EXPECT_EQ(LastShellAssertion(), "Bad UIInterfaceOrientation provided");
}

TEST(ViewControllers, StatusBarFromTheInfoPlist)
{
    ShellTestWorld world;
    HostInfoPlist() = HostKeyValueFile();
    ResetStatusBarCache();
    VelmoLockedViewController controller(1);
    EXPECT_TRUE(controller.prefersStatusBarHidden()) << "hidden when the key is absent";
    HostInfoPlist().Set("UIStatusBarStyle", "UIStatusBarStyleDarkContent");
    EXPECT_EQ(controller.preferredStatusBarStyle(), 0);
    // The status bar values are cached after being read, so the cache is dropped for the getters
    // to see the entries set next.
    ResetStatusBarCache();
    HostInfoPlist().Set("UIStatusBarStyle", "UIStatusBarStyleLightContent");
    HostInfoPlist().Set("UIStatusBarHidden", "false");
    EXPECT_EQ(controller.preferredStatusBarStyle(), 1);
    EXPECT_FALSE(controller.prefersStatusBarHidden());
    // Leaves an empty plist and an empty cache behind, since both are global and later tests would
    // otherwise read these entries.
    HostInfoPlist() = HostKeyValueFile();
    ResetStatusBarCache();
}

TEST(AppControllerDeathTest, AMissingGlobalGameManagersFileEndsTheLaunchWithStatusOne)
{
    // In this style the child process runs the test binary again from its start instead of going
    // on from a plain fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The world is built inside the statement, so the removed file is in the bundle made by the
    // child. The empty pattern matches any error output, which leaves the exit code as the thing
    // tested.
    EXPECT_EXIT(
        {
            ShellTestWorld world;
            remove((world.bundle + "/Data/globalgamemanagers").c_str());
            HostApplication::Launch();
        },
        ::testing::ExitedWithCode(1), "");
}

namespace
{
// Collects the notification names in the order they arrive, so a test can compare order and
// content at once.
struct HeardLog
{
    std::vector<std::string> names;
};
// The listener pointer comes back untyped and is cast without a check, so this function may only
// be registered together with a HeardLog.
void Heard(void* listener, unsigned, const HostNotification& n)
{
    static_cast<HeardLog*>(listener)->names.push_back(n.name);
}
}

TEST(AppDelegateListeners, AListenerHearsOnlyWhatItImplements)
{
    ShellTestWorld world;
    HeardLog urlOnly, lifecycle;
    RegisterAppDelegateListener(&urlOnly, kListenOnOpenURL, &Heard);
    RegisterLifeCycleListener(&lifecycle, kListenDidBecomeActive | kListenWillResignActive, &Heard);
    // The mask decides which observers are added: the lifecycle listener has no URL bit, so the
    // count stays at one.
    EXPECT_EQ(HostNotificationCenter::ObserverCount("kVelmoOnOpenURL"), 1u);
    world.Start();
    world.controller->OpenURL("velmo://x", nullptr, nullptr);
    HostApplication::Send(kHostEventResign);
    EXPECT_EQ(urlOnly.names, std::vector<std::string>{"kVelmoOnOpenURL"});
    // Start() brings the activation and the Send() above brings the resignation. The URL opened
    // between them must not show up here.
    const std::vector<std::string> expected = {"UIApplicationDidBecomeActiveNotification", "UIApplicationWillResignActiveNotification"};
    EXPECT_EQ(lifecycle.names, expected);
    // Both logs are locals registered by address, so they have to be taken out before the test
    // returns. One function removes listeners made by either of the register calls.
    UnregisterAppDelegateListener(&urlOnly);
    UnregisterAppDelegateListener(&lifecycle);
}

TEST(AppDelegateListeners, RemoteNotificationsReachThePluginOnlyWhenNotActive)
{
    ShellTestWorld world;
    world.Start();
    int posted = 0;
    HostNotificationCenter::AddObserver(&posted, "kVelmoDidReceiveRemoteNotification", [&](const HostNotification&) { ++posted; });
    // Empties the plug-in's stored launch notification, so that the 0 expected below cannot be
    // spoiled by what an earlier test stored.
    Notifications_StoreLaunchRemote(nullptr);
    world.controller->DidReceiveRemoteNotification(HostUserInfo{{"aps.alert", "Level 4 unlocked"}});
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(Notifications_WasLaunchedByRemote("Level 4 unlocked"), 0) << "active: not handed to the plug-in";
    HostApplication::Send(kHostEventResign);
    world.controller->DidReceiveRemoteNotification(HostUserInfo{{"aps.alert", "Level 4 unlocked"}});
    // The notification is posted both times; being inactive adds the hand-over to the plug-in and
    // does not replace the posting.
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(Notifications_WasLaunchedByRemote("Level 4 unlocked"), 1);
    world.controller->DidReceiveLocalNotification(HostLocalNotification{"", HostUserInfo{{"id", "7"}}});
    // The id travels as the text "7" in the user info and is matched here as the number 7.
    EXPECT_EQ(Notifications_WasLaunchedByLocal(7), 1);
}

namespace
{
void StopOrientationNotifications()
{
    // Begin calls are counted, so one end may not be enough; the loop goes on until the device
    // reports that it is off.
    while (HostDeviceIsGeneratingOrientationNotifications())
        HostDeviceEndGeneratingOrientationNotifications();
}

// Launches a fresh world with the options; orientation notifications on before the launch when asked.
void LaunchWith(const HostLaunchOptions& options, bool orientationOnBefore)
{
    ShellTestWorld world;
    // The plug-in's stores outlive the world. They are emptied before the launch, and the callers
    // read them after this function has returned and its world is gone.
    Notifications_StoreLaunchLocal(nullptr);
    Notifications_StoreLaunchRemote(nullptr);
    StopOrientationNotifications();
    if (orientationOnBefore)
        HostDeviceBeginGeneratingOrientationNotifications();
    // A failed ASSERT leaves this helper but not the test that called it, so the caller's checks
    // still run.
    ASSERT_TRUE(HostApplication::Launch(options));
    EXPECT_TRUE(HostDeviceIsGeneratingOrientationNotifications());
    // Started only when off: one end stops what was on before, or what the launch started.
    HostDeviceEndGeneratingOrientationNotifications();
    EXPECT_FALSE(HostDeviceIsGeneratingOrientationNotifications());
}
}

TEST(AppDelegateListeners, ALaunchWithoutOptionsTellsThePluginNothingAndStartsOrientationNotifications)
{
    LaunchWith(HostLaunchOptions(), false);
    // Asks with 0 and an empty text, the values that a notification stored as blank would match,
    // so an answer of 0 means that nothing was stored.
    EXPECT_EQ(Notifications_WasLaunchedByLocal(0), 0);
    EXPECT_EQ(Notifications_WasLaunchedByRemote(""), 0);
}

TEST(AppDelegateListeners, TheLaunchOptionsNotificationsReachThePluginAndOrientationNotificationsAreNotStartedTwice)
{
    HostLaunchOptions options;
    options.localNotification = HostLocalNotification{"Come back", HostUserInfo{{"id", "12"}}};
    options.remoteNotification = HostUserInfo{{"aps.alert", "Daily puzzle"}};
    // Notifications are on before this launch. Had the launch begun them a second time, the single
    // end in the helper would leave them on and its last check would fail.
    LaunchWith(options, true);
    EXPECT_EQ(Notifications_WasLaunchedByLocal(12), 1);
    EXPECT_EQ(Notifications_WasLaunchedByRemote("Daily puzzle"), 1);
}

TEST(AppDelegateListeners, NotificationsAndRegistrationsArePostedWithTheirObjects)
{
    ShellTestWorld world;
    world.Start();
    // Each entry pairs the name, followed by the first user info value if there is one, with the
    // address of the attached object. A remote payload therefore reads as "... Daily" with a null
    // object.
    std::vector<std::pair<std::string, const void*>> posted;
    for (const char* name : {"kVelmoDidReceiveLocalNotification", "kVelmoDidReceiveRemoteNotification",
                             "kVelmoDidRegisterForRemoteNotificationsWithDeviceToken", "kVelmoDidFailToRegisterForRemoteNotificationsWithError"})
        HostNotificationCenter::AddObserver(&posted, name, [&](const HostNotification& n) {
            EXPECT_EQ(n.object, world.controller) << n.name;
            posted.emplace_back(n.name + (n.userInfo.empty() ? "" : " " + n.userInfo.begin()->second), n.userInfoObject);
        });

    // Held in a named local because its address is compared below: the notification must carry the
    // caller's own object, not a copy. The token and the error are held for the same reason.
    const HostLocalNotification local{"Come back", HostUserInfo{{"id", "3"}}};
    world.controller->DidReceiveLocalNotification(local);
    const HostDeviceToken token = {0xde, 0xad, 0xbe, 0xef};
    world.controller->DidRegisterForRemoteNotificationsWithDeviceToken(token);
    const HostError error{"no network"};
    world.controller->DidFailToRegisterForRemoteNotificationsWithError(error);
    std::vector<HostBackgroundFetchResult> told;
    world.controller->DidReceiveRemoteNotification(HostUserInfo{{"aps.alert", "Daily"}},
                                                   [&](HostBackgroundFetchResult result) { told.push_back(result); });
    // A null completion handler is accepted: the notification is still posted, and the list of
    // results keeps the single entry from the call before.
    world.controller->DidReceiveRemoteNotification(HostUserInfo{{"aps.alert", "Weekly"}}, nullptr);

    const std::vector<std::pair<std::string, const void*>> expected = {
        {"kVelmoDidReceiveLocalNotification", &local},
        {"kVelmoDidRegisterForRemoteNotificationsWithDeviceToken", &token},
        {"kVelmoDidFailToRegisterForRemoteNotificationsWithError", &error},
        {"kVelmoDidReceiveRemoteNotification Daily", nullptr},
        {"kVelmoDidReceiveRemoteNotification Weekly", nullptr},
    };
    EXPECT_EQ(posted, expected);
    EXPECT_EQ(told, std::vector<HostBackgroundFetchResult>{kHostFetchNoData});
    // The observers hold references to locals of this test, so they must be gone before it
    // returns.
    HostNotificationCenter::RemoveObserver(&posted, nullptr);
}

TEST(AppDelegateListeners, WhatTheDelegateReceivesIsKeptForManagedCode)
{
    ShellTestWorld world;
    world.Start();
    // The stores are global, and the size checks below count from empty, so entries left by
    // earlier tests are dropped first.
    ClearLocalNotifications();
    ClearRemoteNotifications();

    world.controller->DidReceiveLocalNotification(HostLocalNotification{"Come back", HostUserInfo{{"id", "3"}}});
    world.controller->DidReceiveRemoteNotification(HostUserInfo{{"aps.alert", "Daily"}, {"aps.sound", "chime"}, {"level", "4"}});
    world.controller->DidRegisterForRemoteNotificationsWithDeviceToken(HostDeviceToken{0xde, 0xad, 0x00, 0xef});
    // An empty description is passed on purpose: the stored error text falls back to "unknown
    // error", so managed code can tell a failure from no error.
    world.controller->DidFailToRegisterForRemoteNotificationsWithError(HostError{""});

    ASSERT_EQ(ReceivedLocalNotifications().size(), 1u);
    EXPECT_EQ(ReceivedLocalNotifications()[0].alertBody, "Come back");
    const HostPropertyValue* id = ReceivedLocalNotifications()[0].userInfo.Find("id");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->text, "3");
    // The dotted keys of the host's flat payload reach the store as the nested "aps" dictionary.
    ASSERT_EQ(ReceivedRemoteNotifications().size(), 1u);
    const RemoteNotificationRecord& remote = ReceivedRemoteNotifications()[0];
    EXPECT_EQ(remote.alertBody, "Daily");
    EXPECT_EQ(remote.soundName, "chime");
    ASSERT_TRUE(remote.hasUserInfo);
    ASSERT_NE(remote.userInfo.Find("level"), nullptr);
    EXPECT_EQ(remote.userInfo.Find("level")->text, "4");
    // The "aps" part is taken apart into the alert and sound fields and does not stay in the user
    // info, where the game's own keys such as "level" remain.
    EXPECT_EQ(remote.userInfo.Find("aps"), nullptr);
    // The length is given because the token holds a zero byte: built from a plain C string, the
    // expected text would end after two of its four bytes.
    EXPECT_EQ(RemoteDeviceToken(), std::string("\xde\xad\x00\xef", 4));
    EXPECT_EQ(RemoteRegistrationError(), "unknown error");
    ClearLocalNotifications();
    ClearRemoteNotifications();
}

TEST(AppDelegateListeners, TheLaunchOptionsLocalNotificationIsKeptForManagedCode)
{
    ClearLocalNotifications();
    HostLaunchOptions options;
    options.localNotification = HostLocalNotification{"Come back", HostUserInfo{{"id", "12"}}};
    LaunchWith(options, true);
    // The launch's world has already been destroyed here, so this also shows that the stored
    // notification does not depend on it.
    ASSERT_EQ(ReceivedLocalNotifications().size(), 1u);
    EXPECT_EQ(ReceivedLocalNotifications()[0].alertBody, "Come back");
    ClearLocalNotifications();
}

namespace
{
// One log shared by the plug-ins, so that the order of calls across them can be read from it.
std::vector<std::string> s_PluginCalls;
// The mask given to the base class states which methods the plug-in answers to, apart from what it
// overrides. The width is logged before it is changed, so an entry shows what the earlier elements
// left.
class RecordingPlugin : public RenderPluginDelegate
{
public:
    RecordingPlugin(const char* name, unsigned responds, int widen) : RenderPluginDelegate(responds), m_Name(name), m_Widen(widen) {}
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        s_PluginCalls.push_back(m_Name + " before " + std::to_string(params->renderW));
        params->renderW += m_Widen;
    }
    void OnFrameResolved() override { s_PluginCalls.push_back(m_Name + " resolved"); }

private:
    std::string m_Name;
    int m_Widen;
};

// The plug-ins and the array are members, so the raw pointers in the array stay valid as long as
// the controller lives.
class PluginController : public VelmoAppController
{
public:
    RenderPluginArrayDelegate array;
    RecordingPlugin first{"first", kRespondsBeforeSurfaceRecreate | kRespondsFrameResolved, 50};
    RecordingPlugin second{"second", kRespondsBeforeSurfaceRecreate, 0};
    void shouldAttachRenderDelegate() override
    {
        array.delegateArray = {&first, &second};
        setRenderDelegate(&array);
    }
};
}

TEST(RenderPluginDelegates, TheArrayFansOutInOrderAndAChangedRequestIsUsed)
{
    ShellTestWorld world;
    // The controller is replaced before the start. The world, the shell and the host application
    // each hold a pointer to it, so all three are given the new one; a forgotten one would keep
    // pointing to the deleted controller.
    delete world.controller;
    world.controller = new PluginController();
    SetAppController(world.controller);
    HostApplication::SetDelegate(world.controller);
    s_PluginCalls.clear();
    world.Start();
    ASSERT_GE(s_PluginCalls.size(), 2u);
    EXPECT_EQ(s_PluginCalls[0], "first before 750");
    EXPECT_EQ(s_PluginCalls[1], "second before 800") << "the next element sees the first one's change";
    // The request begins at 750, the first plug-in adds 50 and the second adds 0, so the surface
    // must be built 800 wide.
    EXPECT_EQ(world.Surface()->targetW, 800u);
    // Clears the entries of the start, so that the checks below see the calls of one frame, which
    // is what two passes make.
    s_PluginCalls.clear();
    world.Passes(2);
    EXPECT_NE(std::find(s_PluginCalls.begin(), s_PluginCalls.end(), "first resolved"), s_PluginCalls.end());
    EXPECT_EQ(std::find(s_PluginCalls.begin(), s_PluginCalls.end(), "second resolved"), s_PluginCalls.end())
        << "an element without the method is skipped";
}

TEST(LaunchScreen, ShownFromLaunchUntilTheGameShowsWithAnIndicatorOnlyForAStyle)
{
    {
        ShellTestWorld world;
        // With an empty plist the indicator style key is absent, whatever an earlier test set.
        HostInfoPlist() = HostKeyValueFile();
        ASSERT_TRUE(HostApplication::Launch());
        EXPECT_TRUE(IsLaunchScreenShown());
        EXPECT_FALSE(IsActivityIndicatorShown()) << "no style, no indicator";
        // The pending start runs in this pass and shows the game, which takes the launch screen
        // down.
        HostRunLoop::RunOnce();
        EXPECT_FALSE(IsLaunchScreenShown());
    }
    ShellTestWorld world;
    HostInfoPlist().Set("Velmo_LoadingActivityIndicatorStyle", "0");
    ASSERT_TRUE(HostApplication::Launch());
    EXPECT_TRUE(IsActivityIndicatorShown());
    HostRunLoop::RunOnce();
    EXPECT_FALSE(IsActivityIndicatorShown());
    // The plist outlives the world, so the style key is taken out again for the tests that follow.
    HostInfoPlist() = HostKeyValueFile();
}

TEST(ViewControllers, ASystemRotationTurnsTheInterfaceWhenTheTargetIsAllowed)
{
    ShellTestWorld world;
    world.defaultScreenOrientation = 4;  // auto rotation
    world.Start();
    HostViewController* root = world.controller->rootViewController();
    ASSERT_NE(dynamic_cast<VelmoDefaultViewController*>(root), nullptr);
    // The bits of orientations 1 to 4 together: 2 + 4 + 8 + 16 = 30.
    EXPECT_EQ(root->SupportedInterfaceOrientations(), 30u);
    const HostTransform quarter = HostTransform::Rotation(M_PI / 2);
    // The target orientation comes from the transform and the current orientation, not from the
    // size: a quarter turn takes 1 to 3.
    root->ViewWillTransitionToSize(HostSize{667, 375}, &quarter);
    EXPECT_EQ(world.controller->interfaceOrientation(), 3);
    EXPECT_EQ(world.controller->velmoView()->contentOrientation(), 3);

    // Upside down turned a quarter is landscape left, which the game no longer allows.
    SetOrientationAllowed(4, false);
    // The starting orientation is set directly on the controller. A quarter turn from 2 leads to
    // 4, whose bit is now missing from the mask (30 - 16 = 14), so the interface stays at 3.
    root->interfaceOrientation = 2;
    root->ViewWillTransitionToSize(HostSize{667, 375}, &quarter);
    EXPECT_EQ(world.controller->interfaceOrientation(), 3) << "a target outside the supported mask changes nothing";
}

TEST(ViewControllers, ListenersHearTheNotificationsTheyHandle)
{
    ShellTestWorld world;
    world.Start();
    std::vector<std::string> heard;
    // Bits 4 and 5 select the two appearance notifications. The layout call below has its own bit,
    // which is not set, so it must not reach the listener.
    RegisterViewControllerListener(&heard, (1u << 4) | (1u << 5), [&](const HostNotification& n) {
        heard.push_back(n.name);
        EXPECT_EQ(n.object, world.controller->rootViewController());
    });
    VelmoViewControllerBase* root = static_cast<VelmoViewControllerBase*>(world.controller->rootViewController());
    root->ViewWillLayoutSubviews();
    root->ViewWillAppear(false);
    root->ViewDidAppear(false);
    const std::vector<std::string> expected = {"kVelmoViewWillAppear", "kVelmoViewDidAppear"};
    EXPECT_EQ(heard, expected);
    UnregisterViewControllerListener(&heard);
    root->ViewDidAppear(false);
    // The second ViewDidAppear() comes after the listener was removed, so the count stays at the
    // two heard before.
    EXPECT_EQ(heard.size(), 2u);
}

namespace
{
// Counts the transitions between root controllers, which makes a rerun visible even when the
// orientation ends up the same.
class CountingController : public VelmoAppController
{
public:
    int transitions = 0;
    void willTransitionToViewController(HostViewController*, HostViewController*) override { ++transitions; }
};
}

TEST(ViewControllers, OrientingToTheCurrentOrientationRerunsOnlyUnderTheAutorotatingRoot)
{
    ShellTestWorld world;
    delete world.controller;
    CountingController* controller = new CountingController();
    world.controller = controller;
    SetAppController(controller);
    HostApplication::SetDelegate(controller);
    world.Start();
    const int before = controller->transitions;
    controller->orientInterface(controller->interfaceOrientation());
    EXPECT_EQ(controller->transitions, before) << "a locked root at its own orientation";

    RequestOrientation(5);  // the game asks for autorotation
    controller->checkOrientationRequest();
    ASSERT_NE(dynamic_cast<VelmoDefaultViewController*>(controller->rootViewController()), nullptr);
    // Taken only after the root has changed, since switching to the autorotating controller may
    // itself count as a transition.
    const int autorotating = controller->transitions;
    controller->orientInterface(controller->interfaceOrientation());
    EXPECT_EQ(controller->transitions, autorotating + 1);
}

TEST(VelmoView, TouchesReachThePlayersTableAtTheNextFrame)
{
    ShellTestWorld world;
    world.Start();
    VelmoView* view = world.controller->velmoView();
    // The tracker keeps touches apart by the host's ids, 7 and 8 here, and hands them to the view.
    // The player's table does not change until a frame runs, hence the count of 0 below.
    HostTouchTracker tracker;
    tracker.Report(view, 7, kTouchBegan, 120.5, 300, 1.0);
    tracker.Report(view, 8, kTouchBegan, 10, 10, 1.0);
    EXPECT_EQ(GetTouchCount(), 0);
    world.controller->repaint();
    ASSERT_EQ(GetTouchCount(), 2);
    TouchRecord first = {};
    ASSERT_TRUE(GetTouch(0, first));
    EXPECT_EQ(first.phase, kTouchBegan);
    EXPECT_FLOAT_EQ(first.rawPosition[0], 120.5f);
    unsigned width = 0, height = 0;
    GetScreenSize(&width, &height);
    // The raw position stays in view points, while the position is scaled to the screen: with 750
    // pixels over 375 points, 120.5 would become 241.
    EXPECT_FLOAT_EQ(first.position[0], static_cast<float>(width) * 120.5f / static_cast<float>(view->bounds.width));
    // Touch 8 alone gets a new report. Touch 7 is still down without one, so the next frame turns
    // it from began to stationary.
    tracker.Report(view, 8, kTouchEnded, 10, 10, 1.1);
    world.controller->repaint();
    ASSERT_EQ(GetTouchCount(), 2);
    TouchRecord second = {};
    ASSERT_TRUE(GetTouch(0, first));
    ASSERT_TRUE(GetTouch(1, second));
    EXPECT_EQ(first.phase, kTouchStationary);
    EXPECT_EQ(second.phase, kTouchEnded);
    world.controller->repaint();
    // The ended touch had its one frame above and is dropped at the start of the next; the touch
    // still held down remains.
    EXPECT_EQ(GetTouchCount(), 1) << "an ended touch is seen in one frame";
}
