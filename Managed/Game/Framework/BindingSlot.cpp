// Bodies of Game.BindingSlot: one value or a list of values, the list replaced by a new array on every change.
#include "Managed/Game/Framework/FrameworkSupport.h"

namespace
{
using namespace game::framework;

// A null array counts as zero values, so a loop bounded by this count does nothing when the slot
// is empty.
int32_t LengthOf(ManagedArrayHeader* values)
{
    return values != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(values)) : 0;
}

// There is no null check here, so a caller must know the array exists, either by testing it or by
// having got a count above zero from LengthOf.
CorvanObject* At(ManagedArrayHeader* values, int32_t i)
{
    return corvan::vm::LoadArrayElement<CorvanObject*>(values, i);
}

// `change` of each element of the list, in order; the slot.
template <typename Change>
Game_BindingSlot* EachOf(Game_BindingSlot* slot, ManagedArrayHeader* list, Change change)
{
    // The length is read once, which stays right even when the list is the slot's own array: Add
    // and Remove put a new array in the slot and leave the old one as it was.
    const int32_t count = static_cast<int32_t>(corvan::vm::ArrayLength(list));
    for (int32_t i = 0; i < count; ++i)
        change(slot, At(list, i), nullptr);
    return slot;
}
} // namespace

void Game_BindingSlot_ctor(Game_BindingSlot* receiver, const VmMethodRecord*)
{
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    // A new slot holds one value. m_values is not assigned here; null there is the state that the
    // other methods read as nothing held.
    receiver->m_constraint = Game_BindingConstraint_One;
    receiver->m_uniqueValues = true;
}

Game_BindingConstraint Game_BindingSlot_get_constraint(Game_BindingSlot* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_constraint;
}

// The held array is not trimmed or rebuilt. With three values held, a change to One makes
// get_value return the first, and the next Add replaces all three.
void Game_BindingSlot_set_constraint(Game_BindingSlot* receiver, Game_BindingConstraint value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_constraint = value;
}

bool Game_BindingSlot_get_uniqueValues(Game_BindingSlot* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_uniqueValues;
}

// Only later calls of Add look at this flag; equal values already held stay.
void Game_BindingSlot_set_uniqueValues(Game_BindingSlot* receiver, bool value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_uniqueValues = value;
}

// Under One the value replaces what was held; under a list constraint it is appended unless an equal one is held
// and values are unique.
Game_BindingSlot* Game_BindingSlot_Add(Game_BindingSlot* receiver, CorvanObject* value, const VmMethodRecord*)
{
    const auto uses = Game_BindingSlot_Add_Uses();
    ManagedArrayHeader* values = corvan::vm::CodegenNullCheck(receiver)->m_values;
    // With nothing held, the first value takes this path under a list constraint too, so the
    // copying below can count on an existing array.
    if (values == nullptr || receiver->m_constraint == Game_BindingConstraint_One)
    {
        ManagedArrayHeader* single = corvan::vm::CodegenNewVector(uses.System_Object_Array, 1);
        corvan::vm::StoreArrayReference(single, 0, value);
        receiver->m_values = single;
        return receiver;
    }
    const int32_t count = LengthOf(values);
    // A duplicate returns before anything is allocated, so the slot keeps the same array object.
    if (receiver->m_uniqueValues)
        for (int32_t i = 0; i < count; ++i)
            if (Equal(At(values, i), value))
                return receiver;
    // With two values held, the new array has length 3: the old values go to places 0 and 1, the
    // new one to place 2. An array handed out earlier by get_value does not change.
    ManagedArrayHeader* longer = corvan::vm::CodegenNewVector(uses.System_Object_Array, count + 1);
    for (int32_t i = 0; i < count; ++i)
        corvan::vm::StoreArrayReference(longer, i, At(values, i));
    corvan::vm::StoreArrayReference(longer, count, value);
    receiver->m_values = longer;
    return receiver;
}

// Under One each element replaces the one before it, so adding a, b, c leaves c alone.
Game_BindingSlot* Game_BindingSlot_Add_List(Game_BindingSlot* receiver, ManagedArrayHeader* list, const VmMethodRecord*)
{
    return EachOf(receiver, list, Game_BindingSlot_Add);
}

// The list itself (or nothing held) empties the slot; otherwise the first equal value goes.
Game_BindingSlot* Game_BindingSlot_Remove(Game_BindingSlot* receiver, CorvanObject* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(value);
    ManagedArrayHeader* values = corvan::vm::CodegenNullCheck(receiver)->m_values;
    // The array is compared by identity, so passing back what get_value returned under a list
    // constraint clears the whole slot in one step.
    if (values == nullptr || value == &values->object)
    {
        receiver->m_values = nullptr;
        return receiver;
    }
    const int32_t count = LengthOf(values);
    // One call removes one value: with a, b, a held, removing a leaves b, a.
    for (int32_t i = 0; i < count; ++i)
        if (Equal(At(values, i), value))
        {
            Game_BindingSlot_SpliceAt(receiver, i, nullptr);
            break;
        }
    return receiver;
}

// Each element goes through Remove, so none may be null, and a value listed twice takes out two
// equal ones if the slot holds them.
Game_BindingSlot* Game_BindingSlot_Remove_List(Game_BindingSlot* receiver, ManagedArrayHeader* list, const VmMethodRecord*)
{
    return EachOf(receiver, list, Game_BindingSlot_Remove);
}

CorvanObject* Game_BindingSlot_get_value(Game_BindingSlot* receiver, const VmMethodRecord*)
{
    ManagedArrayHeader* values = corvan::vm::CodegenNullCheck(receiver)->m_values;
    if (values == nullptr)
        return nullptr;
    // Place 0 exists whenever the array does: Add makes arrays of at least one value, and SpliceAt
    // stores null in place of an empty one. Under a list constraint the caller gets the slot's own
    // array, not a copy.
    return receiver->m_constraint == Game_BindingConstraint_One ? At(values, 0) : &values->object;
}

// The index must be that of a held value; if no place were skipped, the copy would have one value
// too many for the shorter array.
void Game_BindingSlot_SpliceAt(Game_BindingSlot* receiver, int32_t index, const VmMethodRecord*)
{
    const auto uses = Game_BindingSlot_SpliceAt_Uses();
    ManagedArrayHeader* values = receiver->m_values;
    const int32_t count = LengthOf(values);
    // Removing the last value leaves null and not an empty array, which get_value relies on when
    // it reads place 0.
    if (count <= 1)
    {
        receiver->m_values = nullptr;
        return;
    }
    ManagedArrayHeader* shorter = corvan::vm::CodegenNewVector(uses.System_Object_Array, count - 1);
    // j advances only when a value is kept. For a, b, c and index 1, a goes from 0 to 0 and c from
    // 2 to 1.
    for (int32_t i = 0, j = 0; i < count; ++i)
        if (i != index)
            corvan::vm::StoreArrayReference(shorter, j++, At(values, i));
    receiver->m_values = shorter;
}
