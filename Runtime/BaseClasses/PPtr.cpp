/*
 * Turns identifiers into objects: the registry is tried before a load on demand, and ResolveTyped
 * adds the type check.
 */
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PersistentObjectHooks.h"

Object* PPtrBase::Resolve(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (const InstanceIdMap* map = GetInstanceIdMap())
        if (Object* object = map->Find(instanceID))
            return object;
    return LoadPersistentObject(instanceID);
}

Object* ResolveTyped(int32_t instanceID, bool threaded, const TypeRecord* targetType)
{
    Object* object = ResolveInstanceID(instanceID, threaded);
    // A null target type also yields null, so an object is not returned without its type checked.
    if (object == nullptr || targetType == nullptr || !object->IsDerivedFrom(targetType))
        return nullptr;
    return object;
}
