#include "Runtime/Player/LoadedObjects.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Player/PlayerCoreHooks.h"

Object* FindLoadedObject(int32_t instanceID)
{
    const InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr && instanceID != 0 ? map->Find(instanceID) : nullptr;
}

bool HasDontUnloadFlag(const Object& object)
{
    return (object.GetHideFlags() & 4u) != 0;
}

bool HasParentTransform(Object* object)
{
    Transform* transform = GetTransformOfObject(object);
    return transform != nullptr && transform->GetParent() != nullptr;
}

void DestroyObjectChecked(Object* object)
{
    if (GetPlayerCoreHooks().destroyObjectChecked != nullptr)
        GetPlayerCoreHooks().destroyObjectChecked(object);
    else
        DeleteObjectNow(object);
}
