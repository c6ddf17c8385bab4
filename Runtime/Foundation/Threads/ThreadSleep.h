// Sleeping, yielding and the processor's spin-wait hint.
#pragma once
#include <ctime>

// The nanosleep request SleepForSeconds hands to the system: whole seconds taken through a
// single-precision float, the remainder truncated to whole microseconds.
timespec SleepDurationForSeconds(double seconds);

void SleepForSeconds(double seconds);

// Gives the rest of the time slice to another thread.
void YieldThread();

// Spin-loop hint: tells the processor the caller is busy-waiting.
inline void CpuYieldHint()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}
