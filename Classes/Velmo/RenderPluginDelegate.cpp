/*
 * Ties render plug-in delegates to the application's lifecycle notifications and lets an array
 * delegate pass events on to its elements. MainDisplayInited turns the responds mask into a
 * listener mask and registers DispatchLifecycle, which uses the same table to turn a notified bit
 * back into a member call. An array registers itself alone, and its elements are reached through
 * it.
 */
#include "Classes/Velmo/RenderPluginDelegate.h"
#include "Classes/Velmo/AppDelegateListener.h"

namespace
{
// The delegate's lifecycle methods and the listener bits they subscribe under.
struct LifecycleEntry
{
    RenderPluginMethod method;
    unsigned listenerMethod;
    void (RenderPluginDelegate::*call)();
};
// Registration and dispatch both read this table, so a lifecycle method without a row is neither
// subscribed nor delivered.
const LifecycleEntry kLifecycle[] = {
    {kRespondsDidBecomeActive, kListenDidBecomeActive, &RenderPluginDelegate::DidBecomeActive},
    {kRespondsWillResignActive, kListenWillResignActive, &RenderPluginDelegate::WillResignActive},
    {kRespondsDidEnterBackground, kListenDidEnterBackground, &RenderPluginDelegate::DidEnterBackground},
    {kRespondsWillEnterForeground, kListenWillEnterForeground, &RenderPluginDelegate::WillEnterForeground},
    {kRespondsWillTerminate, kListenWillTerminate, &RenderPluginDelegate::WillTerminate},
};

void DispatchLifecycle(void* listener, unsigned method, const HostNotification&)
{
    // The pointer was registered as a RenderPluginDelegate*, so it is cast back to exactly that
    // type; the member call is still virtual and reaches the override.
    RenderPluginDelegate* delegate = static_cast<RenderPluginDelegate*>(listener);
    for (const LifecycleEntry& e : kLifecycle)
        if (e.listenerMethod == method)
            (delegate->*e.call)();
}
}

RenderPluginDelegate::~RenderPluginDelegate()
{
    UnregisterAppDelegateListener(this);
}

void RenderPluginDelegate::MainDisplayInited(VelmoDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    // A mask of kRespondsFrameResolved and kRespondsDidBecomeActive yields kListenDidBecomeActive
    // alone, as frame events have no row.
    unsigned implemented = 0;
    for (const LifecycleEntry& e : kLifecycle)
        if (RespondsTo(e.method))
            implemented |= e.listenerMethod;
    RegisterLifeCycleListener(this, implemented, &DispatchLifecycle);
}

// The array claims all eight methods whatever its elements answer to; the filtering happens per
// element at fan-out.
RenderPluginArrayDelegate::RenderPluginArrayDelegate()
    : RenderPluginDelegate(kRespondsBeforeSurfaceRecreate | kRespondsAfterSurfaceRecreate | kRespondsFrameResolved | kRespondsDidBecomeActive |
                           kRespondsWillResignActive | kRespondsDidEnterBackground | kRespondsWillEnterForeground | kRespondsWillTerminate)
{
}

void RenderPluginArrayDelegate::MainDisplayInited(VelmoDisplaySurfaceBase* surface)
{
    RenderPluginDelegate::MainDisplayInited(surface);
    // Just the pointer is stored. Calling the element's own MainDisplayInited would register it as
    // well, and it would get lifecycle events twice. Elements added after this call are not given
    // the surface here.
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
