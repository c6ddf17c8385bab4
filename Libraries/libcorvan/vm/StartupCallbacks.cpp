#include "Libraries/libcorvan/vm/StartupCallbacks.h"

#include <cstdint>
#include <cstdio>

namespace
{
// Filled from static initialisers, possibly before any other runtime state exists, so it is a constant-initialised
// fixed array: no constructor to run first and no allocation.
constexpr size_t kMaxStartupCallbacks = 64;
constinit StartupCallback s_Callbacks[kMaxStartupCallbacks] = {};
constinit size_t s_CallbackCount = 0;
} // namespace

// Kept ordered by function address, each function once.
bool RegisterStartupCallback(StartupCallback callback)
{
    if (callback == nullptr)
        return false;
    const uintptr_t key = reinterpret_cast<uintptr_t>(callback);
    size_t position = 0;
    while (position < s_CallbackCount && reinterpret_cast<uintptr_t>(s_Callbacks[position]) < key)
        ++position;
    if (position < s_CallbackCount && s_Callbacks[position] == callback)
        return true;
    if (s_CallbackCount == kMaxStartupCallbacks)
    {
        fprintf(stderr, "The runtime's start-up callback set is full (%zu entries).\n", kMaxStartupCallbacks);
        return false;
    }
    for (size_t i = s_CallbackCount; i > position; --i)
        s_Callbacks[i] = s_Callbacks[i - 1];
    s_Callbacks[position] = callback;
    ++s_CallbackCount;
    return true;
}

namespace corvan::vm
{
void RunStartupCallbacks()
{
    for (size_t i = 0; i < s_CallbackCount; ++i)
        s_Callbacks[i]();
}

size_t StartupCallbackCount()
{
    return s_CallbackCount;
}
} // namespace corvan::vm
