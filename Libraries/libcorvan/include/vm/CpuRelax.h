// The processor's spin-wait hint, for loops that wait on a word another thread will change soon.
#pragma once

inline void CorvanCpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}
