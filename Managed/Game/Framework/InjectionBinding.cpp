// Bodies of Game.InjectionBinding: several type keys, one value, and how that value is provided (a new instance per
// request, one shared instance, or a fixed object).
#include "Managed/Game/Framework/ReflectionSupport.h"

namespace
{
using namespace game::framework;

// The chained steps of an injection binding: each sets how the value is provided or injected and
// returns the same receiver. Keys, value and resolver live in the Game_Binding base, which this
// helper reaches after a null check. ToSingleton and Shared run the resolver once their change is
// made, while SetValue first tests the value's class against the keys and then hands it to the
// base. The two generic type tests at the end use no binding state.
Game_Binding* Base(Game_InjectionBinding* binding)
{
    return corvan::vm::AsBase<Game_Binding>(corvan::vm::CodegenNullCheck(binding));
}

void RunResolver(Game_InjectionBinding* binding)
{
    // A binding made without a resolver is simply changed, with no one told.
    if (Game_ResolveHandler* resolver = Base(binding)->m_resolver)
        Game_ResolveHandler_Invoke(resolver, Base(binding), nullptr);
}

// The type a key or value stands for: itself when it is a type object, else its class's.
System_Type* TypeStandingFor(CorvanObject* value, VmClassRecord* typeClass)
{
    if (IsTypeObject(value, typeClass))
        return reinterpret_cast<System_Type*>(value);
    // Reads the class straight from the object, so the value must not be null. An object of class
    // Sword stands for Sword, just as the type object of Sword does.
    return reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(value->klass->byval_arg));
}
} // namespace

void Game_InjectionBinding_ctor(Game_InjectionBinding* receiver, Game_ResolveHandler* resolver, const VmMethodRecord*)
{
    Game_Binding_ctor_Resolver(Base(receiver), resolver, nullptr);
    // Set after the base constructor, so these constraints are the ones that hold: many keys, one
    // value.
    Game_Binding_set_keyConstraint(Base(receiver), Game_BindingConstraint_Many, nullptr);
    Game_Binding_set_valueConstraint(Base(receiver), Game_BindingConstraint_One, nullptr);
    receiver->m_kind = Game_InjectionBindingKind_Default;
    receiver->m_toInject = true;
}

Game_InjectionBinding* Game_InjectionBinding_ToSingleton(Game_InjectionBinding* receiver, const VmMethodRecord*)
{
    // A fixed object is already a single instance, so a Value binding keeps its kind and the
    // resolver is not run.
    if (corvan::vm::CodegenNullCheck(receiver)->m_kind == Game_InjectionBindingKind_Value)
        return receiver;
    // The kind changes before the resolver runs, so the resolver sees a singleton.
    receiver->m_kind = Game_InjectionBindingKind_Singleton;
    RunResolver(receiver);
    return receiver;
}

Game_InjectionBinding* Game_InjectionBinding_ToValue(Game_InjectionBinding* receiver, CorvanObject* value, const VmMethodRecord*)
{
    // Set before the value goes in, so anything that runs inside the base's To already sees a
    // Value binding.
    corvan::vm::CodegenNullCheck(receiver)->m_kind = Game_InjectionBindingKind_Value;
    return Game_InjectionBinding_SetValue(receiver, value, nullptr);
}

Game_InjectionBinding* Game_InjectionBinding_SetValue(Game_InjectionBinding* receiver, CorvanObject* value, const VmMethodRecord*)
{
    const auto uses = Game_InjectionBinding_SetValue_Uses();
    // A null value raises here. The class is the value's exact runtime class; a type object passed
    // as value counts as an instance of its own class, not as the type it names.
    System_Type* valueType = reinterpret_cast<System_Type*>(
        corvan::vm::GetReflectionTypeObject(corvan::vm::CodegenNullCheck(value)->klass->byval_arg));
    auto* keys = reinterpret_cast<ManagedArrayHeader*>(Game_Binding_get_key(Base(receiver), nullptr));
    // With no keys yet the count is 0, the loop is skipped and the value is taken without a test.
    const int32_t count = keys != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(keys)) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // A Sword bound to the key IWeapon passes if Sword implements it; a key of an unrelated,
        // non-generic class raises IllegalBindingValue. A generic key is let through whatever the
        // value's class.
        System_Type* keyType = TypeStandingFor(corvan::vm::LoadArrayElement<CorvanObject*>(keys, i), uses.Type);
        // A value of the key's own class (a view bound to its class while its mediator is injected) needs no test.
        if (keyType != valueType && !System_Type_IsAssignableFrom(keyType, valueType, nullptr) &&
            !System_Type_get_IsGenericType(keyType, nullptr))
            RaiseError(uses.InjectionError,
                       "The value " + TextOf(value) + " of class " + TextOf(&valueType->object) + " cannot be bound to the key " +
                           TextOf(&keyType->object) + ".",
                       Game_InjectionErrorKind_IllegalBindingValue);
    }
    // Reached only when no key refused the value, so a refused one never replaces the value
    // already bound.
    Game_Binding_To(Base(receiver), value, nullptr);
    return receiver;
}

Game_InjectionBinding* Game_InjectionBinding_Shared(Game_InjectionBinding* receiver, const VmMethodRecord*)
{
    // Independent of the kind: a binding can be shared whether it is Default, Singleton or Value.
    corvan::vm::CodegenNullCheck(receiver)->m_isShared = true;
    RunResolver(receiver);
    return receiver;
}

Game_InjectionBinding* Game_InjectionBinding_ToInject(Game_InjectionBinding* receiver, bool value, const VmMethodRecord*)
{
    // Unlike Shared and ToSingleton, this does not run the resolver.
    corvan::vm::CodegenNullCheck(receiver)->m_toInject = value;
    return receiver;
}

Game_InjectionBindingKind Game_InjectionBinding_get_kind(Game_InjectionBinding* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_kind;
}

void Game_InjectionBinding_set_kind(Game_InjectionBinding* receiver, Game_InjectionBindingKind value, const VmMethodRecord*)
{
    // A bare write: it skips both the guard that keeps Value bindings in ToSingleton and the
    // resolver call.
    corvan::vm::CodegenNullCheck(receiver)->m_kind = value;
}

bool Game_InjectionBinding_get_toInject(Game_InjectionBinding* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_toInject;
}

bool Game_InjectionBinding_get_isShared(Game_InjectionBinding* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_isShared;
}

bool Game_InjectionBinding_HasGenericAssignableFrom(System_Type* keyType, System_Type*, const VmMethodRecord*)
{
    // The second type is ignored: any generic key type answers true, the same leniency SetValue
    // shows to generic keys.
    return System_Type_get_IsGenericType(corvan::vm::CodegenNullCheck(keyType), nullptr);
}

// Up from the given class through its bases: the class, or an interface it implements, is an instance of the
// generic definition.
bool Game_InjectionBinding_IsGenericClassAssignable(System_Type* givenType, System_Type* genericType, const VmMethodRecord*)
{
    auto instanceOf = [&](System_Type* type) {
        // The order matters: GetGenericTypeDefinition raises for a type that is not generic, so
        // that is ruled out first.
        return System_Type_get_IsGenericType(type, nullptr) &&
               System_Type_op_Equality(System_Type_GetGenericTypeDefinition(type, nullptr), genericType, nullptr);
    };
    // A null given type returns false at once; otherwise the walk ends past the root class, whose
    // base is null.
    for (System_Type* type = givenType; type != nullptr; type = System_Type_get_BaseType(type, nullptr))
    {
        if (instanceOf(type))
            return true;
        // For a class IntList derived from List<int> and the definition List<>, the first round
        // finds no match in IntList or its interfaces; the second reaches List<int>, whose
        // definition matches, and returns true.
        ManagedArrayHeader* interfaces = System_Type_GetInterfaces(type, nullptr);
        for (int32_t i = 0; i < static_cast<int32_t>(corvan::vm::ArrayLength(interfaces)); ++i)
            if (instanceOf(corvan::vm::LoadArrayElement<System_Type*>(interfaces, i)))
                return true;
    }
    return false;
}
