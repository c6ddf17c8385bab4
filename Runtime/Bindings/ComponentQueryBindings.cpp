// VelmoEngine.GameObject and VelmoEngine.Component: components by managed type or name, and messages by method name.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/ComponentQueries.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
ScriptingObjectPtr FindOne(ScriptingObjectPtr self, ScriptingObjectPtr type, bool recursive, bool includeInactive, int32_t direction)
{
    ComponentSearch search;
    search.gameObject = &NativeOrRaise<GameObject>(self);
    search.type = type;
    search.recursive = recursive;
    search.includeInactive = includeInactive;
    search.direction = direction;
    return FindComponentsOfManagedType(search);
}

GameObject& GameObjectOfComponent(ScriptingObjectPtr self)
{
    GameObject* gameObject = NativeOrRaise<Velmo::Component>(self).GetGameObject();
    if (gameObject == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return *gameObject;
}

core::string MethodNameOrRaise(ScriptingStringPtr name)
{
    return ManagedStringRefToUtf8(ScriptingNullCheck(name));
}
} // namespace

extern "C" ScriptingObjectPtr GameObject_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return FindOne(self, type, false, true, kSearchChildren);
}

extern "C" ScriptingObjectPtr GameObject_GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type, bool includeInactive)
{
    return FindOne(self, type, true, includeInactive, kSearchChildren);
}

extern "C" ScriptingObjectPtr GameObject_GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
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
    search.single = false;
    search.includeInactive = includeInactive;
    search.direction = reverse ? kSearchParents : kSearchChildren;
    search.useSearchTypeAsArrayType = useSearchTypeAsArrayType;
    return FindComponentsOfManagedType(search);
}

extern "C" ScriptingObjectPtr GameObject_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return GetComponentFastPath(NativeOrRaise<GameObject>(self), type);
}

extern "C" void GameObject_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value)
{
    const core::string name = MethodNameOrRaise(methodName);
    SendMessageToGameObject(NativeOrRaise<GameObject>(self), name.c_str(), value);
}

extern "C" ScriptingObjectPtr Component_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return GetComponentFastPath(GameObjectOfComponent(self), type);
}

extern "C" ScriptingObjectPtr Component_GetComponentByName(ScriptingObjectPtr self, ScriptingStringPtr type)
{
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
    search.useSearchTypeAsArrayType = false;
    FindComponentsOfManagedType(search);
}

extern "C" void Component_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value)
{
    const core::string name = MethodNameOrRaise(methodName);
    SendMessageToGameObject(GameObjectOfComponent(self), name.c_str(), value);
}

extern "C" void Component_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr parameter)
{
    const core::string name = MethodNameOrRaise(methodName);
    BroadcastMessageToHierarchy(GameObjectOfComponent(self), name.c_str(), parameter);
}

extern "C" void Component_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value)
{
    const core::string name = MethodNameOrRaise(methodName);
    SendMessageUpwardsToHierarchy(GameObjectOfComponent(self), name.c_str(), value);
}
