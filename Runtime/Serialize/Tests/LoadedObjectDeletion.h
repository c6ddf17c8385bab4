// Deletes every object a test loaded from a file (positive instance identifiers) without following their links: a
// damaged file may leave loaded objects pointing at each other in ways ordinary destruction must not follow.
#pragma once
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

inline void DeleteLoadedObjectsUnlinked()
{
    dynamic_array<Object*> loaded(kMemTempAlloc);
    CollectObjectsOfType(Object::GetTypeRecordStatic(), loaded, true);
    for (Object* object : loaded)
        if (object->GetInstanceID() > 0)
        {
            if (Transform* t = dynamic_cast<Transform*>(object))
            {
                t->GetChildrenInternal().clear_elements();
                t->SetParentInternal(nullptr);
                t->ReleaseHierarchy();
            }
            if (Velmo::Component* component = dynamic_cast<Velmo::Component*>(object))
                component->SetGameObjectInternal(nullptr);
            if (GameObject* go = dynamic_cast<GameObject*>(object))
                go->GetComponentContainerInternal().clear_elements();
        }
    for (Object* object : loaded)
        if (object->GetInstanceID() > 0)
            DeleteObjectNow(object);
}
