// The player's per-frame flags, shared by the loop, its core callbacks and the presentation.
#pragma once
#include <cstdint>

struct PlayerFrameState
{
    bool playerLoopActive;
    bool isWorldPlayingThisFrame;
    bool shouldRenderThisFrame;
    bool frameRendered;
    bool presentPending;
    bool textInputAtFrameStart;
    bool batchMode;  // the "batchmode" switch, read when the core callbacks are installed
    int32_t targetFrameRate;
};

extern PlayerFrameState g_PlayerFrameState;
