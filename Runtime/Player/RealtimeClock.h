// The player's realtime clock: seconds since the clock was first asked, and seconds since the
// device booted. Tests replace the time source to drive game time by hand.
#pragma once

// Seconds (double) since the first call; the first call answers 0 and fixes the origin.
double RealtimeSinceFirstQuery();
// Seconds since the machine booted, at microsecond resolution.
double SecondsSinceBoot();

// A replacement time source answering seconds on any monotonic scale; null restores the
// system clock. The origin is taken again at the next query.
typedef double (*RealtimeSource)();
void SetRealtimeSource(RealtimeSource source);
