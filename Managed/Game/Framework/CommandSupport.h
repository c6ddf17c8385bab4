// What the command maps' bodies share: temporary bindings in the injection map that are taken out again on every
// exit (an error included, so a failed creation leaves no binding that the next one would collide with), and the
// identity sets the maps keep.
#pragma once

#include "Managed/Game/Framework/ReflectionSupport.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"

namespace game::framework
{
using ObjectList = System_Collections_Generic_List_1_Object;

inline Game_BindingRegistry* RegistryOf(Game_InjectionMap* map)
{
    return corvan::vm::AsBase<Game_BindingRegistry>(corvan::vm::CodegenNullCheck(map));
}

inline Game_InjectionBinding* BindIn(Game_InjectionMap* map, CorvanObject* key)
{
    return reinterpret_cast<Game_InjectionBinding*>(Game_BindingRegistry_Bind_Virtual(RegistryOf(map), key));
}

// key -> class: a new instance per request.
inline void BindClass(Game_InjectionMap* map, CorvanObject* key, CorvanObject* type, CorvanObject* name = nullptr)
{
    Game_Binding* binding = Game_Binding_To(corvan::vm::AsBase<Game_Binding>(BindIn(map, key)), type, nullptr);
    if (name != nullptr)
        Game_Binding_ToName(binding, name, nullptr);
}

// key -> the value as it is, not injected itself.
inline void BindValue(Game_InjectionMap* map, CorvanObject* key, CorvanObject* value)
{
    Game_InjectionBinding_ToInject(Game_InjectionBinding_ToValue(BindIn(map, key), value, nullptr), false, nullptr);
}

inline void UnbindIn(Game_InjectionMap* map, CorvanObject* key, CorvanObject* name = nullptr)
{
    Game_BindingRegistry_Unbind_System_Object_System_Object_Virtual(RegistryOf(map), key, name);
}

// Runs `body` while the keys are bound; unbinds them in the order given on every exit, an error still propagating.
template <typename Body>
inline void WhileBound(Game_InjectionMap* map, std::initializer_list<CorvanObject*> keys, Body body)
{
    corvan::vm::TryFinally(body, [&] {
        for (CorvanObject* key : keys)
            if (key != nullptr)
                UnbindIn(map, key);
    });
}

inline ObjectList* NewObjectList(VmClassRecord* listClass)
{
    auto* list = corvan::vm::NewObject<ObjectList>(listClass);
    System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);
    return list;
}

inline int32_t CountOf(ObjectList* list) { return System_Collections_Generic_List_1_Object_get_Count(list, nullptr); }
inline CorvanObject* At(ObjectList* list, int32_t i) { return System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr); }
inline void Append(ObjectList* list, CorvanObject* value) { System_Collections_Generic_List_1_Object_Add(list, value, nullptr); }

// The list's last element taken off, as RemoveAt(Count - 1) does (the slot cleared, the version moved on); the list
// must not be empty.
inline CorvanObject* TakeLast(ObjectList* list)
{
    const int32_t top = list->_size - 1;
    CorvanObject*& slot = corvan::vm::ArrayElementAt<CorvanObject*>(list->_items, top);
    CorvanObject* value = slot;
    slot = nullptr;
    list->_size = top;
    list->_version += 1;
    return value;
}

// Add's effect, without the call while the list has room.
inline void AppendFast(ObjectList* list, CorvanObject* value)
{
    ManagedArrayHeader* items = list->_items;
    if (items == nullptr || static_cast<uint32_t>(list->_size) >= items->max_length)
    {
        Append(list, value);
        return;
    }
    static_cast<CorvanObject**>(ManagedArrayElements(items))[list->_size] = value;
    list->_size += 1;
    list->_version += 1;
}

// IndexOfIdentical without a call per element.
inline int32_t FirstIndexOfIdentical(ObjectList* list, CorvanObject* value)
{
    ManagedArrayHeader* items = list->_items;
    if (items == nullptr)
        return -1;
    CorvanObject* const* at = static_cast<CorvanObject* const*>(ManagedArrayElements(items));
    for (int32_t i = 0; i < list->_size; ++i)
        if (at[i] == value)
            return i;
    return -1;
}

// Pool.ReturnInstance's effect: an instance the pool handed out is restored (by `restore` when given, else through
// IPoolable when it is one) and becomes the next one handed out; any other value is ignored.
void ReturnToPool(Game_Pool* pool, CorvanObject* value, void (*restore)(CorvanObject*));

inline int32_t IndexOfIdentical(ObjectList* list, CorvanObject* value)
{
    for (int32_t i = 0; i < CountOf(list); ++i)
        if (At(list, i) == value)
            return i;
    return -1;
}

// Takes the value out when the list holds it; whether it did.
inline bool TakeOut(ObjectList* list, CorvanObject* value)
{
    const int32_t index = IndexOfIdentical(list, value);
    if (index >= 0)
        System_Collections_Generic_List_1_Object_RemoveAt(list, index, nullptr);
    return index >= 0;
}

inline bool IsA(CorvanObject* value, VmClassRecord* klass)
{
    return value != nullptr && corvan::vm::IsInstanceOfClass(value, klass) != nullptr;
}
} // namespace game::framework
