// The application delegate: prepares the process, launches the player, builds the window, the
// main view and the main display, starts graphics on the first activation and forwards every
// lifecycle event; the display link and frame (VelmoAppController+Rendering) and view handling
// (UI/VelmoAppController+ViewHandling) share its state.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "Classes/Velmo/DisplaySurface.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostNotificationCenter.h"

class VelmoView;
class HostView;
class HostWindow;
class HostViewController;
class HostDisplayLink;
class DisplayConnection;
class RenderPluginDelegate;
class EaglContext;

// Process-wide shell flags (main thread only).
class MTKDevice;
struct VelmoShellState
{
    bool osAtLeast70, osAtLeast80, osAtLeast81, osAtLeast82, osAtLeast83, osAtLeast90, osAtLeast91, osAtLeast100;
    bool gfxInited;
    bool shellStarted;
    bool pausedAtResign;
    bool skipPresent;
    bool appInactive;
    bool msaaSupported;
    bool startScheduled;
    // Set by selectRenderingAPI.
    int selectedRenderingAPI;
    EaglContext* mainGLContext;
    // The Metal layer's device when Metal was selected (kept for the process).
    MTKDevice* metalDevice;
    // Its name, kept after the device is released at termination (the device report is printed then).
    char metalDeviceName[128];
    bool touchPumpEnabled;
};
VelmoShellState& ShellState();
void ResetShellState();
// At termination, after the engine is shut down: releases the Metal device the shell took and prints how many of
// the layer's objects are still alive ("Metal layer objects live after shutdown: N"; none on a sound exit).
void ReleaseShellMetalDevice();

// Numeric version comparison: true when version is not ordered before minimum ("10.0" >= "9.1").
bool SystemVersionAtLeast(const char* version, const char* minimum);

class VelmoAppController : public HostApplicationDelegate
{
public:
    VelmoAppController();
    ~VelmoAppController() override;

    // Lifecycle (the host calls these on the main thread).
    bool WillFinishLaunching() override { return true; }
    bool DidFinishLaunching(const HostLaunchOptions& options) override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void DidReceiveMemoryWarning() override;
    void WillTerminate() override;
    bool OpenURL(const char* url, const char* sourceApplication, const char* annotation) override;
    unsigned SupportedInterfaceOrientationsForWindow() const { return 30; }
    // Posted with the notification itself as the user-info object.
    void DidReceiveLocalNotification(const HostLocalNotification& notification);
    void DidReceiveRemoteNotification(const HostUserInfo& payload);
    // The same, then the handler (when given) hears that nothing new was fetched.
    void DidReceiveRemoteNotification(const HostUserInfo& payload, const std::function<void(HostBackgroundFetchResult)>& completionHandler);
    // Posted with the token, or the error, as the user-info object.
    void DidRegisterForRemoteNotificationsWithDeviceToken(const HostDeviceToken& token);
    void DidFailToRegisterForRemoteNotificationsWithError(const HostError& error);

    void startVelmo();

    // Hooks for subclasses.
    virtual void preStartVelmo() {}
    virtual void shouldAttachRenderDelegate() {}
    virtual HostView* createSnapshotView() { return nullptr; }
    virtual VelmoView* createVelmoView();
    virtual void willStartWithViewController(HostViewController* controller);
    virtual void willTransitionToViewController(HostViewController*, HostViewController*) {}

    // Rendering (VelmoAppController+Rendering).
    void selectRenderingAPI();
    int renderingAPI();
    bool paused() const;
    void setPaused(bool paused);
    void createDisplayLink();
    void destroyDisplayLink();
    void repaintDisplayLink();
    void repaint();
    void processTouchEvents();
    void callbackGfxInited();
    void callbackPresent(const void* frameStats);
    void callbackFramerateChange(int fps);
    HostDisplayLink* displayLink() const { return _displayLink; }

    // View handling (UI/VelmoAppController+ViewHandling).
    HostViewController* createAutorotatingVelmoViewController();
    HostViewController* createVelmoViewControllerForOrientation(int orientation);
    HostViewController* createRootViewControllerForOrientation(int orientation);
    HostViewController* createRootViewController();
    HostViewController* topMostController();
    void createUI();
    void showGameUI();
    void transitionToViewController(HostViewController* controller);
    void updateAppOrientation(int orientation);
    void interfaceWillChangeOrientationTo(int orientation);
    void interfaceDidChangeOrientationFrom(int orientation);
    void orientInterface(int orientation);
    void orientVelmo(int orientation) { orientInterface(orientation); }
    void checkOrientationRequest();

    VelmoView* velmoView() const { return _velmoView; }
    HostView* rootView() const { return _rootView; }
    HostViewController* rootViewController() const { return _rootController; }
    DisplayConnection* mainDisplay() const { return _mainDisplay; }
    HostWindow* window() const { return _window; }
    int interfaceOrientation() const { return _curOrientation; }
    RenderPluginDelegate* renderDelegate() const { return _renderDelegate; }
    void setRenderDelegate(RenderPluginDelegate* delegate) { _renderDelegate = delegate; }
    const std::function<void()>& quitHandler() const { return _quitHandler; }
    void setQuitHandler(std::function<void()> handler) { _quitHandler = std::move(handler); }
    HostView* snapshotView() const { return _snapshotView; }

private:
    void removeSnapshotView();

    VelmoView* _velmoView = nullptr;
    HostDisplayLink* _displayLink = nullptr;
    HostWindow* _window = nullptr;
    HostView* _rootView = nullptr;
    HostViewController* _rootController = nullptr;
    HostView* _snapshotView = nullptr;
    DisplayConnection* _mainDisplay = nullptr;
    HostViewController* _viewControllerForOrientation[5] = {};
    int _curOrientation = 0;
    RenderPluginDelegate* _renderDelegate = nullptr;
    std::function<void()> _quitHandler;
};

// The shared application's delegate (the one the entry point runs).
VelmoAppController* GetAppController();
void SetAppController(VelmoAppController* controller);

// Plain shell functions the player and the back ends reach.
void ShellQuitApplication();
void ShellStopDisplayLink();
void ShellGfxInited();
void ShellPresent(const void* frameStats);
void ShellFramerateChange(int fps);
void ShellInitMainScreenRendering();
int ShellSelectedRenderingAPI();
void* ShellMainGLContext();
void* ShellMainSurfaceContext();
RenderPluginDelegate* ShellRenderDelegate();
// Installs these into the player's table of shell functions.
void InstallShellFunctionsForPlayer();

// Posting helpers.
void PostShellNotification(const char* name, const HostUserInfo& userInfo);
void PostViewControllerNotification(const char* name);
HostViewController* ShellRootViewController();
VelmoView* ShellMainView();
int ShellContentOrientation();

// The bundle folder the shell launched with.
void SetShellBundlePath(const std::string& path);
const std::string& ShellBundlePathString();

// Process set-up before the application runs: pending crash report, crash capture, the system
// version flags and, when standard output is not a file, the console handler.
void InitShellProcess();
