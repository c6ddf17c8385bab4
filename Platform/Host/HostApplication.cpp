/*
 * Drives one delegate through the application lifecycle, with all state held in a single
 * function-local object. Launch runs the two launch methods and activates; Run then alternates due
 * scheduled events with run-loop passes until the terminated flag is set. Scheduled and direct
 * events both go through Send, which adds the in-between transitions and skips those already made.
 * The delegate must be set before Launch, and Reset is what clears the terminated flag.
 */
#include "Platform/Host/HostApplication.h"
#include <algorithm>
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"

namespace
{
struct ScheduledEvent
{
    // Counted from 0 at the start of each Run call.
    int pass;
    HostLifecycleEvent event;
};

struct ApplicationState
{
    HostApplicationDelegate* delegate = nullptr;
    HostApplicationState state = kHostAppInactive;
    bool terminated = false;
    std::vector<ScheduledEvent> events;
};
ApplicationState& App()
{
    static ApplicationState app;
    return app;
}
}

void HostApplication::SetDelegate(HostApplicationDelegate* delegate)
{
    App().delegate = delegate;
}

HostApplicationDelegate* HostApplication::Delegate()
{
    return App().delegate;
}

HostApplicationState HostApplication::State()
{
    return App().state;
}

bool HostApplication::IgnoringInteractionEvents()
{
    return false;
}

bool HostApplication::Launch(const HostLaunchOptions& options)
{
    ApplicationState& app = App();
    if (!app.delegate)
        return false;
    app.state = kHostAppInactive;
    if (!app.delegate->WillFinishLaunching() || !app.delegate->DidFinishLaunching(options))
        return false;
    HostNotificationCenter::Post("UIApplicationDidFinishLaunchingNotification", app.delegate);
    Send(kHostEventActivate);
    return true;
}

void HostApplication::ScheduleEvent(int pass, HostLifecycleEvent event)
{
    App().events.push_back(ScheduledEvent{pass, event});
}

void HostApplication::Send(HostLifecycleEvent event)
{
    ApplicationState& app = App();
    HostApplicationDelegate* d = app.delegate;
    // Without a delegate even a terminate event is dropped here, whereas a direct Terminate call
    // still sets the flag.
    if (!d || app.terminated)
        return;
    switch (event)
    {
        case kHostEventResign:
            if (app.state == kHostAppActive)
            {
                // The delegate is called while State still answers active; the other transitions
                // change the state first.
                d->WillResignActive();
                app.state = kHostAppInactive;
                HostNotificationCenter::Post("UIApplicationWillResignActiveNotification", d);
            }
            break;
        case kHostEventActivate:
            // Coming from the background, the nested call moves the state to inactive and
            // announces the foreground first, so the delegate sees WillEnterForeground and then
            // DidBecomeActive.
            if (app.state == kHostAppBackground)
                Send(kHostEventForeground);
            if (app.state != kHostAppActive)
            {
                app.state = kHostAppActive;
                d->DidBecomeActive();
                HostNotificationCenter::Post("UIApplicationDidBecomeActiveNotification", d);
            }
            break;
        case kHostEventBackground:
            // An active application resigns first, going active, inactive, background; in any
            // other state this call does nothing.
            Send(kHostEventResign);
            if (app.state != kHostAppBackground)
            {
                app.state = kHostAppBackground;
                d->DidEnterBackground();
                HostNotificationCenter::Post("UIApplicationDidEnterBackgroundNotification", d);
            }
            break;
        case kHostEventForeground:
            if (app.state == kHostAppBackground)
            {
                app.state = kHostAppInactive;
                d->WillEnterForeground();
                HostNotificationCenter::Post("UIApplicationWillEnterForegroundNotification", d);
            }
            break;
        case kHostEventMemoryWarning:
            d->DidReceiveMemoryWarning();
            HostNotificationCenter::Post("UIApplicationDidReceiveMemoryWarningNotification", d);
            break;
        case kHostEventTerminate:
            Terminate();
            break;
    }
}

int HostApplication::Run(int maxTicks, const std::function<void(int ticks)>& afterPass)
{
    ApplicationState& app = App();
    int passes = 0, ticks = 0;
    while (!app.terminated)
    {
        for (size_t i = 0; i < app.events.size();)
        {
            // Events of one pass fire in the order they were queued. The match is exact, so an
            // event queued for a pass already over does not fire in this run.
            if (app.events[i].pass == passes)
            {
                // Copied and erased before sending, because the delegate may queue more events and
                // reallocate the vector. The index stays put after the erase, since the next event
                // has moved into its place.
                HostLifecycleEvent e = app.events[i].event;
                app.events.erase(app.events.begin() + static_cast<long>(i));
                Send(e);
                if (app.terminated)
                    return passes;
            }
            else
                ++i;
        }
        ticks += HostRunLoop::RunOnce();
        ++passes;
        if (afterPass)
            afterPass(ticks);
        // One pass can add several ticks, so the total may go past the limit: with maxTicks 10,
        // going from 9 to 11 also ends the run. Zero or less means no limit.
        if (maxTicks > 0 && ticks >= maxTicks)
            Terminate();
    }
    return passes;
}

bool HostApplication::IsTerminated()
{
    return App().terminated;
}

void HostApplication::Terminate()
{
    ApplicationState& app = App();
    if (app.terminated)
        return;
    if (app.delegate)
    {
        app.delegate->WillTerminate();
        HostNotificationCenter::Post("UIApplicationWillTerminateNotification", app.delegate);
    }
    // Set last, so IsTerminated still answers false inside WillTerminate.
    app.terminated = true;
}

void HostApplication::Reset()
{
    // Assigned in place, so references from App() stay valid; the delegate and any queued events
    // are dropped.
    App() = ApplicationState();
}
