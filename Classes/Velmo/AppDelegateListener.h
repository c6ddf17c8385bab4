// Listeners of the application's life: a native plug-in registers the handlers it implements and
// hears the platform's lifecycle notifications and the shell's own ("kVelmo...").
#pragma once
#include "Platform/Host/HostNotificationCenter.h"

enum LifeCycleListenerMethod
{
    kListenDidFinishLaunching = 1 << 0,
    kListenDidBecomeActive = 1 << 1,
    kListenWillResignActive = 1 << 2,
    kListenDidEnterBackground = 1 << 3,
    kListenWillEnterForeground = 1 << 4,
    kListenWillTerminate = 1 << 5,
    // App-delegate listeners add these.
    kListenDidRegisterForRemoteNotifications = 1 << 6,
    kListenDidFailToRegisterForRemoteNotifications = 1 << 7,
    kListenDidReceiveRemoteNotification = 1 << 8,
    kListenDidReceiveLocalNotification = 1 << 9,
    kListenOnOpenURL = 1 << 10,
    kListenDidReceiveMemoryWarning = 1 << 11,
    kListenSignificantTimeChange = 1 << 12,
    kListenWillChangeStatusBarFrame = 1 << 13,
    kListenWillChangeStatusBarOrientation = 1 << 14,
};

// The handler receives the method's bit and the notification.
typedef void (*ListenerHandler)(void* listener, unsigned method, const HostNotification& notification);

// Subscribes the listener to the notification of every lifecycle method in implemented.
void RegisterLifeCycleListener(void* listener, unsigned implemented, ListenerHandler handler);
// The lifecycle ones first, then the app-delegate ones.
void RegisterAppDelegateListener(void* listener, unsigned implemented, ListenerHandler handler);
void UnregisterAppDelegateListener(void* listener);
// The notification name of one method bit (null for a bit that is no method).
const char* ListenerNotificationName(unsigned method);
