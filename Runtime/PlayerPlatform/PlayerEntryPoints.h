// The player's flat entry points for the app shell (all on the main thread), with the screen
// manager, touch and settings answers the shell reads.
//
// Least form: start-up runs the engine foundation and checks the data folder; the frame draws the
// splash or clears the back buffer and presents. The full player core replaces the bodies.
#pragma once
#include <cstdint>

// Brings every entry point back to its state at process start (tests run many launches).
void ResetPlayerEntryPoints();

// Process and launch.
double StartRealtimeClock();
double RealtimeSinceFirstQuery();
// The host may drive real time itself (a fixed step per frame for repeatable runs).
void SetRealtimeClockSource(double (*seconds)());
void PreparePlayerProcess(int argc, const char** argv);
void LaunchPlayerNoGraphics(const char* bundlePath);
int SelectRenderingApis(int maxCount, int* out);
void LaunchPlayerGraphics();
void UpdatePlayerDisplayList(void* const* displays, int count);
void StartPlayerFirstScene();
void SetPlayerFocus(bool focused);
bool PlayerHasFocus();

// Frames.
void UpdateDeviceInputForFrame();
void RunPlayerFrameRendered();
void RunPlayerFrame(bool skipRendering);
void ApplyKeyboardShowRequest();
int PlayerFrameCount();
// Clears the engine's back buffer through the graphics device (flags: 1 colour, 2 depth, 4 stencil).
void PlayerClearBackBuffer(uint32_t flags, const float color[4], float depth, int stencil);

// Pause and lifecycle.
bool IsPlayerPaused();
void VelmoPause(int pause);
void PlayerWillResignActive();
void PlayerDidBecomeActive();
void HandleLowMemoryWarning();
void ShutdownPlayer();
bool IsPlayerShutDown();
// The game asks to quit (the input manager's quit flag) or to stop the display link.
void RequestPlayerQuit();
void RequestPlayerStopDisplayLink();

// Settings the shell reads.
int DisplayLinkFramesPerSecond();
const char* LaunchStoryboardName();
uint8_t PlayerSettingAnimatedRotation();
int PlayerSettingAccelerometerFrequency();
int PlayerSettingBackgroundBehavior();

struct PlayerShellSettings
{
    int32_t targetFrameRate;            // -1 default
    int32_t backgroundBehavior;         // iosAppInBackgroundBehavior
    uint8_t useOSAutorotation;
    int32_t accelerometerFrequency;
    int32_t graphicsApis[4];            // renderer codes: 16 Metal, 11 OpenGL ES 3, 8 OpenGL ES 2
    int32_t graphicsApiCount;
    int32_t defaultScreenOrientation;   // 0..3 fixed, 4 auto rotation
    bool autorotate[5];                 // index 1..4: allowed for autorotation
    float clearColor[4];                // what the frame clears to when no splash is drawn
};
PlayerShellSettings& GetPlayerShellSettings();
// The Info.plist value "UILaunchStoryboardName" as the shell read it (copied; null clears).
void SetPlayerLaunchStoryboardName(const char* name);

// Display list.
void InvalidateDisplaySize(void* display);
int PlayerDisplayCount();
void* PlayerDisplayAt(int index);

// Screen manager.
int SetScreenSizeAndOrientation(unsigned width, unsigned height, int orientation);
void GetScreenSize(unsigned* width, unsigned* height);
bool IsAutorotationRequested();
bool IsOrientationAllowed(int orientation);
int GetEffectiveOrientation();
bool IsOrientationRequestPending();
void ClearOrientationRequest();
void RequestOrientation(int orientation);
void GetRequestedSurfaceSize(int* width, int* height);
void RequestSurfaceSize(int width, int height);

// Touches (view points, origin top-left).
enum TouchPhase { kTouchBegan = 0, kTouchMoved = 1, kTouchStationary = 2, kTouchEnded = 3, kTouchCancelled = 4 };
struct ShellTouch
{
    int32_t id;
    float x;
    float y;
    int32_t phase;
};
void ForwardTouches(const ShellTouch* touches, int count);
// The touches the last input update took for its frame.
int PlayerFrameTouchCount();
const ShellTouch* PlayerFrameTouches();
