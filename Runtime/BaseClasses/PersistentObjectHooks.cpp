/*
 * Keeps one table of the persistent manager's callbacks and forwards calls through it, answering
 * null or false where an entry is missing.
 */
#include "Runtime/BaseClasses/PersistentObjectHooks.h"

namespace
{
PersistentObjectHooks s_Hooks = {};
}

void SetPersistentObjectHooks(const PersistentObjectHooks* hooks)
{
    // The table is replaced whole, not merged: an entry left null in the new table drops the
    // earlier one.
    s_Hooks = hooks != nullptr ? *hooks : PersistentObjectHooks{};
}

Object* LoadPersistentObject(int32_t instanceID)
{
    // Negative identifiers stop here, while ReadReferencedObjectNow turns away only 0.
    if (instanceID <= 0 || s_Hooks.loadObjectOnDemand == nullptr)
        return nullptr;
    return s_Hooks.loadObjectOnDemand(instanceID);
}

Object* ReadReferencedObjectNow(int32_t instanceID)
{
    if (instanceID == 0 || s_Hooks.readReferencedObject == nullptr)
        return nullptr;
    return s_Hooks.readReferencedObject(instanceID);
}

namespace PersistentObjectHooksAccess
{
Object* ResolveThreaded(int32_t instanceID)
{
    return s_Hooks.resolveThreaded != nullptr ? s_Hooks.resolveThreaded(instanceID) : nullptr;
}

Object* FindProducedUnregistered(int32_t instanceID)
{
    return s_Hooks.findProducedUnregistered != nullptr ? s_Hooks.findProducedUnregistered(instanceID) : nullptr;
}

bool IsInstanceIDAvailable(int32_t instanceID)
{
    return s_Hooks.isInstanceIDAvailable != nullptr && s_Hooks.isInstanceIDAvailable(instanceID);
}

bool ForgetObject(Object* object)
{
    if (s_Hooks.forgetObject == nullptr)
        return false;
    // The hook returns nothing, so true means only that it was called.
    s_Hooks.forgetObject(object);
    return true;
}
}  // namespace PersistentObjectHooksAccess
