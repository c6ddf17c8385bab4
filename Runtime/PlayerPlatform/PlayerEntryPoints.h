// The flat functions through which the app shell drives the player: process preparation, launch
// without graphics, graphics start, the first scene, one frame, pause and focus, memory warnings,
// shutdown, the per-frame device input step, the rendering-API choice and the display list.
// Main thread only; VelmoPause, PlayerWillResignActive and PlayerDidBecomeActive check it.
// The console output handler is installed with the foundation's SetConsoleOutputHandler.
#pragma once
#include <cstdint>

// The first call fixes the origin of real time; answers seconds since then.
double StartRealtimeClock();
void PreparePlayerProcess(int argc, const char** argv);
void LaunchPlayerNoGraphics(const char* bundlePath);
// Shell API codes (4 Metal, 3 OpenGL ES 3, 2 OpenGL ES 2) for the build's graphics APIs, at most
// maxCount; one entry 2 when none is usable.
int SelectRenderingApis(int maxCount, int* out);
void LaunchPlayerGraphics();
void UpdatePlayerDisplayList(void* const* displayRecords, int count);
void StartPlayerFirstScene();
void SetPlayerFocus(bool focused);
void UpdateDeviceInputForFrame();
void RunPlayerFrameRendered();
void RunPlayerFrame(bool skipRendering);
void ApplyKeyboardShowRequest();
bool IsPlayerPaused();
// pause: 1 pause, 0 resume.
void VelmoPause(int pause);
void PlayerWillResignActive();
void PlayerDidBecomeActive();
void HandleLowMemoryWarning();
void ShutdownPlayer();
int DisplayLinkFramesPerSecond();
// The bundle's "UILaunchStoryboardName", or null.
const char* LaunchStoryboardName();
bool PlayerSettingAnimatedRotation();
int PlayerSettingAccelerometerFrequency();
int PlayerSettingBackgroundBehavior();

// The displays the player draws: up to 8 entries that keep their place across updates.
namespace DisplayList
{
enum { kMaxDisplays = 8 };
// The entry, or null for a bad index or an empty entry; asks the shell for its sizes on the first
// call after a change.
void* DisplayAt(int index);
uint32_t Count();
// The sizes the shell reported at the last query.
void SizesAt(int index, int* renderWidth, int* renderHeight, int* systemWidth, int* systemHeight);
}
void InvalidateDisplaySize(void* displayRecord);

// The process exit the fatal start-up failures use (tests replace it); null restores exit().
typedef void (*PlayerExitFunction)(int status);
void SetPlayerExitFunction(PlayerExitFunction exitFunction);
