// Bodies of Game.BindingRegistry: key, then name, then binding. Bindings are filed by their resolve callback; two
// strong bindings on one key and name are both held back as a conflict, and while any conflict is held no lookup
// answers.
#include "Managed/Game/Framework/BindingLookups.h"
#include "Managed/Game/Framework/ReflectionSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <vector>

namespace
{
using namespace game::framework;

ObjectMap* Bindings(Game_BindingRegistry* registry)
{
    return corvan::vm::CodegenNullCheck(registry)->m_bindings;
}

// Key to table, where each inner table maps a held binding to the name it clashed under. A key is
// present only while its table has entries, because lookups judge by the count of this outer map.
ObjectMap* Conflicts(Game_BindingRegistry* registry)
{
    return corvan::vm::CodegenNullCheck(registry)->m_conflicts;
}

// Answers null when nothing was ever filed under the key. Unbinding empties an inner map but
// leaves it in place, so a map without entries is also possible.
ObjectMap* InnerMap(Game_BindingRegistry* registry, CorvanObject* key)
{
    return AsMap(Find(Bindings(registry), key));
}

CorvanObject* NameOf(Game_Binding* binding)
{
    return Game_Binding_get_name(binding, nullptr);
}

// The name an unnamed lookup is made under.
CorvanObject* NameOrNoName(CorvanObject* name, VmClassRecord* registryClass, VmClassRecord* markerClass)
{
    if (name != nullptr)
        return name;
    return LookupNoName(&corvan::vm::StaticFieldsOf<Game_BindingRegistry_StaticFields>(registryClass)->s_noName, markerClass);
}

// A list value: the array a slot under a list constraint answers.
bool IsList(CorvanObject* value)
{
    // Tests for a one-dimensional array by its class rank, so a single object or null is not a
    // list.
    return value != nullptr && value->klass->rank == 1;
}
} // namespace

void Game_BindingRegistry_ctor(Game_BindingRegistry* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BindingRegistry_ctor_Uses();
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    receiver->m_bindings = NewMap(uses.System_Collections_Generic_Dictionary_2_Object_Object);
    receiver->m_conflicts = NewMap(uses.System_Collections_Generic_Dictionary_2_Object_Object);
}

Game_Binding* Game_BindingRegistry_Bind(Game_BindingRegistry* receiver, CorvanObject* key, const VmMethodRecord*)
{
    // Made through the virtual call, so a derived registry can supply its own kind of binding. The
    // result is not yet in the tables; its resolver files it on To or ToName.
    Game_Binding* binding = Game_BindingRegistry_GetRawBinding_Virtual(receiver);
    return Game_Binding_Bind(binding, key, nullptr);
}

Game_Binding* Game_BindingRegistry_GetBinding(Game_BindingRegistry* receiver, CorvanObject* key, const VmMethodRecord*)
{
    // Goes through the virtual two-argument lookup with a null name, so an override of that one
    // method also serves unnamed lookups.
    return Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(receiver, key, nullptr);
}

Game_Binding* Game_BindingRegistry_GetBinding_Named(Game_BindingRegistry* receiver, CorvanObject* key, CorvanObject* name,
                                                    const VmMethodRecord*)
{
    // The null last argument means the caller does not need the table of names;
    // Game_BindingLookup_Answer passes an address there to keep that table's change count.
    return LookUpOwnBinding(receiver, key, name, nullptr);
}

Game_Binding* game::framework::LookUpOwnBinding(Game_BindingRegistry* registry, CorvanObject* key, CorvanObject* name, ObjectMap** names)
{
    const auto uses = Game_BindingRegistry_GetBinding_Named_Uses();
    ObjectMap* conflicts = Conflicts(registry);
    // A conflict on one key blocks lookups of all keys, not just its own. The check comes before
    // the out parameter is written, so a raised error leaves the caller's names pointer untouched.
    // With conflicts on A and B the message ends in "A, B" or "B, A", by the order of the walk.
    if (CountOf(conflicts) > 0)
    {
        std::string summary;
        ForEach(conflicts, [&](CorvanObject* conflictKey, CorvanObject*) {
            if (!summary.empty())
                summary += ", ";
            summary += TextOf(conflictKey);
        });
        RaiseError(uses.BindingError, "Conflicting bindings are held for the keys: " + summary, 0);
    }
    ObjectMap* inner = InnerMap(registry, key);
    // Written even when the key has no table, so the caller can tell "no names at all" (null) from
    // "this name is missing" (a table, with a null result).
    if (names != nullptr)
        *names = inner;
    if (inner == nullptr)
        return nullptr;
    return AsBinding(Find(inner, NameOrNoName(name, uses.BindingRegistry, uses.BindingMarker)));
}

void Game_BindingRegistry_Unbind(Game_BindingRegistry* receiver, CorvanObject* key, const VmMethodRecord*)
{
    Game_BindingRegistry_Unbind_System_Object_System_Object_Virtual(receiver, key, nullptr);
}

void Game_BindingRegistry_Unbind_Named(Game_BindingRegistry* receiver, CorvanObject* key, CorvanObject* name,
                                       const VmMethodRecord*)
{
    const auto uses = Game_BindingRegistry_Unbind_Named_Uses();
    // A null name removes the unnamed binding, not every binding of the key. The inner map stays
    // under its key even when it becomes empty, so this leaves the outer table unchanged, which
    // RefreshFromNames in BindingLookup.cpp can make use of.
    if (ObjectMap* inner = InnerMap(receiver, key))
        Drop(inner, NameOrNoName(name, uses.BindingRegistry, uses.BindingMarker));
}

void Game_BindingRegistry_Unbind_Binding(Game_BindingRegistry* receiver, Game_Binding* binding, const VmMethodRecord*)
{
    if (binding != nullptr)
        Game_BindingRegistry_Unbind_System_Object_System_Object_Virtual(receiver, Game_Binding_get_key(binding, nullptr),
                                                                        NameOf(binding));
}

// The stored binding drops the value; once it holds no list of values any more it leaves the registry.
void Game_BindingRegistry_RemoveValue(Game_BindingRegistry* receiver, Game_Binding* binding, CorvanObject* value,
                                      const VmMethodRecord*)
{
    if (binding == nullptr || value == nullptr)
        return;
    ObjectMap* inner = InnerMap(receiver, Game_Binding_get_key(binding, nullptr));
    CorvanObject* name = NameOf(binding);
    if (inner == nullptr || !Has(inner, name))
        return;
    // The passed binding only supplies key and name; the one edited is whatever is filed there,
    // which may be a different object.
    Game_Binding* stored = AsBinding(Find(inner, name));
    Game_Binding_RemoveValue(stored, value, nullptr);
    CorvanObject* left = Game_Binding_get_value(stored, nullptr);
    // A value slot that answers a single object rather than an array also leads to the drop. If an
    // array of one value is left, the binding stays filed; with an empty array or null it goes.
    if (!IsList(left) || corvan::vm::ArrayLength(reinterpret_cast<ManagedArrayHeader*>(left)) == 0)
        Drop(inner, name);
}

void Game_BindingRegistry_RemoveKey(Game_BindingRegistry* receiver, Game_Binding* binding, CorvanObject* key,
                                    const VmMethodRecord*)
{
    if (binding == nullptr || key == nullptr)
        return;
    ObjectMap* inner = InnerMap(receiver, key);
    CorvanObject* name = NameOf(binding);
    // Takes the key out of the stored binding's key slot only; the entry in the names table is not
    // dropped here.
    if (inner != nullptr && Has(inner, name))
        Game_Binding_RemoveKey(AsBinding(Find(inner, name)), key, nullptr);
}

void Game_BindingRegistry_RemoveName(Game_BindingRegistry* receiver, Game_Binding* binding, CorvanObject* name,
                                     const VmMethodRecord*)
{
    if (binding == nullptr || name == nullptr)
        return;
    CorvanObject* key = Game_Binding_get_key(binding, nullptr);
    // Under any constraint but One the key slot answers an array, so its first element stands for
    // the binding when looking for the names table. An empty or null array gives a null key and
    // the call ends without change.
    if (Game_Binding_get_keyConstraint(binding, nullptr) != Game_BindingConstraint_One)
    {
        auto* keys = reinterpret_cast<ManagedArrayHeader*>(key);
        key = keys != nullptr && corvan::vm::ArrayLength(keys) > 0 ? corvan::vm::LoadArrayElement<CorvanObject*>(keys, 0) : nullptr;
    }
    if (key == nullptr)
        return;
    ObjectMap* inner = InnerMap(receiver, key);
    if (inner != nullptr && Has(inner, name))
        Game_Binding_RemoveName(AsBinding(Find(inner, name)), name, nullptr);
}

Game_Binding* Game_BindingRegistry_GetRawBinding(Game_BindingRegistry* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BindingRegistry_GetRawBinding_Uses();
    auto* binding = corvan::vm::NewObject<Game_Binding>(uses.Binding);
    // The resolver ties the new binding to this registry: every later To or ToName on it comes
    // back to this receiver.
    Game_Binding_ctor_Resolver(binding, Game_BindingRegistry_MakeResolver(receiver, nullptr), nullptr);
    return binding;
}

Game_ResolveHandler* Game_BindingRegistry_MakeResolver(Game_BindingRegistry* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BindingRegistry_MakeResolver_Uses();
    auto* resolver = corvan::vm::NewObject<Game_ResolveHandler>(uses.ResolveHandler);
    // The handler pairs the registry with the method record of Resolve, so invoking it with a
    // binding amounts to Game_BindingRegistry_Resolve(receiver, binding).
    Game_ResolveHandler_ctor(resolver, &receiver->object, reinterpret_cast<intptr_t>(uses.BindingRegistry_Resolve), nullptr);
    return resolver;
}

// Runs again for each To and ToName on the same binding, so filing has to tolerate a binding that
// is already in the tables. With keys [A, B] the binding is filed once under A and once under B,
// each through the virtual ResolveBinding.
void Game_BindingRegistry_Resolve(Game_BindingRegistry* receiver, Game_Binding* binding, const VmMethodRecord*)
{
    CorvanObject* key = Game_Binding_get_key(binding, nullptr);
    if (Game_Binding_get_keyConstraint(binding, nullptr) == Game_BindingConstraint_One)
    {
        Game_BindingRegistry_ResolveBinding_Virtual(receiver, binding, key);
        return;
    }
    auto* keys = reinterpret_cast<ManagedArrayHeader*>(key);
    const int32_t count = keys != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(keys)) : 0;
    for (int32_t i = 0; i < count; ++i)
        Game_BindingRegistry_ResolveBinding_Virtual(receiver, binding, corvan::vm::LoadArrayElement<CorvanObject*>(keys, i));
}

void Game_BindingRegistry_ResolveBinding(Game_BindingRegistry* receiver, Game_Binding* binding, CorvanObject* key,
                                         const VmMethodRecord*)
{
    const auto uses = Game_BindingRegistry_ResolveBinding_Uses();
    // A binding already held in a conflict is dealt with first. It is not filed again while
    // another held binding still has its name; once a new name separates them, the conflict is
    // cleared and filing goes on below.
    if (ObjectMap* table = AsMap(Find(Conflicts(receiver), key)); table != nullptr && Has(table, &binding->object))
    {
        // The name recorded when the clash arose is needed here, since ToName may have changed the
        // binding's own name by now. It has to be read before ClearConflict drops the entry.
        CorvanObject* recordedName = Find(table, &binding->object);
        if (!Game_BindingRegistry_IsConflictCleared(receiver, table, binding, nullptr))
            return;
        Game_BindingRegistry_ClearConflict(receiver, key, recordedName, table, nullptr);
    }
    CorvanObject* name = NameOf(binding);
    ObjectMap* inner = InnerMap(receiver, key);
    if (inner == nullptr)
    {
        inner = NewMap(uses.System_Collections_Generic_Dictionary_2_Object_Object);
        Put(Bindings(receiver), key, &inner->object);
    }
    // Finding the same binding again is no clash; that is the normal case when To is called
    // repeatedly.
    if (Game_Binding* existing = AsBinding(Find(inner, name)); existing != nullptr && existing != binding)
    {
        // Two strong bindings clash: the newcomer is recorded and not filed, while the existing
        // one keeps its entry in the names table. Lookups raise until the conflict is cleared.
        if (!existing->m_isWeak && !binding->m_isWeak)
        {
            Game_BindingRegistry_RegisterNameConflict(receiver, key, binding, existing, nullptr);
            return;
        }
        CorvanObject* existingValue = Game_Binding_get_value(existing, nullptr);
        // A weak entry gives way to any strong binding, and to another weak one only if its value
        // is null or a type object. A weak entry holding some other value stays, as does a strong
        // entry facing a weak newcomer.
        if (existing->m_isWeak && (!binding->m_isWeak || existingValue == nullptr ||
                                   IsTypeObject(existingValue, uses.Type)))
            Drop(inner, name);
    }
    CorvanObject* noName = NameOrNoName(nullptr, uses.BindingRegistry, uses.BindingMarker);
    // Moves a binding that gained a name. Bind(k).To(v).ToName(n) is first filed under NoName by
    // To; ToName then drops that entry and files it under n. A binding that is still unnamed is
    // dropped here and put back just below.
    if (Find(inner, noName) == &binding->object)
        Drop(inner, noName);
    // An entry that survived the weak check is still here, so the newcomer is left out without an
    // error.
    if (!Has(inner, name))
        Put(inner, name, &binding->object);
}

void Game_BindingRegistry_RegisterNameConflict(Game_BindingRegistry* receiver, CorvanObject* key, Game_Binding* binding,
                                               Game_Binding* existing, const VmMethodRecord*)
{
    const auto uses = Game_BindingRegistry_RegisterNameConflict_Uses();
    ObjectMap* table = AsMap(Find(Conflicts(receiver), key));
    if (table == nullptr)
    {
        table = NewMap(uses.System_Collections_Generic_Dictionary_2_Object_Object);
        Put(Conflicts(receiver), key, &table->object);
    }
    CorvanObject* name = NameOf(binding);
    // Both sides are recorded under the same name, the newcomer's, so ClearConflict can later find
    // them as one group. A third strong binding on that key and name joins the same table.
    Put(table, &binding->object, name);
    Put(table, &existing->object, name);
}

// Names are compared by identity: bindings named by separately boxed values never hold each other back.
bool Game_BindingRegistry_IsConflictCleared(Game_BindingRegistry*, ObjectMap* table, Game_Binding* binding, const VmMethodRecord*)
{
    CorvanObject* name = NameOf(binding);
    bool cleared = true;
    ForEach(table, [&](CorvanObject* other, CorvanObject*) {
        // Compares the names the bindings have now, not the recorded ones, so renaming either side
        // can end the clash. The binding itself is skipped, as it would always match.
        if (other != &binding->object && NameOf(AsBinding(other)) == name)
            cleared = false;
    });
    return cleared;
}

void Game_BindingRegistry_ClearConflict(Game_BindingRegistry* receiver, CorvanObject* key, CorvanObject* name, ObjectMap* table,
                                        const VmMethodRecord*)
{
    // Entries are gathered first and dropped afterwards, so the table is not changed while it is
    // being walked. With {a: n, b: n, c: m}, clearing n drops a and b and leaves c held.
    std::vector<CorvanObject*> cleared;  // each also held by the table until it is dropped below
    ForEach(table, [&](CorvanObject* binding, CorvanObject* recorded) {
        if (Equal(recorded, name))
            cleared.push_back(binding);
    });
    for (CorvanObject* binding : cleared)
        Drop(table, binding);
    // Lookups test the number of keys in the conflict map, so an emptied table left there would
    // keep them raising with nothing in conflict.
    if (CountOf(table) == 0)
        Drop(Conflicts(receiver), key);
}

void Game_BindingRegistry_OnRemove(Game_BindingRegistry*, const VmMethodRecord*) {}
