/*
 * Runs a frame by walking three constant lists of slot numbers and calling whatever callback each
 * slot holds at that moment. The first and last lists run once, and the middle one runs as often
 * as the time manager grants a fixed step. Frame flags live in one global record that the loop,
 * the slot callbacks and the accessors below share without locking.
 */
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/Player/TimeManager.h"

PlayerLoopSlots g_PlayerLoopSlots = {};
PlayerFrameState g_PlayerFrameState = {};

namespace
{
// The fixed order of the three stretches.
constexpr uint8_t kFirstStretch[] = {0, 1, 3, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                     23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
constexpr uint8_t kFixedStretch[] = {37, 50, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
// Slots 7 and 100 are in none of the lists: 36 + 14 + 62 makes 112 of the 114. Slot 100 is called
// from the callback in slot 111.
constexpr uint8_t kLastStretch[] = {51, 52, 53, 54, 59, 55, 56, 57, 58, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71,
                                    72, 73, 74, 79, 80, 112, 75, 76, 77, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 78, 91,
                                    92, 93, 113, 94, 95, 96, 97, 98, 99, 111, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110};
static_assert(sizeof(kFirstStretch) == 36 && sizeof(kFixedStretch) == 14 && sizeof(kLastStretch) == 62);

template<size_t N>
inline void CallStretch(const uint8_t (&order)[N])
{
    for (uint8_t slot : order)
    {
        // Read at the moment of the call: a callback may install or clear a later slot.
        PlayerLoopCallback callback = g_PlayerLoopSlots.slots[slot];
        if (callback != nullptr)
            callback();
    }
}

// Clears the recursion guard however the frame ends, an exception included.
struct LoopActiveScope
{
    LoopActiveScope() { g_PlayerFrameState.playerLoopActive = true; }
    ~LoopActiveScope() { g_PlayerFrameState.playerLoopActive = false; }
};
}

void PlayerLoop()
{
    // Tested before the scope object exists; otherwise the inner call's destructor would clear the
    // flag of the frame still running.
    if (g_PlayerFrameState.playerLoopActive)
    {
        ReportLogMessage("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. Please contact Customer Support with a sample project so that we can reproduce the problem and troubleshoot it.",
                         0, "", 51, kLogModeError);
        return;
    }
    LoopActiveScope active;
    // Taken once, so callbacks that test it agree for the whole frame even if the playing flag
    // changes midway.
    g_PlayerFrameState.isWorldPlayingThisFrame = IsPlayingFlag();

    CallStretch(kFirstStretch);
    // The manager is looked up before every step, as a callback may remove it. Two granted steps
    // walk the fixed list twice; none, or no manager, goes straight to the last list.
    while (TimeManager* time = TimeManagerInstance())
    {
        if (!time->StepFixedTime())
            break;
        CallStretch(kFixedStretch);
    }
    CallStretch(kLastStretch);
}

bool IsPlayerLoopActive()
{
    return g_PlayerFrameState.playerLoopActive;
}

bool IsWorldPlayingThisFrame()
{
    return g_PlayerFrameState.isWorldPlayingThisFrame;
}

bool ShouldRenderThisFrame()
{
    return g_PlayerFrameState.shouldRenderThisFrame;
}

// The flag starts false and the loop does not set it, so rendering slots stay idle until this is
// called.
void SetShouldRenderThisFrame(bool render)
{
    g_PlayerFrameState.shouldRenderThisFrame = render;
}

bool IsFrameRendered()
{
    return g_PlayerFrameState.frameRendered;
}

bool IsPresentPending()
{
    return g_PlayerFrameState.presentPending;
}

void SetTargetFrameRate(int32_t frameRate)
{
    g_PlayerFrameState.targetFrameRate = frameRate;
    CallShellFramerateChange(frameRate);
}

int32_t GetTargetFrameRate()
{
    return g_PlayerFrameState.targetFrameRate;
}

// Examples: -1 gives 30, 45 stays 45 and 120 gives 60. The stored target itself is not clamped.
int DisplayLinkFramesPerSecondFor(int32_t targetFrameRate)
{
    if (targetFrameRate <= 0)
        return 30;
    return targetFrameRate > 60 ? 60 : targetFrameRate;
}
