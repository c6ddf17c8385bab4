// A fresh shell world per test: host, player entry points, the OpenGL ES device hooks and an
// application delegate over a temporary bundle, on surfaceless EGL.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Tools/ContentBuilder/PlayerDataFolder.h"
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
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RealtimeClock.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include "Runtime/PlayerPlatform/PlayerPlatformLeastForms.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"
#include "Runtime/PlayerPlatform/TouchInput.h"
#include <functional>
#include <vector>
#include "Runtime/Player/PlayerStartupHooks.h"

inline std::string& LastShellAssertion()
{
    static std::string last;
    return last;
}

inline void RecordShellAssertion(const char*, const char*, int, const char* description)
{
    LastShellAssertion() = description;
}

// The frames the player has run since its launch (the time manager's count).
inline int PlayerFrameCount()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->GetFrameCount() : 0;
}

inline bool PlayerHasFocus()
{
    return GetPlayerHasFocus() != 0;
}

// The build's graphics APIs (renderer codes) the player's rendering-API choice reads.
inline std::vector<int32_t>& TestGraphicsApis()
{
    static std::vector<int32_t> apis;
    return apis;
}

inline void UseGraphicsApis(const std::vector<int32_t>& rendererCodes)
{
    TestGraphicsApis() = rendererCodes;
    PlayerStartupHooks startup = GetPlayerStartupHooks();
    startup.graphicsAPIs = [](int32_t* out, int maxCount) {
        int written = 0;
        for (int32_t code : TestGraphicsApis())
            if (written < maxCount)
                out[written++] = code;
        return written;
    };
    SetPlayerStartupHooks(&startup);
}

struct ShellTestWorld
{
    VelmoAppController* controller = nullptr;
    std::string bundle;
    // Changes to the player settings, applied once they are loaded at launch. The shell's tests
    // start in a fixed portrait orientation unless they ask otherwise.
    std::function<void(PlayerSettings&)> editSettings;
    // The current quality level's anti-aliasing, when a test sets one (-1: the stored value).
    int qualityAntiAliasing = -1;
    int defaultScreenOrientation = 0;
    // The player's command line (the engine keeps the pointers: it lives as long as the world).
    std::vector<const char*> commandLine;

    static void ApplySettingEdits(const void* world)
    {
        const ShellTestWorld* self = static_cast<const ShellTestWorld*>(world);
        PlayerSettings* settings = PlayerSettingsInstance();
        if (settings == nullptr)
            return;
        settings->m_DefaultScreenOrientation = self->defaultScreenOrientation;
        // The previous world's shutdown left the process-wide pause state paused.
        SetPlayerPause(kPlayerRunning, false);
        if (self->editSettings)
            self->editSettings(*settings);
        QualitySettings* quality = QualitySettingsInstance();
        if (quality != nullptr && self->qualityAntiAliasing >= 0)
        {
            if (quality->m_QualitySettings.empty())
                quality->m_QualitySettings.push_back(QualitySetting());
            quality->m_QualitySettings[0].antiAliasing = self->qualityAntiAliasing;
            quality->m_CurrentQuality = 0;
        }
    }

    // playerSwitches: single-dash switches the player's command line takes after the program name.
    explicit ShellTestWorld(double width = 375, double height = 667, double scale = 2, const std::vector<const char*>& playerSwitches = {})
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
        ResetScreenManager();
        ResetTouchState();
        ResetSplashScreen();
        GetRenderSurfaceSettings() = RenderSurfaceSettings{0, 0, false, 0};
        SetRealtimeSource(&HostRunLoop::ClockSeconds);
        SetTargetFrameRate(-1);
        commandLine = {"velmo-player"};
        commandLine.insert(commandLine.end(), playerSwitches.begin(), playerSwitches.end());
        commandLine.push_back(nullptr);
        StartRealtimeClock();
        PreparePlayerProcess(static_cast<int>(commandLine.size() - 1), commandLine.data());
        InstallPlayerPlatformLeastForms();
        UseGraphicsApis({});
        const float background[4] = {0.19f, 0.30f, 0.47f, 1.0f};
        SetDisplayClearColor(background);
        GetEngineCallbacks().engineInitialized.Register(&ApplySettingEdits, this);
        InstallGlesSurfaceDevice();
        InstallShellFunctionsForPlayer();
        EXPECT_TRUE(EaglContext::OpenDisplay(false));

        char pattern[] = "/tmp/velmo-shell-XXXXXX";
        bundle = mkdtemp(pattern);
        // The data folder the player's bundle writer makes; the world's Info.plist stays absent.
        EXPECT_TRUE(WritePlayerDataFolder(bundle.c_str()));
        remove((bundle + "/Info.plist").c_str());
        SetShellBundlePath(bundle);
        controller = new VelmoAppController();
        SetAppController(controller);
        HostApplication::SetDelegate(controller);
    }

    ~ShellTestWorld()
    {
        ShutdownPlayer();
        GetEngineCallbacks().engineInitialized.Unregister(&ApplySettingEdits, this);
        SetRealtimeSource(nullptr);
        delete controller;
        if (ShellState().mainGLContext)
            EaglContext::Destroy(ShellState().mainGLContext);
        ResetShellState();
        HostApplication::Reset();
        HostRunLoop::Reset();
        HostNotificationCenter::Reset();
        HostScreen::Reset();
        SetShellAssertionHandler(nullptr);
        // The engine keeps the command line's pointers: they go back to a program name that outlives the world.
        static const char* const kProgramOnly[] = {"velmo-player", nullptr};
        CommandLine::Initialize(1, kProgramOnly);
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
