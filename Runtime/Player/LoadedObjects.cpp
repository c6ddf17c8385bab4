#include "Runtime/Player/LoadedObjects.h"
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

Object* FindLoadedObject(int32_t instanceID)
{
    const InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr && instanceID != 0 ? map->Find(instanceID) : nullptr;
}
