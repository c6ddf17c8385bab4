// Method bodies of the non-generic Stack, Queue and ArrayList: each has the fields of its generic object instance
// (checked below) and runs that instance's templates.
#include "mscorlib.gen.h"

#include "Managed/mscorlib/System.Collections.Generic/List.h"
#include "Managed/mscorlib/System.Collections.Generic/StackQueue.h"

namespace
{
using ObjectStack = System_Collections_Generic_Stack_1_Object;
using ObjectQueue = System_Collections_Generic_Queue_1_Object;
using ObjectList = System_Collections_Generic_List_1_Object;
// The casts in Generic below hold only while both types lay their fields out alike. These asserts
// compare the total size and the place of _version; the remaining fields must match in order and
// type as well, because the templates reach them through the cast pointer. A field added to one
// type has to be added to its generic counterpart in the same place.
static_assert(sizeof(System_Collections_Stack) == sizeof(ObjectStack));
static_assert(offsetof(System_Collections_Stack, _version) == offsetof(ObjectStack, _version));
static_assert(sizeof(System_Collections_Queue) == sizeof(ObjectQueue));
static_assert(offsetof(System_Collections_Queue, _version) == offsetof(ObjectQueue, _version));
static_assert(sizeof(System_Collections_ArrayList) == sizeof(ObjectList));
static_assert(offsetof(System_Collections_ArrayList, _version) == offsetof(ObjectList, _version));

// The result is the same object seen under its generic type. Nothing is copied or allocated, so
// whatever a template changes shows at once in the fields that the methods here read directly,
// such as _size.
ObjectStack* Generic(System_Collections_Stack* stack)
{
    return reinterpret_cast<ObjectStack*>(stack);
}
ObjectQueue* Generic(System_Collections_Queue* queue)
{
    return reinterpret_cast<ObjectQueue*>(queue);
}
ObjectList* Generic(System_Collections_ArrayList* list)
{
    return reinterpret_cast<ObjectList*>(list);
}
using T = CorvanObject*;
} // namespace

// Writes no field, so a new stack starts from the state its allocation gave it. The array may
// still be null then, a case Clone tests for.
void System_Collections_Stack_ctor(System_Collections_Stack*, const VmMethodRecord*)
{
}

void System_Collections_Stack_ctor_Capacity(System_Collections_Stack* receiver, int32_t initialCapacity, const VmMethodRecord*)
{
    // T fixes the item type at compile time, and the null fills the template's method record
    // parameter. The capacity is passed on as given, so any range check is left to the template.
    System_Collections_Generic_Stack_1_ctor_1<T>(Generic(receiver), initialCapacity, nullptr);
}

int32_t System_Collections_Stack_get_Count(System_Collections_Stack* receiver, const VmMethodRecord*)
{
    return receiver->_size;
}

void System_Collections_Stack_Push(System_Collections_Stack* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    System_Collections_Generic_Stack_1_Push<T>(Generic(receiver), obj, nullptr);
}

// An empty stack is not tested for here or in Peek; the template decides what happens then.
CorvanObject* System_Collections_Stack_Pop(System_Collections_Stack* receiver, const VmMethodRecord*)
{
    return System_Collections_Generic_Stack_1_Pop<T>(Generic(receiver), nullptr);
}

CorvanObject* System_Collections_Stack_Peek(System_Collections_Stack* receiver, const VmMethodRecord*)
{
    return System_Collections_Generic_Stack_1_Peek<T>(Generic(receiver), nullptr);
}

bool System_Collections_Stack_Contains(System_Collections_Stack* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    return System_Collections_Generic_Stack_1_Contains<T>(Generic(receiver), obj, nullptr);
}

void System_Collections_Stack_Clear(System_Collections_Stack* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_Stack_1_Clear<T>(Generic(receiver), nullptr);
}

ManagedArrayHeader* System_Collections_Stack_ToArray(System_Collections_Stack* receiver, const VmMethodRecord*)
{
    return System_Collections_Generic_Stack_1_ToArray<T>(Generic(receiver), nullptr);
}

// A stack of the same class with its own copy of the items.
CorvanObject* System_Collections_Stack_Clone(System_Collections_Stack* receiver, const VmMethodRecord*)
{
    // The clone starts out with the source's field values, the count and version among them, so
    // just the array has to be replaced.
    auto* copy = reinterpret_cast<System_Collections_Stack*>(corvan::vm::CloneObject(&receiver->object));
    // Without an array of its own the clone would write into the source's slots: with two items in
    // each, a Push on either stack would fill the same third slot. A null array has nothing to
    // copy and stays null in the clone. The items themselves are shared by both stacks.
    if (receiver->_array != nullptr)
        copy->_array = corvan::vm::CloneArray(receiver->_array);
    return &copy->object;
}

// Like the stack's plain constructor, this leaves the queue in the state its allocation gave it.
void System_Collections_Queue_ctor(System_Collections_Queue*, const VmMethodRecord*)
{
}

void System_Collections_Queue_ctor_Capacity(System_Collections_Queue* receiver, int32_t capacity, const VmMethodRecord*)
{
    System_Collections_Generic_Queue_1_ctor_1<T>(Generic(receiver), capacity, nullptr);
}

int32_t System_Collections_Queue_get_Count(System_Collections_Queue* receiver, const VmMethodRecord*)
{
    return receiver->_size;
}

void System_Collections_Queue_Enqueue(System_Collections_Queue* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    System_Collections_Generic_Queue_1_Enqueue<T>(Generic(receiver), obj, nullptr);
}

CorvanObject* System_Collections_Queue_Dequeue(System_Collections_Queue* receiver, const VmMethodRecord*)
{
    return System_Collections_Generic_Queue_1_Dequeue<T>(Generic(receiver), nullptr);
}

CorvanObject* System_Collections_Queue_Peek(System_Collections_Queue* receiver, const VmMethodRecord*)
{
    return System_Collections_Generic_Queue_1_Peek<T>(Generic(receiver), nullptr);
}

bool System_Collections_Queue_Contains(System_Collections_Queue* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    return System_Collections_Generic_Queue_1_Contains<T>(Generic(receiver), obj, nullptr);
}

void System_Collections_Queue_Clear(System_Collections_Queue* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_Queue_1_Clear<T>(Generic(receiver), nullptr);
}

ManagedArrayHeader* System_Collections_Queue_ToArray(System_Collections_Queue* receiver, const VmMethodRecord*)
{
    return System_Collections_Generic_Queue_1_ToArray<T>(Generic(receiver), nullptr);
}

// Writes no field; the list starts from its allocated state, with GetEnumerator and CopyTo relying
// on _size alone to know that it is empty.
void System_Collections_ArrayList_ctor(System_Collections_ArrayList*, const VmMethodRecord*)
{
}

void System_Collections_ArrayList_ctor_Capacity(System_Collections_ArrayList* receiver, int32_t capacity, const VmMethodRecord*)
{
    System_Collections_Generic_List_1_ctor_1<T>(Generic(receiver), capacity, nullptr);
}

int32_t System_Collections_ArrayList_get_Count(System_Collections_ArrayList* receiver, const VmMethodRecord*)
{
    return receiver->_size;
}

// The index goes to the template unchecked, as it does in set_Item, Insert and RemoveAt, so range
// errors are raised there and not here.
CorvanObject* System_Collections_ArrayList_get_Item(System_Collections_ArrayList* receiver, int32_t index, const VmMethodRecord*)
{
    return System_Collections_Generic_List_1_get_Item<T>(Generic(receiver), index, nullptr);
}

void System_Collections_ArrayList_set_Item(System_Collections_ArrayList* receiver, int32_t index, CorvanObject* value,
                                           const VmMethodRecord*)
{
    System_Collections_Generic_List_1_set_Item<T>(Generic(receiver), index, value, nullptr);
}

// The new item's index.
int32_t System_Collections_ArrayList_Add(System_Collections_ArrayList* receiver, CorvanObject* value, const VmMethodRecord*)
{
    System_Collections_Generic_List_1_Add<T>(Generic(receiver), value, nullptr);
    // Read after the template has appended the item, so _size already counts it: adding to a list
    // of three makes _size 4 and returns 3.
    return receiver->_size - 1;
}

void System_Collections_ArrayList_Insert(System_Collections_ArrayList* receiver, int32_t index, CorvanObject* value,
                                         const VmMethodRecord*)
{
    System_Collections_Generic_List_1_Insert<T>(Generic(receiver), index, value, nullptr);
}

// The method returns nothing, so a caller cannot tell from it whether the item was found. Contains
// or IndexOf answers that.
void System_Collections_ArrayList_Remove(System_Collections_ArrayList* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    System_Collections_Generic_List_1_Remove<T>(Generic(receiver), obj, nullptr);
}

void System_Collections_ArrayList_RemoveAt(System_Collections_ArrayList* receiver, int32_t index, const VmMethodRecord*)
{
    System_Collections_Generic_List_1_RemoveAt<T>(Generic(receiver), index, nullptr);
}

bool System_Collections_ArrayList_Contains(System_Collections_ArrayList* receiver, CorvanObject* item, const VmMethodRecord*)
{
    return System_Collections_Generic_List_1_Contains<T>(Generic(receiver), item, nullptr);
}

int32_t System_Collections_ArrayList_IndexOf(System_Collections_ArrayList* receiver, CorvanObject* value, const VmMethodRecord*)
{
    return System_Collections_Generic_List_1_IndexOf<T>(Generic(receiver), value, nullptr);
}

void System_Collections_ArrayList_Clear(System_Collections_ArrayList* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_List_1_Clear<T>(Generic(receiver), nullptr);
}

// No comparer is passed, so the order is the one the template uses by default.
void System_Collections_ArrayList_Sort(System_Collections_ArrayList* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_List_1_Sort_0<T>(Generic(receiver), nullptr);
}

ManagedArrayHeader* System_Collections_ArrayList_ToArray(System_Collections_ArrayList* receiver, const VmMethodRecord*)
{
    return System_Collections_Generic_List_1_ToArray<T>(Generic(receiver), nullptr);
}

// Into any one-dimensional array the items may be stored in, converting as Array.Copy does.
void System_Collections_ArrayList_CopyTo(System_Collections_ArrayList* receiver, System_Array* array, int32_t arrayIndex,
                                         const VmMethodRecord*)
{
    if (array == nullptr)
        corvan::classlib::RaiseArgumentNull("array");
    // Tested before the empty-list return below, so a negative index is an error even when there
    // is nothing to copy.
    if (arrayIndex < 0)
        corvan::classlib::RaiseArgumentOutOfRange("arrayIndex", corvan::classlib::kNonNegativeText);
    // An empty list returns before the target's rank, element type or length is looked at, so
    // copying it to index 100 of a five-element array does nothing. It also keeps _items out of
    // the copy when there are no items.
    if (receiver->_size == 0)
        return;
    // Copies _size items and not the whole of _items, which may have spare slots at its end. Three
    // items with arrayIndex 2 land in elements 2, 3 and 4. Room and element types are left to the
    // range copy to check.
    System_Array_CopyRange(reinterpret_cast<System_Array*>(receiver->_items), 0, array, arrayIndex, receiver->_size,
                           nullptr);
}

CorvanObject* System_Collections_ArrayList_GetEnumerator(System_Collections_ArrayList* receiver, const VmMethodRecord*)
{
    // Checked before the allocation, so a null list raises here and not at some later MoveNext.
    corvan::vm::CodegenNullCheck(receiver);
    const auto uses = System_Collections_ArrayList_GetEnumerator_Uses();
    auto* e = corvan::vm::NewObject<System_Collections_ArrayList_ArrayListEnumerator>(uses.ArrayListEnumerator);
    // The enumerator refers to the list itself and takes no snapshot of the items. _index and
    // _current are not written here: they rely on a new object's fields being zero, which
    // get_Current reads as not started.
    e->_list = receiver;
    // The version seen now is the one MoveNext and Reset compare with, so a change that alters the
    // list's _version ends the use of this enumerator.
    e->_version = receiver->_version;
    return &e->object;
}

// _index is the position of the next item, one past the current one. With two items it goes 0, 1,
// 2 while the items are returned; the third call finds 2 < 2 false, sets it to 3 and returns
// false. Later calls end the same way.
bool System_Collections_ArrayList_ArrayListEnumerator_MoveNext(System_Collections_ArrayList_ArrayListEnumerator* receiver,
                                                               const VmMethodRecord*)
{
    System_Collections_ArrayList* list = receiver->_list;
    if (receiver->_version != list->_version)
        corvan::classlib::RaiseInvalidOperation(corvan::classlib::kCollectionModifiedText);
    if (receiver->_index < list->_size)
    {
        receiver->_current = corvan::vm::LoadArrayElement<CorvanObject*>(list->_items, receiver->_index++);
        return true;
    }
    // One past _size and not _size itself, because _index equals _size while the last item is
    // current. get_Current needs that difference to tell the last item from the end.
    receiver->_index = list->_size + 1;
    receiver->_current = nullptr;
    return false;
}

CorvanObject* System_Collections_ArrayList_ArrayListEnumerator_get_Current(System_Collections_ArrayList_ArrayListEnumerator* receiver,
                                                                           const VmMethodRecord*)
{
    // Positions 1 to _size mean that an item is current. Zero is the state before the first
    // MoveNext, and anything above _size is the end. On an empty list the first MoveNext sets 1,
    // which is above 0 and so reads as finished.
    if (receiver->_index == 0 || receiver->_index > receiver->_list->_size)
        corvan::classlib::RaiseInvalidOperation(receiver->_index == 0 ? "Enumeration has not started. Call MoveNext."
                                                                      : "Enumeration already finished.");
    // The item MoveNext saved, so assigning _index or _current elsewhere has to keep the two in
    // step.
    return receiver->_current;
}

void System_Collections_ArrayList_ArrayListEnumerator_Reset(System_Collections_ArrayList_ArrayListEnumerator* receiver,
                                                            const VmMethodRecord*)
{
    // The stored version is not renewed, so a changed list cannot be walked again by resetting; a
    // new enumerator is needed.
    if (receiver->_version != receiver->_list->_version)
        corvan::classlib::RaiseInvalidOperation(corvan::classlib::kCollectionModifiedText);
    receiver->_index = 0;
    receiver->_current = nullptr;
}
