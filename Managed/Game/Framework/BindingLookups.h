// Kept answers of registry lookups (Game.BindingLookup): a hot caller asks the same registry for the same key and
// name again and again (the bus for a key's listeners, the injector for a property's binding, the mediation map for a
// view class), and nearly always nothing was bound, unbound or replaced since. A kept answer is tested by the change
// counts of the two tables it was read from (key to names, name to binding); asking again costs the two probes.
#pragma once

#include "Managed/Game/Framework/FrameworkSupport.h"

namespace game::framework
{
// The base lookup of a registry (its GetBinding body, conflicts raising), also telling the table of names the answer
// came from (null when the key has none).
Game_Binding* LookUpOwnBinding(Game_BindingRegistry* registry, CorvanObject* key, CorvanObject* name, ObjectMap** names);

inline bool HoldsConflicts(const Game_BindingRegistry* registry)
{
    const ObjectMap* conflicts = registry->m_conflicts;
    return conflicts == nullptr || conflicts->_count - conflicts->_freeCount != 0;
}

// Whether the kept answer is still the registry's for this very key and name: neither table changed since it was
// read, no conflict is held, and an answer from behind a shared injection map's own table still holds there.
inline bool StillHolds(const Game_BindingLookup* lookup, const Game_BindingRegistry* registry, const CorvanObject* key,
                       const CorvanObject* name)
{
    for (;;)
    {
        if (lookup == nullptr || lookup->m_registry != registry || lookup->m_key != key || lookup->m_name != name)
            return false;
        const ObjectMap* keys = lookup->m_keys;
        if (keys != registry->m_bindings || keys->_version != lookup->m_keysVersion)
            return false;
        if (lookup->m_names != nullptr && lookup->m_names->_version != lookup->m_namesVersion)
            return false;
        if (HoldsConflicts(registry))
            return false;
        if (!lookup->m_throughShared)
            return true;
        const Game_InjectionMap* shared = reinterpret_cast<const Game_SharedInjectionMap*>(registry)->m_sharedMap;
        if (shared == nullptr)
            return lookup->m_behind == nullptr;
        registry = reinterpret_cast<const Game_BindingRegistry*>(shared);
        lookup = lookup->m_behind;
    }
}

// A table of kept lookups for `count` entries in `*table`, made on first use (and again if the count changed); null
// when there is nothing to look up.
inline ManagedArrayHeader* KeptLookups(ManagedArrayHeader** table, int32_t count)
{
    if (count == 0)
        return nullptr;
    if (*table == nullptr || static_cast<int32_t>(corvan::vm::ArrayLength(*table)) != count)
        *table = Game_BindingLookup_NewTable(count, nullptr);
    return *table;
}

// binding.value, read in place for the usual slot of one value (its first element); anything else through the
// property, which raises for a binding without a value slot.
inline CorvanObject* ValueOfBinding(Game_Binding* binding)
{
    const Game_BindingSlot* slot = binding->m_valueSlot;
    ManagedArrayHeader* values = slot != nullptr ? slot->m_values : nullptr;
    if (values != nullptr && slot->m_constraint == Game_BindingConstraint_One && values->max_length > 0)
        return static_cast<CorvanObject**>(ManagedArrayElements(values))[0];
    return Game_Binding_get_value(binding, nullptr);
}

// registry.GetBinding(key, name) through the kept answer in `*kept`, which is refreshed (or made) when it no longer
// holds. Errors of the lookup (held conflicts) propagate and leave `*kept` as it was.
inline Game_Binding* KeptLookup(Game_BindingLookup** kept, Game_BindingRegistry* registry, CorvanObject* key, CorvanObject* name)
{
    if (StillHolds(*kept, registry, key, name))
        return (*kept)->m_binding;
    Game_BindingLookup* fresh = Game_BindingLookup_Answer(*kept, registry, key, name, nullptr);
    *kept = fresh;
    return fresh->m_binding;
}
} // namespace game::framework
