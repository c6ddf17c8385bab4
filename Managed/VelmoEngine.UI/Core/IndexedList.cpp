// Bodies of the indexed list's shared instance (its elements are references): the list keeps the order, the
// dictionary each element's index. Every change checks first and then changes both, so a refused call leaves them
// as they were.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Managed/mscorlib/System/Delegates.h"

using namespace velmo_ui;
using corvan::vm::CodegenNullCheck;

namespace
{
using IndexedList = VelmoEngine_UI_IndexedList_1_Object;
using Positions = System_Collections_Generic_Dictionary_2_Object_Int32;

// Both accessors null-check the receiver, so a method that calls one of them first may then read
// `receiver->m_Items` or `receiver->m_Positions` directly.
Positions* PositionsOf(IndexedList* list) { return CodegenNullCheck(list)->m_Positions; }
ObjectList* ItemsOf(IndexedList* list) { return CodegenNullCheck(list)->m_Items; }

// The lookup goes through the dictionary, so finding an element's index never scans the list. The
// answer is right only while each entry equals the element's place in the list.
bool Find(IndexedList* list, CorvanObject* item, int32_t* index)
{
    return System_Collections_Generic_Dictionary_2_Object_Int32_TryGetValue(PositionsOf(list), item, index, nullptr);
}
} // namespace

void VelmoEngine_UI_IndexedList_1_Object_ctor(IndexedList* receiver, const VmMethodRecord* method)
{
    // The two classes come from the generic context of `method`, entry 0 for the list and entry 1
    // for the dictionary, so a real method record is needed here, unlike in the calls that pass
    // null.
    CodegenNullCheck(receiver)->m_Items = NewObjectList(corvan::vm::ClassContextEntry<VmClassRecord>(method, 0));
    auto* positions = corvan::vm::NewObject<Positions>(corvan::vm::ClassContextEntry<VmClassRecord>(method, 1));
    System_Collections_Generic_Dictionary_2_Object_Int32_ctor_0(positions, nullptr);
    receiver->m_Positions = positions;
}

// The dictionary's own Add refuses a duplicate (or a null key) before the list grows.
void VelmoEngine_UI_IndexedList_1_Object_Add(IndexedList* receiver, CorvanObject* item, const VmMethodRecord*)
{
    // The count before the append is the index the item is about to get: with three items held, it
    // is recorded at 3 and then lands there. Appending first would record 4.
    System_Collections_Generic_Dictionary_2_Object_Int32_Add(PositionsOf(receiver), item, CountOf(ItemsOf(receiver)), nullptr);
    Append(receiver->m_Items, item);
}

bool VelmoEngine_UI_IndexedList_1_Object_AddUnique(IndexedList* receiver, CorvanObject* item, const VmMethodRecord* method)
{
    // An item already held is answered with false here, since Add would raise on it.
    if (VelmoEngine_UI_IndexedList_1_Object_Contains(receiver, item, method))
        return false;
    VelmoEngine_UI_IndexedList_1_Object_Add(receiver, item, method);
    return true;
}

bool VelmoEngine_UI_IndexedList_1_Object_Remove(IndexedList* receiver, CorvanObject* item, const VmMethodRecord* method)
{
    int32_t index = -1;
    // A miss leaves both collections untouched and reports false; `index` is used only after a
    // hit.
    if (!Find(receiver, item, &index))
        return false;
    VelmoEngine_UI_IndexedList_1_Object_RemoveAt(receiver, index, method);
    return true;
}

// The last element moves into the gap: constant time, and the order of the rest changes.
void VelmoEngine_UI_IndexedList_1_Object_RemoveAt(IndexedList* receiver, int32_t index, const VmMethodRecord*)
{
    ObjectList* items = ItemsOf(receiver);
    // Reading the item first lets the list refuse an index out of range before the dictionary
    // changes. The item is also the key of the entry to drop, and its slot may be overwritten
    // below.
    CorvanObject* item = System_Collections_Generic_List_1_Object_get_Item(items, index, nullptr);
    System_Collections_Generic_Dictionary_2_Object_Int32_Remove(receiver->m_Positions, item, nullptr);
    const int32_t last = CountOf(items) - 1;
    // With [A, B, C, D] and index 1, B's entry goes, D is written to slot 1 and re-recorded at 1,
    // and slot 3 is dropped: [A, D, C]. When the index is the last one nothing moves; running this
    // block then would put the removed item's entry back.
    if (index != last)
    {
        CorvanObject* moved = System_Collections_Generic_List_1_Object_get_Item(items, last, nullptr);
        System_Collections_Generic_List_1_Object_set_Item(items, index, moved, nullptr);
        System_Collections_Generic_Dictionary_2_Object_Int32_set_Item(receiver->m_Positions, moved, index, nullptr);
    }
    // Taking the end slot shifts no other element, so no further index needs rewriting.
    System_Collections_Generic_List_1_Object_RemoveAt(items, last, nullptr);
}

bool VelmoEngine_UI_IndexedList_1_Object_Contains(IndexedList* receiver, CorvanObject* item, const VmMethodRecord*)
{
    return System_Collections_Generic_Dictionary_2_Object_Int32_ContainsKey(PositionsOf(receiver), item, nullptr);
}

int32_t VelmoEngine_UI_IndexedList_1_Object_IndexOf(IndexedList* receiver, CorvanObject* item, const VmMethodRecord*)
{
    int32_t index = -1;
    return Find(receiver, item, &index) ? index : -1;
}

CorvanObject* VelmoEngine_UI_IndexedList_1_Object_get_Item(IndexedList* receiver, int32_t index, const VmMethodRecord*)
{
    return System_Collections_Generic_List_1_Object_get_Item(ItemsOf(receiver), index, nullptr);
}

// A value already at another index would then sit in the list twice under one index: refused.
void VelmoEngine_UI_IndexedList_1_Object_set_Item(IndexedList* receiver, int32_t index, CorvanObject* value, const VmMethodRecord*)
{
    // Read before any change: an index out of range raises here, and the old element is needed to
    // drop its entry.
    CorvanObject* old = System_Collections_Generic_List_1_Object_get_Item(ItemsOf(receiver), index, nullptr);
    int32_t at = -1;
    if (Find(receiver, value, &at))
    {
        // The value already sits in this slot, so there is nothing to change.
        if (at == index)
            return;
        VelmoEngine_UI_IndexedListErrors_RaiseHeldElsewhere(nullptr);
    }
    // Without this the replaced element would still be reported as held. For [A, B] with C set at
    // 1, B's entry goes, slot 1 takes C and C is recorded at 1.
    System_Collections_Generic_Dictionary_2_Object_Int32_Remove(receiver->m_Positions, old, nullptr);
    System_Collections_Generic_List_1_Object_set_Item(receiver->m_Items, index, value, nullptr);
    System_Collections_Generic_Dictionary_2_Object_Int32_set_Item(receiver->m_Positions, value, index, nullptr);
}

int32_t VelmoEngine_UI_IndexedList_1_Object_get_Count(IndexedList* receiver, const VmMethodRecord*)
{
    return CountOf(ItemsOf(receiver));
}

bool VelmoEngine_UI_IndexedList_1_Object_get_IsReadOnly(IndexedList*, const VmMethodRecord*)
{
    return false;
}

void VelmoEngine_UI_IndexedList_1_Object_Clear(IndexedList* receiver, const VmMethodRecord*)
{
    // Both are emptied together: an entry left behind would make Contains answer true and Add
    // refuse an item no longer in the list.
    ClearList(ItemsOf(receiver));
    System_Collections_Generic_Dictionary_2_Object_Int32_Clear(receiver->m_Positions, nullptr);
}

void VelmoEngine_UI_IndexedList_1_Object_Insert(IndexedList*, int32_t, CorvanObject*, const VmMethodRecord*)
{
    // Raises for every index, even one equal to the count; Add is the way to append.
    VelmoEngine_UI_IndexedListErrors_RaiseInsertNotSupported(nullptr);
}

void VelmoEngine_UI_IndexedList_1_Object_CopyTo(IndexedList* receiver, ManagedArrayHeader* array, int32_t arrayIndex, const VmMethodRecord*)
{
    System_Collections_Generic_List_1_Object_CopyTo(ItemsOf(receiver), array, arrayIndex, nullptr);
}

// Remove moves the last element into the removed one's place, so the same index is tested again.
void VelmoEngine_UI_IndexedList_1_Object_RemoveAll(IndexedList* receiver, System_Predicate_1_Object* match, const VmMethodRecord* method)
{
    // This pointer stays good through the loop because only the constructor assigns `m_Items`; the
    // count is read anew each pass since removals shrink it.
    ObjectList* items = ItemsOf(receiver);
    int32_t i = 0;
    while (i < CountOf(items))
    {
        CorvanObject* item = System_Collections_Generic_List_1_Object_get_Item(items, i, nullptr);
        // With [A, B, C] and a match on A and C, removing A gives [C, B]; C is then tested at 0
        // and removed, leaving [B]. Survivors may change order: matching A alone leaves [C, B].
        if (corvan::classlib::delegates::Invoke<bool>(match, item))
            VelmoEngine_UI_IndexedList_1_Object_Remove(receiver, item, method);
        else
            ++i;
    }
}

// The list's sort holds an element aside while it shifts others, so a comparison that raises part way leaves one
// element twice and another lost: the order from before is put back then, and the index table still matches it.
void VelmoEngine_UI_IndexedList_1_Object_Sort(IndexedList* receiver, System_Comparison_1_Object* comparison, const VmMethodRecord*)
{
    ObjectList* items = ItemsOf(receiver);
    // A copy of the order before sorting, made on every call, as the sort works in place.
    ManagedArrayHeader* before = System_Collections_Generic_List_1_Object_ToArray(items, nullptr);
    bool sorted = false;
    corvan::vm::TryFinally(
        [&] {
            System_Collections_Generic_List_1_Object_Sort_1(items, comparison, nullptr);
            // Reached only when the sort returned, so the flag tells the finally part whether to
            // restore.
            sorted = true;
        },
        [&] {
            if (!sorted)
                for (int32_t i = 0; i < CountOf(items); ++i)
                    System_Collections_Generic_List_1_Object_set_Item(items, i, corvan::vm::LoadArrayElement<CorvanObject*>(before, i), nullptr);
        });
    // Skipped when the comparison raised, as the exception goes on after the restore. After a sort
    // every index is rewritten: [C, A, B] becoming [A, B, C] moves C from 0 to 2, A from 1 to 0
    // and B from 2 to 1. The keys stay the same, so entries are only overwritten.
    for (int32_t i = 0; i < CountOf(items); ++i)
        System_Collections_Generic_Dictionary_2_Object_Int32_set_Item(receiver->m_Positions, System_Collections_Generic_List_1_Object_get_Item(items, i, nullptr), i,
                                                                      nullptr);
}

CorvanObject* VelmoEngine_UI_IndexedList_1_Object_GetEnumerator(IndexedList*, const VmMethodRecord*)
{
    // This call raises; the return below only satisfies the signature.
    VelmoEngine_UI_IndexedListErrors_RaiseEnumeratorNotImplemented(nullptr);
    return nullptr;
}

// The non-generic enumerator asks the generic one.
CorvanObject* VelmoEngine_UI_IndexedList_1_Object_GetObjectEnumerator(IndexedList* receiver, const VmMethodRecord* method)
{
    return VelmoEngine_UI_IndexedList_1_Object_GetEnumerator(receiver, method);
}

// The three raising helpers work alike: the exception class comes from the method's own uses
// record, the message is built as a managed string from a UTF-8 literal, and the exception's
// object part is raised.
void VelmoEngine_UI_IndexedListErrors_RaiseInsertNotSupported(const VmMethodRecord*)
{
    auto* error = corvan::vm::NewObject<System_NotSupportedException>(VelmoEngine_UI_IndexedListErrors_RaiseInsertNotSupported_Uses().NotSupportedException);
    System_NotSupportedException_ctor_Message(error, corvan::vm::NewStringFromUtf8(literals::kIndexedListInsert), nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}

// set_Item relies on this not returning, because its removal and writes follow the call directly.
void VelmoEngine_UI_IndexedListErrors_RaiseHeldElsewhere(const VmMethodRecord*)
{
    auto* error = corvan::vm::NewObject<System_ArgumentException>(VelmoEngine_UI_IndexedListErrors_RaiseHeldElsewhere_Uses().ArgumentException);
    System_ArgumentException_ctor_Message(error, corvan::vm::NewStringFromUtf8(literals::kIndexedListHeldElsewhere), nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}

void VelmoEngine_UI_IndexedListErrors_RaiseEnumeratorNotImplemented(const VmMethodRecord*)
{
    auto* error = corvan::vm::NewObject<System_NotImplementedException>(VelmoEngine_UI_IndexedListErrors_RaiseEnumeratorNotImplemented_Uses().NotImplementedException);
    System_NotImplementedException_ctor_Message(error, corvan::vm::NewStringFromUtf8(literals::kIndexedListEnumerator), nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}
