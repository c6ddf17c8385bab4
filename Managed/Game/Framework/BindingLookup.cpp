// Bodies of Game.BindingLookup: a registry's answer for a key and name, kept with the change counts of the tables it
// was read from (see BindingLookups.h for the test that it still holds). Only registries whose lookup is the base one
// or the shared injection map's are kept; any other override is asked every time, and so is a key or name whose
// equality could change while it is held (anything but texts, boxed values and type objects).
#include "Managed/Game/Framework/BindingLookups.h"

#include "Managed/Game/Framework/TypeObjectTest.h"

#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"

namespace
{
using namespace game::framework;

// Texts, boxed values and type objects compare the same for as long as they live.
bool FixedEquality(CorvanObject* value)
{
    if (value == nullptr)
        return true;
    const auto& core = corvan::vm::CoreClasses();
    return value->klass == core.string_class || value->klass->valuetype || IsTypeObjectByBases(value, core.systemtype_class);
}

const VmMethodRecord* LookupOverride(Game_BindingRegistry* registry, const VmMethodRecord* base)
{
    return registry->object.klass->vtable[base->slot].method;
}

void Keep(Game_BindingLookup* lookup, Game_BindingRegistry* registry, CorvanObject* key, CorvanObject* name, Game_Binding* binding,
          ObjectMap* names)
{
    lookup->m_registry = registry;
    lookup->m_key = key;
    lookup->m_name = name;
    lookup->m_binding = binding;
    lookup->m_keys = registry->m_bindings;
    lookup->m_keysVersion = registry->m_bindings != nullptr ? registry->m_bindings->_version : 0;
    lookup->m_names = names;
    lookup->m_namesVersion = names != nullptr ? names->_version : 0;
    lookup->m_throughShared = false;
    lookup->m_behind = nullptr;
}
// A kept answer whose key table has not changed since it was read still names the key's own table of names; when
// only that table moved (the view-class binding filed and unbound under the NoName for every view, say), asking it
// alone gives the registry's answer. Only a binding found there is taken: with nothing there, a shared injection map
// would look behind it. Answers false when the lookup must be made again in full.
bool RefreshFromNames(Game_BindingLookup* lookup, Game_BindingRegistry* registry, CorvanObject* key, CorvanObject* name,
                      CorvanObject* noName)
{
    if (lookup == nullptr || lookup->m_registry != registry || lookup->m_key != key || lookup->m_name != name || lookup->m_throughShared)
        return false;
    ObjectMap* keys = lookup->m_keys;
    ObjectMap* names = lookup->m_names;
    if (names == nullptr || keys == nullptr || keys != registry->m_bindings || keys->_version != lookup->m_keysVersion || HoldsConflicts(registry))
        return false;
    Game_Binding* binding = AsBinding(Find(names, name != nullptr ? name : noName));
    if (binding == nullptr)
        return false;
    lookup->m_binding = binding;
    lookup->m_namesVersion = names->_version;
    return true;
}
} // namespace

Game_BindingLookup* Game_BindingLookup_Answer(Game_BindingLookup* last, Game_BindingRegistry* registry, CorvanObject* key,
                                              CorvanObject* name, const VmMethodRecord*)
{
    const auto uses = Game_BindingLookup_Answer_Uses();
    corvan::vm::CodegenNullCheck(registry);
    if (StillHolds(last, registry, key, name))
        return last;
    if (RefreshFromNames(last, registry, key, name,
                         LookupNoName(&corvan::vm::StaticFieldsOf<Game_BindingRegistry_StaticFields>(uses.BindingRegistry)->s_noName, uses.BindingMarker)))
        return last;
    Game_BindingLookup* lookup = last;
    Game_BindingLookup* behind = last != nullptr ? last->m_behind : nullptr;
    auto ensureLookup = [&] {
        if (lookup == nullptr)
        {
            lookup = corvan::vm::NewObject<Game_BindingLookup>(uses.BindingLookup);
            System_Object_ctor(corvan::vm::AsBase<System_Object>(lookup), nullptr);
        }
    };
    const VmMethodRecord* lookupMethod = LookupOverride(registry, uses.BindingRegistry_GetBinding_System_Object_System_Object);
    const bool own = lookupMethod == uses.BindingRegistry_GetBinding_System_Object_System_Object;
    const bool shared = lookupMethod == uses.SharedInjectionMap_GetBinding;
    if (!FixedEquality(key) || !FixedEquality(name) || (!own && !shared))
    {
        // Asked as the caller would; the answer is handed back in a lookup that never holds.
        Game_Binding* binding = Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(registry, key, name);
        ensureLookup();
        Keep(lookup, registry, key, name, binding, nullptr);
        lookup->m_registry = nullptr;
        return lookup;
    }
    ObjectMap* names = nullptr;
    Game_Binding* binding = LookUpOwnBinding(registry, key, name, &names);
    ensureLookup();
    Keep(lookup, registry, key, name, binding, names);
    if (shared && binding == nullptr)
    {
        // The shared injection map's lookup: its own table first, then the shared map behind it.
        lookup->m_throughShared = true;
        if (Game_InjectionMap* sharedMap = reinterpret_cast<Game_SharedInjectionMap*>(registry)->m_sharedMap)
        {
            Game_BindingLookup* answer = Game_BindingLookup_Answer(behind, corvan::vm::AsBase<Game_BindingRegistry>(sharedMap), key, name, nullptr);
            lookup->m_behind = answer;
            lookup->m_binding = answer->m_binding;
        }
    }
    return lookup;
}

ManagedArrayHeader* Game_BindingLookup_NewTable(int32_t count, const VmMethodRecord*)
{
    return corvan::vm::CodegenNewVector(Game_BindingLookup_NewTable_Uses().BindingLookup_Array, count);
}
