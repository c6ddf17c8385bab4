// The typed forms of lookup, creation and search. One body serves every reference-type argument: it reads T's type
// object (entry 0 where the form asks the engine), T's class or T[]'s class from the exact instance's generic
// context, calls the untyped operation and takes the result as T: a cast error for a result of another class,
// except AddComponentOfType<T>, which answers null for a refused class.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/vm/Reflection.h"

using corvan::vm::AsObject;
using corvan::vm::CastClass;
using corvan::vm::MethodContextEntry;

namespace
{
System_Type* TypeOfT(const VmMethodRecord* method)
{
    return reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(MethodContextEntry<const TypeDescriptor>(method, 0)));
}

// T's class, or T[]'s, at `index` of the method's table.
VmClassRecord* ClassEntry(const VmMethodRecord* method, uint32_t index)
{
    return MethodContextEntry<VmClassRecord>(method, index);
}

CorvanObject* AsT(CorvanObject* found, const VmMethodRecord* method, uint32_t index = 1)
{
    return CastClass(found, ClassEntry(method, index));
}

ManagedArrayHeader* AsArrayOfT(CorvanObject* found, const VmMethodRecord* method, uint32_t index = 1)
{
    return reinterpret_cast<ManagedArrayHeader*>(CastClass(found, ClassEntry(method, index)));
}

// The collector's argument table: (typed array, search the hierarchy, with inactive, towards the root, list).
struct Search
{
    bool typedArray;
    bool hierarchy;
    bool withInactive;
    bool towardsRoot;
};

CorvanObject* Collect(VelmoEngine_GameObject* gameObject, const VmMethodRecord* method, Search search,
                      System_Collections_Generic_List_1_Object* list)
{
    return VelmoEngine_GameObject_GetComponentsInternal(gameObject, TypeOfT(method), search.typedArray, search.hierarchy,
                                                        search.withInactive, search.towardsRoot, AsObject(list), nullptr);
}

ManagedArrayHeader* CollectArray(VelmoEngine_GameObject* gameObject, const VmMethodRecord* method, Search search)
{
    return AsArrayOfT(Collect(gameObject, method, search, nullptr), method);
}

// Component's forms that go through their game object: a component whose game object reads as null raises first.
VelmoEngine_GameObject* GameObjectOf(VelmoEngine_Component* component)
{
    return corvan::vm::CodegenNullCheck(VelmoEngine_Component_get_gameObject(corvan::vm::CodegenNullCheck(component), nullptr));
}

VelmoEngine_Object* AsEngineObject(CorvanObject* original)
{
    return reinterpret_cast<VelmoEngine_Object*>(original);
}

constexpr Search kOwn{true, false, true, false};
constexpr Search kOwnIntoList{false, false, true, false};

constexpr Search Children(bool withInactive)
{
    return Search{true, true, withInactive, false};
}

constexpr Search Parents(bool withInactive)
{
    return Search{true, true, withInactive, true};
}
} // namespace

// --- GameObject ------------------------------------------------------------------------------------------------------

CorvanObject* VelmoEngine_GameObject_GetComponentInChildrenOfType_Object(VelmoEngine_GameObject* receiver, const VmMethodRecord* method)
{
    return VelmoEngine_GameObject_GetComponentInChildrenOfTypeIncluding_Object(receiver, false, method);
}

CorvanObject* VelmoEngine_GameObject_GetComponentInChildrenOfTypeIncluding_Object(VelmoEngine_GameObject* receiver, bool includeInactive,
                                                                                  const VmMethodRecord* method)
{
    VelmoEngine_Component* found = VelmoEngine_GameObject_GetComponentInChildren(corvan::vm::CodegenNullCheck(receiver), TypeOfT(method),
                                                                                 includeInactive, nullptr);
    return AsT(AsObject(found), method);
}

ManagedArrayHeader* VelmoEngine_GameObject_GetComponentsOfType_Object(VelmoEngine_GameObject* receiver, const VmMethodRecord* method)
{
    return CollectArray(corvan::vm::CodegenNullCheck(receiver), method, kOwn);
}

void VelmoEngine_GameObject_GetComponentsOfTypeIntoList_Object(VelmoEngine_GameObject* receiver, System_Collections_Generic_List_1_Object* results,
                                                               const VmMethodRecord* method)
{
    Collect(corvan::vm::CodegenNullCheck(receiver), method, kOwnIntoList, results);
}

ManagedArrayHeader* VelmoEngine_GameObject_GetComponentsInChildrenOfTypeIncluding_Object(VelmoEngine_GameObject* receiver, bool includeInactive,
                                                                                         const VmMethodRecord* method)
{
    return CollectArray(corvan::vm::CodegenNullCheck(receiver), method, Children(includeInactive));
}

void VelmoEngine_GameObject_GetComponentsInChildrenOfTypeIncludingIntoList_Object(VelmoEngine_GameObject* receiver, bool includeInactive,
                                                                                  System_Collections_Generic_List_1_Object* results,
                                                                                  const VmMethodRecord* method)
{
    Collect(corvan::vm::CodegenNullCheck(receiver), method, Children(includeInactive), results);
}

ManagedArrayHeader* VelmoEngine_GameObject_GetComponentsInParentOfTypeIncluding_Object(VelmoEngine_GameObject* receiver, bool includeInactive,
                                                                                       const VmMethodRecord* method)
{
    return CollectArray(corvan::vm::CodegenNullCheck(receiver), method, Parents(includeInactive));
}

void VelmoEngine_GameObject_GetComponentsInParentOfTypeIncludingIntoList_Object(VelmoEngine_GameObject* receiver, bool includeInactive,
                                                                                System_Collections_Generic_List_1_Object* results,
                                                                                const VmMethodRecord* method)
{
    Collect(corvan::vm::CodegenNullCheck(receiver), method, Parents(includeInactive), results);
}

// A class the engine refuses (or a result of another class) answers null, not a cast error.
CorvanObject* VelmoEngine_GameObject_AddComponentOfType_Object(VelmoEngine_GameObject* receiver, const VmMethodRecord* method)
{
    VelmoEngine_Component* added = VelmoEngine_GameObject_AddComponent(corvan::vm::CodegenNullCheck(receiver), TypeOfT(method), nullptr);
    return corvan::vm::IsInstClass(AsObject(added), ClassEntry(method, 1));
}

// --- Component -------------------------------------------------------------------------------------------------------

CorvanObject* VelmoEngine_Component_GetComponentInChildrenOfType_Object(VelmoEngine_Component* receiver, const VmMethodRecord* method)
{
    return VelmoEngine_Component_GetComponentInChildrenOfTypeIncluding_Object(receiver, false, method);
}

// The same search from the component's game object (both tables hold T's type object, then T's class).
CorvanObject* VelmoEngine_Component_GetComponentInChildrenOfTypeIncluding_Object(VelmoEngine_Component* receiver, bool includeInactive,
                                                                                 const VmMethodRecord* method)
{
    return VelmoEngine_GameObject_GetComponentInChildrenOfTypeIncluding_Object(GameObjectOf(receiver), includeInactive, method);
}

CorvanObject* VelmoEngine_Component_GetComponentInParentOfType_Object(VelmoEngine_Component* receiver, const VmMethodRecord* method)
{
    VelmoEngine_Component* found = VelmoEngine_Component_GetComponentInParent(corvan::vm::CodegenNullCheck(receiver), TypeOfT(method), nullptr);
    return AsT(AsObject(found), method);
}

ManagedArrayHeader* VelmoEngine_Component_GetComponentsOfType_Object(VelmoEngine_Component* receiver, const VmMethodRecord* method)
{
    return CollectArray(GameObjectOf(receiver), method, kOwn);
}

// The component's own list query (the engine reads the component's game object itself).
void VelmoEngine_Component_GetComponentsOfTypeIntoList_Object(VelmoEngine_Component* receiver, System_Collections_Generic_List_1_Object* results,
                                                              const VmMethodRecord* method)
{
    VelmoEngine_Component_GetComponentsForListInternal(corvan::vm::CodegenNullCheck(receiver), TypeOfT(method), AsObject(results), nullptr);
}

ManagedArrayHeader* VelmoEngine_Component_GetComponentsInChildrenOfType_Object(VelmoEngine_Component* receiver, const VmMethodRecord* method)
{
    return VelmoEngine_Component_GetComponentsInChildrenOfTypeIncluding_Object(receiver, false, method);
}

ManagedArrayHeader* VelmoEngine_Component_GetComponentsInChildrenOfTypeIncluding_Object(VelmoEngine_Component* receiver, bool includeInactive,
                                                                                        const VmMethodRecord* method)
{
    return CollectArray(GameObjectOf(receiver), method, Children(includeInactive));
}

void VelmoEngine_Component_GetComponentsInChildrenOfTypeIntoList_Object(VelmoEngine_Component* receiver,
                                                                        System_Collections_Generic_List_1_Object* results,
                                                                        const VmMethodRecord* method)
{
    VelmoEngine_Component_GetComponentsInChildrenOfTypeIncludingIntoList_Object(receiver, false, results, method);
}

void VelmoEngine_Component_GetComponentsInChildrenOfTypeIncludingIntoList_Object(VelmoEngine_Component* receiver, bool includeInactive,
                                                                                 System_Collections_Generic_List_1_Object* results,
                                                                                 const VmMethodRecord* method)
{
    Collect(GameObjectOf(receiver), method, Children(includeInactive), results);
}

ManagedArrayHeader* VelmoEngine_Component_GetComponentsInParentOfType_Object(VelmoEngine_Component* receiver, const VmMethodRecord* method)
{
    return VelmoEngine_Component_GetComponentsInParentOfTypeIncluding_Object(receiver, false, method);
}

ManagedArrayHeader* VelmoEngine_Component_GetComponentsInParentOfTypeIncluding_Object(VelmoEngine_Component* receiver, bool includeInactive,
                                                                                      const VmMethodRecord* method)
{
    return CollectArray(GameObjectOf(receiver), method, Parents(includeInactive));
}

void VelmoEngine_Component_GetComponentsInParentOfTypeIncludingIntoList_Object(VelmoEngine_Component* receiver, bool includeInactive,
                                                                               System_Collections_Generic_List_1_Object* results,
                                                                               const VmMethodRecord* method)
{
    Collect(GameObjectOf(receiver), method, Parents(includeInactive), results);
}

// --- Object: copies and searches -------------------------------------------------------------------------------------

CorvanObject* VelmoEngine_Object_InstantiateCopy_Object(CorvanObject* original, const VmMethodRecord* method)
{
    return AsT(AsObject(VelmoEngine_Object_Clone(AsEngineObject(original), nullptr)), method, 0);
}

CorvanObject* VelmoEngine_Object_InstantiateCopyAt_Object(CorvanObject* original, VelmoEngine_Vector3 position, VelmoEngine_Quaternion rotation,
                                                          const VmMethodRecord* method)
{
    return AsT(AsObject(VelmoEngine_Object_InstantiateAt(AsEngineObject(original), position, rotation, nullptr)), method, 0);
}

CorvanObject* VelmoEngine_Object_InstantiateCopyAtUnder_Object(CorvanObject* original, VelmoEngine_Vector3 position, VelmoEngine_Quaternion rotation,
                                                               VelmoEngine_Transform* parent, const VmMethodRecord* method)
{
    return AsT(AsObject(VelmoEngine_Object_InstantiateAtUnder(AsEngineObject(original), position, rotation, parent, nullptr)), method, 0);
}

CorvanObject* VelmoEngine_Object_InstantiateCopyUnder_Object(CorvanObject* original, VelmoEngine_Transform* parent, const VmMethodRecord* method)
{
    return VelmoEngine_Object_InstantiateCopyUnderInSpace_Object(original, parent, false, method);
}

CorvanObject* VelmoEngine_Object_InstantiateCopyUnderInSpace_Object(CorvanObject* original, VelmoEngine_Transform* parent,
                                                                    bool instantiateInWorldSpace, const VmMethodRecord* method)
{
    return AsT(AsObject(VelmoEngine_Object_CloneUnderInSpace(AsEngineObject(original), parent, instantiateInWorldSpace, nullptr)), method, 0);
}

CorvanObject* VelmoEngine_Object_FindFirstOfType_Object(const VmMethodRecord* method)
{
    return AsT(AsObject(VelmoEngine_Object_FindFirstObjectOfType(TypeOfT(method), nullptr)), method);
}

namespace
{
// Null stays null; each element is taken as T in order, so an element of another class raises at its index.
ManagedArrayHeader* CastToArrayOf(ManagedArrayHeader* objects, VmClassRecord* arrayOfT)
{
    if (objects == nullptr)
        return nullptr;
    const int64_t length = int64_t(corvan::vm::ArrayLength(objects));
    ManagedArrayHeader* typed = corvan::vm::CodegenNewVector(arrayOfT, length);
    for (int64_t i = 0; i < length; ++i)
    {
        CorvanObject* element = corvan::vm::LoadArrayElement<CorvanObject*>(objects, i);
        corvan::vm::StoreArrayReference(typed, i, CastClass(element, arrayOfT->element_class));
    }
    return typed;
}
} // namespace

ManagedArrayHeader* VelmoEngine_Object_CastObjectArray_Object(ManagedArrayHeader* objects, const VmMethodRecord* method)
{
    return CastToArrayOf(objects, ClassEntry(method, 0));
}

ManagedArrayHeader* VelmoEngine_Object_FindAllOfType_Object(const VmMethodRecord* method)
{
    return CastToArrayOf(VelmoEngine_Object_FindObjectsOfType(TypeOfT(method), nullptr), ClassEntry(method, 1));
}

CorvanObject* VelmoEngine_ScriptableObject_CreateInstanceOfType_Object(const VmMethodRecord* method)
{
    return AsT(AsObject(VelmoEngine_ScriptableObject_CreateInstanceFromType(TypeOfT(method), nullptr)), method);
}

CorvanObject* VelmoEngine_Resources_GetBuiltinResourceOfType_Object(ManagedStringHeader* path, const VmMethodRecord* method)
{
    return AsT(AsObject(VelmoEngine_Resources_GetBuiltinResource(TypeOfT(method), path, nullptr)), method);
}
