// What the framework's bodies share: equality and text forms of framework objects under the class library's Equals and
// ToString, raising the framework's errors with a kind, the boxed NoName marker, and the key-to-object tables.
#pragma once

#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

namespace game::framework
{
using ObjectMap = System_Collections_Generic_Dictionary_2_Object_Object;

// a.Equals(b), with null equal only to null.
inline bool Equal(CorvanObject* a, CorvanObject* b)
{
    if (a == b)
        return true;
    return a != nullptr && b != nullptr && System_Object_Equals_System_Object_Virtual(reinterpret_cast<System_Object*>(a), b);
}

// The object's ToString, "null" for null.
inline std::string TextOf(CorvanObject* value)
{
    if (value == nullptr)
        return "null";
    ManagedStringHeader* text = System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(value));
    return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string();
}

// Raises an error of the class (a FrameworkError) with the message and kind.
[[noreturn]] inline void RaiseError(VmClassRecord* errorClass, const std::string& message, int32_t kind)
{
    auto* error = corvan::vm::NewObject<Game_FrameworkError>(errorClass);
    Game_FrameworkError_ctor_Kind(error, corvan::vm::NewStringFromUtf8(message.c_str()), kind, nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}

// A fresh box of NoName: two are equal, never identical.
inline CorvanObject* NewNoName(VmClassRecord* markerClass)
{
    Game_BindingMarker marker = Game_BindingMarker_NoName;
    return corvan::vm::BoxValue(markerClass, &marker);
}

// The boxed NoName a registry looks unnamed entries up with: one for the process, since names compare by Equals and
// any NoName box finds the entry. Made on first use and published by compare-and-exchange, so racing first lookups
// agree on one box; `*slot` is the registry class's static field.
inline CorvanObject* LookupNoName(CorvanObject** slot, VmClassRecord* markerClass)
{
    if (CorvanObject* made = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return made;
    CorvanObject* fresh = NewNoName(markerClass);
    CorvanObject* expected = nullptr;
    if (__atomic_compare_exchange_n(slot, &expected, fresh, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return fresh;
    return expected;
}

inline ObjectMap* NewMap(VmClassRecord* mapClass)
{
    auto* map = corvan::vm::NewObject<ObjectMap>(mapClass);
    System_Collections_Generic_Dictionary_2_Object_Object_ctor_0(map, nullptr);
    return map;
}

// The entry under the key, or null.
inline CorvanObject* Find(ObjectMap* map, CorvanObject* key)
{
    CorvanObject* value = nullptr;
    System_Collections_Generic_Dictionary_2_Object_Object_TryGetValue(map, key, &value, nullptr);
    return value;
}

inline bool Has(ObjectMap* map, CorvanObject* key)
{
    return System_Collections_Generic_Dictionary_2_Object_Object_ContainsKey(map, key, nullptr);
}

inline void Put(ObjectMap* map, CorvanObject* key, CorvanObject* value)
{
    System_Collections_Generic_Dictionary_2_Object_Object_set_Item(map, key, value, nullptr);
}

inline void Drop(ObjectMap* map, CorvanObject* key)
{
    System_Collections_Generic_Dictionary_2_Object_Object_Remove(map, key, nullptr);
}

inline int32_t CountOf(ObjectMap* map)
{
    return System_Collections_Generic_Dictionary_2_Object_Object_get_Count(map, nullptr);
}

// Calls `visit(key, value)` for each entry in the map's enumeration order; the map must not change meanwhile.
template <typename Visit>
void ForEach(ObjectMap* map, Visit visit)
{
    auto entries = System_Collections_Generic_Dictionary_2_Object_Object_GetEnumerator(map, nullptr);
    while (System_Collections_Generic_Dictionary_2_Enumerator_Object_Object_MoveNext(&entries, nullptr))
    {
        const auto entry = System_Collections_Generic_Dictionary_2_Enumerator_Object_Object_get_Current(&entries, nullptr);
        visit(entry.key, entry.value);
    }
}

inline ObjectMap* AsMap(CorvanObject* object)
{
    return reinterpret_cast<ObjectMap*>(object);
}

inline Game_Binding* AsBinding(CorvanObject* object)
{
    return reinterpret_cast<Game_Binding*>(object);
}
} // namespace game::framework
