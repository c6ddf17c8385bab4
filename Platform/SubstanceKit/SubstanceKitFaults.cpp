/*
 * Lets a chosen kit call report a chosen error, optionally after some successes. Each call kind
 * has its own code and countdown, held in atomics and shared by the whole process, so a setting
 * stays until it is replaced or cleared.
 */
#include "Platform/SubstanceKit/SubstanceKitFaults.h"
#include <atomic>

namespace
{
std::atomic<int32_t> s_Injected[static_cast<int32_t>(SubstanceKitCall::kCount)];
std::atomic<int32_t> s_SuccessesLeft[static_cast<int32_t>(SubstanceKitCall::kCount)];
}

void SubstanceKitInjectErrorAfter(SubstanceKitCall call, int32_t code, int32_t successes)
{
    s_SuccessesLeft[static_cast<int32_t>(call)].store(successes, std::memory_order_relaxed);
    s_Injected[static_cast<int32_t>(call)].store(code, std::memory_order_relaxed);
}

void SubstanceKitInjectError(SubstanceKitCall call, int32_t code)
{
    SubstanceKitInjectErrorAfter(call, code, 0);
}

void SubstanceKitClearErrors()
{
    for (std::atomic<int32_t>& code : s_Injected)
        code.store(0, std::memory_order_relaxed);
    for (std::atomic<int32_t>& left : s_SuccessesLeft)
        left.store(0, std::memory_order_relaxed);
}

int32_t SubstanceKitInjectedError(SubstanceKitCall call)
{
    const int32_t code = s_Injected[static_cast<int32_t>(call)].load(std::memory_order_relaxed);
    // Without a code the countdown is left untouched.
    if (code == 0)
        return 0;
    std::atomic<int32_t>& left = s_SuccessesLeft[static_cast<int32_t>(call)];
    // A failed exchange reloads n, so concurrent calls each use up their own success. With 2
    // successes, two calls answer 0 and later ones answer the code.
    for (int32_t n = left.load(std::memory_order_relaxed); n > 0;)
        if (left.compare_exchange_weak(n, n - 1, std::memory_order_relaxed))
            return 0;
    return code;
}
