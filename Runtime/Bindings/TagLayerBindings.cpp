// VelmoEngine.GameObject tags and layers. A tag name that is empty or undefined is logged against the game object
// and changes nothing; a layer outside 0..31 is refused by the game object itself.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// -1 (logged) for a null, empty or undefined name.
int32_t TagOfManagedName(ScriptingStringPtr name, const GameObject& context)
{
    const core::string text = ManagedStringRefToUtf8(name);
    return TagFromScriptString(name != nullptr ? text.c_str() : nullptr, &context);
}
} // namespace

extern "C" int32_t GameObject_GetLayer(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(NativeOrRaise<GameObject>(self).GetLayer());
}

// A negative layer reaches the game object as a huge one and is refused with the range error.
extern "C" void GameObject_SetLayer(ScriptingObjectPtr self, int32_t layer)
{
    NativeOrRaise<GameObject>(self).SetLayer(static_cast<uint32_t>(layer));
}

extern "C" ScriptingStringPtr GameObject_GetTag(ScriptingObjectPtr self)
{
    GameObject& gameObject = NativeOrRaise<GameObject>(self);
    const TagManager* manager = TagManagerInstance();
    const core::string* name = manager != nullptr ? &manager->TagToName(gameObject.GetTag()) : nullptr;
    if (name == nullptr || name->empty())
        RaiseVelmoException("GameObject has undefined tag!");
    return ScriptingStringFromUtf8(name->c_str());
}

extern "C" void GameObject_SetTag(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GameObject& gameObject = NativeOrRaise<GameObject>(self);
    const int32_t tag = TagOfManagedName(name, gameObject);
    if (tag != -1)
        gameObject.SetTag(static_cast<uint16_t>(tag));
}

extern "C" bool GameObject_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GameObject& gameObject = NativeOrRaise<GameObject>(self);
    const int32_t tag = TagOfManagedName(name, gameObject);
    return tag != -1 && tag == static_cast<int32_t>(gameObject.GetTag());
}
