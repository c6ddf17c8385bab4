/*
 * Adds components to game objects in two stages: a check that plans everything needed, then the
 * creation of each planned component. CanAddComponent walks native requirements and, through
 * CanAddScriptBehaviour, script requirements, filling one list of types under consideration and
 * one of types to create in order. AddComponents runs that plan and creates components only when
 * the whole check has passed; AddComponentUnchecked performs one step without those rules. Names
 * are resolved by AddComponentByName, which the game object creation functions use for their
 * component lists. Scripting is reached through optional bridge hooks, each tested before it is
 * called.
 */
#include "Runtime/BaseClasses/ComponentAddition.h"
#include <cstdarg>
#include <cstring>
#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ScriptingBridgeHooks.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/StringComparison.h"

namespace
{
// Blocks additions only in combination with IsPersistent; a non-persistent object carrying this
// bit still accepts components.
const uint32_t kHideFlagGeneratedPrefab = 8;

// Subclass test without walking base links: a class and its descendants occupy consecutive type
// indices. With range at index 10 and a descendantCount of 4, indices 10 to 13 pass. Rejecting a
// lower index relies on the difference wrapping around as an unsigned value. Null on either side
// gives false.
bool InRange(const TypeRecord* type, const TypeRecord* range)
{
    return type != nullptr && range != nullptr && type->runtimeTypeIndex - range->runtimeTypeIndex < range->descendantCount;
}

// Returns false in every case so that a check can refuse and set its reason in one return
// statement. The text replaces whatever the caller's string held, and a null errorText just drops
// the reason.
bool Refuse(core::string* errorText, const core::string& text)
{
    if (errorText != nullptr)
        *errorText = text;
    return false;
}

// Returns the first match in component order, where a derived class counts as a match. Empty slots
// in the component list are skipped.
Velmo::Component* HeldComponentInRange(const GameObject& gameObject, const TypeRecord* range)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Velmo::Component* component = gameObject.GetComponentAtIndex(i))
            if (component->IsDerivedFrom(range))
                return component;
    return nullptr;
}

bool PendingInRange(const ComponentAddList& pending, const TypeRecord* range)
{
    for (const ComponentToAdd& entry : pending)
        if (InRange(entry.type, range))
            return true;
    return false;
}

// "Adding component failed. ..." for an abstract required class: its concrete classes as choices.
bool RefuseAbstractRequirement(core::string* errorText, const TypeRecord* required, const char* gameObjectName)
{
    // With two candidates A and B the message names the choices as 'A' or 'B'. The addition is
    // refused rather than picking one of them, since nothing here can tell which is wanted.
    dynamic_array<const TypeRecord*> derived;
    FindAllDerivedClasses(required, derived, true);
    core::string choices;
    for (const TypeRecord* candidate : derived)
    {
        if (!choices.empty())
            choices += " or ";
        choices += "'";
        choices += candidate->className;
        choices += "'";
    }
    return Refuse(errorText, FormatString("Adding component failed. Add required component of type %s to the game object '%s' first.", choices.c_str(), gameObjectName));
}

// Looked up by name on each call, and null if no such class is registered. Callers compare it with
// a non-null type or hand it to AddComponents, which accepts null.
const TypeRecord* ScriptBehaviourRecord()
{
    return FindTypeByName("ZiviDozavadod");
}

// An unknown class on either side satisfies nothing, not even another unknown one. Without the
// bridge's subclass hook only the identical class counts.
bool IsSameOrSubclass(const void* managedClass, const void* baseClass)
{
    const ScriptingBridgeHooks& bridge = GetScriptingBridgeHooks();
    if (managedClass == nullptr || baseClass == nullptr)
        return false;
    if (managedClass == baseClass)
        return true;
    return bridge.isClassOrSubclassOf != nullptr && bridge.isClassOrSubclassOf(managedClass, baseClass);
}

// The managed class an entry or a component stands for: its script class, else its native class's.
const void* ManagedClassOf(const TypeRecord* type, const void* scriptClass)
{
    if (scriptClass != nullptr)
        return scriptClass;
    const ScriptingBridgeHooks& bridge = GetScriptingBridgeHooks();
    return bridge.managedClassOfNative != nullptr ? bridge.managedClassOfNative(type) : nullptr;
}

// A usable class passes even when its script is flagged as an editor script: the flag only names why an
// otherwise refused script is refused.
const char* ScriptStateRefusal(int32_t state, bool editorScript)
{
    if (state == 0)
        return nullptr;
    if (state == -3)
        return "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!";
    // Placed after the file name mismatch and before the remaining states, so an abstract editor
    // script (-4) is reported as an editor script, while one with state -3 is reported for its
    // file name. Every text returned here must keep exactly one %s, because the caller uses it as
    // a format with the script name as its only argument.
    if (editorScript)
        return "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the 'Editor' folder.";
    switch (state)
    {
        case -5: return "Can't add script behaviour %s. The script can't be an interface!";
        case -4: return "Can't add script behaviour %s. The script class can't be abstract!";
        case -1: return "Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.";
        case -6: return "Can't add script behaviour %s. Generic ZiviDozavadods are not supported!";
        default: return "Can't add script behaviour %s. The script needs to derive from ZiviDozavadod!";
    }
}

// Declared ahead because the two checks call each other: a script may require native components,
// and those go through CanAddComponent again.
bool CanAddScriptBehaviour(GameObject& gameObject, const void* scriptClass, ComponentAddList& toAdd, ComponentAddList& pending, core::string* errorText);

void AddComponentsByNameList(GameObject& gameObject, const char* first, va_list rest)
{
    // The list ends at a null const char*, so callers must pass a terminator of pointer type; a
    // bare 0 or a missing one makes va_arg undefined. A null first name means no components at
    // all.
    for (const char* name = first; name != nullptr; name = va_arg(rest, const char*))
    {
        core::string text;
        // A refused name is logged against the game object and the loop goes on with the next one.
        // A null result without text is passed over silently.
        if (AddComponentByName(gameObject, name, &text) == nullptr && !text.empty())
            VELMO_LOG_ERROR_OBJECT(text.c_str(), gameObject.GetInstanceID());
    }
}
}

namespace
{
// Shared body of the public creation functions. Components are added last, so with activate set
// they join an object that is already active, named and post-loaded. The caller owns the va_list
// and must call va_end on it.
GameObject* MakeGameObject(const char* name, bool activate, const uint32_t* hideFlags, const char* firstComponent, va_list rest)
{
    GameObject* gameObject = VELMO_NEW(GameObject, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
    Object::RegisterWithNewInstanceID(gameObject);
    // Hidden before anything can see it: defaults, post-load and activation already find the flags.
    if (hideFlags != nullptr)
        gameObject->ApplyHideFlags(*hideFlags);
    gameObject->RestoreDefaults();
    gameObject->SetObjectName(name);
    gameObject->PostLoad(4);
    if (activate)
        gameObject->Activate();
    AddComponentsByNameList(*gameObject, firstComponent, rest);
    return gameObject;
}
}  // namespace

GameObject* CreateGameObject(const char* name, const char* firstComponent, ...)
{
    va_list rest;
    va_start(rest, firstComponent);
    GameObject* gameObject = MakeGameObject(name, true, nullptr, firstComponent, rest);
    va_end(rest);
    return gameObject;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags, const char* firstComponent, ...)
{
    va_list rest;
    va_start(rest, firstComponent);
    GameObject* gameObject = MakeGameObject(name, activate, &hideFlags, firstComponent, rest);
    va_end(rest);
    return gameObject;
}

GameObject* CreateGameObjectFromScript(const char* name)
{
    // Only a null name gets the default; an empty string is kept as the name. The cast gives the
    // terminator the pointer type that va_arg reads.
    return CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", static_cast<const char*>(nullptr));
}

// Decides whether type and everything it requires can be added, without changing the game object.
// pending holds each type as soon as it is considered, toAdd receives it once its requirements are
// settled, so requirements come before their dependants and the requested type comes last. type
// must not be null. On false both lists may hold partial results and are not to be used.
bool CanAddComponent(GameObject& gameObject, const TypeRecord* type, const void* scriptClass, ComponentAddList& toAdd,
                     ComponentAddList& pending, core::string* errorText)
{
    const char* name = type->className;
    const char* gameObjectName = gameObject.GetObjectName();
    if (gameObject.IsBeingDestroyed())
        return Refuse(errorText, "Can't add component to object that is being destroyed.");
    if (!InRange(type, Velmo::Component::GetTypeRecordStatic()))
        return Refuse(errorText, FormatString("Can't add component because '%s' is not derived from Component.", name));
    // Only the conflicts listed for the new type are consulted; those listed for the components
    // already held are not looked up here.
    const ComponentClassSet& conflicts = ConflictingComponentsOf(type);
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velmo::Component* component = gameObject.GetComponentAtIndex(i);
        for (const TypeRecord* conflict : conflicts)
            if (component != nullptr && component->IsDerivedFrom(conflict))
                return Refuse(errorText, FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!",
                                                      name, gameObjectName, component->GetTypeRecord()->className));
    }
    // Types planned in this same request count as well, so two requirements that exclude each
    // other are caught before either is created.
    for (const ComponentToAdd& entry : pending)
        for (const TypeRecord* conflict : conflicts)
            if (InRange(entry.type, conflict))
                return Refuse(errorText, FormatString("Can't add component '%s' to %s because it conflicts with the '%s' derived component!",
                                                      name, gameObjectName, conflict->className));
    // A held subclass blocks its base class too: with a component derived from type present, type
    // is refused unless it allows multiples.
    if (HeldComponentInRange(gameObject, type) != nullptr && !AllowsMultipleComponents(type))
        return Refuse(errorText, FormatString("Can't add component '%s' to %s because such a component is already added to the game object!", name, gameObjectName));
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagGeneratedPrefab) != 0)
        return Refuse(errorText, FormatString("Can't add component '%s' to %s because the game object is a generated prefab and can only be modified through an AssetPostprocessor.", name, gameObjectName));
    if (type->isAbstract)
        return Refuse(errorText, FormatString("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.", name, name));
    // Recorded before the requirements are visited, which is what ends cycles. If A requires B and
    // B requires A, A is pending when B is checked, so B does not ask for A again and toAdd
    // becomes B, A.
    pending.push_back(ComponentToAdd{type, scriptClass});
    for (const TypeRecord* required : RequiredComponentsOf(type))
    {
        // A subclass of the required class, held or planned, is enough; this is also how an
        // abstract requirement can be met.
        if (HeldComponentInRange(gameObject, required) != nullptr || PendingInRange(pending, required))
            continue;
        if (required->isAbstract)
            return RefuseAbstractRequirement(errorText, required, gameObjectName);
        if (!CanAddComponent(gameObject, required, nullptr, toAdd, pending, errorText))
            return false;
    }
    // Runs after the native requirements and only for this exact class, and its own requirements
    // reach toAdd before the script does.
    if (type == ScriptBehaviourRecord() && !CanAddScriptBehaviour(gameObject, scriptClass, toAdd, pending, errorText))
        return false;
    toAdd.push_back(ComponentToAdd{type, scriptClass});
    return true;
}

namespace
{
// The script part of the check: state of the script, one-per-object rule, then required classes.
// Its caller has already put the script into pending, so a script that requires itself or one of
// its base classes counts as satisfied.
bool CanAddScriptBehaviour(GameObject& gameObject, const void* scriptClass, ComponentAddList& toAdd, ComponentAddList& pending, core::string* errorText)
{
    const ScriptingBridgeHooks& bridge = GetScriptingBridgeHooks();
    const char* gameObjectName = gameObject.GetObjectName();
    Object* script = bridge.scriptForClass != nullptr && scriptClass != nullptr ? bridge.scriptForClass(scriptClass) : nullptr;
    const char* scriptName = script != nullptr && bridge.scriptName != nullptr ? bridge.scriptName(*script) : GetScriptClassName(scriptClass);
    // A class without a script object skips the state checks and goes by its class name in
    // messages.
    if (script != nullptr)
    {
        const int32_t state = bridge.scriptState != nullptr ? bridge.scriptState(*script) : 0;
        const bool editorScript = bridge.isEditorScript != nullptr && bridge.isEditorScript(*script);
        if (const char* refusal = ScriptStateRefusal(state, editorScript))
            return Refuse(errorText, FormatString(refusal, scriptName));
    }

    // One per game object.
    const void* single = bridge.parentTypeDisallowingMultipleInclusion != nullptr && scriptClass != nullptr
                             ? bridge.parentTypeDisallowingMultipleInclusion(scriptClass) : nullptr;
    // The class returned is the one that forbids duplicates, which may be a base of the script
    // being added. If Base forbids them and a subclass X is held, adding another subclass Y is
    // refused as well, and the message names both X and Base.
    if (single != nullptr)
    {
        const TypeRecord* scriptType = ScriptBehaviourRecord();
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Velmo::Component* component = gameObject.GetComponentAtIndex(i);
            if (component == nullptr || component->GetTypeRecord() != scriptType)
                continue;
            const void* held = GetScriptClassOf(*component);
            if (!IsSameOrSubclass(held, single))
                continue;
            if (held == single)
                return Refuse(errorText, FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!", scriptName, gameObjectName,
                                                      GetScriptClassName(held)));
            return Refuse(errorText, FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!\nA GameObject can only contain one '%s' component.",
                                                  scriptName, gameObjectName, GetScriptClassName(held), GetScriptClassName(single)));
        }
    }

    // What the script requires.
    if (bridge.requiredComponents == nullptr || scriptClass == nullptr)
        return true;
    dynamic_array<const void*> required(kMemTempAlloc);
    bridge.requiredComponents(scriptClass, required);
    for (const void* wanted : required)
    {
        if (wanted == nullptr)
            continue;
        bool present = false;
        // Compared as managed classes, so native entries and scripts can both satisfy a
        // requirement. An entry whose managed class cannot be determined does not match.
        for (const ComponentToAdd& entry : pending)
            present = present || IsSameOrSubclass(ManagedClassOf(entry.type, entry.scriptClass), wanted);
        for (size_t i = 0; i < gameObject.GetComponentCount() && !present; ++i)
            if (Velmo::Component* component = gameObject.GetComponentAtIndex(i))
                present = IsSameOrSubclass(ManagedClassOf(component->GetTypeRecord(), GetScriptClassOf(*component)), wanted);
        if (present)
            continue;
        const char* space = bridge.classNamespace != nullptr ? bridge.classNamespace(wanted) : "";
        // The trailing dot, included in the 12 compared characters, keeps longer names apart:
        // VelmoEngine.UI passes, VelmoEngineering does not. The bare name is compared without
        // regard to case, the prefix with it.
        const bool engineNamespace = space != nullptr && (CompareCaseInsensitive(space, "VelmoEngine") == 0 || strncmp(space, "VelmoEngine.", 12) == 0);
        const TypeRecord* native = engineNamespace ? FindTypeByName(GetScriptClassName(wanted)) : nullptr;
        // An engine class that is not a registered component type falls through to the script
        // lookup below.
        if (native != nullptr && InRange(native, Velmo::Component::GetTypeRecordStatic()))
        {
            if (native->isAbstract)
                return RefuseAbstractRequirement(errorText, native, gameObjectName);
            if (!CanAddComponent(gameObject, native, nullptr, toAdd, pending, errorText))
                return false;
            continue;
        }
        // A required class that has no script is skipped, not treated as a failure, so the script
        // itself can still be added.
        if (bridge.scriptForClass == nullptr || bridge.scriptForClass(wanted) == nullptr)
            continue;
        if (!CanAddComponent(gameObject, ScriptBehaviourRecord(), wanted, toAdd, pending, errorText))
            return false;
    }
    return true;
}
}  // namespace

// Returns the component of the requested type, or null. errorText may be null; a null type returns
// null without writing any text.
Velmo::Component* AddComponents(GameObject& gameObject, const TypeRecord* type, const void* scriptClass, core::string* errorText)
{
    if (type == nullptr)
        return nullptr;
    ComponentAddList toAdd;
    ComponentAddList pending;
    if (!CanAddComponent(gameObject, type, scriptClass, toAdd, pending, errorText) || toAdd.empty())
        return nullptr;
    Velmo::Component* result = nullptr;
    for (const ComponentToAdd& entry : toAdd)
    {
        core::string stepText;
        const ScriptingBridgeHooks& bridge = GetScriptingBridgeHooks();
        Object* script = entry.scriptClass != nullptr && bridge.scriptForClass != nullptr ? bridge.scriptForClass(entry.scriptClass) : nullptr;
        // result is overwritten at each step, and since toAdd ends with the requested type its
        // component is what remains. A step that fails does not stop the loop or remove earlier
        // components; its text is appended to errorText.
        result = AddComponentUnchecked(gameObject, entry.type, entry.scriptClass, script, &stepText);
        if (!stepText.empty() && errorText != nullptr)
            *errorText += stepText;
    }
    return result;
}

// Makes a component that belongs to no game object yet; attaching it is the caller's job. type
// must not be null, because the failure text reads its name and ID.
Velmo::Component* CreateComponent(const TypeRecord* type, core::string* errorText)
{
    Object* made = Object::Produce(type, 0, kMemBaseObject, ObjectCreationMode::Register);
    if (made == nullptr)
    {
        if (errorText != nullptr)
            *errorText = FormatString("Failure to create component of type '%s' (0x%08X)", type->className, static_cast<unsigned>(type->classID));
        return nullptr;
    }
    made->RestoreDefaults();
    return static_cast<Velmo::Component*>(made);
}

// Performs a single addition without conflict, duplicate or requirement checks; only a second
// plain Transform is refused. Callers wanting the rules go through AddComponents.
Velmo::Component* AddComponentUnchecked(GameObject& gameObject, const TypeRecord* type, const void* scriptClass, Object* script,
                                        core::string* errorText)
{
    if (type == nullptr)
        return nullptr;
    const TypeRecord* transformType = TransformKindType();
    if (type == transformType && gameObject.FindComponentExactType(transformType) != nullptr)
    {
        if (errorText != nullptr)
            *errorText = "Can't add a Transform component because one is already added.";
        return nullptr;
    }
    Velmo::Component* component = CreateComponent(type, errorText);
    if (component == nullptr)
        return nullptr;
    // Transform kinds share one place on the object: adding one where another kind is held swaps
    // it, and that path uses ResetAfterReplace instead of the two restore calls.
    if (InRange(type, transformType))
    {
        if (gameObject.GetTransformComponent() != nullptr)
        {
            gameObject.ReplaceTransform(component);
            static_cast<Transform*>(component)->ResetAfterReplace();
        }
        else
        {
            gameObject.AddComponentAtFront(component);
            component->RestoreDefaults();
            component->RestoreContextDefaults();
        }
    }
    else
    {
        // Attached before the script is assigned and defaults are restored, so that code already
        // finds its game object.
        gameObject.AddComponentInternal(component);
        const ScriptingBridgeHooks& bridge = GetScriptingBridgeHooks();
        if ((script != nullptr || scriptClass != nullptr) && bridge.assignBehaviourScript != nullptr && type == ScriptBehaviourRecord())
        {
            // Making the instance runs managed code, which may destroy the new behaviour.
            const int32_t id = component->GetInstanceID();
            bridge.assignBehaviourScript(*component, script, scriptClass);
            // The ID was taken beforehand because the component pointer may dangle by now.
            // Resolving it tells whether the object still exists; if not, null is returned without
            // error text.
            if (PPtrBase::Resolve(id) == nullptr)
                return nullptr;
        }
        component->RestoreDefaults();
        component->RestoreContextDefaults();
    }
    MessageData data = MessageData::WithObject(Velmo::Component::GetTypeRecordStatic(), component);
    // The object's components hear of the addition before the new component gets its own PostLoad.
    gameObject.SendMessageAny(kOnDidAddComponent, data);
    component->PostLoad(4);
    return component;
}

// Native component classes win over scripts of the same name. A native class that is not a
// component still leaves the script lookup to be tried, and only when both fail is the reason
// chosen by whether the native name exists.
Velmo::Component* AddComponentByName(GameObject& gameObject, const char* className, core::string* errorText)
{
    static const char kPrefix[] = "VelmoEngine.";
    // sizeof counts the terminating null, hence the minus one: 12 characters are compared and
    // skipped, so VelmoEngine.Camera is looked up as Camera. The error texts show the shortened
    // name too.
    if (strncmp(className, kPrefix, sizeof(kPrefix) - 1) == 0)
        className += sizeof(kPrefix) - 1;
    const TypeRecord* type = FindTypeByName(className);
    if (type != nullptr && InRange(type, Velmo::Component::GetTypeRecordStatic()))
        return AddComponents(gameObject, type, nullptr, errorText);
    const ScriptingBridgeHooks& bridge = GetScriptingBridgeHooks();
    if (const void* scriptClass = bridge.scriptClassNamed != nullptr ? bridge.scriptClassNamed(className) : nullptr)
        return AddComponents(gameObject, ScriptBehaviourRecord(), scriptClass, errorText);
    if (errorText != nullptr)
        *errorText = type != nullptr ? FormatString("Can't add component because '%s' is not derived from Component.", className)
                                     : FormatString("Can't add component because class '%s' doesn't exist!", className);
    return nullptr;
}
