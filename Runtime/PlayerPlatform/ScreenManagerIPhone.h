// The device's screen manager: the screen belongs to the shell, so it records the game's requests
// and answers from a small state record the shell keeps up to date through the functions below.
// Orientation values: 0 unknown, 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape
// right; 5 requests autorotation.
#pragma once
#include "Runtime/Graphics/ScreenManager.h"

class ScreenManagerIPhone : public ScreenManager
{
public:
    void RequestResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate) override;
    bool ApplyResolution() override { return true; }
    ScreenResolution GetCurrentResolution() const override;
    int32_t GetSleepTimeout() const override;
    void SetSleepTimeout(int32_t value) override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    float GetDPI() const override;
    bool HasCapability() const override { return true; }
    void RequestOrientation(int32_t orientation) override;
    int32_t GetScreenOrientation() const override;
    void SetScreenOrientation(int32_t orientation) override;
};

// The process-wide manager (created on first use, and made the engine's screen manager).
ScreenManagerIPhone& GetScreenManagerIPhone();
// The player's create and destroy hooks: each engine run gets a fresh manager (the shell's
// reported sizes and orientation stay, as its view does); after destruction the engine has no
// screen manager until the next run, or until the shell asks for one.
void CreateScreenManagerIPhone();
void DestroyScreenManagerIPhone();
// Where the platform's idle timer and the device's pixel density come from.
struct ScreenPlatformHooks
{
    void (*setIdleTimerDisabled)(bool disabled);
    bool (*idleTimerDisabled)();
    float (*deviceDPI)();
};
void SetScreenPlatformHooks(const ScreenPlatformHooks* hooks);
// The platform's idle timer, through the hooks (a flag of its own without them).
bool ScreenIdleTimerDisabled();
void SetScreenIdleTimerDisabled(bool disabled);

// Back to the state at process start (tests run many launches).
void ResetScreenManager();
// At launch: the allowed autorotation flags and the default orientation from the player settings
// (4 becomes a request for autorotation, 0 to 3 a fixed orientation).
void ApplyStartupScreenOrientation();

// The shell's report of the view's surface size and orientation; the orientation is made to agree
// with the shape (orientation 0 stores the sizes only). Answers the orientation kept.
int SetScreenSizeAndOrientation(unsigned width, unsigned height, int orientation);
// The size the engine renders at.
void GetScreenSize(unsigned* width, unsigned* height);
void SetCurrentResolution(int width, int height);
bool IsAutorotationRequested();
bool IsOrientationAllowed(int orientation);
void SetOrientationAllowed(int orientation, bool allowed);
// The requested orientation while a request waits, else the current one.
int GetEffectiveOrientation();
bool IsOrientationRequestPending();
void ClearOrientationRequest();
void RequestOrientation(int orientation);
// The requested rendering size, else the surface's.
void GetRequestedSurfaceSize(int* width, int* height);
void RequestSurfaceSize(int width, int height);
