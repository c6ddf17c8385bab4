// A fresh shell world per test: host, player entry points, the OpenGL ES device hooks and an
// application delegate over a temporary bundle, on surfaceless EGL.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Classes/UI/LaunchScreen.h"
#include "Platform/Host/HostTouchScript.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/VelmoAppController.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Classes/UI/VelmoViewControllerBaseiOS.h"
#include "Classes/Velmo/AppDelegateListener.h"
#include "Classes/Velmo/NotificationPlugin.h"
#include "Classes/Velmo/ObjCRuntime.h"
#include "Classes/Velmo/RenderPluginDelegate.h"
#include "Platform/EGL/EaglContext.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreen.h"
#include "Runtime/GfxDevice/OpenGLES/GlesSurfaceDevice.h"
#include "Runtime/Player/Splash.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"

inline std::string& LastShellAssertion()
{
    static std::string last;
    return last;
}

inline void RecordShellAssertion(const char*, const char*, int, const char* description)
{
    LastShellAssertion() = description;
}

struct ShellTestWorld
{
    VelmoAppController* controller = nullptr;
    std::string bundle;

    explicit ShellTestWorld(double width = 375, double height = 667, double scale = 2)
    {
        SetShellAssertionHandler(&RecordShellAssertion);
        LastShellAssertion().clear();
        HostApplication::Reset();
        HostRunLoop::Reset();
        HostRunLoop::ConfigureClock(60, false);
        HostNotificationCenter::Reset();
        HostScreen::Reset();
        HostScreen::ConfigureMain(width, height, scale);
        ResetShellState();
        VelmoShellState& shell = ShellState();
        shell.osAtLeast70 = shell.osAtLeast80 = shell.osAtLeast81 = shell.osAtLeast82 = shell.osAtLeast83 = true;
        shell.osAtLeast90 = shell.osAtLeast91 = shell.osAtLeast100 = true;
        ResetPlayerEntryPoints();
        ResetSplashScreen();
        GetRenderSurfaceSettings() = RenderSurfaceSettings{0, 0, false, 0};
        SetRealtimeClockSource(&HostRunLoop::ClockSeconds);
        InstallGlesSurfaceDevice();
        InstallShellFunctionsForPlayer();
        EXPECT_TRUE(EaglContext::OpenDisplay(false));

        char pattern[] = "/tmp/velmo-shell-XXXXXX";
        bundle = mkdtemp(pattern);
        mkdir((bundle + "/Data").c_str(), 0755);
        if (FILE* f = fopen((bundle + "/Data/globalgamemanagers").c_str(), "w"))
            fclose(f);
        SetShellBundlePath(bundle);
        controller = new VelmoAppController();
        SetAppController(controller);
        HostApplication::SetDelegate(controller);
    }

    ~ShellTestWorld()
    {
        delete controller;
        if (ShellState().mainGLContext)
            EaglContext::Destroy(ShellState().mainGLContext);
        ResetShellState();
        HostApplication::Reset();
        HostRunLoop::Reset();
        HostNotificationCenter::Reset();
        HostScreen::Reset();
        SetShellAssertionHandler(nullptr);
    }

    // Launch and activation, then the pass that runs startVelmo:.
    void Start()
    {
        ASSERT_TRUE(HostApplication::Launch());
        HostRunLoop::RunOnce();
        ASSERT_TRUE(ShellState().shellStarted);
    }

    void Passes(int n)
    {
        for (int i = 0; i < n; ++i)
            HostRunLoop::RunOnce();
    }

    VelmoDisplaySurfaceGLES* Surface() const { return controller->mainDisplay()->surfaceGLES(); }
};
