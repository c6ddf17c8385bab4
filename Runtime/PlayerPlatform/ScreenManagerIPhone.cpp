/*
 * Answers the engine's and the shell's screen questions from one shared state record that outlives
 * the manager object. The game's requests only fill the requested fields. They reach the current
 * size when the shell next reports its view through SetScreenSizeAndOrientation, which corrects
 * the orientation, turns the requested size to match and falls back to the view's own size without
 * a request. SetCurrentResolution writes the current size directly and tells the player core. An
 * orientation request stays pending until ClearOrientationRequest is called.
 */
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"
#include <utility>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
struct IosScreenState
{
    int32_t systemWidth, systemHeight;
    int32_t currentWidth, currentHeight;
    int32_t currentOrientation;
    // Zero or less means that no size was requested, and readers then use the system size.
    int32_t requestedWidth, requestedHeight;
    int32_t requestedOrientation;
    bool autorotationRequested;
    bool orientationRequestPending;
};
IosScreenState s_State = {};
ScreenPlatformHooks s_Platform = {};
// The engine's screen manager; the shell's report above outlives it, since the view does.
ScreenManagerIPhone* s_Manager = nullptr;
bool s_IdleTimerDisabled = false;

// The requested size follows the orientation's shape.
void AlignRequestedSize(int32_t orientation)
{
    // Without a request there is nothing to turn, and the fallback to the system size must stay in
    // force.
    if (s_State.requestedWidth <= 0 || s_State.requestedHeight <= 0)
        return;
    const bool portrait = orientation == 1 || orientation == 2;
    const bool landscape = orientation == 3 || orientation == 4;
    // A 960x640 request in orientation 1 becomes 640x960, and the same request in orientation 3
    // stays as it is. Orientations 0 and 5 name no shape, so they leave the size alone.
    if ((portrait && s_State.requestedHeight < s_State.requestedWidth) || (landscape && s_State.requestedWidth < s_State.requestedHeight))
        std::swap(s_State.requestedWidth, s_State.requestedHeight);
}
}

void SetScreenIdleTimerDisabled(bool disabled)
{
    // With a hook installed the platform alone holds the value; the local flag keeps whatever it
    // had before.
    if (s_Platform.setIdleTimerDisabled != nullptr)
        s_Platform.setIdleTimerDisabled(disabled);
    else
        s_IdleTimerDisabled = disabled;
}

bool ScreenIdleTimerDisabled()
{
    return s_Platform.idleTimerDisabled != nullptr ? s_Platform.idleTimerDisabled() : s_IdleTimerDisabled;
}

void ScreenManagerIPhone::RequestResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    s_State.requestedWidth = width;
    s_State.requestedHeight = height;
    // The game may give the two sides in either order; the orientation on screen decides which one
    // is the width.
    AlignRequestedSize(s_State.currentOrientation);
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return ScreenResolution{s_State.currentWidth, s_State.currentHeight, 60};
}

int32_t ScreenManagerIPhone::GetSleepTimeout() const
{
    // Only two answers exist, so a timeout of 30 passed to SetSleepTimeout reads back as 15.
    return ScreenIdleTimerDisabled() ? -1 : 15;
}

void ScreenManagerIPhone::SetSleepTimeout(int32_t value)
{
    SetScreenIdleTimerDisabled(value == -1);
}

int32_t ScreenManagerIPhone::GetWidth() const
{
    return s_State.currentWidth;
}

int32_t ScreenManagerIPhone::GetHeight() const
{
    return s_State.currentHeight;
}

float ScreenManagerIPhone::GetDPI() const
{
    return s_Platform.deviceDPI != nullptr ? s_Platform.deviceDPI() : 0.0f;
}

void ScreenManagerIPhone::RequestOrientation(int32_t orientation)
{
    ScreenManager::RequestOrientation(orientation);
    s_State.requestedOrientation = orientation;
    s_State.autorotationRequested = orientation == 5;
    s_State.orientationRequestPending = true;
    // For 5 this changes nothing yet; the size is turned once the shell reports a real
    // orientation.
    AlignRequestedSize(orientation);
}

int32_t ScreenManagerIPhone::GetScreenOrientation() const
{
    return s_State.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int32_t)
{
    // The orientation shown comes from the shell's report, so a call here is logged and leaves the
    // state untouched.
    ConsolePrintf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

ScreenManagerIPhone& GetScreenManagerIPhone()
{
    // Creation on demand lets the shell use the free functions below before the engine has
    // started.
    if (s_Manager == nullptr)
    {
        s_Manager = new ScreenManagerIPhone();
        SetScreenManager(s_Manager);
    }
    return *s_Manager;
}

void CreateScreenManagerIPhone()
{
    // A new engine run starts from a fresh manager: the previous run's requests and allowed
    // orientations went with it. A manager the shell asked for before start-up is replaced.
    DestroyScreenManagerIPhone();
    GetScreenManagerIPhone();
}

void DestroyScreenManagerIPhone()
{
    if (s_Manager == nullptr)
        return;
    // The engine's pointer is cleared before the delete so that it never dangles; a different
    // manager installed in the meantime stays.
    if (GetScreenManagerPointer() == s_Manager)
        SetScreenManager(nullptr);
    delete s_Manager;
    s_Manager = nullptr;
}

void SetScreenPlatformHooks(const ScreenPlatformHooks* hooks)
{
    // The table is copied, so the caller need not keep its own, and null removes every hook.
    s_Platform = hooks != nullptr ? *hooks : ScreenPlatformHooks{};
}

void ResetScreenManager()
{
    // The platform hooks are not part of this record and stay installed.
    s_State = IosScreenState{};
    s_IdleTimerDisabled = false;
    CreateScreenManagerIPhone();
}

void ApplyStartupScreenOrientation()
{
    ScreenManagerIPhone& manager = GetScreenManagerIPhone();
    int defaultOrientation = 0;
    if (const PlayerSettings* settings = PlayerSettingsInstance())
    {
        manager.SetOrientationAllowed(1, settings->m_AllowedAutorotateToPortrait);
        manager.SetOrientationAllowed(2, settings->m_AllowedAutorotateToPortraitUpsideDown);
        manager.SetOrientationAllowed(3, settings->m_AllowedAutorotateToLandscapeLeft);
        manager.SetOrientationAllowed(4, settings->m_AllowedAutorotateToLandscapeRight);
        defaultOrientation = settings->m_DefaultScreenOrientation;
    }
    // The setting counts from 0 and requests count from 1: 0 gives 1, 3 gives 4, and 4 gives 5 for
    // autorotation. A value outside 0 to 4 falls back to portrait, while missing settings leave
    // the 0 that also gives portrait.
    manager.RequestOrientation(defaultOrientation == 4 ? 5 : (defaultOrientation >= 0 && defaultOrientation <= 3 ? defaultOrientation + 1 : 1));
}

int SetScreenSizeAndOrientation(unsigned width, unsigned height, int orientation)
{
    s_State.systemWidth = static_cast<int32_t>(width);
    s_State.systemHeight = static_cast<int32_t>(height);
    s_State.currentOrientation = orientation;
    // With an unknown orientation the current size keeps its previous value.
    if (orientation == 0)
        return 0;
    // The shape wins over the reported orientation: 1024x768 with 1 is kept as 3, and 768x1024
    // with 3 is kept as 2. A square surface fits either, so its orientation passes unchanged.
    if (height < width && (orientation == 1 || orientation == 2))
        orientation = orientation == 1 ? 3 : 4;
    else if (width < height && (orientation == 3 || orientation == 4))
        orientation = orientation == 3 ? 2 : 1;
    s_State.currentOrientation = orientation;
    // This must come before the current size is taken, since that is copied from the requested
    // size.
    AlignRequestedSize(orientation);
    s_State.currentWidth = s_State.requestedWidth > 0 ? s_State.requestedWidth : static_cast<int32_t>(width);
    s_State.currentHeight = s_State.requestedHeight > 0 ? s_State.requestedHeight : static_cast<int32_t>(height);
    return orientation;
}

void GetScreenSize(unsigned* width, unsigned* height)
{
    *width = static_cast<unsigned>(s_State.currentWidth > 0 ? s_State.currentWidth : 0);
    *height = static_cast<unsigned>(s_State.currentHeight > 0 ? s_State.currentHeight : 0);
}

void SetCurrentResolution(int width, int height)
{
    s_State.currentWidth = width;
    s_State.currentHeight = height;
    // Cameras that follow the screen's aspect take the new shape now, not at their next draw: a
    // script reading the aspect or converting points in between sees the screen it is on.
    if (void (*changed)(int, int) = GetPlayerCoreHooks().screenSizeChanged)
        changed(width, height);
}

bool IsAutorotationRequested()
{
    return s_State.autorotationRequested;
}

bool IsOrientationAllowed(int orientation)
{
    return GetScreenManagerIPhone().IsOrientationAllowed(orientation);
}

void SetOrientationAllowed(int orientation, bool allowed)
{
    GetScreenManagerIPhone().SetOrientationAllowed(orientation, allowed);
}

int GetEffectiveOrientation()
{
    // While an autorotation request waits the answer is 5, which is not an orientation the screen
    // can have.
    return s_State.orientationRequestPending ? s_State.requestedOrientation : s_State.currentOrientation;
}

bool IsOrientationRequestPending()
{
    return s_State.orientationRequestPending;
}

void ClearOrientationRequest()
{
    // The autorotation flag is left set on purpose of its readers: IsAutorotationRequested still
    // answers true until a fixed orientation is requested or the state is reset.
    s_State.orientationRequestPending = false;
    s_State.requestedOrientation = 0;
}

void RequestOrientation(int orientation)
{
    GetScreenManagerIPhone().RequestOrientation(orientation);
}

void GetRequestedSurfaceSize(int* width, int* height)
{
    *width = s_State.requestedWidth > 0 ? s_State.requestedWidth : s_State.systemWidth;
    *height = s_State.requestedHeight > 0 ? s_State.requestedHeight : s_State.systemHeight;
}

void RequestSurfaceSize(int width, int height)
{
    GetScreenManagerIPhone().RequestResolution(width, height, true, 60);
}
