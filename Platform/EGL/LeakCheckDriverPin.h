// Keeps the loaded graphics drivers in the process in AddressSanitizer builds; nothing in other builds.
#pragma once

// Mesa's software driver keeps a few blocks in its own globals and does not free them when the display closes and
// the driver is unloaded; the leak checker would then find them pointed at by nothing and fail the process at exit.
// Kept loaded, the driver's globals stay readable and the blocks reachable, as when the display is never closed.
void KeepGraphicsDriversLoadedForLeakChecks();
