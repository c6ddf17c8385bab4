/*
 * Carries the application from process start to shutdown and keeps the one shell state that the
 * rendering code shares. InitShellProcess comes first, since its version flags steer the API
 * choice made in DidFinishLaunching. That method starts the player without graphics and builds the
 * window, view and display; the first activation then queues startVelmo, which brings up graphics,
 * loads the first scene and creates the display link. Later activations and resignations pause and
 * resume the player through flags in s_Shell. The plain functions at the end reach the current
 * controller through s_App and cope with its absence.
 */
#include "Classes/VelmoAppController.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Classes/UI/Keyboard.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include "Classes/CrashReporter.h"
#include "Classes/UI/LaunchScreen.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/Velmo/DeviceInfo.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/Velmo/NotificationPlugin.h"
#include "Classes/Velmo/ObjCRuntime.h"
#include "Platform/Host/HostDeviceOrientation.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostView.h"
#include "Platform/Host/HostViewController.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/PlayerPlatform/NotificationsBridge.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"

namespace
{
VelmoShellState s_Shell = {};
VelmoAppController* s_App = nullptr;
std::string s_BundlePath;

// Flushed line by line, so the lifecycle trace is complete even when standard output is buffered
// and the process ends abruptly.
void LogLifecycle(const char* text)
{
    printf("%s\n", text);
    fflush(stdout);
}

// The platform's log stand-in: the formatted text on standard error.
bool SystemLogConsoleHandler(int, const char* format, va_list args)
{
    vfprintf(stderr, format, args);
    return false;
}
}

VelmoShellState& ShellState()
{
    return s_Shell;
}

void ResetShellState()
{
    // The Metal device the shell took is released, not dropped (a Metal graphics device keeps its own reference).
    MTKReleaseAndClear(s_Shell.metalDevice);
    // The release above has to come first: this assignment overwrites the device pointer along
    // with every flag, and the reference could no longer be given back.
    s_Shell = VelmoShellState{};
}

// Does nothing when Metal was not selected or the device is already gone. Otherwise the displays
// drop their Metal surfaces before the device itself is released.
void ReleaseShellMetalDevice()
{
    if (s_Shell.metalDevice == nullptr)
        return;
    // The displays' Metal surfaces (drawables, queue, depth) are the engine's no longer.
    if (DisplayManager* displays = DisplayManager::Instance())
        displays->enumerateDisplaysWithBlock([](DisplayConnection* c) { c->releaseMetalSurface(); });
    MTKReleaseAndClear(s_Shell.metalDevice);
    // Every layer object goes with the engine and this device; the completion thread lets go of the last command
    // buffers shortly after their fences signal.
    int32_t live = MTKLiveObjectTotal();
    // Waits for at most 200 rounds of 5 ms, about one second, and stops as soon as the count
    // reaches 0. Whatever remains after that is printed, not waited for.
    for (int i = 0; i < 200 && live != 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        live = MTKLiveObjectTotal();
    }
    printf("Metal layer objects live after shutdown: %d\n", int(live));
    fflush(stdout);
}

bool SystemVersionAtLeast(const char* version, const char* minimum)
{
    // Numeric comparison part by part ("10.0" comes after "9.1"); missing parts count as 0.
    long a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    sscanf(version, "%ld.%ld.%ld.%ld", &a[0], &a[1], &a[2], &a[3]);
    sscanf(minimum, "%ld.%ld.%ld.%ld", &b[0], &b[1], &b[2], &b[3]);
    // The first part that differs decides. For "10.0" against "9.1", 10 is compared with 9 and the
    // result is true, where a text comparison would put "1" before "9". "9" against "9.0" finds no
    // difference and counts as at least the minimum.
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] > b[i];
    return true;
}

VelmoAppController* GetAppController()
{
    return s_App;
}

// Only the pointer is kept; ownership stays with the caller. The controller's destructor clears it
// again if it still points to that object.
void SetAppController(VelmoAppController* controller)
{
    s_App = controller;
}

void SetShellBundlePath(const std::string& path)
{
    s_BundlePath = path;
}

const std::string& ShellBundlePathString()
{
    return s_BundlePath;
}

void InitShellProcess()
{
    SubmitNativeCrashReport();
    InitCrashReporting();

    // A missing version is read as "0", which leaves all the flags below false.
    const char* version = DeviceSystemVersion();
    if (!version)
        version = "0";
    s_Shell.osAtLeast70 = SystemVersionAtLeast(version, "7.0");
    s_Shell.osAtLeast80 = SystemVersionAtLeast(version, "8.0");
    s_Shell.osAtLeast81 = SystemVersionAtLeast(version, "8.1");
    s_Shell.osAtLeast82 = SystemVersionAtLeast(version, "8.2");
    s_Shell.osAtLeast83 = SystemVersionAtLeast(version, "8.3");
    s_Shell.osAtLeast90 = SystemVersionAtLeast(version, "9.0");
    s_Shell.osAtLeast91 = SystemVersionAtLeast(version, "9.1");
    s_Shell.osAtLeast100 = SystemVersionAtLeast(version, "10.0");

    printf("\n");
    // ftell fails with a negative result on a stream without a position, such as a pipe. Only then
    // is output sent through the handler to standard error. A regular file keeps the normal path.
    if (ftell(stdout) < 0)
        SetConsoleOutputHandler(&SystemLogConsoleHandler);
}

VelmoAppController::VelmoAppController()
{
    // Subclasses override the creation hooks that exist (createVelmoView, willStartWithViewController);
    // the ones earlier shells had are not members here, so a subclass cannot define them.
}

VelmoAppController::~VelmoAppController()
{
    HideActivityIndicator();
    HideLaunchScreen();
    // The keyboard's views sit in the main view, which goes below.
    KeyboardDelegate::Destroy();
    // Not inside a tick here: the link can go at once.
    delete _displayLink;
    _displayLink = nullptr;
    // The loop variable is a reference to the array slot, so the slot itself is cleared and no
    // deleted controller stays reachable while the rest is taken down.
    for (HostViewController*& controller : _viewControllerForOrientation)
    {
        delete controller;
        controller = nullptr;
    }
    // The displays go before the view and window they were created with in DidFinishLaunching.
    DisplayManager::Destroy();
    delete _velmoView;
    delete _window;
    // Another controller may have been set in the meantime, and its registration must survive.
    // Once this is null, the plain shell functions turn into no-ops or return null.
    if (s_App == this)
        s_App = nullptr;
}

VelmoView* VelmoAppController::createVelmoView()
{
    return VelmoView::initFromMainScreen();
}

namespace
{
// The host carries a payload as flat text pairs whose keys name their nesting with dots ("aps.alert"); the
// player's notification store reads the nested dictionaries the platform hands over.
HostPropertyValue PayloadDictionary(const HostUserInfo& flat)
{
    // Takes each key apart at its dots and walks down from the root, creating dictionaries on the
    // way. "aps.alert" with the text "Hi" first enters the dictionary "aps" and then stores "Hi"
    // there under "alert". A key without dots is stored directly in the root.
    HostPropertyValue root = HostPropertyValue::Dictionary();
    for (const auto& [key, text] : flat)
    {
        HostPropertyValue* node = &root;
        size_t start = 0;
        for (size_t dot = key.find('.'); dot != std::string::npos; start = dot + 1, dot = key.find('.', start))
        {
            HostPropertyValue& child = node->dictionary[key.substr(start, dot - start)];
            // A key that is both a value and a prefix ("aps" and "aps.alert") keeps the dictionary.
            if (child.kind != HostPropertyValue::kDictionary)
                child = HostPropertyValue::Dictionary();
            node = &child;
        }
        // What follows the last dot names the leaf. If a longer key already made a dictionary
        // here, the text is discarded, so the result does not depend on which of the two keys came
        // first.
        HostPropertyValue& leaf = node->dictionary[key.substr(start)];
        if (leaf.kind != HostPropertyValue::kDictionary)
            leaf = HostPropertyValue::String(text);
    }
    return root;
}

LocalNotificationRecord LocalNotificationRecordOf(const HostLocalNotification& notification)
{
    LocalNotificationRecord record;
    record.alertBody = notification.alertBody;
    record.userInfo = PayloadDictionary(notification.userInfo);
    return record;
}
}

// Prepares everything up to the first activation, in a fixed order. The API must be selected
// before renderingAPI() is asked, the view class needs that API before a view is created, and the
// display manager must exist before the main display can take the window and view. Graphics start
// later, in startVelmo.
bool VelmoAppController::DidFinishLaunching(const HostLaunchOptions& options)
{
    // The game's plug-in learns what opened the application before anything else runs.
    if (options.localNotification)
        Notifications_StoreLaunchLocal(&options.localNotification->userInfo);
    if (options.remoteNotification)
        Notifications_StoreLaunchRemote(&*options.remoteNotification);
    LogLifecycle("-> applicationDidFinishLaunching()");
    if (options.localNotification)
        StoreReceivedLocalNotification(LocalNotificationRecordOf(*options.localNotification));
    if (!HostDeviceIsGeneratingOrientationNotifications())
        HostDeviceBeginGeneratingOrientationNotifications();
    LaunchPlayerNoGraphics(s_BundlePath.c_str());
    selectRenderingAPI();
    VelmoRenderingView::InitializeForAPI(renderingAPI());
    _window = new HostWindow(HostScreen::Main());
    _velmoView = createVelmoView();
    DisplayManager::Initialize();
    _mainDisplay = DisplayManager::Instance()->mainDisplay();
    _mainDisplay->createWithWindow(_window, _velmoView);
    createUI();
    preStartVelmo();
    KeyboardDelegate::Initialize();
    return true;
}

// Queued and not done at once. The view is checked again when the block runs, so two activations
// in a row delete it only once.
void VelmoAppController::removeSnapshotView()
{
    HostRunLoop::DispatchAsyncMain([this]() {
        if (_snapshotView)
        {
            _snapshotView->RemoveFromSuperview();
            delete _snapshotView;
            _snapshotView = nullptr;
        }
    });
}

void VelmoAppController::DidBecomeActive()
{
    LogLifecycle("-> applicationDidBecomeActive()");
    removeSnapshotView();
    if (s_Shell.shellStarted)
    {
        // Resumes only a pause that WillResignActive made itself. If the game was already paused
        // then, pausedAtResign is true and the player stays paused, though it gets the focus back.
        if (IsPlayerPaused() && !s_Shell.pausedAtResign)
        {
            PlayerDidBecomeActive();
            VelmoPause(0);
        }
        SetPlayerFocus(true);
    }
    else if (!s_Shell.startScheduled)
    {
        // startVelmo runs later from the run loop, so the application can become active again
        // before it has started. The flag keeps a second start from being queued.
        s_Shell.startScheduled = true;
        HostRunLoop::DispatchAsyncMain([this]() { startVelmo(); });
    }
    s_Shell.appInactive = false;
}

void VelmoAppController::WillResignActive()
{
    LogLifecycle("-> applicationWillResignActive()");
    if (s_Shell.shellStarted)
    {
        SetPlayerFocus(false);
        // Recorded before the pause below; read afterwards it would be true each time, and
        // DidBecomeActive would never resume the game.
        s_Shell.pausedAtResign = IsPlayerPaused();
        const int behaviour = PlayerSettingBackgroundBehavior();
        // With any other behaviour value the player is not paused here and no snapshot is made,
        // though the focus is still taken away.
        if (!s_Shell.pausedAtResign && (behaviour == 0 || behaviour == 1))
        {
            PlayerWillResignActive();
            // Draws one last frame, after the player has been told and before it is paused, since
            // a paused player renders no game frame in repaint.
            repaint();
            VelmoPause(1);
            HostRunLoop::DispatchAsyncMain([this]() {
                // Checked again when the block runs: the application may be active once more by
                // then, and a snapshot put up now would cover the game. The default
                // createSnapshotView returns null, which leaves the screen as it is.
                if (s_Shell.appInactive && !_snapshotView)
                {
                    _snapshotView = createSnapshotView();
                    if (_snapshotView && _rootView)
                        _rootView->AddSubview(_snapshotView);
                }
            });
        }
    }
    // Set last, because callbackPresent drops frames while the flag is on and the repaint above
    // would never reach the screen.
    s_Shell.appInactive = true;
}

void VelmoAppController::DidEnterBackground()
{
    LogLifecycle("-> applicationDidEnterBackground()");
}

void VelmoAppController::WillEnterForeground()
{
    LogLifecycle("-> applicationWillEnterForeground()");
    if (s_Shell.shellStarted && _velmoView)
        _velmoView->recreateGLESSurfaceIfNeeded();
}

void VelmoAppController::DidReceiveMemoryWarning()
{
    LogLifecycle("WARNING -> applicationDidReceiveMemoryWarning()");
    HandleLowMemoryWarning();
}

// The player shuts down first, as its graphics device still uses the Metal device released after
// it.
void VelmoAppController::WillTerminate()
{
    LogLifecycle("-> applicationWillTerminate()");
    ShutdownPlayer();
    ReleaseShellMetalDevice();
}

// Passes the URL on as a notification. Null arguments are left out of the dictionary, since a
// string cannot be built from null, so listeners must expect missing keys.
bool VelmoAppController::OpenURL(const char* url, const char* sourceApplication, const char* annotation)
{
    HostUserInfo info;
    if (url)
        info["url"] = url;
    if (sourceApplication)
        info["sourceApplication"] = sourceApplication;
    if (annotation)
        info["annotation"] = annotation;
    PostShellNotification("kVelmoOnOpenURL", info);
    return true;
}

// A notification that arrives while the application is not active is also stored as the launch
// notification, as if it had opened the application. It is posted to listeners and kept in the
// player's store in either case.
void VelmoAppController::DidReceiveLocalNotification(const HostLocalNotification& notification)
{
    if (HostApplication::State() != kHostAppActive)
        Notifications_StoreLaunchLocal(&notification.userInfo);
    HostNotificationCenter::PostWithUserInfoObject("kVelmoDidReceiveLocalNotification", GetAppController(), &notification);
    StoreReceivedLocalNotification(LocalNotificationRecordOf(notification));
}

void VelmoAppController::DidReceiveRemoteNotification(const HostUserInfo& payload)
{
    if (HostApplication::State() != kHostAppActive)
        Notifications_StoreLaunchRemote(&payload);
    PostShellNotification("kVelmoDidReceiveRemoteNotification", payload);
    StoreReceivedRemoteNotification(PayloadDictionary(payload));
}

void VelmoAppController::DidReceiveRemoteNotification(const HostUserInfo& payload,
                                                      const std::function<void(HostBackgroundFetchResult)>& completionHandler)
{
    DidReceiveRemoteNotification(payload);
    if (completionHandler)
        completionHandler(kHostFetchNoData);
}

void VelmoAppController::DidRegisterForRemoteNotificationsWithDeviceToken(const HostDeviceToken& token)
{
    HostNotificationCenter::PostWithUserInfoObject("kVelmoDidRegisterForRemoteNotificationsWithDeviceToken", GetAppController(), &token);
    // Built from the whole byte range, so zero bytes inside the token do not cut it short.
    StoreRemoteNotificationDeviceToken(std::string(token.begin(), token.end()));
}

void VelmoAppController::DidFailToRegisterForRemoteNotificationsWithError(const HostError& error)
{
    HostNotificationCenter::PostWithUserInfoObject("kVelmoDidFailToRegisterForRemoteNotificationsWithError", GetAppController(), &error);
    // An empty description is stored as null, so the store can tell a missing text from a present
    // one.
    StoreRemoteNotificationError(error.localizedDescription.empty() ? nullptr : error.localizedDescription.c_str());
}

// Runs once, from the block queued by DidBecomeActive. Graphics come up before the display list is
// refreshed and the first scene starts. The display link is created after the scene and the game's
// interface, so no tick can ask for a frame before there is something to draw.
void VelmoAppController::startVelmo()
{
    if (s_Shell.shellStarted)
    {
        ShellAssertionFailure("-[VelmoAppController startVelmo:]", "Classes/VelmoAppController", __LINE__,
                              "[VelmoAppController startVelmo:] called after Velmo has been initialized");
        return;
    }
    LaunchPlayerGraphics();
    DisplayManager::Instance()->updateDisplayListInVelmo();
    StartPlayerFirstScene();
    showGameUI();
    createDisplayLink();
    SetPlayerFocus(true);
}

// Marks the application inactive first, which stops further repaints and presents from ticks that
// still arrive. A quit handler replaces the process exit altogether, so with one installed this
// call can return.
void ShellQuitApplication()
{
    s_Shell.appInactive = true;
    VelmoAppController* app = GetAppController();
    if (app && app->quitHandler())
        app->quitHandler()();
    else
        exit(0);
}

void ShellStopDisplayLink()
{
    if (VelmoAppController* app = GetAppController())
        app->destroyDisplayLink();
}

void PostShellNotification(const char* name, const HostUserInfo& userInfo)
{
    HostNotificationCenter::Post(name, GetAppController(), userInfo);
}

void PostViewControllerNotification(const char* name)
{
    HostNotificationCenter::Post(name, ShellRootViewController());
}

HostViewController* ShellRootViewController()
{
    return GetAppController() ? GetAppController()->rootViewController() : nullptr;
}

VelmoView* ShellMainView()
{
    return GetAppController() ? GetAppController()->velmoView() : nullptr;
}

// Falls back to 0 when there is no controller or no main view yet.
int ShellContentOrientation()
{
    VelmoView* view = ShellMainView();
    return view ? view->contentOrientation() : 0;
}
