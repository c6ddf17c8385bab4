/*
 * Keeps one table of function pointers and forwards calls through it, testing the pointer first,
 * so an installed table may leave entries null.
 */
#include "Runtime/SceneManager/AsyncProcessingHooks.h"

namespace
{
AsyncProcessingHooks s_Hooks{};
}  // namespace

void SetAsyncProcessingHooks(const AsyncProcessingHooks* hooks)
{
    // Null puts back a value-initialized table, whose null entries make AsyncProcessingIsBusy
    // answer false.
    s_Hooks = hooks != nullptr ? *hooks : AsyncProcessingHooks{};
}

void NoteAsyncLoadStarted()
{
    if (s_Hooks.loadStarted != nullptr)
        s_Hooks.loadStarted();
}

bool AsyncProcessingIsBusy()
{
    return s_Hooks.isBusy != nullptr && s_Hooks.isBusy();
}

void UpdateAsyncProcessing(bool fromLoading)
{
    if (s_Hooks.update != nullptr)
        s_Hooks.update(fromLoading);
}

void WaitForAsyncProcessingQueue()
{
    if (s_Hooks.waitForQueue != nullptr)
        s_Hooks.waitForQueue();
}
