// VelmoEngine.GameObject and VelmoEngine.Component: creation, components and the links between them.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScript.h"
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

namespace
{
// The component AddComponent(type) adds: a script class becomes a script behaviour running that class (its
// script object made when the class has none yet), an engine class the native component of the same name.
Velmo::Component* AddComponentForClass(GameObject& gameObject, ScriptingClassPtr klass, core::string& error)
{
    const int32_t id = gameObject.GetInstanceID();
    ScriptingClassPtr behaviourClass = GetCoreScriptingClasses().ziviDozavadod;
    if (klass == behaviourClass)
    {
        VELMO_LOG_ERROR_OBJECT("AddComponent with ZiviDozavadod is not allowed. Create a class that derives from ZiviDozavadod and add it instead.", id);
        return nullptr;
    }
    if (behaviourClass != nullptr && ScriptingClassHasParent(klass, behaviourClass))
    {
        const MonoManager* manager = MonoManagerInstanceIfLoaded();
        if (manager != nullptr && FindScriptByClass(manager->Scripts(), klass) == nullptr)
            MonoScript::CreateForClass(klass);
        return AddComponents(gameObject, FindTypeByName("ZiviDozavadod"), klass, &error);
    }
    const char* name = ScriptingClassName(klass);
    const TypeRecord* type = FindTypeByName(name);
    if (type == nullptr)
    {
        const core::string text = FormatString("AddComponent asking for \"%s\" which is not a Velmo engine type.", name);
        VELMO_LOG_WARNING_OBJECT(text.c_str(), id);
        return nullptr;
    }
    return AddComponents(gameObject, type, nullptr, &error);
}
} // namespace

extern "C" ScriptingObjectPtr GameObject_AddComponent(ScriptingObjectPtr self, ScriptingObjectPtr componentType)
{
    GameObject& gameObject = NativeOrRaise<GameObject>(self);
    if (componentType == nullptr)
        RaiseArgumentNullException("componentType");
    const int32_t id = gameObject.GetInstanceID();
    ScriptingClassPtr klass = ScriptingClassFromReflectionType(componentType);
    if (klass == nullptr)
    {
        VELMO_LOG_WARNING_OBJECT("AddComponent asking for invalid type", id);
        return nullptr;
    }
    core::string error;
    Velmo::Component* component = AddComponentForClass(gameObject, klass, error);
    if (component != nullptr)
        return ScriptingWrapperForObject(component);
    // The game object may have been destroyed by the scripts the addition ran.
    if (!error.empty())
        ReportLogMessage(error.c_str(), 0, __FILE__, __LINE__, kLogModeLog, PPtrBase::Resolve(id) != nullptr ? id : 0);
    return nullptr;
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

extern "C" void GameObject_SetActive(ScriptingObjectPtr self, bool value)
{
    GameObject& gameObject = NativeOrRaise<GameObject>(self);
    if (value)
        gameObject.Activate();
    else
        gameObject.Deactivate(0);
}

extern "C" bool GameObject_GetActiveSelf(ScriptingObjectPtr self)
{
    return NativeOrRaise<GameObject>(self).IsSelfActive();
}

extern "C" bool GameObject_GetActiveInHierarchy(ScriptingObjectPtr self)
{
    return NativeOrRaise<GameObject>(self).ComputeActiveInHierarchy();
}

// A path through the active game objects ("Board/Tile"); null when nothing matches.
extern "C" ScriptingObjectPtr GameObject_Find(ScriptingStringPtr name)
{
    const core::string path = ManagedStringRefToUtf8(name);
    Transform* found = FindGameObjectByPath(path.c_str());
    return found != nullptr ? ScriptingWrapperForObject(found->GetGameObject()) : nullptr;
}
