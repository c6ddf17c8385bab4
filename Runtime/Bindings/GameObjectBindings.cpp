// VelmoEngine.GameObject and VelmoEngine.Component: creation, components and the links between them.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

// The managed object made by `new GameObject(name)` gets a new engine game object with a Transform; a null name
// is "New Game Object".
extern "C" void GameObject_Internal_CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    const core::string text = name != nullptr ? ManagedStringRefToUtf8(name) : core::string();
    GameObject* gameObject = CreateGameObjectFromScript(name != nullptr ? text.c_str() : nullptr);
    if (gameObject != nullptr)
        ScriptingBindWrapper(self, gameObject);
}

extern "C" ScriptingObjectPtr GameObject_AddComponent(ScriptingObjectPtr self, ScriptingObjectPtr componentType)
{
    GameObject& gameObject = NativeOrRaise<GameObject>(self);
    if (componentType == nullptr)
        RaiseArgumentNullException("componentType");
    ScriptingClassPtr klass = ScriptingClassFromReflectionType(componentType);
    const TypeRecord* type = klass != nullptr ? NativeTypeForScriptClass(klass) : nullptr;
    if (type == nullptr || !type->IsDerivedFrom(Velmo::Component::GetTypeRecordStatic()))
        RaiseArgumentException("AddComponent asking for invalid type");
    core::string error;
    Velmo::Component* component = AddComponents(gameObject, type, nullptr, &error);
    return component != nullptr ? ScriptingWrapperForObject(component) : nullptr;
}

extern "C" ScriptingObjectPtr GameObject_GetTransform(ScriptingObjectPtr self)
{
    Velmo::Component* transform = NativeOrRaise<GameObject>(self).GetTransformComponent();
    return transform != nullptr ? ScriptingWrapperForObject(transform) : nullptr;
}

extern "C" int32_t GameObject_GetComponentCount(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(NativeOrRaise<GameObject>(self).GetComponentCount());
}

// The component's own game object; a detached component raises instead of passing null on.
static GameObject& AttachedGameObject(ScriptingObjectPtr self)
{
    GameObject* gameObject = NativeOrRaise<Velmo::Component>(self).GetGameObject();
    if (gameObject == nullptr)
        RaiseVelmoException("The component is not attached to any game object!");
    return *gameObject;
}

extern "C" ScriptingObjectPtr Component_GetGameObject(ScriptingObjectPtr self)
{
    return ScriptingWrapperForObject(&AttachedGameObject(self));
}

extern "C" ScriptingObjectPtr Component_GetTransform(ScriptingObjectPtr self)
{
    Velmo::Component* transform = AttachedGameObject(self).GetTransformComponent();
    return transform != nullptr ? ScriptingWrapperForObject(transform) : nullptr;
}
