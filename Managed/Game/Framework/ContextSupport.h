// What the contexts' bodies share: type keys and boxed context names for the injection map, and bindings of a key
// to a class as a singleton or to a value, optionally under a name.
#pragma once

#include "Managed/Game/Framework/CommandSupport.h"
#include "Managed/Game/Framework/ViewSupport.h"

namespace game::framework
{
inline CorvanObject* KeyOf(const TypeDescriptor* type)
{
    return &TypeObjectOf(type)->object;
}

inline CorvanObject* NameOf(VmClassRecord* contextKeyClass, Game_ContextKey key)
{
    return corvan::vm::BoxValue(contextKeyClass, &key);
}

inline Game_InjectionBinding* AsInjection(Game_Binding* binding)
{
    return reinterpret_cast<Game_InjectionBinding*>(binding);
}

// key -> one instance of the class, made on the first request (under the name when one is given).
inline Game_InjectionBinding* BindSingleton(Game_InjectionMap* map, CorvanObject* key, CorvanObject* type, CorvanObject* name = nullptr)
{
    Game_Binding* binding = Game_Binding_To(corvan::vm::AsBase<Game_Binding>(BindIn(map, key)), type, nullptr);
    if (name != nullptr)
        binding = Game_Binding_ToName(binding, name, nullptr);
    return Game_InjectionBinding_ToSingleton(AsInjection(binding), nullptr);
}

// key -> the value as it is (under the name when one is given), not injected itself.
inline void BindNamedValue(Game_InjectionMap* map, CorvanObject* key, CorvanObject* value, CorvanObject* name)
{
    Game_InjectionBinding* binding = Game_InjectionBinding_ToInject(Game_InjectionBinding_ToValue(BindIn(map, key), value, nullptr), false, nullptr);
    Game_Binding_ToName(corvan::vm::AsBase<Game_Binding>(binding), name, nullptr);
}

inline bool IsBound(Game_InjectionMap* map, CorvanObject* key, CorvanObject* name)
{
    return Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(RegistryOf(map), key, name) != nullptr;
}
} // namespace game::framework
