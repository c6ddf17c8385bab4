/*
 * Connects the VR device layer to the player by filling callback tables that the engine calls
 * later. InstallVRModule registers the start-up, play, audio and shutdown callbacks. Before the
 * graphics device exists the manager and the device object are made, before the first scene the
 * device is loaded, and the frame step drives the manager in between and after. PlayerShutdown
 * takes the frame slot, the manager, the graphics hooks and the device registry down again. The
 * adapters look their engine object up on each call, so a missing screen, input manager or device
 * gives a neutral value or no action.
 */
#include "Runtime/VR/VRModule.h"
#include <chrono>
#include <thread>
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/JoystickRegistry.h"
#include "Runtime/Player/KeyCodes.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/VR/CardboardIntegration.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceHooks.h"
#include "Runtime/VR/VRDeviceInstance.h"
#include "Runtime/VR/VRDeviceManager.h"
#include "Runtime/VR/VRDeviceRegistry.h"
#include "Runtime/VR/VRPlayerLoopHooks.h"

namespace
{
// Set by the first InstallVRModule and not cleared at shutdown: the callbacks stay registered, and
// BeforeGfxDeviceCreated rebuilds what one run needs.
bool s_Installed = false;

int ScreenWidth()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int ScreenHeight()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetHeight() : 0;
}

int RequestedOrientation()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetRequestedOrientation() : 0;
}

int CurrentOrientation()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetScreenOrientation() : 0;
}

void RequestOrientation(int orientation)
{
    if (ScreenManager* screen = GetScreenManagerPointer())
        screen->RequestOrientation(orientation);
}

void SleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void RequestQuit()
{
    if (InputManager* input = InputManagerInstance())
    {
        input->m_QuitRequested = true;
        input->m_QuitApplication = true;
    }
}

int QualityAntiAliasing()
{
    const QualitySettings* quality = QualitySettingsInstance();
    // The fallback is 1 here, where the screen getters above fall back to 0.
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 1;
}

bool GetKey(int32_t code)
{
    const InputManager* input = InputManagerInstance();
    return input != nullptr && input->GetKey(code);
}

void SetKey(int32_t code, bool down)
{
    if (InputManager* input = InputManagerInstance())
        input->SetKeyState(code, down);
}

void SetJoystickAxis(int32_t joystick, int32_t axis, float value)
{
    if (InputManager* input = InputManagerInstance())
        input->SetJoystickAxis(joystick, axis, value);
}

int32_t JoystickNumber(const char* name)
{
    // Looking up an unknown name also adds it, so a controller gets its number the first time it
    // is seen. UpdateControllers adds 1 to the result before it builds key names.
    return GetJoystickRegistry().FindOrAdd(name, true);
}

void SetJoystickConnected(const char* name, bool connected)
{
    GetJoystickRegistry().SetConnected(name, connected);
}

void InstallDeviceHooks()
{
    // Device code reaches the screen, input and settings through this table alone. The entries are
    // plain functions that hold no state, so they can stay in place when the manager is destroyed.
    VRDeviceHooks& hooks = GetVRDeviceHooks();
    hooks.screenWidth = &ScreenWidth;
    hooks.screenHeight = &ScreenHeight;
    hooks.requestedOrientation = &RequestedOrientation;
    hooks.currentOrientation = &CurrentOrientation;
    hooks.requestOrientation = &RequestOrientation;
    hooks.runInBackground = &PlayerShouldRunInBackground;
    hooks.sleepSeconds = &SleepSeconds;
    hooks.requestQuit = &RequestQuit;
    hooks.qualityAntiAliasing = &QualityAntiAliasing;
    hooks.getKey = &GetKey;
    hooks.setKey = &SetKey;
    hooks.setJoystickAxis = &SetJoystickAxis;
    hooks.keyCodeFromName = &KeyCodeFromName;
    hooks.joystickNumber = &JoystickNumber;
    hooks.setJoystickConnected = &SetJoystickConnected;
}

void FrameStep()
{
    if (VRDeviceManager* manager = VRDeviceManager::Instance())
        manager->FrameStep();
}

// The back end's eye-surface hooks: a colour surface of an eye texture the device allocates takes the device's GL
// texture (by the surface's texture id).
bool CreateVRSurfaceTexture(uint32_t* glName, RenderSurfaceBase* surface)
{
    VRDevice* device = GetVRDeviceInstance();
    // The null tests come first because textureID is read from the surface. False tells the caller
    // that the device did not supply a texture.
    return device != nullptr && surface != nullptr && device->CreateEyeSurface(surface->textureID, glName, surface, nullptr, nullptr);
}

bool ReleaseVRSurfaceTexture(RenderSurfaceBase* surface)
{
    VRDevice* device = GetVRDeviceInstance();
    return device != nullptr && surface != nullptr && device->ReleaseEyeSurface(surface->textureID, surface);
}

// Before the graphics device exists: the built-in devices register under the build's filter and the requested
// device is made (not initialised), so the device object exists while the graphics device is created.
void BeforeGfxDeviceCreated()
{
    VRDeviceManager::Create();
    // Without loaded build settings the list stays empty and is still handed to the registry.
    dynamic_array<core::string> enabled(kMemVR);
    if (const BuildSettings* settings = BuildSettingsInstanceIfLoaded())
        enabled = settings->enabledVRDevices;
    // The order matters: the filter is set first, the built-in devices register under it, and
    // LoadDevice at the end asks for one of them by the requested names.
    VRDeviceRegistry::SetEnabledDevices(enabled);
    RegisterBuiltinVRDevices();
    InstallVRFrameStepSlot(&FrameStep);
    GetGfxDeviceHooks().issueVRDeviceEvent = &DeliverVRRenderThreadEvent;
    GetGfxDeviceHooks().createVRSurfaceTexture = &CreateVRSurfaceTexture;
    GetGfxDeviceHooks().releaseVRSurfaceTexture = &ReleaseVRSurfaceTexture;
    // Instance() needs no null test because Create() ran at the top of this function. Passing
    // false leaves initialisation to EnsureDeviceLoaded before the first scene.
    VRDeviceManager::Instance()->LoadDevice(CollectRequestedVRDevices(), false);
}

void BeforeFirstScene()
{
    if (VRDeviceManager* manager = VRDeviceManager::Instance())
        manager->EnsureDeviceLoaded();
}

// With a device and a configured picture the VR splash shows first and loads the first scene itself.
bool ShowSplashBeforeFirstScene()
{
    VRDevice* device = GetVRDeviceInstance();
    if (device == nullptr || !device->ShouldShowSplashScreen())
        return false;
    device->CreateSplashScreen();
    // The answer comes from the device after the attempt, so a splash that was not created does
    // not take over the first scene.
    return device->HasSplashScreen();
}

void StopDevice()
{
    if (VRDevice* device = GetVRDeviceInstance())
        device->StopIfActive();
}

void ExitPlay()
{
    // Only the device is unloaded; the manager and the hooks stay until PlayerShutdown.
    if (VRDeviceManager* manager = VRDeviceManager::Instance())
        manager->UnloadDevice();
}

void AudioChanged(bool)
{
    if (VRDevice* device = GetVRDeviceInstance())
        device->ApplyAudioDevices();
}

void PlayerShutdown()
{
    // The device is stopped while the manager still exists, and the frame slot is emptied before
    // Destroy so that the loop no longer calls into the manager.
    StopDevice();
    UninstallVRFrameStepSlot();
    VRDeviceManager::Destroy();
    // Each graphics hook is cleared only while it still holds this module's function, so a
    // function installed later by other code survives.
    if (GetGfxDeviceHooks().issueVRDeviceEvent == &DeliverVRRenderThreadEvent)
        GetGfxDeviceHooks().issueVRDeviceEvent = nullptr;
    if (GetGfxDeviceHooks().createVRSurfaceTexture == &CreateVRSurfaceTexture)
        GetGfxDeviceHooks().createVRSurfaceTexture = nullptr;
    if (GetGfxDeviceHooks().releaseVRSurfaceTexture == &ReleaseVRSurfaceTexture)
        GetGfxDeviceHooks().releaseVRSurfaceTexture = nullptr;
    // Integrations register again at the next start.
    VRDeviceRegistry::Clear();
}
}  // namespace

void InstallVRModule()
{
    if (s_Installed)
        return;
    s_Installed = true;
    InstallDeviceHooks();
    // The one integration compiled in; it starts only over an installed loader of the phone-viewer library.
    AddBuiltinVRDevice(CardboardDefinition(), &CreateCardboardSplash);
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.beforeGfxDeviceCreated.Register(&BeforeGfxDeviceCreated);
    callbacks.beforeFirstScene.Register(&BeforeFirstScene);
    // The startup hooks are copied, changed in one entry and written back whole, which keeps the
    // entries that others have set.
    PlayerStartupHooks startup = GetPlayerStartupHooks();
    startup.takeOverFirstScene = &ShowSplashBeforeFirstScene;
    SetPlayerStartupHooks(&startup);
    callbacks.exitPlayMode.Register(&ExitPlay);
    callbacks.audioConfigurationChanged.Register(&AudioChanged);
    callbacks.playerShutdown.Register(&PlayerShutdown);
}
