// The wall clock (seconds since the epoch) that calendar rules read: the system's, or a source a run sets so its
// calendar days come out the same whatever the day it runs on (the player's --clock).
#pragma once
#include <cstdint>

using WallClockSource = int64_t (*)();

// Null: the system clock again.
void SetWallClockSource(WallClockSource source);
int64_t WallClockNow();
