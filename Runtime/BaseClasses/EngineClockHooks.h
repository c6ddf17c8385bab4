// The engine clocks that scheduled work reads: the fixed-step clock, the frame clock, the clock of
// the step being run, and the frame count. The time manager installs them; until then every clock
// reads 0 and the frame count is 0.
#pragma once
#include <cstdint>

struct EngineClockHooks
{
    double (*fixedTime)();
    double (*frameTime)();
    double (*activeTime)();
    int32_t (*frameCount)();
};

// Installs (or with null removes) the hooks; the table is copied. Any entry may be null.
void SetEngineClockHooks(const EngineClockHooks* hooks);
double GetFixedClockTime();
double GetFrameClockTime();
double GetActiveClockTime();
int32_t GetEngineFrameCount();
