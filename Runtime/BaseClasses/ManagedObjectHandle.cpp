/*
 * Keeps the bridge's hooks in file-level storage, with a flag that lets the getter answer null
 * while none are installed.
 */
#include "Runtime/BaseClasses/ManagedObjectHandle.h"

namespace
{
ManagedWrapperHooks s_Hooks = {};
bool s_HooksInstalled = false;
}

void SetManagedWrapperHooks(const ManagedWrapperHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : ManagedWrapperHooks{};
    s_HooksInstalled = hooks != nullptr;
}

const ManagedWrapperHooks* GetManagedWrapperHooks()
{
    return s_HooksInstalled ? &s_Hooks : nullptr;
}
