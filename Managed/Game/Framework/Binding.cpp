// Bodies of Game.Binding: keys, values and a name, each in a slot, and the resolve callback that every To and ToName
// runs so the owning registry files the binding again.
#include "Managed/Game/Framework/FrameworkSupport.h"

namespace
{
// The constraint is written after the slot's constructor has run, so the value passed in here is
// the one that stays, whatever the constructor set.
Game_BindingSlot* NewSlot(VmClassRecord* slotClass, Game_BindingConstraint constraint)
{
    auto* slot = corvan::vm::NewObject<Game_BindingSlot>(slotClass);
    Game_BindingSlot_ctor(slot, nullptr);
    slot->m_constraint = constraint;
    return slot;
}

// A binding made by Game_Binding_ctor has no resolver, so To and ToName on it only fill slots.
// With the registry's resolver, the call reaches Game_BindingRegistry_Resolve, which reads the
// key, name and weak flag as they stand at that moment.
void RunResolver(Game_Binding* binding)
{
    if (binding->m_resolver != nullptr)
        Game_ResolveHandler_Invoke(binding->m_resolver, binding, nullptr);
}
} // namespace

void Game_Binding_ctor_Resolver(Game_Binding* receiver, Game_ResolveHandler* resolver, const VmMethodRecord*)
{
    const auto uses = Game_Binding_ctor_Resolver_Uses();
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    receiver->m_resolver = resolver;
    receiver->m_keySlot = NewSlot(uses.BindingSlot, Game_BindingConstraint_One);
    // Values start under Many, while key and name start under One. The registry therefore treats a
    // fresh binding's key as a single key until keyConstraint is changed.
    receiver->m_valueSlot = NewSlot(uses.BindingSlot, Game_BindingConstraint_Many);
    receiver->m_nameSlot = NewSlot(uses.BindingSlot, Game_BindingConstraint_One);
}

void Game_Binding_ctor(Game_Binding* receiver, const VmMethodRecord*)
{
    Game_Binding_ctor_Resolver(receiver, nullptr, nullptr);
}

CorvanObject* Game_Binding_get_key(Game_Binding* receiver, const VmMethodRecord*)
{
    return Game_BindingSlot_get_value(corvan::vm::CodegenNullCheck(receiver)->m_keySlot, nullptr);
}

CorvanObject* Game_Binding_get_value(Game_Binding* receiver, const VmMethodRecord*)
{
    return Game_BindingSlot_get_value(corvan::vm::CodegenNullCheck(receiver)->m_valueSlot, nullptr);
}

// An empty name slot is answered with a NoName marker, so the registry can file unnamed bindings
// under a name like all others. The slot itself is not written and stays empty.
CorvanObject* Game_Binding_get_name(Game_Binding* receiver, const VmMethodRecord*)
{
    const auto uses = Game_Binding_get_name_Uses();
    CorvanObject* name = Game_BindingSlot_get_value(corvan::vm::CodegenNullCheck(receiver)->m_nameSlot, nullptr);
    return name != nullptr ? name : game::framework::NewNoName(uses.BindingMarker);
}

Game_BindingConstraint Game_Binding_get_keyConstraint(Game_Binding* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_keySlot->m_constraint;
}

void Game_Binding_set_keyConstraint(Game_Binding* receiver, Game_BindingConstraint value, const VmMethodRecord*)
{
    // Only the constraint changes: the slot's contents are not touched here and the resolver does
    // not run. Game_BindingRegistry_Resolve uses this value to decide whether get_key answered one
    // key or an array of keys.
    corvan::vm::CodegenNullCheck(receiver)->m_keySlot->m_constraint = value;
}

Game_BindingConstraint Game_Binding_get_valueConstraint(Game_Binding* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_valueSlot->m_constraint;
}

void Game_Binding_set_valueConstraint(Game_Binding* receiver, Game_BindingConstraint value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_valueSlot->m_constraint = value;
}

Game_BindingConstraint Game_Binding_get_nameConstraint(Game_Binding* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_nameSlot->m_constraint;
}

void Game_Binding_set_nameConstraint(Game_Binding* receiver, Game_BindingConstraint value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_nameSlot->m_constraint = value;
}

bool Game_Binding_get_isWeak(Game_Binding* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_isWeak;
}

Game_Binding* Game_Binding_Bind(Game_Binding* receiver, CorvanObject* key, const VmMethodRecord*)
{
    // No resolver runs here, so a key alone files nothing; the binding reaches the registry's
    // tables with the first To or ToName.
    Game_BindingSlot_Add(corvan::vm::CodegenNullCheck(receiver)->m_keySlot, key, nullptr);
    return receiver;
}

Game_Binding* Game_Binding_To(Game_Binding* receiver, CorvanObject* value, const VmMethodRecord*)
{
    Game_BindingSlot_Add(corvan::vm::CodegenNullCheck(receiver)->m_valueSlot, value, nullptr);
    // Runs after the value is in its slot, so whatever the resolver reads from the binding already
    // includes it.
    RunResolver(receiver);
    return receiver;
}

Game_Binding* Game_Binding_ToName(Game_Binding* receiver, CorvanObject* name, const VmMethodRecord*)
{
    const auto uses = Game_Binding_ToName_Uses();
    Game_BindingSlot_Add(corvan::vm::CodegenNullCheck(receiver)->m_nameSlot,
                         name != nullptr ? name : game::framework::NewNoName(uses.BindingMarker), nullptr);
    RunResolver(receiver);
    return receiver;
}

Game_Binding* Game_Binding_Named(Game_Binding* receiver, CorvanObject* name, const VmMethodRecord*)
{
    // Compares the slot's raw content by identity and answers null on a mismatch, which ends a
    // call chain. It bypasses get_name, so an empty slot is not turned into a marker first.
    return Game_BindingSlot_get_value(corvan::vm::CodegenNullCheck(receiver)->m_nameSlot, nullptr) == name ? receiver : nullptr;
}

void Game_Binding_RemoveKey(Game_Binding* receiver, CorvanObject* key, const VmMethodRecord*)
{
    Game_BindingSlot_Remove(corvan::vm::CodegenNullCheck(receiver)->m_keySlot, key, nullptr);
}

void Game_Binding_RemoveValue(Game_Binding* receiver, CorvanObject* value, const VmMethodRecord*)
{
    // Edits this binding only and does not run the resolver; dropping the registry's entry as well
    // is the work of Game_BindingRegistry_RemoveValue.
    Game_BindingSlot_Remove(corvan::vm::CodegenNullCheck(receiver)->m_valueSlot, value, nullptr);
}

void Game_Binding_RemoveName(Game_Binding* receiver, CorvanObject* name, const VmMethodRecord*)
{
    Game_BindingSlot_Remove(corvan::vm::CodegenNullCheck(receiver)->m_nameSlot, name, nullptr);
}

Game_Binding* Game_Binding_Weak(Game_Binding* receiver, const VmMethodRecord*)
{
    // Only sets the flag, without resolving again. It has to come before To to count in that
    // filing: with Bind(k).To(v).Weak(), a clash with another strong binding has already been
    // recorded when the flag is set.
    corvan::vm::CodegenNullCheck(receiver)->m_isWeak = true;
    return receiver;
}
