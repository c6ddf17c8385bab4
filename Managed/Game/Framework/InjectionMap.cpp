// Bodies of Game.InjectionMap and Game.SharedInjectionMap: type keys bound to providers, requests answered by the
// map's injector, and a shared map behind the local one for bindings marked shared.
#include "Managed/Game/Framework/ReflectionSupport.h"

#include <vector>

namespace
{
using namespace game::framework;

// Answers requests for objects by key and name: the registry finds the binding, a virtual call
// picks the injector, and that injector makes or fetches the object. An injection map and its
// injector point at each other, because the injector looks up dependencies through its own map.
// The shared variant overrides lookup, filing and the choice of injector, so that shared bindings
// live in a second map and are made there. Reflection passes fill the injector's reflection map
// before the first request needs it.
Game_BindingRegistry* Registry(Game_InjectionMap* map)
{
    return corvan::vm::AsBase<Game_BindingRegistry>(corvan::vm::CodegenNullCheck(map));
}

// The cast tests nothing, so the caller must know that the binding is an injection binding. Those
// from GetRawBinding are, and ResolveBinding below tests the class first. Null stays null.
Game_InjectionBinding* AsInjectionBinding(Game_Binding* binding)
{
    return reinterpret_cast<Game_InjectionBinding*>(binding);
}
} // namespace

void Game_InjectionMap_ctor(Game_InjectionMap* receiver, const VmMethodRecord*)
{
    const auto uses = Game_InjectionMap_ctor_Uses();
    Game_BindingRegistry_ctor(Registry(receiver), nullptr);
    auto* injector = corvan::vm::NewObject<Game_Injector>(uses.Injector);
    Game_Injector_ctor(injector, nullptr);
    auto* reflectionMap = corvan::vm::NewObject<Game_ReflectionMap>(uses.ReflectionMap);
    Game_ReflectionMap_ctor(reflectionMap, nullptr);
    // Both directions of the link are set here on the fields: without m_map the injector refuses
    // to instantiate, and without m_reflectionMap it cannot describe a class.
    injector->m_map = receiver;
    injector->m_reflectionMap = reflectionMap;
    receiver->m_injector = injector;
}

Game_Injector* Game_InjectionMap_get_injector(Game_InjectionMap* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_injector;
}

// Keeps the two-way link whole when the injector is replaced. Null is accepted and leaves the map
// without an injector.
void Game_InjectionMap_set_injector(Game_InjectionMap* receiver, Game_Injector* value, const VmMethodRecord*)
{
    // The old injector is let go before the new one is linked. In the other order, setting the
    // same injector again would end with its m_map null.
    if (Game_Injector* old = corvan::vm::CodegenNullCheck(receiver)->m_injector)
        old->m_map = nullptr;
    receiver->m_injector = value;
    if (value != nullptr)
        value->m_map = receiver;
}

CorvanObject* Game_InjectionMap_GetInstance(Game_InjectionMap* receiver, CorvanObject* key, const VmMethodRecord*)
{
    return Game_InjectionMap_GetInstance_Named(receiver, key, nullptr, nullptr);
}

CorvanObject* Game_InjectionMap_GetInstance_Named(Game_InjectionMap* receiver, CorvanObject* key, CorvanObject* name,
                                                  const VmMethodRecord*)
{
    const auto uses = Game_InjectionMap_GetInstance_Named_Uses();
    // The virtual lookup lets a shared map's fallback answer here too, although this body belongs
    // to the base map.
    Game_Binding* binding = Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(Registry(receiver), key, name);
    // A missing binding must be raised before the next step, since the shared map's InjectorFor
    // reads the binding's flag.
    if (binding == nullptr)
        RaiseError(uses.InjectionError, "No binding for the key " + TextOf(key) + " under the name " + TextOf(name) + ".",
                   Game_InjectionErrorKind_NullBinding);
    // The injector chosen decides where dependencies come from: it resolves constructor arguments
    // and properties through its own m_map.
    Game_Injector* injector = Game_InjectionMap_InjectorFor_Virtual(receiver, AsInjectionBinding(binding));
    return Game_Injector_Instantiate(injector, AsInjectionBinding(binding), nullptr);
}

Game_Injector* Game_InjectionMap_InjectorFor(Game_InjectionMap* receiver, Game_InjectionBinding*, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_injector;
}

// Makes an unfiled binding of the injection kind, carrying the registry's resolver, through which
// it can later be filed.
Game_Binding* Game_InjectionMap_GetRawBinding(Game_InjectionMap* receiver, const VmMethodRecord*)
{
    const auto uses = Game_InjectionMap_GetRawBinding_Uses();
    auto* binding = corvan::vm::NewObject<Game_InjectionBinding>(uses.InjectionBinding);
    Game_InjectionBinding_ctor(binding, Game_BindingRegistry_MakeResolver(Registry(receiver), nullptr), nullptr);
    return corvan::vm::AsBase<Game_Binding>(binding);
}

// The class of every binding's value (the value itself when it is a type), each once, described in advance.
int32_t Game_InjectionMap_ReflectAll(Game_InjectionMap* receiver, const VmMethodRecord*)
{
    const auto uses = Game_InjectionMap_ReflectAll_Uses();
    auto* classes = corvan::vm::NewObject<System_Collections_Generic_List_1_Object>(uses.System_Collections_Generic_List_1_Object);
    System_Collections_Generic_List_1_Object_ctor_0(classes, nullptr);
    // Bindings are held in two levels, an outer map by key and an inner map of that key's
    // bindings, hence the nested walk.
    ForEach(Registry(receiver)->m_bindings, [&](CorvanObject*, CorvanObject* inner) {
        ForEach(AsMap(inner), [&](CorvanObject*, CorvanObject* binding) {
            CorvanObject* value = corvan::vm::CodegenNullCheck(Game_Binding_get_value(AsBinding(binding), nullptr));
            CorvanObject* type = IsTypeObject(value, uses.Type) ? value : corvan::vm::GetReflectionTypeObject(value->klass->byval_arg);
            // Two bindings to one class, or a class and an instance of it, add a single entry, so
            // the returned count is of distinct classes.
            if (!System_Collections_Generic_List_1_Object_Contains(classes, type, nullptr))
                System_Collections_Generic_List_1_Object_Add(classes, type, nullptr);
        });
    });
    return Game_InjectionMap_Reflect(receiver, classes, nullptr);
}

// Primitive classes, decimal and string are never described.
int32_t Game_InjectionMap_Reflect(Game_InjectionMap* receiver, System_Collections_Generic_List_1_Object* classes, const VmMethodRecord*)
{
    const auto uses = Game_InjectionMap_Reflect_Uses();
    Game_ReflectionMap* reflectionMap = corvan::vm::CodegenNullCheck(receiver->m_injector)->m_reflectionMap;
    int32_t count = 0;
    const int32_t total = System_Collections_Generic_List_1_Object_get_Count(classes, nullptr);
    for (int32_t i = 0; i < total; ++i)
    {
        auto* type = reinterpret_cast<System_Type*>(System_Collections_Generic_List_1_Object_get_Item(classes, i, nullptr));
        if (IsSkippedClass(type, uses.DecimalType, uses.System_StringType))
            continue;
        // Counted only after the skip test: a list of two ordinary classes and string gives 2. A
        // class listed twice by the caller counts twice.
        ++count;
        // The description is not used here; the call is made so that the reflection map holds it
        // for later requests.
        Game_ReflectionMap_Get(reflectionMap, type, nullptr);
    }
    return count;
}

Game_InjectionMap* Game_SharedInjectionMap_get_sharedMap(Game_SharedInjectionMap* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_sharedMap;
}

// Only the reference is stored, with no link back from the shared map. Null turns sharing off, as
// lookup, filing and the choice of injector each test for it.
void Game_SharedInjectionMap_set_sharedMap(Game_SharedInjectionMap* receiver, Game_InjectionMap* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_sharedMap = value;
}

Game_Binding* Game_SharedInjectionMap_GetBinding_Named(Game_SharedInjectionMap* receiver, CorvanObject* key, CorvanObject* name,
                                                       const VmMethodRecord*)
{
    Game_BindingRegistry* registry = corvan::vm::AsBase<Game_BindingRegistry>(corvan::vm::CodegenNullCheck(receiver));
    // The registry's own lookup is called directly and first, so a local binding hides a shared
    // one with the same key and name.
    Game_Binding* local = Game_BindingRegistry_GetBinding_Named(registry, key, name, nullptr);
    if (local != nullptr || receiver->m_sharedMap == nullptr)
        return local;
    // Being virtual, this call lets a shared map with its own fallback continue the search. A null
    // result goes back to the caller.
    return Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(Registry(receiver->m_sharedMap), key, name);
}

// A shared binding is filed in the shared map (and leaves the local one); any other as the registry files it.
void Game_SharedInjectionMap_ResolveBinding(Game_SharedInjectionMap* receiver, Game_Binding* binding, CorvanObject* key,
                                            const VmMethodRecord*)
{
    const auto uses = Game_SharedInjectionMap_ResolveBinding_Uses();
    Game_BindingRegistry* registry = corvan::vm::AsBase<Game_BindingRegistry>(corvan::vm::CodegenNullCheck(receiver));
    // Bindings of another class have no shared flag to read, so they count as not shared.
    auto* injection = corvan::vm::IsInstanceOfClass(&binding->object, uses.InjectionBinding) != nullptr ? AsInjectionBinding(binding) : nullptr;
    if (injection != nullptr && injection->m_isShared && receiver->m_sharedMap != nullptr)
    {
        // An entry left here, such as one filed before the binding was marked shared, would be
        // found ahead of the shared map's.
        Game_BindingRegistry_Unbind_System_Object_System_Object_Virtual(registry, key, Game_Binding_get_name(binding, nullptr));
        Game_BindingRegistry_ResolveBinding_Virtual(Registry(receiver->m_sharedMap), binding, key);
        return;
    }
    Game_BindingRegistry_ResolveBinding(registry, binding, key, nullptr);
}

// Follows the binding's flag, not the map it was found in: an unmarked binding reached through the
// shared map is still made by the local injector, with dependencies looked up locally first.
Game_Injector* Game_SharedInjectionMap_InjectorFor(Game_SharedInjectionMap* receiver, Game_InjectionBinding* binding, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(binding)->m_isShared && corvan::vm::CodegenNullCheck(receiver)->m_sharedMap != nullptr)
        return receiver->m_sharedMap->m_injector;
    return corvan::vm::AsBase<Game_InjectionMap>(receiver)->m_injector;
}

// The type object itself serves as the key, with no name, so an unbound type raises the same error
// as GetInstance.
CorvanObject* Game_InjectionMap_ProvideInstance(Game_InjectionMap* receiver, System_Type* type, const VmMethodRecord*)
{
    return Game_InjectionMap_GetInstance(receiver, reinterpret_cast<CorvanObject*>(type), nullptr);
}
