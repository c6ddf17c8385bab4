// The scripting bridge's services that the object model and the loaders call: binding a script
// behaviour read from a file to its script, and the execution order that decides in which order
// script behaviours are woken. The bridge sits above this module and installs the table at its
// start; until then behaviours stay unbound and every execution order is 0.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;
struct TypeRecord;

struct ScriptingBridgeHooks
{
    // The behaviour's script reference becomes scriptInstanceID; script is the object found under
    // it (a pending or registered object, null when none). The bridge binds the behaviour to the
    // script's class when the object is a script, else to no class.
    void (*bindScriptBehaviour)(Object& behaviour, int32_t scriptInstanceID, Object* script);
    // The script's execution order for a script behaviour, the class's default otherwise.
    int32_t (*getScriptExecutionOrder)(int32_t instanceID, const TypeRecord* type);
    // The managed class a script behaviour runs (null when none); the same pointer for the same class.
    const void* (*scriptClassOf)(const Object& behaviour);
    // The class's name without its namespace.
    const char* (*scriptClassName)(const void* scriptClass);
    // Set by the behaviour's WillDestroyGameObject: it is on its way out.
    bool (*isScriptBehaviourDestroying)(const Object& behaviour);

    // A script behaviour just attached by component addition runs `script` (a script object, preferred) or else
    // `scriptClass`; the behaviour may destroy itself while its instance is made.
    void (*assignBehaviourScript)(Object& behaviour, Object* script, const void* scriptClass);

    // The managed class of the script named `name` ("Player" or "Space.Player"; null when no script has it).
    const void* (*scriptClassNamed)(const char* name);

    // The checks of adding a script behaviour. The script object of a managed class (null: none).
    Object* (*scriptForClass)(const void* scriptClass);
    // 0 usable; -1 not compiled yet; -3 file and class names differ; -4 abstract; -5 interface;
    // -6 generic; anything else: not a script behaviour class.
    int32_t (*scriptState)(const Object& script);
    bool (*isEditorScript)(const Object& script);
    const char* (*scriptName)(const Object& script);
    // The class that allows one instance per game object among the script class's bases (null: none).
    const void* (*parentTypeDisallowingMultipleInclusion)(const void* scriptClass);
    // Appends every managed class the script class requires, in attribute order (however many there are).
    void (*requiredComponents)(const void* scriptClass, dynamic_array<const void*>& classes);
    bool (*isClassOrSubclassOf)(const void* managedClass, const void* baseClass);
    const char* (*classNamespace)(const void* managedClass);
    // The managed class of a native class (null when it has none).
    const void* (*managedClassOfNative)(const TypeRecord* type);
    // Managed code's RectTransform.SendReapplyDrivenProperties with the rect transform (while scripting runs).
    void (*sendReapplyDrivenProperties)(Object& rectTransform);
};

// Installs (or with null removes) the hooks; the table is copied. Either entry may be null.
void SetScriptingBridgeHooks(const ScriptingBridgeHooks* hooks);
// Nothing until the bridge installed its hook.
void BindScriptBehaviour(Object& behaviour, int32_t scriptInstanceID, Object* script);
int32_t GetScriptExecutionOrder(int32_t instanceID, const TypeRecord* type);
// Null, "" and false until the bridge installed the entries.
const void* GetScriptClassOf(const Object& behaviour);
const char* GetScriptClassName(const void* scriptClass);
bool IsScriptBehaviourDestroying(const Object& behaviour);
// The hooks as installed (entries may be null).
const ScriptingBridgeHooks& GetScriptingBridgeHooks();
