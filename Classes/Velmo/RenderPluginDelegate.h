// Render plug-ins follow the main display's surface and the application's life through a
// delegate; the array delegate fans every event out to its elements in order. Optional methods
// are the ones named in the delegate's responds mask.
#pragma once
#include <vector>
#include "Classes/Velmo/DisplaySurface.h"

enum RenderPluginMethod
{
    kRespondsBeforeSurfaceRecreate = 1 << 0,
    kRespondsAfterSurfaceRecreate = 1 << 1,
    kRespondsFrameResolved = 1 << 2,
    kRespondsDidBecomeActive = 1 << 3,
    kRespondsWillResignActive = 1 << 4,
    kRespondsDidEnterBackground = 1 << 5,
    kRespondsWillEnterForeground = 1 << 6,
    kRespondsWillTerminate = 1 << 7,
};

class RenderPluginDelegate
{
public:
    explicit RenderPluginDelegate(unsigned responds = 0) : m_Responds(responds) {}
    virtual ~RenderPluginDelegate();
    bool RespondsTo(RenderPluginMethod method) const { return (m_Responds & method) != 0; }

    // Stores the surface and registers for the lifecycle notifications it responds to.
    virtual void MainDisplayInited(VelmoDisplaySurfaceBase* surface);
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnFrameResolved() {}
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void WillTerminate() {}

    VelmoDisplaySurfaceBase* mainDisplaySurface = nullptr;

protected:
    unsigned m_Responds;
};

class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    RenderPluginArrayDelegate();
    std::vector<RenderPluginDelegate*> delegateArray;

    void MainDisplayInited(VelmoDisplaySurfaceBase* surface) override;
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
    void OnFrameResolved() override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void WillTerminate() override;
};
