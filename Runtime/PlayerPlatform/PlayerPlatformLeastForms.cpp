/*
 * Fills the player's empty hooks with this platform's own functions and supplies a minimal display
 * path that clears the back buffer and runs the splash over it. InstallPlayerPlatformLeastForms
 * does the wiring and keeps entries that are already set, so code with a fuller version must
 * install it first or overwrite the entry later. The clear colour is shared: SetDisplayClearColor
 * changes what the next display render uses.
 */
#include "Runtime/PlayerPlatform/PlayerPlatformLeastForms.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Player/InputManagerHooks.h"
#include "Runtime/Player/JoystickRegistry.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Player/QualityLevelPreference.h"
#include "Runtime/Player/RealtimeClock.h"
#include "Runtime/Player/Splash.h"
#include "Runtime/PlayerPlatform/PlatformServices.h"
#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"
#include "Runtime/PlayerPlatform/ScriptMessageQueue.h"
#include "Runtime/PlayerPlatform/TouchInput.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
float s_ClearColor[4] = {0.19f, 0.30f, 0.47f, 1.0f};

void ClearBackBuffer(uint32_t flags, const float color[4], float depth, int stencil)
{
    // The hooks are looked up on each call, so a device that appears later is picked up; until
    // then a clear does nothing.
    const GlesDeviceHooks* device = GetGlesDeviceHooks();
    if (device != nullptr && device->clearBackBuffer != nullptr)
        device->clearBackBuffer(flags, color, depth, stencil);
}

// The splash drawn through the device's back-buffer clear; logos need the GUI-texture shader,
// which does not exist yet, so quads are not drawn.
class BackBufferSplashRenderer : public SplashRenderer
{
public:
    bool IsInsideFrame() override { return true; }
    void BeginFrame() override {}
    void EndFrame() override {}
    void Clear(uint32_t flags, const float color[4], float depth, int stencil) override { ClearBackBuffer(flags, color, depth, stencil); }
    void ScreenSize(float* width, float* height) override
    {
        int32_t w, h;
        GetCurrentRenderResolution(&w, &h);
        *width = static_cast<float>(w);
        *height = static_cast<float>(h);
    }
    void DrawTexturedQuad(const float*, void*, const float*, const float*) override {}
    // Null is enough here because DrawTexturedQuad ignores its texture.
    void* WhiteTexture() override { return nullptr; }
};

void RenderDisplayWithoutCameras(int)
{
    ClearBackBuffer(7, s_ClearColor, 1.0f, 0);
    // The splash draws after the clear, which would otherwise wipe it out. The renderer holds no
    // state, so a temporary one per call will do.
    if (IsSplashScreenEnabled() && !IsSplashScreenDone())
    {
        BackBufferSplashRenderer splash;
        DrawSplashForDisplay(splash);
    }
}

// The persistence layer's answers for the built-in resources: their virtual path and the instance
// identifiers of their objects.
void RegisterResourcePath(const char* virtualPath, const char* filePath)
{
    if (PersistentManager* manager = PersistentManagerInstance())
        manager->SetPathRedirect(core::string(virtualPath), core::string(filePath));
}

int32_t InstanceIDForFileObject(const char* path, int64_t localIdentifier)
{
    PersistentManager* manager = PersistentManagerInstance();
    // The answer is 0 when there is no persistent manager.
    return manager != nullptr ? manager->InstanceIdForFileObject(core::string(path), localIdentifier) : 0;
}

template<class F>
void Fill(F& entry, F function)
{
    // Only a null entry is filled, so a hook set earlier survives and a second installation does
    // not replace it.
    if (entry == nullptr)
        entry = function;
}
}

void InstallPlayerPlatformLeastForms()
{
    InstallInputManagerHooks();
    // A copy of the current table is completed and then set as a whole, which carries over the
    // entries that are not named here.
    PlayerStartupHooks startup = GetPlayerStartupHooks();
    Fill(startup.createScreenManager, &CreateScreenManagerIPhone);
    Fill(startup.destroyScreenManager, &DestroyScreenManagerIPhone);
    Fill(startup.applyStartupOrientation, &ApplyStartupScreenOrientation);
    Fill(startup.resetTouchState, &ResetTouchState);
    Fill(startup.updateTouchesForFrame, &UpdateTouchesForFrame);
    Fill(startup.shutdownTouchInput, &ShutdownTouchInput);
    Fill(startup.syncPlayerPrefs, &PlayerPrefsStore::Sync);
    Fill(startup.isSplashScreenEnabled, &IsSplashScreenEnabled);
    Fill(startup.startSplashScreen, &StartSplashScreen);
    Fill(startup.isSplashScreenDone, &IsSplashScreenDone);
    Fill(startup.registerResourcePath, &RegisterResourcePath);
    Fill(startup.instanceIDForFileObject, &InstanceIDForFileObject);
    SetPlayerStartupHooks(&startup);

    PlayerCoreHooks core = GetPlayerCoreHooks();
    // This puts RenderDisplayWithoutCameras in place only when no camera rendering has been hooked
    // up before.
    Fill(core.renderCamerasForDisplay, &RenderDisplayWithoutCameras);
    Fill(core.dispatchQueuedScriptMessages, &DispatchQueuedScriptMessages);
    SetPlayerCoreHooks(&core);

    // The same clock that StartRealtimeClock reads, so splash times and real time count from one
    // origin.
    SetSplashClock(&RealtimeSinceFirstQuery);
    SetJoystickNamesSource(&GetJoystickNames);

    // Static because its address is handed over and must stay valid after this function returns.
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    static const QualityLevelPreference kQualityPreference = {
        [](const char* key, int32_t defaultValue) { return PlayerPrefsStore::ReadInt(key, defaultValue); },
        [](const char* key, int32_t value) { PlayerPrefsStore::WriteInt(key, value); },
        [] { return HostUserDefaults::FilePath().c_str(); },
    };
    SetQualityLevelPreference(&kQualityPreference);
}

void SetDisplayClearColor(const float color[4])
{
    for (int i = 0; i < 4; ++i)
        s_ClearColor[i] = color[i];
}

const float* DisplayClearColor()
{
    // Points at the live array, not a copy: a later SetDisplayClearColor changes what the holder
    // reads.
    return s_ClearColor;
}
