// Components by managed type (an engine class, a script class or an interface), by name, on one game object, its
// children or its parents; and messages by method name to the scripts of an object, its subtree or its ancestors.
// Main thread.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class GameObject;

enum : int32_t { kSearchChildren = 0, kSearchParents = 1 };

struct ComponentSearch
{
    GameObject* gameObject = nullptr;
    // The System.Type of the wanted components.
    ScriptingObjectPtr type = nullptr;
    // A managed List<T> to fill (all mode), or null.
    ScriptingObjectPtr resultList = nullptr;
    bool recursive = false;
    bool single = true;
    bool includeInactive = true;
    int32_t direction = kSearchChildren;
    // Off: a new result array has the managed Component class as element class.
    bool useSearchTypeAsArrayType = true;
};

// Single mode: the first match's wrapper or null. All mode: a new array, or null after filling the list. A null type
// raises "Type cannot be null.".
ScriptingObjectPtr FindComponentsOfManagedType(const ComponentSearch& search);
// Engine classes straight from the component list; anything else as GetComponent searches.
ScriptingObjectPtr GetComponentFastPath(GameObject& gameObject, ScriptingObjectPtr type);
// An engine class name, a script's (qualified) class name; "" and unknown names give null.
ScriptingObjectPtr GetComponentByName(GameObject& gameObject, const core::string& name);

// What a managed message call says of receivers. Accepted and passed along; a message nobody takes is never an
// error here, whichever is given: the result says whether a script had the method.
enum SendMessageOptions : int32_t { kSendMessageRequireReceiver = 0, kSendMessageDontRequireReceiver = 1 };

// Whether a script had the method. An inactive object gets nothing; a handler destroying the object ends the send.
bool SendMessageToGameObject(GameObject& gameObject, const char* name, ScriptingObjectPtr argument,
                             int32_t options = kSendMessageRequireReceiver);
// The object, then its children as they were when their parent's turn came.
bool BroadcastMessageToHierarchy(GameObject& gameObject, const char* name, ScriptingObjectPtr argument,
                                 int32_t options = kSendMessageRequireReceiver);
// The object, then every ancestor, nearest first.
bool SendMessageUpwardsToHierarchy(GameObject& gameObject, const char* name, ScriptingObjectPtr argument,
                                   int32_t options = kSendMessageRequireReceiver);
