// In place of the application kit's shared application: the delegate's lifecycle in the platform's
// order, driven over the run loop. Launch (will/did finish launching), activation, then run-loop
// passes until the app is terminated (a tick count, or a quit); scripted events (resign, activate,
// background, foreground, memory warning, opened URL) arrive at the pass they name.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "Platform/Host/HostNotificationRecords.h"

class HostApplicationDelegate
{
public:
    virtual ~HostApplicationDelegate() {}
    virtual bool WillFinishLaunching() { return true; }
    // The options say what opened the application: a local notification or a remote notification's payload.
    virtual bool DidFinishLaunching(const HostLaunchOptions& options) { (void)options; return true; }
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void DidReceiveMemoryWarning() {}
    virtual void WillTerminate() {}
    virtual bool OpenURL(const char* url, const char* sourceApplication, const char* annotation) { (void)url; (void)sourceApplication; (void)annotation; return false; }
};

enum HostApplicationState { kHostAppActive = 0, kHostAppInactive = 1, kHostAppBackground = 2 };

enum HostLifecycleEvent
{
    kHostEventResign,
    kHostEventActivate,
    kHostEventBackground,
    kHostEventForeground,
    kHostEventMemoryWarning,
    kHostEventTerminate,
};

namespace HostApplication
{
void SetDelegate(HostApplicationDelegate* delegate);
HostApplicationDelegate* Delegate();
HostApplicationState State();
bool IgnoringInteractionEvents();

// Launches the delegate with the options and activates it. Answers false when a launch method answered NO.
bool Launch(const HostLaunchOptions& options = HostLaunchOptions());
// Queues a lifecycle event for the pass with this number (0: the first pass after launch).
void ScheduleEvent(int pass, HostLifecycleEvent event);
// Runs passes until terminated; maxTicks > 0 terminates after that many display-link ticks;
// perTick runs after every pass with the tick count so far. Answers the number of passes.
int Run(int maxTicks, const std::function<void(int ticks)>& afterPass);
// Sends the lifecycle event now, in platform order (terminate: will-terminate).
void Send(HostLifecycleEvent event);
bool IsTerminated();
void Terminate();
void Reset();
}
