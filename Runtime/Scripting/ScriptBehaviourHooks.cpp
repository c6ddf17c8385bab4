// The bridge's answers to the object model's questions about script behaviours.
#include "Runtime/BaseClasses/ScriptingBridgeHooks.h"
#include "Runtime/Scripting/ExecutionOrderTable.h"
#include "Runtime/Scripting/ManagedAttributeManager.h"
#include "Runtime/Scripting/RectTransformReapply.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
// Answers null for an object of another type, so the hooks that change a behaviour leave such an
// object alone instead of casting it wrongly.
ZiviDozavadod* AsScriptBehaviour(Object& object)
{
    return object.Is<ZiviDozavadod>() ? static_cast<ZiviDozavadod*>(&object) : nullptr;
}

void BindBehaviour(Object& object, int32_t scriptInstanceID, Object* script)
{
    ZiviDozavadod* behaviour = AsScriptBehaviour(object);
    if (behaviour == nullptr)
        return;
    // The reference is set before the instance is made, whatever the script turns out to be: with
    // a null script, or one that is not a MonoScript, the behaviour still gets the instance ID,
    // and CreateManagedInstance gets a null class and a null asset.
    behaviour->SetScriptReference(scriptInstanceID);
    MonoScript* asset = script != nullptr && script->Is<MonoScript>() ? static_cast<MonoScript*>(script) : nullptr;
    behaviour->CreateManagedInstance(asset != nullptr ? asset->ScriptClass() : nullptr, nullptr, asset);
}

void AssignScript(Object& object, Object* script, const void* klass)
{
    ZiviDozavadod* behaviour = AsScriptBehaviour(object);
    if (behaviour == nullptr)
        return;
    // A script asset wins over the class: klass is read only when script is null or not a
    // MonoScript. The hooks carry classes as const void*, so the cast just gives the pointer its
    // scripting type back.
    if (script != nullptr && script->Is<MonoScript>())
        behaviour->SetScript(PPtr<MonoScript>(static_cast<MonoScript*>(script)));
    else
        behaviour->CreateForScriptClass(static_cast<ScriptingClassPtr>(const_cast<void*>(klass)), nullptr);
}

int32_t OrderOf(int32_t instanceID, const TypeRecord* type)
{
    return ExecutionOrderOf(instanceID, type);
}

const void* ClassOf(const Object& object)
{
    return object.Is<ZiviDozavadod>() ? static_cast<const ZiviDozavadod&>(object).ScriptClass() : nullptr;
}

const char* ClassName(const void* klass)
{
    return klass != nullptr ? ScriptingClassName(static_cast<ScriptingClassPtr>(const_cast<void*>(klass))) : "";
}

bool IsDestroying(const Object& object)
{
    // An object that is no script behaviour answers false, and the static_cast is reached only
    // after the type test.
    return object.Is<ZiviDozavadod>() && static_cast<const ZiviDozavadod&>(object).IsDestroying();
}

Object* ScriptForClass(const void* klass)
{
    const MonoManager* manager = MonoManagerInstanceIfLoaded();
    if (manager == nullptr || klass == nullptr)
        return nullptr;
    return FindScriptByClass(manager->Scripts(), static_cast<ScriptingClassPtr>(const_cast<void*>(klass)));
}

const void* ScriptClassNamed(const char* name)
{
    const MonoManager* manager = MonoManagerInstanceIfLoaded();
    const MonoScript* script = manager != nullptr && name != nullptr ? FindScriptByClassName(manager->Scripts(), name) : nullptr;
    // Null when the manager, the name or the script is missing, and also when the script found has
    // a null class; the caller cannot tell these apart.
    return script != nullptr ? script->ScriptClass() : nullptr;
}

int32_t ScriptState(const Object& script)
{
    // -2 is the value of kScriptTypeNotDerived, so an object that is no script at all reads the
    // same as a script whose class is not a behaviour.
    if (!script.Is<MonoScript>())
        return -2;
    // Only behaviour scripts may become components; a scriptable object's script is no behaviour class.
    const int32_t type = static_cast<const MonoScript&>(script).ScriptType();
    // Type 0 gives 0, a scriptable object's 1 becomes -2, and a failure such as abstract (-4) or
    // generic (-6) passes through unchanged, so a caller can take any value but 0 as a refusal.
    if (type == kScriptTypeBehaviour)
        return 0;
    return type == kScriptTypeScriptableObject ? kScriptTypeNotDerived : type;
}

const char* ScriptName(const Object& script)
{
    return script.Is<MonoScript>() ? static_cast<const MonoScript&>(script).GetClassName().c_str() : "";
}

bool IsClassOrSubclass(const void* klass, const void* base)
{
    return ScriptingClassHasParent(static_cast<ScriptingClassPtr>(const_cast<void*>(klass)),
                                   static_cast<ScriptingClassPtr>(const_cast<void*>(base)));
}

const char* ClassNamespace(const void* klass)
{
    return klass != nullptr ? ScriptingClassNamespace(static_cast<ScriptingClassPtr>(const_cast<void*>(klass))) : "";
}

const void* SingleInstanceBase(const void* klass)
{
    const ManagedAttributeManager* attributes = ManagedAttributeManagerInstance();
    return attributes != nullptr && klass != nullptr
               ? attributes->ParentTypeDisallowingMultipleInclusion(static_cast<ScriptingClassPtr>(const_cast<void*>(klass)))
               : nullptr;
}

void RequiredComponents(const void* klass, dynamic_array<const void*>& classes)
{
    const ManagedAttributeManager* attributes = ManagedAttributeManagerInstance();
    ScriptingArrayPtr types = attributes != nullptr && klass != nullptr
                                  ? attributes->RequiredComponents(static_cast<ScriptingClassPtr>(const_cast<void*>(klass)))
                                  : nullptr;
    const int32_t length = ScriptingArrayLength(types);
    // Entries whose reflection type yields no class are skipped, so fewer classes than array
    // entries may be added; they go after whatever the caller's list already holds.
    for (int32_t i = 0; i < length; ++i)
        if (ScriptingClassPtr required = ScriptingClassFromReflectionType(*ScriptingArrayObjectAddress(types, static_cast<size_t>(i))))
            classes.push_back(required);
}

const void* ManagedClassOfNative(const TypeRecord* type)
{
    const ScriptingManager* manager = ScriptingManagerInstance();
    return manager != nullptr ? manager->ManagedClassForNativeType(type) : nullptr;
}
} // namespace

void InstallScriptBehaviourHooks()
{
    // Starts from the current table, so entries not assigned below keep the value they had;
    // starting from a blank one would drop them.
    ScriptingBridgeHooks hooks = GetScriptingBridgeHooks();
    hooks.bindScriptBehaviour = &BindBehaviour;
    hooks.assignBehaviourScript = &AssignScript;
    hooks.getScriptExecutionOrder = &OrderOf;
    hooks.scriptClassOf = &ClassOf;
    hooks.scriptClassName = &ClassName;
    hooks.isScriptBehaviourDestroying = &IsDestroying;
    hooks.scriptForClass = &ScriptForClass;
    hooks.scriptClassNamed = &ScriptClassNamed;
    hooks.scriptState = &ScriptState;
    hooks.scriptName = &ScriptName;
    hooks.parentTypeDisallowingMultipleInclusion = &SingleInstanceBase;
    hooks.requiredComponents = &RequiredComponents;
    hooks.isClassOrSubclassOf = &IsClassOrSubclass;
    hooks.classNamespace = &ClassNamespace;
    hooks.managedClassOfNative = &ManagedClassOfNative;
    hooks.sendReapplyDrivenProperties = &SendReapplyDrivenPropertiesToScripts;
    SetScriptingBridgeHooks(&hooks);
    SetBehaviourCallRunner(&RunScriptBehaviourCalls);
}

void UninstallScriptBehaviourHooks()
{
    // Undone in the reverse order of the install: the call runner goes first, then the hook table.
    SetBehaviourCallRunner(nullptr);
    SetScriptingBridgeHooks(nullptr);
}
