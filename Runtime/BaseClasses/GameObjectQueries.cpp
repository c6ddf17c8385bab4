/*
 * Answers lookups by walking the transform tree through the hierarchy functions, the list of
 * active tagged game objects, or the instance-identifier map. Functions that take a plain Object
 * first reduce it to its game object with a shared helper, and a null from that helper becomes a
 * null or empty answer. Results are appended to the caller's array, which is not cleared first.
 * The only state kept here is the installed script-class query, which the describing text reads.
 */
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Utilities/FormatString.h"

namespace
{
ScriptClassNameQuery s_ScriptClassNameQuery = nullptr;

enum : uint16_t { kMainCameraTag = 5 };
enum : int32_t { kCameraClassID = 20, kScriptBehaviourClassID = 114 };

// Appends an object's own matches before those of its children. An inactive object loses only its
// own components: the descent goes on, and each child is tested for itself. The type must not be
// null here, since its index range is read directly.
void CollectInChildren(GameObject& gameObject, bool includeInactive, const TypeRecord* type,
                       dynamic_array<Velmo::Component*>& result)
{
    if (includeInactive || gameObject.ComputeActiveInHierarchy())
    {
        const uint32_t base = type->runtimeTypeIndex, count = type->descendantCount;
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            const ComponentEntry& entry = gameObject.GetComponentEntry(i);
            // One unsigned comparison tests both ends of the type's range. With base 40 and count
            // 3, indices 40 to 42 give 0 to 2 and match, 43 gives 3 and fails, and 39 wraps to a
            // huge value and fails too.
            if (entry.component != nullptr && static_cast<uint32_t>(entry.typeIndex) - base < count)
                result.push_back(entry.component);
        }
    }
    Velmo::Component* transform = gameObject.GetTransformComponent();
    if (transform == nullptr)
        return;
    for (size_t i = 0; i < TransformChildCount(*transform); ++i)
        if (Velmo::Component* child = TransformChildAt(*transform, i))
            if (GameObject* childObject = child->GetGameObject())
                CollectInChildren(*childObject, includeInactive, type, result);
}

// A game object stands for itself and a component for the object it sits on, which may be null;
// other kinds of object give null.
GameObject* GameObjectOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->IsDerivedFrom(GameObject::GetTypeRecordStatic()))
        return static_cast<GameObject*>(object);
    if (object->IsDerivedFrom(Velmo::Component::GetTypeRecordStatic()))
        return static_cast<Velmo::Component*>(object)->GetGameObject();
    return nullptr;
}
}  // namespace

// Climbs from this object towards the root and stops at the nearest match. The loop runs only
// while there is a transform, so an object without one yields null before its own components are
// looked at.
Velmo::Component* GameObject::FindComponentInSelfOrParents(const TypeRecord* type) const
{
    Velmo::Component* transform = GetTransformComponent();
    for (const GameObject* current = this; transform != nullptr;)
    {
        if (Velmo::Component* found = current->FindComponentByType(type))
            return found;
        transform = TransformParentOf(*transform);
        // The tree links transforms, not game objects, so each step goes back from the parent
        // transform to its owner before the next search.
        current = transform != nullptr ? transform->GetGameObject() : nullptr;
        if (current == nullptr)
            return nullptr;
    }
    return nullptr;
}

void SendMessageToActiveGameObjects(const MessageKey& key, MessageData& data)
{
    // Identifiers are gathered instead of pointers because a handler may destroy game objects that
    // are still waiting; a pointer kept across the sends could dangle, while an identifier can be
    // looked up again.
    dynamic_array<int32_t> instanceIDs(kMemTempAlloc);
    CollectInstanceIDsOfType(GameObject::GetTypeRecordStatic(), instanceIDs, false);
    InstanceIdMap* map = GetInstanceIdMap();
    if (map == nullptr)
        return;
    for (int32_t instanceID : instanceIDs)
    {
        Object* object = map->Find(instanceID);
        if (object == nullptr || !object->IsDerivedFrom(GameObject::GetTypeRecordStatic()))
            continue;
        GameObject& gameObject = *static_cast<GameObject*>(object);
        // Activity is tested just before sending, so an object that an earlier handler switched
        // off is passed over and one it switched on is reached.
        if (gameObject.ComputeActiveInHierarchy())
            gameObject.SendMessageAny(key, data);
    }
}

void FindActiveGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& result)
{
    GameObjectListLink& head = GetGameObjectActiveLists().tagged;
    // The list is circular and its head is a bare link without an owner to read: the walk ends on
    // returning to the head, and an empty list ends at once.
    for (GameObjectListLink* link = head.next; link != &head; link = link->next)
        if (link->owner->GetTag() == tag)
            result.push_back(link->owner);
}

Velmo::Component* FindMainCamera()
{
    const TypeRecord* cameraType = FindTypeByClassID(kCameraClassID);
    if (cameraType == nullptr)
        return nullptr;
    GameObjectListLink& head = GetGameObjectActiveLists().tagged;
    for (GameObjectListLink* link = head.next; link != &head; link = link->next)
    {
        if (link->owner->GetTag() != kMainCameraTag)
            continue;
        // One camera is asked for per object. If it is missing or disabled, the search goes on to
        // the next tagged object instead of giving up.
        Velmo::Component* camera = link->owner->FindComponentByType(cameraType);
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, const TypeRecord* type,
                             dynamic_array<Velmo::Component*>& result)
{
    // The collector reads the type's range without a check, so a null type stops here and leaves
    // the result as it was.
    if (type != nullptr)
        CollectInChildren(gameObject, includeInactive, type, result);
}

Transform* GetTransformOfObject(Object* object)
{
    GameObject* gameObject = GameObjectOf(object);
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

Transform* GetTransformOfComponent(const Velmo::Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

Transform* FindGameObjectByPath(const char* path)
{
    return FindActiveTransformByPath(path);
}

core::string DescribeObject(Object* object)
{
    if (object == nullptr)
        return core::string("null");
    const TypeRecord* type = object->GetTypeRecord();
    const TypeRecord* scriptType = FindTypeByClassID(kScriptBehaviourClassID);
    // Script behaviours are handled apart because their native type does not tell one script class
    // from another.
    if (scriptType != nullptr && object->IsDerivedFrom(scriptType))
    {
        // Starts as nulls so that, with no query installed, the type name stays empty and an
        // object named "Gate" reads "Gate ()". With namespace "Game" and class "Door" it reads
        // "Gate (Game.Door)", and without a namespace "Gate (Door)".
        ScriptClassName script = {nullptr, nullptr};
        if (s_ScriptClassNameQuery != nullptr)
            script = s_ScriptClassNameQuery(*object);
        core::string typeName;
        if (script.className != nullptr && script.className[0] != '\0')
        {
            if (script.classNamespace != nullptr && script.classNamespace[0] != '\0')
            {
                typeName.append(script.classNamespace);
                typeName.append(".");
            }
            typeName.append(script.className);
        }
        return FormatString("%s (%s)", object->GetObjectName(), typeName.c_str());
    }
    return FormatString("%s (VelmoEngine.%s)", object->GetObjectName(), type->className);
}

core::string GetHierarchyPath(Object* object)
{
    core::string path;
    GameObject* gameObject = GameObjectOf(object);
    Velmo::Component* transform = gameObject != nullptr ? gameObject->GetTransformComponent() : nullptr;
    if (transform == nullptr)
        return path;
    dynamic_array<const char*> names(kMemTempAlloc);
    // Names are collected from the leaf up to the root, the only direction the parent links allow.
    for (Velmo::Component* level = transform; level != nullptr; level = TransformParentOf(*level))
        names.push_back(level->GetObjectName());
    // Walks the names backwards to put the root first. For Leaf, Child, Root the index runs 2, 1,
    // 0 and gives "Root/Child/Leaf". The test comes before the decrement, so the unsigned index is
    // never used after wrapping.
    for (size_t i = names.size(); i-- > 0;)
    {
        path.append(names[i]);
        // Index 0 is the leaf, so no separator follows it.
        if (i != 0)
            path.append("/");
    }
    return path;
}

core::string GetSceneHierarchyPathText(Object* object)
{
    const core::string path = GetHierarchyPath(object);
    // Returns early so that an object without a path gives an empty text, not the label around
    // empty quotes.
    if (path.empty())
        return core::string(kMemTempAlloc);
    core::string text("Scene hierarchy path \"", kMemTempAlloc);
    text.append(path);
    text.append("\"");
    return text;
}

void SetScriptClassNameQuery(ScriptClassNameQuery query)
{
    s_ScriptClassNameQuery = query;
}
