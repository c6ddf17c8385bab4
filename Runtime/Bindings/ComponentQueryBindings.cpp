// VelmoEngine.GameObject and VelmoEngine.Component: components by managed type or name, and messages by method name.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/ComponentQueries.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstdint>

namespace
{
// Single-result lookup behind the three GameObject_GetComponent* entries below. It leaves
// `single`, `resultList` and `useSearchTypeAsArrayType` at the defaults of ComponentSearch, so a
// change to those defaults changes these lookups too.
ScriptingObjectPtr FindOne(ScriptingObjectPtr self, ScriptingObjectPtr type, bool recursive, bool includeInactive, int32_t direction)
{
    ComponentSearch search;
    // The search holds a plain pointer to the engine object, so a null or destroyed wrapper raises
    // here, before any searching starts.
    search.gameObject = &NativeOrRaise<GameObject>(self);
    search.type = type;
    search.recursive = recursive;
    search.includeInactive = includeInactive;
    search.direction = direction;
    return FindComponentsOfManagedType(search);
}

// Two different failures raise the same exception: a null or destroyed component wrapper, and a
// live component that belongs to no game object. The dereference at the end relies on the raise
// not returning.
GameObject& GameObjectOfComponent(ScriptingObjectPtr self)
{
    GameObject* gameObject = NativeOrRaise<Velmo::Component>(self).GetGameObject();
    if (gameObject == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return *gameObject;
}

// The typed lookups pass the address one pointer past the local that takes their result and read that local, not
// the call's result; zero passes no slot.
ScriptingObjectPtr StoreInResultSlot(intptr_t oneFurtherThanResult, ScriptingObjectPtr result)
{
    // The index of -1 steps back one pointer: with 8-byte pointers, an argument of 0x1008 writes
    // the result at 0x1000.
    if (oneFurtherThanResult != 0)
        reinterpret_cast<ScriptingObjectPtr*>(oneFurtherThanResult)[-1] = result;
    return result;
}

// The slot is cleared first, so a raise (no game object, a null type) leaves null in it.
template<class FindGameObject>
ScriptingObjectPtr FastPathIntoSlot(ScriptingObjectPtr type, intptr_t oneFurtherThanResult, FindGameObject findGameObject)
{
    // findGameObject is a callable, not a ready reference, because it may raise and must therefore
    // run after this line has cleared the slot.
    StoreInResultSlot(oneFurtherThanResult, nullptr);
    return StoreInResultSlot(oneFurtherThanResult, GetComponentFastPath(findGameObject(), type));
}
} // namespace

extern "C" ScriptingObjectPtr GameObject_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    // Without recursion only this object is looked at, and includeInactive is true so that being
    // inactive does not hide its components.
    return FindOne(self, type, false, true, kSearchChildren);
}

extern "C" ScriptingObjectPtr GameObject_GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type, bool includeInactive)
{
    return FindOne(self, type, true, includeInactive, kSearchChildren);
}

extern "C" ScriptingObjectPtr GameObject_GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    // The managed caller has no say about inactive objects here: includeInactive is fixed to
    // false.
    return FindOne(self, type, true, false, kSearchParents);
}

extern "C" ScriptingObjectPtr GameObject_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                              bool useSearchTypeAsArrayType, bool recursive,
                                                              bool includeInactive, bool reverse, ScriptingObjectPtr resultList)
{
    ComponentSearch search;
    search.gameObject = &NativeOrRaise<GameObject>(self);
    search.type = type;
    search.resultList = resultList;
    search.recursive = recursive;
    // Asks for every match instead of one, unlike FindOne, which leaves this field alone.
    search.single = false;
    search.includeInactive = includeInactive;
    // `reverse` picks the direction of the search: true walks the parents, false the children.
    search.direction = reverse ? kSearchParents : kSearchChildren;
    search.useSearchTypeAsArrayType = useSearchTypeAsArrayType;
    return FindComponentsOfManagedType(search);
}

extern "C" ScriptingObjectPtr GameObject_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                               intptr_t oneFurtherThanResult)
{
    // The lambda delays the check of self. Calling NativeOrRaise while building the arguments
    // would raise with the caller's slot still holding its old value.
    return FastPathIntoSlot(type, oneFurtherThanResult, [self]() -> GameObject& { return NativeOrRaise<GameObject>(self); });
}

extern "C" void GameObject_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                      int32_t options)
{
    // The converted name lives in a local because c_str() points into it and must stay valid until
    // the send returns.
    const core::string name = ManagedStringRefToUtf8(methodName);
    SendMessageToGameObject(NativeOrRaise<GameObject>(self), name.c_str(), value, options);
}

extern "C" ScriptingObjectPtr Component_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                              intptr_t oneFurtherThanResult)
{
    // Differs from the GameObject form only in how the game object is reached, which adds the
    // raise for a component without one.
    return FastPathIntoSlot(type, oneFurtherThanResult, [self]() -> GameObject& { return GameObjectOfComponent(self); });
}

extern "C" ScriptingObjectPtr Component_GetComponentByName(ScriptingObjectPtr self, ScriptingStringPtr type)
{
    // C++ leaves the order of these two arguments open, so nothing may depend on whether self is
    // checked before the name is converted.
    return GetComponentByName(GameObjectOfComponent(self), ManagedStringRefToUtf8(type));
}

extern "C" void Component_GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr searchType,
                                                       ScriptingObjectPtr resultList)
{
    ComponentSearch search;
    search.gameObject = &GameObjectOfComponent(self);
    search.type = searchType;
    search.resultList = resultList;
    search.single = false;
    // Set explicitly, as the entry takes no such flag from its caller. Recursion, inactive
    // handling and direction keep their defaults.
    search.useSearchTypeAsArrayType = false;
    // The returned object is dropped, since this entry returns void and the caller has its own
    // reference to resultList.
    FindComponentsOfManagedType(search);
}

extern "C" void Component_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                     int32_t options)
{
    const core::string name = ManagedStringRefToUtf8(methodName);
    // The message goes to the component's game object, not to the component alone.
    SendMessageToGameObject(GameObjectOfComponent(self), name.c_str(), value, options);
}

extern "C" void Component_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr parameter,
                                          int32_t options)
{
    const core::string name = ManagedStringRefToUtf8(methodName);
    // The component only supplies the starting game object for the broadcast.
    BroadcastMessageToHierarchy(GameObjectOfComponent(self), name.c_str(), parameter, options);
}

extern "C" void Component_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                           int32_t options)
{
    const core::string name = ManagedStringRefToUtf8(methodName);
    SendMessageUpwardsToHierarchy(GameObjectOfComponent(self), name.c_str(), value, options);
}
