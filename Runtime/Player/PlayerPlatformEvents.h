// Platform events that the shell's entry points raise between frames and the player loop delivers
// inside the next frame (slot 31), so scripts hear them from within a frame.
#pragma once

struct PendingPlatformEvents
{
    bool displaysChanged;
    bool pausePending;
    bool resumePending;
    bool keyboardShowRequested;
};

PendingPlatformEvents& GetPendingPlatformEvents();
// Tells managed code the display list changed, then sends the queued "OnApplicationPause" messages.
void DeliverPendingPlatformEvents();
