#include "Classes/Velmo/RenderPluginDelegate.h"
#include "Platform/Host/HostNotificationCenter.h"

namespace
{
struct LifecycleEntry
{
    RenderPluginMethod method;
    const char* notification;
    void (RenderPluginDelegate::*call)();
};
const LifecycleEntry kLifecycle[] = {
    {kRespondsDidBecomeActive, "UIApplicationDidBecomeActiveNotification", &RenderPluginDelegate::DidBecomeActive},
    {kRespondsWillResignActive, "UIApplicationWillResignActiveNotification", &RenderPluginDelegate::WillResignActive},
    {kRespondsDidEnterBackground, "UIApplicationDidEnterBackgroundNotification", &RenderPluginDelegate::DidEnterBackground},
    {kRespondsWillEnterForeground, "UIApplicationWillEnterForegroundNotification", &RenderPluginDelegate::WillEnterForeground},
    {kRespondsWillTerminate, "UIApplicationWillTerminateNotification", &RenderPluginDelegate::WillTerminate},
};
}

RenderPluginDelegate::~RenderPluginDelegate()
{
    HostNotificationCenter::RemoveObserver(this, nullptr);
}

void RenderPluginDelegate::MainDisplayInited(VelmoDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    for (const LifecycleEntry& e : kLifecycle)
        if (RespondsTo(e.method))
        {
            void (RenderPluginDelegate::*call)() = e.call;
            HostNotificationCenter::AddObserver(this, e.notification, [this, call](const HostNotification&) { (this->*call)(); });
        }
}

RenderPluginArrayDelegate::RenderPluginArrayDelegate()
    : RenderPluginDelegate(kRespondsBeforeSurfaceRecreate | kRespondsAfterSurfaceRecreate | kRespondsFrameResolved | kRespondsDidBecomeActive |
                           kRespondsWillResignActive | kRespondsDidEnterBackground | kRespondsWillEnterForeground | kRespondsWillTerminate)
{
}

void RenderPluginArrayDelegate::MainDisplayInited(VelmoDisplaySurfaceBase* surface)
{
    RenderPluginDelegate::MainDisplayInited(surface);
    for (RenderPluginDelegate* d : delegateArray)
        d->RenderPluginDelegate::mainDisplaySurface = surface;
}

void RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    for (RenderPluginDelegate* d : delegateArray)
        if (d->RespondsTo(kRespondsBeforeSurfaceRecreate))
            d->OnBeforeMainDisplaySurfaceRecreate(params);
}

#define VELMO_FAN_OUT(Method, Flag)                          \
    void RenderPluginArrayDelegate::Method()                 \
    {                                                        \
        for (RenderPluginDelegate* d : delegateArray)        \
            if (d->RespondsTo(Flag))                         \
                d->Method();                                 \
    }
VELMO_FAN_OUT(OnAfterMainDisplaySurfaceRecreate, kRespondsAfterSurfaceRecreate)
VELMO_FAN_OUT(OnFrameResolved, kRespondsFrameResolved)
VELMO_FAN_OUT(DidBecomeActive, kRespondsDidBecomeActive)
VELMO_FAN_OUT(WillResignActive, kRespondsWillResignActive)
VELMO_FAN_OUT(DidEnterBackground, kRespondsDidEnterBackground)
VELMO_FAN_OUT(WillEnterForeground, kRespondsWillEnterForeground)
VELMO_FAN_OUT(WillTerminate, kRespondsWillTerminate)
#undef VELMO_FAN_OUT
