/*
 * Wraps the player's per-frame touch update hook and prints what that update produced. Installing
 * saves the hook that was there and puts the logging function in its place; on each call the saved
 * hook runs first, then touches, acceleration samples and key changes are read back and printed
 * under one tick number. The last printed acceleration is kept between frames to drop repeats, and
 * stdout is flushed at the end of each call.
 */
#include "Classes/InputLog.h"
#include <cstdio>
#include <cstring>
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/PlayerPlatform/PlatformServices.h"
#include "Runtime/PlayerPlatform/TouchInput.h"

namespace
{
void (*s_UpdateTouches)() = nullptr;
int (*s_Tick)() = nullptr;
// The acceleration last printed: the samples arrive many a frame and mostly repeat the reading, so only a change is
// printed (as printed, to two decimals); the first sample of a run always is.
bool s_AccelerationPrinted = false;
char s_LastAcceleration[64] = "";

const char* PhaseName(int32_t phase)
{
    static const char* const kNames[] = {"began", "moved", "stationary", "ended", "cancelled"};
    return phase >= 0 && phase <= 4 ? kNames[phase] : "unknown";
}

void UpdateTouchesAndLog()
{
    // The earlier hook must run first, or the lines would show the state before this frame's
    // update.
    if (s_UpdateTouches != nullptr)
        s_UpdateTouches();
    const int tick = s_Tick != nullptr ? s_Tick() : 0;
    for (int32_t i = 0; i < GetTouchCount(); ++i)
    {
        TouchRecord t;
        if (GetTouch(i, t))
            printf("velmo-player: input %d: touch %d %s at %.1f %.1f delta %.1f %.1f\n", tick, t.fingerId, PhaseName(t.phase), t.position[0],
                   t.position[1], t.deltaPosition[0], t.deltaPosition[1]);
    }
    AccelerationEvent events[kMaxAccelerationEventsPerFrame];
    const int eventCount = GetAccelerationEvents(events, kMaxAccelerationEventsPerFrame);
    // The second bound keeps the loop inside the array whatever count comes back.
    for (int i = 0; i < eventCount && i < kMaxAccelerationEventsPerFrame; ++i)
    {
        // Sized like the kept reading, so the copy below fits exactly. The comparison is made on
        // the rounded text: 0.101 and 0.104 both print as 0.10 and count as no change.
        char reading[sizeof(s_LastAcceleration)];
        snprintf(reading, sizeof(reading), "%.2f %.2f %.2f", events[i].x, events[i].y, events[i].z);
        if (s_AccelerationPrinted && strcmp(reading, s_LastAcceleration) == 0)
            continue;
        s_AccelerationPrinted = true;
        memcpy(s_LastAcceleration, reading, sizeof(reading));
        printf("velmo-player: input %d: acceleration %s\n", tick, reading);
    }
    const InputManager* input = InputManagerInstance();
    if (input == nullptr)
    {
        // Touch and acceleration lines may already be printed, so this early way out flushes too.
        fflush(stdout);
        return;
    }
    for (int32_t key = 1; key < kKeyCodeCount; ++key)
    {
        const bool down = input->GetKeyDown(key), up = input->GetKeyUp(key);
        if (!down && !up)
            continue;
        // Seven codes in a row are mouse buttons; kKeyCodeMouse0 + 2 is printed as mouse 2.
        const bool mouse = key >= kKeyCodeMouse0 && key < kKeyCodeMouse0 + 7;
        // A key can go down and up within one frame; it then gets two lines, down before up.
        for (int pass = 0; pass < 2; ++pass)
        {
            if (!(pass == 0 ? down : up))
                continue;
            if (mouse)
                printf("velmo-player: input %d: mouse %d %s at %.1f %.1f\n", tick, key - kKeyCodeMouse0, pass == 0 ? "down" : "up",
                       input->GetMousePosition()[0], input->GetMousePosition()[1]);
            else if (strncmp(KeyNameFromCode(key), "joystick ", 9) == 0)
                printf("velmo-player: input %d: %s %s\n", tick, KeyNameFromCode(key), pass == 0 ? "down" : "up");
            else
                printf("velmo-player: input %d: key \"%s\" %s\n", tick, KeyNameFromCode(key), pass == 0 ? "down" : "up");
        }
    }
    // A window run is read while it runs.
    fflush(stdout);
}
}

void InstallInputLog(int (*tick)())
{
    PlayerStartupHooks hooks = GetPlayerStartupHooks();
    // Without this test a second install would save the logging function as its own predecessor,
    // and it would call itself without end. The tick function of the first install stays in that
    // case.
    if (hooks.updateTouchesForFrame == &UpdateTouchesAndLog)
        return;
    s_UpdateTouches = hooks.updateTouchesForFrame;
    s_Tick = tick;
    // Forgetting the last reading makes the first sample after an install print.
    s_AccelerationPrinted = false;
    s_LastAcceleration[0] = 0;
    hooks.updateTouchesForFrame = &UpdateTouchesAndLog;
    SetPlayerStartupHooks(&hooks);
}
