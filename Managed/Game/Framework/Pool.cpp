// Bodies of Game.Pool and Game.PoolError: instances of one type handed out last returned first, made through the
// instance provider when none is available, and restored on return.
#include "Managed/Game/Framework/CommandSupport.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using namespace game::framework;

namespace
{
// Takes the newest entry from the end of the list, which gives the last-in, first-out order. An
// empty list raises the list's own range error, so TakeLast is reached only with an entry present.
CorvanObject* Pop(ObjectList* stack)
{
    CodegenNullCheck(stack);
    if (CountOf(stack) <= 0)
        System_Collections_Generic_List_1_Object_RemoveAt(stack, -1, nullptr);  // raises as RemoveAt does
    return TakeLast(stack);
}

void Push(ObjectList* stack, CorvanObject* value) { AppendFast(CodegenNullCheck(stack), value); }

std::string PoolTypeText(Game_Pool* pool) { return TextOf(reinterpret_cast<CorvanObject*>(pool->m_poolType)); }

// Compares the value's exact runtime class with the pool's type, so an instance of a derived class
// is refused too. Null has no type and fails the same way, with "null" in the message.
void RequirePoolType(Game_Pool* pool, CorvanObject* value, VmClassRecord* errorClass)
{
    System_Type* type = value != nullptr ? TypeOfObject(value) : nullptr;
    if (type == nullptr || !Equal(&type->object, reinterpret_cast<CorvanObject*>(pool->m_poolType)))
        RaiseError(errorClass,
                   "The pool of " + PoolTypeText(pool) + " cannot hold an instance of " +
                       (type != nullptr ? TextOf(&type->object) : std::string("null")) + ".",
                   Game_PoolErrorKind_TypeMismatch);
}
} // namespace

void Game_PoolError_ctor_Kind(Game_PoolError* receiver, ManagedStringHeader* message, int32_t kind, const VmMethodRecord*)
{
    Game_FrameworkError_ctor_Kind(AsBase<Game_FrameworkError>(receiver), message, kind, nullptr);
}

// Starts the pool with two empty lists, available and in use. The defaults chosen here make a
// fixed pool raise when it runs out and a growing pool double.
void Game_Pool_ctor(Game_Pool* receiver, const VmMethodRecord*)
{
    const auto uses = Game_Pool_ctor_Uses();
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    receiver->m_availableInstances = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    receiver->m_inUse = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    receiver->m_uniqueValues = true;
    receiver->m_constraint = Game_BindingConstraint_Pool;
    receiver->m_overflowBehavior = Game_PoolOverflowPolicy_Error;
    receiver->m_inflationType = Game_PoolGrowth_Double;
}

// Hands out an available instance if there is one. Otherwise it works out how many to make, adds
// them all as available and calls itself again to take one.
CorvanObject* Game_Pool_GetInstance(Game_Pool* receiver, const VmMethodRecord*)
{
    const auto uses = Game_Pool_GetInstance_Uses();
    if (CountOf(CodegenNullCheck(receiver)->m_availableInstances) > 0)
    {
        CorvanObject* instance = Pop(receiver->m_availableInstances);
        // Recorded as in use because ReturnToPool accepts only instances found in this list.
        Push(receiver->m_inUse, instance);
        return instance;
    }
    int32_t count = 0;
    // Size 0 means the pool grows without limit: by one when it is empty or set to Increment, else
    // by its present count. With doubling the totals run 1, 2, 4, 8. A fixed pool is filled in one
    // go the first time, so size 5 makes 5; once it counts any instance it makes no more and the
    // overflow policy decides.
    if (receiver->m_size == 0)
        count = receiver->m_instanceCount == 0 || receiver->m_inflationType == Game_PoolGrowth_Increment ? 1 : receiver->m_instanceCount;
    else if (receiver->m_instanceCount == 0)
        count = receiver->m_size;
    else if (receiver->m_overflowBehavior == Game_PoolOverflowPolicy_Error)
        RaiseError(uses.PoolError, "The fixed pool of " + PoolTypeText(receiver) + " has no instance left.", Game_PoolErrorKind_Overflow);
    else
    {
        // Both remaining policies give the caller null; Warning differs only by the console line.
        if (receiver->m_overflowBehavior == Game_PoolOverflowPolicy_Warning)
            System_Console_WriteLine_String(
                corvan::vm::NewStringFromUtf8(("Warning: the fixed pool of " + PoolTypeText(receiver) + " has no instance left.").c_str()),
                nullptr);
        return nullptr;
    }
    // A negative size ends here with null, before the provider is needed.
    if (count <= 0)
        return nullptr;
    // Checked only when instances must be made, so a pool filled by hand through Add works without
    // a provider.
    if (receiver->m_instanceProvider == nullptr)
        RaiseError(uses.PoolError, "The pool of " + PoolTypeText(receiver) + " has no instance provider.",
                   Game_PoolErrorKind_NoInstanceProvider);
    // Each new instance goes through Add, which checks its type and raises the count. If the
    // provider returns the wrong type partway, the instances already added stay.
    for (int32_t i = 0; i < count; ++i)
        Game_Pool_Add(receiver, Game_IInstanceProvider_GetInstance_Interface(receiver->m_instanceProvider, receiver->m_poolType), nullptr);
    // The list now has at least one entry, so this call takes the first branch; being virtual, it
    // respects an override.
    return Game_Pool_GetInstance_Virtual(receiver);
}

// Reading the value is not passive: each read takes an instance out of the pool.
CorvanObject* Game_Pool_get_value(Game_Pool* receiver, const VmMethodRecord*) { return Game_Pool_GetInstance_Virtual(receiver); }

// With no restore function given, the instance's own Restore is used if it implements IPoolable.
void Game_Pool_ReturnInstance(Game_Pool* receiver, CorvanObject* value, const VmMethodRecord*)
{
    ReturnToPool(receiver, value, nullptr);
}

// Moves an instance from in use back to available, matching it by identity. A given restore
// function replaces the IPoolable call, it does not add to it.
void game::framework::ReturnToPool(Game_Pool* pool, CorvanObject* value, void (*restore)(CorvanObject*))
{
    ObjectList* inUse = CodegenNullCheck(CodegenNullCheck(pool)->m_inUse);
    const int32_t index = FirstIndexOfIdentical(inUse, value);
    // Values this pool did not hand out are ignored, and so is a second return, since the first
    // one took the value off the in-use list. Without this, one instance could be available twice.
    if (index < 0)
        return;
    // Restoring comes before the lists change, so if it raises, the instance still counts as in
    // use.
    if (restore != nullptr)
        restore(value);
    else if (corvan::vm::IsInstanceOfClass(value, Game_Pool_ReturnInstance_Uses().IPoolable) != nullptr)
        Game_IPoolable_Restore_Interface(value);
    // Returning the most recently taken instance only drops the list's end; other positions go
    // through RemoveAt, which shifts the later entries.
    if (index == CountOf(inUse) - 1)
        TakeLast(inUse);
    else
        System_Collections_Generic_List_1_Object_RemoveAt(inUse, index, nullptr);
    Push(pool->m_availableInstances, value);
}

Game_Pool* Game_Pool_Add(Game_Pool* receiver, CorvanObject* value, const VmMethodRecord*)
{
    // The check precedes the count, so a refused value leaves the pool unchanged.
    RequirePoolType(CodegenNullCheck(receiver), value, Game_Pool_Add_Uses().PoolError);
    receiver->m_instanceCount += 1;
    Push(receiver->m_availableInstances, value);
    return receiver;
}

Game_Pool* Game_Pool_Add_List(Game_Pool* receiver, ManagedArrayHeader* list, const VmMethodRecord*)
{
    // Elements are added in order, so the last one is handed out first. A refused element stops
    // the loop and keeps those before it.
    for (uint32_t i = 0; i < corvan::vm::ArrayLength(CodegenNullCheck(list)); ++i)
        Game_Pool_Add(receiver, corvan::vm::LoadArrayElement<CorvanObject*>(list, static_cast<int32_t>(i)), nullptr);
    return receiver;
}

Game_Pool* Game_Pool_Remove(Game_Pool* receiver, CorvanObject* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_instanceCount -= 1;
    Game_Pool_RemoveInstance_Virtual(receiver, value);
    return receiver;
}

Game_Pool* Game_Pool_Remove_List(Game_Pool* receiver, ManagedArrayHeader* list, const VmMethodRecord*)
{
    for (uint32_t i = 0; i < corvan::vm::ArrayLength(CodegenNullCheck(list)); ++i)
        Game_Pool_Remove(receiver, corvan::vm::LoadArrayElement<CorvanObject*>(list, static_cast<int32_t>(i)), nullptr);
    return receiver;
}

void Game_Pool_RemoveInstance(Game_Pool* receiver, CorvanObject* value, const VmMethodRecord*)
{
    RequirePoolType(CodegenNullCheck(receiver), value, Game_Pool_RemoveInstance_Uses().PoolError);
    // An instance in use is dropped from that list, so returning it later has no effect.
    const int32_t index = IndexOfIdentical(receiver->m_inUse, value);
    if (index >= 0)
        System_Collections_Generic_List_1_Object_RemoveAt(receiver->m_inUse, index, nullptr);
    else if (CountOf(receiver->m_availableInstances) > 0)
        Pop(receiver->m_availableInstances);
}

void Game_Pool_Clean(Game_Pool* receiver, const VmMethodRecord*)
{
    const auto uses = Game_Pool_Clean_Uses();
    System_Collections_Generic_List_1_Object_Clear(CodegenNullCheck(receiver)->m_availableInstances, nullptr);
    // In-use instances are forgotten rather than restored; returning one afterwards finds no match
    // and is ignored.
    receiver->m_inUse = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    receiver->m_instanceCount = 0;
}

int32_t Game_Pool_get_available(Game_Pool* receiver, const VmMethodRecord*) { return CountOf(CodegenNullCheck(receiver)->m_availableInstances); }

void Game_Pool_Restore(Game_Pool* receiver, const VmMethodRecord*)
{
    // Besides emptying the pool, this clears the size, so the next request treats it as a growing
    // pool.
    Game_Pool_Clean_Virtual(receiver);
    receiver->m_size = 0;
}

// Retaining sets a flag and does not count, so a single Release undoes any number of Retain calls.
void Game_Pool_Retain(Game_Pool* receiver, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_retained = true; }
void Game_Pool_Release(Game_Pool* receiver, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_retained = false; }
bool Game_Pool_get_retained(Game_Pool* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_retained; }
void Game_Pool_set_retained(Game_Pool* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_retained = value; }

CorvanObject* Game_Pool_get_instanceProvider(Game_Pool* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_instanceProvider; }
void Game_Pool_set_instanceProvider(Game_Pool* receiver, CorvanObject* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_instanceProvider = value;
}
bool Game_Pool_get_uniqueValues(Game_Pool* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_uniqueValues; }
void Game_Pool_set_uniqueValues(Game_Pool* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_uniqueValues = value; }
Game_BindingConstraint Game_Pool_get_constraint(Game_Pool* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_constraint; }
void Game_Pool_set_constraint(Game_Pool* receiver, Game_BindingConstraint value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_constraint = value;
}
System_Type* Game_Pool_get_poolType(Game_Pool* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_poolType; }
void Game_Pool_set_poolType(Game_Pool* receiver, System_Type* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_poolType = value; }
int32_t Game_Pool_get_size(Game_Pool* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_size; }
// Changing the size neither makes nor drops instances; it is read when a request finds nothing
// available.
void Game_Pool_set_size(Game_Pool* receiver, int32_t value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_size = value; }
Game_PoolOverflowPolicy Game_Pool_get_overflowBehavior(Game_Pool* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_overflowBehavior;
}
// Matters only for a nonzero size, since a growing pool does not overflow.
void Game_Pool_set_overflowBehavior(Game_Pool* receiver, Game_PoolOverflowPolicy value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_overflowBehavior = value;
}
Game_PoolGrowth Game_Pool_get_inflationType(Game_Pool* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_inflationType; }
// Matters only while the size is 0.
void Game_Pool_set_inflationType(Game_Pool* receiver, Game_PoolGrowth value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_inflationType = value;
}
// Counts instances in use as well as available ones; taking and returning leave it alone, while
// Add and Remove change it.
int32_t Game_Pool_get_instanceCount(Game_Pool* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_instanceCount; }
