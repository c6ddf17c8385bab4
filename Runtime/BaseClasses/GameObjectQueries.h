// Lookups over game objects shared by engine modules and the scripting bindings: components on a
// game object or its relatives, the main camera, broadcasts to the active game objects, finding a
// game object by hierarchy path, and the texts that name an object in messages. None of them
// changes a game object. Main thread only.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class GameObject;
class Object;
class Transform;
struct MessageData;
struct MessageKey;
struct TypeRecord;
namespace Velmo
{
class Component;
}

// The message to every registered game object that is still there and active when its turn comes;
// game objects made during the broadcast are not visited.
void SendMessageToActiveGameObjects(const MessageKey& key, MessageData& data);
// Appends the active tagged game objects with that tag, in list order.
void FindActiveGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& result);
// The first enabled camera component of the active game objects tagged "MainCamera" (tag 5).
Velmo::Component* FindMainCamera();
// Components in the type's range on the game object and its descendants, depth first; inactive
// game objects contribute only with includeInactive.
void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, const TypeRecord* type,
                             dynamic_array<Velmo::Component*>& result);
// The Transform-kind component of a game object or of a component's game object; null otherwise.
Transform* GetTransformOfObject(Object* object);
// The Transform-kind component of a component's game object; null while the component has no game object.
Transform* GetTransformOfComponent(const Velmo::Component& component);

// A path "Name/Child/..." (with a leading '/' only roots match) through the active game objects;
// the Transform found, or null. A game object's name matches a whole path segment only.
Transform* FindGameObjectByPath(const char* path);

// "Name (Type)"; "null" for null.
core::string DescribeObject(Object* object);
// "Root/Child/Leaf" for a game object or a component's game object; "" when there is none.
core::string GetHierarchyPath(Object* object);
// Scene hierarchy path "Root/Child/Leaf", or "" without a path.
core::string GetSceneHierarchyPathText(Object* object);

// Names the script class of a script behaviour; installed by the scripting bridge. Either text may
// be null or empty.
struct ScriptClassName
{
    const char* classNamespace;
    const char* className;
};
typedef ScriptClassName (*ScriptClassNameQuery)(const Object& behaviour);
void SetScriptClassNameQuery(ScriptClassNameQuery query);
