/*
 * Maps listener method bits to notification names in two tables and subscribes a plug-in's
 * listener to the names whose bits it reports. Registration walks a table and adds one observer
 * per set bit; when the notification arrives, the observer passes the listener pointer, the bit
 * and the notification to the one handler. The same tables serve the lookup from a bit back to its
 * name.
 */
#include "Classes/Velmo/AppDelegateListener.h"

namespace
{
struct ListenerEntry
{
    unsigned method;
    const char* notification;
};
const ListenerEntry kLifeCycle[] = {
    {kListenDidFinishLaunching, "UIApplicationDidFinishLaunchingNotification"},
    {kListenDidBecomeActive, "UIApplicationDidBecomeActiveNotification"},
    {kListenWillResignActive, "UIApplicationWillResignActiveNotification"},
    {kListenDidEnterBackground, "UIApplicationDidEnterBackgroundNotification"},
    {kListenWillEnterForeground, "UIApplicationWillEnterForegroundNotification"},
    {kListenWillTerminate, "UIApplicationWillTerminateNotification"},
};
const ListenerEntry kAppDelegate[] = {
    {kListenDidRegisterForRemoteNotifications, "kVelmoDidRegisterForRemoteNotificationsWithDeviceToken"},
    {kListenDidFailToRegisterForRemoteNotifications, "kVelmoDidFailToRegisterForRemoteNotificationsWithError"},
    {kListenDidReceiveRemoteNotification, "kVelmoDidReceiveRemoteNotification"},
    {kListenDidReceiveLocalNotification, "kVelmoDidReceiveLocalNotification"},
    {kListenOnOpenURL, "kVelmoOnOpenURL"},
    {kListenDidReceiveMemoryWarning, "UIApplicationDidReceiveMemoryWarningNotification"},
    {kListenSignificantTimeChange, "UIApplicationSignificantTimeChangeNotification"},
    {kListenWillChangeStatusBarFrame, "UIApplicationWillChangeStatusBarFrameNotification"},
    {kListenWillChangeStatusBarOrientation, "UIApplicationWillChangeStatusBarOrientationNotification"},
};

// The array reference carries the table's length in its type, so the loop needs no terminator
// entry. With implemented 0x402, the lifecycle table subscribes bit 1 (did become active) and the
// app-delegate table bit 10 (open URL).
template<size_t N>
void Subscribe(const ListenerEntry (&entries)[N], void* listener, unsigned implemented, ListenerHandler handler)
{
    for (const ListenerEntry& e : entries)
    {
        if (!(implemented & e.method))
            continue;
        const unsigned method = e.method;
        // The lambda copies the listener, the bit and the handler, because it runs after this
        // loop's variables are gone.
        HostNotificationCenter::AddObserver(listener, e.notification,
                                            [listener, method, handler](const HostNotification& n) { handler(listener, method, n); });
    }
}
}

void RegisterLifeCycleListener(void* listener, unsigned implemented, ListenerHandler handler)
{
    Subscribe(kLifeCycle, listener, implemented, handler);
}

void RegisterAppDelegateListener(void* listener, unsigned implemented, ListenerHandler handler)
{
    RegisterLifeCycleListener(listener, implemented, handler);
    Subscribe(kAppDelegate, listener, implemented, handler);
}

void UnregisterAppDelegateListener(void* listener)
{
    HostNotificationCenter::RemoveObserver(listener, nullptr);
}

// Compares for equality, not as a mask: 3 holds two method bits, so it matches no entry and gives
// null.
const char* ListenerNotificationName(unsigned method)
{
    for (const ListenerEntry& e : kLifeCycle)
        if (e.method == method)
            return e.notification;
    for (const ListenerEntry& e : kAppDelegate)
        if (e.method == method)
            return e.notification;
    return nullptr;
}
