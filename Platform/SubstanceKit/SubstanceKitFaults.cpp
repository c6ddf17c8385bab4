#include "Platform/SubstanceKit/SubstanceKitFaults.h"
#include <atomic>

namespace
{
std::atomic<int32_t> s_Injected[static_cast<int32_t>(SubstanceKitCall::kCount)];
}

void SubstanceKitInjectError(SubstanceKitCall call, int32_t code)
{
    s_Injected[static_cast<int32_t>(call)].store(code, std::memory_order_relaxed);
}

void SubstanceKitClearErrors()
{
    for (std::atomic<int32_t>& code : s_Injected)
        code.store(0, std::memory_order_relaxed);
}

int32_t SubstanceKitInjectedError(SubstanceKitCall call)
{
    return s_Injected[static_cast<int32_t>(call)].load(std::memory_order_relaxed);
}
