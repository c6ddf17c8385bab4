/*
 * Finds network-instantiable prefabs through the stored manager's table and clones them with the
 * engine's instantiation. Find turns a GUID into an object, Clone copies it or one of its
 * components and lists the copy's network views, and FinishClone then tells the scripts. Objects
 * travel between these calls as void pointers, so only a prefab from Find may go into Clone and
 * only Clone's result into FinishClone.
 */
#include "Runtime/Networking/StoredPrefabSource.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Instantiation/Instantiate.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Networking/NetworkInstantiateScripts.h"
#include "Runtime/Networking/NetworkViewComponent.h"
#include "Runtime/Networking/StoredNetworkManagers.h"

NetworkPrefabSource::LookUp StoredPrefabSource::Find(const GUID& guid, void*& prefab)
{
    // 0 means the table lacks the GUID; an id that is listed but yields no object is reported
    // apart, as kNotAPrefab.
    const int32_t instanceID = m_Settings.FindPrefab(guid);
    if (instanceID == 0)
        return kAbsent;
    GameObject* found = PPtr<GameObject>(instanceID).Get();
    if (found == nullptr)
        return kNotAPrefab;
    prefab = found;
    return kFound;
}

int32_t StoredPrefabSource::ComponentCount(void* prefab)
{
    return static_cast<int32_t>(static_cast<GameObject*>(prefab)->GetComponentCount());
}

void* StoredPrefabSource::Clone(void* prefab, int32_t componentIndex, const float position[3], const float rotation[4],
                                dynamic_array<NetworkView*>& views)
{
    GameObject& gameObject = *static_cast<GameObject*>(prefab);
    // 255 names the whole object.
    Object* source = &gameObject;
    if (componentIndex != 255)
    {
        // With three components the valid indices are 0 to 2; any other index except 255 gives
        // null before anything is cloned.
        if (componentIndex < 0 || componentIndex >= ComponentCount(prefab))
            return nullptr;
        source = gameObject.GetComponentAtIndex(static_cast<size_t>(componentIndex));
    }
    Object* clone = InstantiateObject(*source, Vector3f(position[0], position[1], position[2]),
                                      Quaternionf(rotation[0], rotation[1], rotation[2], rotation[3]));
    if (clone == nullptr)
        return nullptr;
    // Cloning a component returns a component, so its game object is looked up to list the views.
    // The caller still gets the clone itself.
    GameObject* cloned = clone->Is<GameObject>() ? static_cast<GameObject*>(clone)
                                                 : static_cast<Velmo::Component*>(clone)->GetGameObject();
    if (cloned != nullptr)
        ListNetworkViews(*cloned, views);
    return clone;
}

void StoredPrefabSource::FinishClone(void* clone, const NetworkMessageInfo& info)
{
    // The instantiation woke the clone already; its scripts hear of their network instantiation.
    Object& made = *static_cast<Object*>(clone);
    // The clone may again be an object or a component; the scripts are called on the game object
    // in both cases.
    GameObject* gameObject = made.Is<GameObject>() ? static_cast<GameObject*>(&made)
                                                   : static_cast<Velmo::Component&>(made).GetGameObject();
    if (gameObject != nullptr)
        CallOnNetworkInstantiate(*gameObject, info);
}
