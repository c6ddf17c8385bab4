// Method bodies of the engine's events: the callback delegates, the callable objects over them, the call list that
// runs them in order and the events that own it. A call's delegate field changes by compare-and-swap, so adding and
// removing callbacks on one call from several threads loses none; the lists are main-thread only.
#include "Managed/VelmoEngine/EventCallSupport.h"

#include "Managed/mscorlib/System/Delegates.h"
#include "Libraries/libcorvan/vm/Delegates.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>
#include <type_traits>

using corvan::vm::AsBase;
using corvan::vm::AsObject;
using corvan::vm::ClassContextEntry;
using velmo_events::AsDelegate;
using velmo_events::Boxed;
using velmo_events::Combine;
using velmo_events::Remove;
using velmo_events::ArgumentAs;
using velmo_events::CallbackMatches;
using velmo_events::DetachCallback;
using velmo_events::RequireArgumentOfClass;
using velmo_events::TargetAlive;

namespace
{
using CallList = System_Collections_Generic_List_1_Object;

// Views the typed list as a list of plain object references, so that the List_1_Object bodies can
// work on it. A null list raises here, before one of those bodies is entered.
CallList* Calls(System_Collections_Generic_List_1_VelmoEngine_Events_EventCallBase* list)
{
    return reinterpret_cast<CallList*>(corvan::vm::CodegenNullCheck(list));
}

} // namespace

// --- The callback delegates -----------------------------------------------------------------------------------------

template<typename T0>
void VelmoEngine_EventCallback_1_ctor(VelmoEngine_EventCallback_1<T0>* receiver, CorvanObject* object, intptr_t method, const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, object, method);
}

template<typename T0>
void VelmoEngine_EventCallback_1_Invoke(VelmoEngine_EventCallback_1<T0>* receiver, T0 arg0, const VmMethodRecord*)
{
    corvan::classlib::delegates::Invoke<void>(receiver, arg0);
}

template<typename T0>
CorvanObject* VelmoEngine_EventCallback_1_BeginInvoke(VelmoEngine_EventCallback_1<T0>* receiver, T0 arg0, System_AsyncCallback* callback,
                                                      CorvanObject* object, const VmMethodRecord*)
{
    // The helper takes the completion callback and the state object first and the delegate's own
    // argument last, the other way round from the managed signature above.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, arg0);
}

template<typename T0>
void VelmoEngine_EventCallback_1_EndInvoke(VelmoEngine_EventCallback_1<T0>*, CorvanObject* result, const VmMethodRecord*)
{
    corvan::classlib::delegates::EndInvoke<void>(result);
}

// --- The call base --------------------------------------------------------------------------------------------------

// A static method's callback is always alive; one on an engine object lives while the object does.
bool VelmoEngine_Events_EventCallBase_IsTargetAlive(System_Delegate* callback, const VmMethodRecord*)
{
    // A null callback raises here, so running a call whose callbacks have all been removed raises
    // and does not pass quietly. For a combined chain, Target is that of the chain's last
    // delegate, so the whole chain is run or skipped on the strength of that one target.
    CorvanObject* target = System_Delegate_get_Target(corvan::vm::CodegenNullCheck(callback), nullptr);
    if (target == nullptr)
        return true;
    const auto uses = VelmoEngine_Events_EventCallBase_IsTargetAlive_Uses();
    // A target that is not an engine object has no life of its own to ask about: the delegate's
    // reference keeps it in memory, so it counts as alive.
    if (corvan::vm::IsInstClass(target, uses.Object) == nullptr)
        return true;
    // The engine's own equality is asked, not a pointer comparison: the target is known to be
    // non-null here, so comparing the pointer with null would report it alive every time.
    return !VelmoEngine_Object_op_Equality(reinterpret_cast<VelmoEngine_Object*>(target), nullptr, nullptr);
}

namespace
{
// T only tells the instances apart and plays no part in the test. The class tested against is
// entry 0 of the method record's generic context, so the callers must pass on their real record;
// nullptr, which many other calls in these bodies pass, would leave nothing to read the class
// from.
template<typename T>
void RequireArgumentOfType(CorvanObject* argument, const VmMethodRecord* method)
{
    RequireArgumentOfClass(argument, corvan::vm::MethodContextEntry<VmClassRecord>(method, 0));
}
} // namespace

void VelmoEngine_Events_EventCallBase_RequireArgumentOfType_Boolean(CorvanObject* arg, const VmMethodRecord* method) { RequireArgumentOfType<bool>(arg, method); }
void VelmoEngine_Events_EventCallBase_RequireArgumentOfType_Int32(CorvanObject* arg, const VmMethodRecord* method) { RequireArgumentOfType<int32_t>(arg, method); }
void VelmoEngine_Events_EventCallBase_RequireArgumentOfType_Object(CorvanObject* arg, const VmMethodRecord* method) { RequireArgumentOfType<CorvanObject*>(arg, method); }
void VelmoEngine_Events_EventCallBase_RequireArgumentOfType_Single(CorvanObject* arg, const VmMethodRecord* method) { RequireArgumentOfType<float>(arg, method); }
void VelmoEngine_Events_EventCallBase_RequireArgumentOfType_Color(CorvanObject* arg, const VmMethodRecord* method) { RequireArgumentOfType<VelmoEngine_Color>(arg, method); }
void VelmoEngine_Events_EventCallBase_RequireArgumentOfType_Vector2(CorvanObject* arg, const VmMethodRecord* method) { RequireArgumentOfType<VelmoEngine_Vector2>(arg, method); }
void VelmoEngine_Events_EventCallBase_RequireArgumentOfType_Vector3(CorvanObject* arg, const VmMethodRecord* method) { RequireArgumentOfType<VelmoEngine_Vector3>(arg, method); }

void VelmoEngine_Events_EventCallBase_ArgumentCountMismatch(const VmMethodRecord*)
{
    // This ends in a raise and does not come back. The one-argument Invoke depends on that: it
    // goes on to read element 0 straight after calling this for a wrong length.
    VelmoEngine_Events_EventCallBase_RaiseArgumentError(VelmoEngine_Events_EventCallBase_ArgumentCountMismatch_Uses().Str_The_event_was_invoked_wi,
                                                         nullptr);
}

// throw new ArgumentException(message);
void VelmoEngine_Events_EventCallBase_RaiseArgumentError(ManagedStringHeader* message, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_EventCallBase_RaiseArgumentError_Uses();
    // Allocation and construction are two steps: NewObject gives an object whose constructor has
    // not run, so the constructor call must follow before the object is handed on.
    auto* exception = corvan::vm::NewObject<System_ArgumentException>(uses.ArgumentException);
    System_ArgumentException_ctor_Message(exception, message, nullptr);
    corvan::vm::CodegenRaiseException(&exception->object);
}

// --- The parameterless call -----------------------------------------------------------------------------------------

void VelmoEngine_Events_EventCall_ctor(VelmoEngine_Events_EventCall* receiver, VelmoEngine_EventCallback* callback, const VmMethodRecord*)
{
    VelmoEngine_Events_EventCallBase_ctor(AsBase<VelmoEngine_Events_EventCallBase>(receiver), nullptr);
    // The field of a new call is null, and combining null with a callback gives that callback. A
    // null callback leaves the field null, and the call then matches nothing in Matches and raises
    // when it is run.
    VelmoEngine_Events_EventCall_AddCallback(receiver, callback, nullptr);
}

void VelmoEngine_Events_EventCall_AddCallback(VelmoEngine_Events_EventCall* receiver, VelmoEngine_EventCallback* callback, const VmMethodRecord*)
{
    // The check must come before the field's address is taken: the address of a field in a null
    // object is a small non-null number, which the swap loop would go on to read through.
    Combine(&corvan::vm::CodegenNullCheck(receiver)->callback, callback);
}

void VelmoEngine_Events_EventCall_RemoveCallback(VelmoEngine_Events_EventCall* receiver, VelmoEngine_EventCallback* callback, const VmMethodRecord*)
{
    // Delegate.Remove takes out the last occurrence of the callback and gives the chain back
    // unchanged if there is none. With callback A added twice, one removal leaves A once and a
    // second leaves null. The call itself stays in its list even when its field has become null.
    Remove(&corvan::vm::CodegenNullCheck(receiver)->callback, callback);
}

// The arguments are not the listener's: it takes none.
void VelmoEngine_Events_EventCall_Invoke(VelmoEngine_Events_EventCall* receiver, ManagedArrayHeader*, const VmMethodRecord*)
{
    // The field is read once into a local, so the target test and the invocation work on the same
    // delegate even if another thread swaps the field between them. Delegates are not changed in
    // place, so the chain held here stays whole.
    VelmoEngine_EventCallback* callback = receiver->callback;
    if (TargetAlive(AsDelegate(callback)))
        VelmoEngine_EventCallback_Invoke(callback, nullptr);
}

bool VelmoEngine_Events_EventCall_Matches(VelmoEngine_Events_EventCall* receiver, CorvanObject* targetObj, System_Reflection_MethodInfo* method,
                                          const VmMethodRecord*)
{
    // A call whose field has become null answers false for any target and method, so
    // RemoveRuntimeCalls leaves it in the list; ClearRuntimeCalls does take it out.
    return CallbackMatches(receiver->callback, targetObj, method);
}

// --- The one-argument call ------------------------------------------------------------------------------------------

template<typename T0>
void VelmoEngine_Events_EventCall_1_ctor(VelmoEngine_Events_EventCall_1<T0>* receiver, VelmoEngine_EventCallback_1<T0>* callback,
                                         const VmMethodRecord*)
{
    // The generic call is viewed as its base by a plain cast, which holds only while its struct
    // begins with the base's layout.
    VelmoEngine_Events_EventCallBase_ctor(reinterpret_cast<VelmoEngine_Events_EventCallBase*>(receiver), nullptr);
    Combine(&receiver->callback, callback);
}

template<typename T0>
void VelmoEngine_Events_EventCall_1_AddCallback(VelmoEngine_Events_EventCall_1<T0>* receiver, VelmoEngine_EventCallback_1<T0>* callback,
                                                const VmMethodRecord*)
{
    Combine(&corvan::vm::CodegenNullCheck(receiver)->callback, callback);
}

template<typename T0>
void VelmoEngine_Events_EventCall_1_RemoveCallback(VelmoEngine_Events_EventCall_1<T0>* receiver, VelmoEngine_EventCallback_1<T0>* callback,
                                                   const VmMethodRecord*)
{
    Remove(&corvan::vm::CodegenNullCheck(receiver)->callback, callback);
}

// Exactly one argument, of T0 (or null); a listener whose target is gone is skipped before the conversion.
template<typename T0>
void VelmoEngine_Events_EventCall_1_Invoke(VelmoEngine_Events_EventCall_1<T0>* receiver, ManagedArrayHeader* args, const VmMethodRecord* method)
{
    // A null array raises first, then any length but 1: both an empty array and one of two
    // elements end here. Index 0 is therefore in range below.
    if (corvan::vm::ArrayLength(corvan::vm::CodegenNullCheck(args)) != 1)
        VelmoEngine_Events_EventCallBase_ArgumentCountMismatch(nullptr);
    // T0's class comes from the generic context of the record, so this body cannot be called with
    // a null method, unlike the constructor, AddCallback and RemoveCallback, which ignore theirs.
    VmClassRecord* klass = ClassContextEntry<VmClassRecord>(method, 0);
    CorvanObject* argument = corvan::vm::LoadArrayElement<CorvanObject*>(args, 0);
    // This test stands before the target test, so an argument of the wrong class raises even if
    // the listener's target is gone.
    RequireArgumentOfClass(argument, klass);
    VelmoEngine_EventCallback_1<T0>* callback = receiver->callback;
    // Leaving here also skips the conversion. With T0 as int32_t and a null argument, the class
    // test above passes; a listener with a dead target is then skipped without an exception, while
    // a live one gets to the unboxing below, which raises.
    if (!TargetAlive(reinterpret_cast<System_Delegate*>(callback)))
        return;
    VelmoEngine_EventCallback_1_Invoke<T0>(callback, ArgumentAs<T0>(argument, klass), nullptr);
}

// The fixed-argument calls (StoredListeners.cpp) run this Invoke over their stored argument.
template void VelmoEngine_Events_EventCall_1_Invoke<bool>(VelmoEngine_Events_EventCall_1<bool>*, ManagedArrayHeader*, const VmMethodRecord*);
// The template's body is in this source file alone, so another file can link only to instances
// made here. A fixed-argument call over a further type needs its own line in this group.
template void VelmoEngine_Events_EventCall_1_Invoke<int32_t>(VelmoEngine_Events_EventCall_1<int32_t>*, ManagedArrayHeader*, const VmMethodRecord*);
template void VelmoEngine_Events_EventCall_1_Invoke<float>(VelmoEngine_Events_EventCall_1<float>*, ManagedArrayHeader*, const VmMethodRecord*);
template void VelmoEngine_Events_EventCall_1_Invoke<CorvanObject*>(VelmoEngine_Events_EventCall_1<CorvanObject*>*, ManagedArrayHeader*,
                                                                   const VmMethodRecord*);

template<typename T0>
bool VelmoEngine_Events_EventCall_1_Matches(VelmoEngine_Events_EventCall_1<T0>* receiver, CorvanObject* targetObj,
                                            System_Reflection_MethodInfo* method, const VmMethodRecord*)
{
    return CallbackMatches(receiver->callback, targetObj, method);
}

// --- The call list --------------------------------------------------------------------------------------------------

void VelmoEngine_Events_EventCallList_ctor(VelmoEngine_Events_EventCallList* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_EventCallList_ctor_Uses();
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    auto make = [&] {
        // The object is allocated with the exact class of a list of calls, so its managed type is
        // right, while the constructor is the body for lists of object references.
        CallList* list = reinterpret_cast<CallList*>(
            corvan::vm::AllocateManagedObject(uses.System_Collections_Generic_List_1_VelmoEngine_Events_EventCallBase));
        System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);
        return reinterpret_cast<System_Collections_Generic_List_1_VelmoEngine_Events_EventCallBase*>(list);
    };
    receiver->persistentCalls = make();
    receiver->runtimeCalls = make();
    // This third list is derived from the other two: it holds a copy of persistentCalls followed
    // by runtimeCalls and is current only while needsRebuild is false. Code that changes either
    // source list must set the flag, or invocations go on running the old copy.
    receiver->executingCalls = make();
    receiver->needsRebuild = true;
}

void VelmoEngine_Events_EventCallList_AddPersistentCall(VelmoEngine_Events_EventCallList* receiver, VelmoEngine_Events_EventCallBase* call,
                                                        const VmMethodRecord*)
{
    System_Collections_Generic_List_1_Object_Add(Calls(receiver->persistentCalls), AsObject(call), nullptr);
    // Only the flag is set, and the copying waits for the next invocation. Ten additions in a row
    // therefore cost one rebuild, and a run in progress does not see its list change under it.
    receiver->needsRebuild = true;
}

void VelmoEngine_Events_EventCallList_AddRuntimeCall(VelmoEngine_Events_EventCallList* receiver, VelmoEngine_Events_EventCallBase* call,
                                                     const VmMethodRecord*)
{
    System_Collections_Generic_List_1_Object_Add(Calls(receiver->runtimeCalls), AsObject(call), nullptr);
    receiver->needsRebuild = true;
}

void VelmoEngine_Events_EventCallList_RemoveRuntimeCalls(VelmoEngine_Events_EventCallList* receiver, CorvanObject* targetObj,
                                                         System_Reflection_MethodInfo* method, const VmMethodRecord*)
{
    CallList* runtime = Calls(receiver->runtimeCalls);
    // The walk goes from the end because RemoveAt moves the later items down by one. With three
    // calls the indices are 2, 1, 0: removing index 1 moves the old item 2 into its place, and
    // that one has been tested already. There is no early stop, so all matching calls go. On an
    // empty list the body does not run.
    for (int32_t i = System_Collections_Generic_List_1_Object_get_Count(runtime, nullptr); i-- > 0;)
    {
        auto* call = reinterpret_cast<VelmoEngine_Events_EventCallBase*>(System_Collections_Generic_List_1_Object_get_Item(runtime, i, nullptr));
        // The test is virtual because the list holds calls of different classes, each comparing
        // the callback it keeps in its own field.
        if (VelmoEngine_Events_EventCallBase_Matches_Virtual(call, targetObj, method))
            System_Collections_Generic_List_1_Object_RemoveAt(runtime, i, nullptr);
    }
    // The flag is set even when nothing matched; the cost is one needless rebuild. The executing
    // list is not touched here, so a listener that unsubscribes during a run does not shift the
    // items of the loop that is calling it.
    receiver->needsRebuild = true;
}

void VelmoEngine_Events_EventCallList_ClearRuntimeCalls(VelmoEngine_Events_EventCallList* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_List_1_Object_Clear(Calls(receiver->runtimeCalls), nullptr);
    receiver->needsRebuild = true;
}

void VelmoEngine_Events_EventCallList_ClearPersistentCalls(VelmoEngine_Events_EventCallList* receiver, const VmMethodRecord*)
{
    // Runtime calls are kept, so callbacks subscribed from code outlive a reload of the stored
    // listeners. The event's persistentDirty flag is not set here; MarkPersistentDirty pairs the
    // two steps.
    System_Collections_Generic_List_1_Object_Clear(Calls(receiver->persistentCalls), nullptr);
    receiver->needsRebuild = true;
}

namespace
{
// The calls an invocation runs: persistent calls first, then runtime ones, each in the order added, made again only
// after a change.
CallList* ExecutingCalls(VelmoEngine_Events_EventCallList* calls)
{
    CallList* executing = Calls(corvan::vm::CodegenNullCheck(calls)->executingCalls);
    if (calls->needsRebuild)
    {
        // The same list object is emptied and filled again and is not replaced, because an outer
        // RunCalls may be holding a pointer to it. A new object would leave that loop on the old
        // contents.
        System_Collections_Generic_List_1_Object_Clear(executing, nullptr);
        System_Collections_Generic_List_1_Object_AddRange(executing, AsObject(calls->persistentCalls), nullptr);
        System_Collections_Generic_List_1_Object_AddRange(executing, AsObject(calls->runtimeCalls), nullptr);
        // The flag is cleared last. If one of the copies above raises, it stays set, and the next
        // invocation starts the rebuild afresh instead of running a half-filled list.
        calls->needsRebuild = false;
    }
    return executing;
}

// Runs the list as it is at each step, so a nested invocation that rebuilt it leaves the outer loop on the new list.
// The list's count and items are read at each step for that reason (its items array may have been replaced).
template<class InvokeOne>
void RunCalls(CallList* executing, InvokeOne invokeOne)
{
    // Say the list is A, B, C and B, at index 1, removes A and invokes the event again. The nested
    // run rebuilds the list as B, C. Back in the outer loop the index becomes 2 and the size is 2,
    // so it ends; C has run in the nested invocation but not in the outer one.
    for (int32_t i = 0; i < executing->_size; ++i)
        invokeOne(corvan::vm::LoadArrayElement<VelmoEngine_Events_EventCallBase*>(executing->_items, i));
}
} // namespace

// The list run is the one built before the first call, so a listener added or removed by a listener takes effect
// next time (unless a nested invocation of the same event rebuilds it); a listener that raises ends the run.
void VelmoEngine_Events_EventCallList_InvokeAll(VelmoEngine_Events_EventCallList* receiver, ManagedArrayHeader* args, const VmMethodRecord*)
{
    // All the calls get the same argument array and check it for themselves, so a wrong argument
    // is found when the first call that looks at it runs, after the calls before it have already
    // run.
    RunCalls(ExecutingCalls(receiver), [&](VelmoEngine_Events_EventCallBase* call) { VelmoEngine_Events_EventCallBase_Invoke_Virtual(call, args); });
}

// --- The event base -------------------------------------------------------------------------------------------------

namespace
{
ManagedStringHeader* OwnTypeName(VelmoEngine_Events_VelmoEventBase* event)
{
    // The name is taken from the object's run-time class, so an event of a derived class gets the
    // derived class's name although this is called from the base constructor.
    return System_Type_get_AssemblyQualifiedName(System_Object_GetType(AsBase<System_Object>(event), nullptr), nullptr);
}
} // namespace

void VelmoEngine_Events_VelmoEventBase_ctor(VelmoEngine_Events_VelmoEventBase* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_VelmoEventBase_ctor_Uses();
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    // A new event starts dirty, so its first invocation looks at the stored listeners; nothing is
    // built from them here.
    receiver->persistentDirty = true;
    auto* calls = corvan::vm::NewObject<VelmoEngine_Events_EventCallList>(uses.EventCallList);
    VelmoEngine_Events_EventCallList_ctor(calls, nullptr);
    receiver->calls = calls;
    auto* listeners = corvan::vm::NewObject<VelmoEngine_Events_SerializedListenerGroup>(uses.SerializedListenerGroup);
    VelmoEngine_Events_SerializedListenerGroup_ctor(listeners, nullptr);
    receiver->persistentListeners = listeners;
    receiver->typeName = OwnTypeName(receiver);
}

void VelmoEngine_Events_VelmoEventBase_OnBeforeSerialize(VelmoEngine_Events_VelmoEventBase*, const VmMethodRecord*)
{
}

// What the serializer filled is the stored listeners: the calls built from the old ones go.
void VelmoEngine_Events_VelmoEventBase_OnAfterDeserialize(VelmoEngine_Events_VelmoEventBase* receiver, const VmMethodRecord*)
{
    VelmoEngine_Events_VelmoEventBase_MarkPersistentDirty(receiver, nullptr);
    // Written again from the object's actual class, so whatever the field held before is replaced.
    receiver->typeName = OwnTypeName(receiver);
}

void VelmoEngine_Events_VelmoEventBase_MarkPersistentDirty(VelmoEngine_Events_VelmoEventBase* receiver, const VmMethodRecord*)
{
    // The old calls are dropped at once and not at the next invocation, and clearing them also
    // marks the executing list for a rebuild. persistentDirty then makes the next invocation build
    // calls from the stored listeners again.
    VelmoEngine_Events_EventCallList_ClearPersistentCalls(corvan::vm::CodegenNullCheck(receiver->calls), nullptr);
    receiver->persistentDirty = true;
}

void VelmoEngine_Events_VelmoEventBase_AttachCall(VelmoEngine_Events_VelmoEventBase* receiver, VelmoEngine_Events_EventCallBase* call,
                                                  const VmMethodRecord*)
{
    VelmoEngine_Events_EventCallList_AddRuntimeCall(corvan::vm::CodegenNullCheck(receiver)->calls, call, nullptr);
}

void VelmoEngine_Events_VelmoEventBase_DetachCalls(VelmoEngine_Events_VelmoEventBase* receiver, CorvanObject* targetObj,
                                                   System_Reflection_MethodInfo* method, const VmMethodRecord*)
{
    VelmoEngine_Events_EventCallList_RemoveRuntimeCalls(corvan::vm::CodegenNullCheck(receiver)->calls, targetObj, method, nullptr);
}

void VelmoEngine_Events_VelmoEventBase_DetachAllRuntimeCalls(VelmoEngine_Events_VelmoEventBase* receiver, const VmMethodRecord*)
{
    VelmoEngine_Events_EventCallList_ClearRuntimeCalls(corvan::vm::CodegenNullCheck(receiver)->calls, nullptr);
}

void VelmoEngine_Events_VelmoEventBase_InvokeWithArguments(VelmoEngine_Events_VelmoEventBase* receiver, ManagedArrayHeader* args,
                                                           const VmMethodRecord*)
{
    // This must come before InvokeAll. After MarkPersistentDirty the persistent list is empty, and
    // InvokeAll takes its calls from the lists as they stand, so in the other order the stored
    // listeners would be left out of the run.
    VelmoEngine_Events_VelmoEventBase_RebuildPersistentIfDirty(receiver, nullptr);
    VelmoEngine_Events_EventCallList_InvokeAll(receiver->calls, args, nullptr);
}

// --- The parameterless event ----------------------------------------------------------------------------------------

void VelmoEngine_Events_VelmoEvent_ctor(VelmoEngine_Events_VelmoEvent* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_VelmoEvent_ctor_Uses();
    // The array is made before the base constructor runs, as a managed field initializer would be.
    // It has no elements to write, so one array can serve all invocations, nested ones included.
    receiver->invokeArguments = corvan::vm::CodegenNewVector(uses.System_Object_Array, 0);
    VelmoEngine_Events_VelmoEventBase_ctor(AsBase<VelmoEngine_Events_VelmoEventBase>(receiver), nullptr);
}

void VelmoEngine_Events_VelmoEvent_Subscribe(VelmoEngine_Events_VelmoEvent* receiver, VelmoEngine_EventCallback* callback, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_VelmoEvent_Subscribe_Uses();
    // A new call is made for each subscription and nothing looks for an equal one, so a callback
    // subscribed twice runs twice per invocation. One Unsubscribe then takes both away.
    auto* call = corvan::vm::NewObject<VelmoEngine_Events_EventCall>(uses.EventCall);
    VelmoEngine_Events_EventCall_ctor(call, callback, nullptr);
    VelmoEngine_Events_VelmoEventBase_AttachCall(AsBase<VelmoEngine_Events_VelmoEventBase>(receiver), AsBase<VelmoEngine_Events_EventCallBase>(call),
                                                 nullptr);
}


void VelmoEngine_Events_VelmoEvent_Unsubscribe(VelmoEngine_Events_VelmoEvent* receiver, VelmoEngine_EventCallback* callback, const VmMethodRecord*)
{
    // The calls are found by the callback's target and method, not by the delegate object, so a
    // second delegate made over the same object and method unsubscribes the first. A null callback
    // raises.
    DetachCallback(AsBase<VelmoEngine_Events_VelmoEventBase>(receiver), AsDelegate(callback));
}

// A stored listener of mode 0 takes no argument either.
System_Reflection_MethodInfo* VelmoEngine_Events_VelmoEvent_ResolveEventMethod(VelmoEngine_Events_VelmoEvent*, ManagedStringHeader* name,
                                                                               CorvanObject* targetObj, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_VelmoEvent_ResolveEventMethod_Uses();
    // The empty type array asks for a method without parameters.
    return VelmoEngine_Events_VelmoEventBase_FindCompatibleMethod(targetObj, name, corvan::vm::CodegenNewVector(uses.Type_Array, 0), nullptr);
}

// new EventCall(target, method)
VelmoEngine_Events_EventCallBase* VelmoEngine_Events_VelmoEvent_CreateEventCall(VelmoEngine_Events_VelmoEvent*, CorvanObject* targetObj,
                                                                                System_Reflection_MethodInfo* method, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_VelmoEvent_CreateEventCall_Uses();
    auto* call = corvan::vm::NewObject<VelmoEngine_Events_EventCall>(uses.EventCall);
    // Only the base constructor runs, as there is no delegate yet to give the call's own one.
    // BindCallback makes it and raises for a null target or method, so a call returned from here
    // has its callback set.
    VelmoEngine_Events_EventCallBase_ctor(AsBase<VelmoEngine_Events_EventCallBase>(call), nullptr);
    velmo_events::BindCallback(&call->callback, targetObj, method, velmo_events::TypeObjectOf(uses.EventCallbackType));
    return AsBase<VelmoEngine_Events_EventCallBase>(call);
}

void VelmoEngine_Events_VelmoEvent_Invoke(VelmoEngine_Events_VelmoEvent* receiver, const VmMethodRecord*)
{
    VelmoEngine_Events_VelmoEventBase_InvokeWithArguments(AsBase<VelmoEngine_Events_VelmoEventBase>(receiver),
                                                          corvan::vm::CodegenNullCheck(receiver)->invokeArguments, nullptr);
}

// --- The one-argument event -----------------------------------------------------------------------------------------

template<typename T0>
void VelmoEngine_Events_VelmoEvent_1_ctor(VelmoEngine_Events_VelmoEvent_1<T0>* receiver, const VmMethodRecord* method)
{
    // Entries of this class's generic context, as the bodies below use them: 0 the argument
    // array's class, 1 the class of the one-argument call, 2 the class T0 is boxed as, 3 the type
    // of T0, 4 the callback's type, 5 the class of an array of types. In the one-argument call's
    // own context entry 0 is T0's class, so the numbers do not carry over.
    receiver->invokeArguments = corvan::vm::CodegenNewVector(ClassContextEntry<VmClassRecord>(method, 0), 1);
    VelmoEngine_Events_VelmoEventBase_ctor(reinterpret_cast<VelmoEngine_Events_VelmoEventBase*>(receiver), nullptr);
}

template<typename T0>
void VelmoEngine_Events_VelmoEvent_1_Subscribe(VelmoEngine_Events_VelmoEvent_1<T0>* receiver, VelmoEngine_EventCallback_1<T0>* callback,
                                               const VmMethodRecord* method)
{
    // The class comes from entry 1, the same entry Invoke compares with, and that is what lets
    // this call get its argument unboxed.
    auto* call = reinterpret_cast<VelmoEngine_Events_EventCall_1<T0>*>(corvan::vm::AllocateManagedObject(ClassContextEntry<VmClassRecord>(method, 1)));
    VelmoEngine_Events_EventCall_1_ctor<T0>(call, callback, nullptr);
    VelmoEngine_Events_VelmoEventBase_AttachCall(reinterpret_cast<VelmoEngine_Events_VelmoEventBase*>(corvan::vm::CodegenNullCheck(receiver)),
                                                 reinterpret_cast<VelmoEngine_Events_EventCallBase*>(call), nullptr);
}

template<typename T0>
void VelmoEngine_Events_VelmoEvent_1_Unsubscribe(VelmoEngine_Events_VelmoEvent_1<T0>* receiver, VelmoEngine_EventCallback_1<T0>* callback,
                                                 const VmMethodRecord*)
{
    DetachCallback(reinterpret_cast<VelmoEngine_Events_VelmoEventBase*>(receiver), reinterpret_cast<System_Delegate*>(callback));
}

// A stored listener of mode 0 takes the event's argument: a method of one parameter of T0.
template<typename T0>
System_Reflection_MethodInfo* VelmoEngine_Events_VelmoEvent_1_ResolveEventMethod(VelmoEngine_Events_VelmoEvent_1<T0>*, ManagedStringHeader* name,
                                                                                 CorvanObject* targetObj, const VmMethodRecord* method)
{
    // With T0 as float this asks for a method with a single float parameter.
    ManagedArrayHeader* types = corvan::vm::CodegenNewVector(ClassContextEntry<VmClassRecord>(method, 5), 1);
    corvan::vm::StoreArrayReference(types, 0, corvan::vm::GetReflectionTypeObject(ClassContextEntry<const TypeDescriptor>(method, 3)));
    return VelmoEngine_Events_VelmoEventBase_FindCompatibleMethod(targetObj, name, types, nullptr);
}

// new EventCall<T0>(target, method)
template<typename T0>
VelmoEngine_Events_EventCallBase* VelmoEngine_Events_VelmoEvent_1_CreateEventCall(VelmoEngine_Events_VelmoEvent_1<T0>*, CorvanObject* targetObj,
                                                                                  System_Reflection_MethodInfo* target, const VmMethodRecord* method)
{
    // This is the same class Subscribe uses, so calls made here also take the unboxed path in
    // Invoke.
    auto* call = reinterpret_cast<VelmoEngine_Events_EventCall_1<T0>*>(corvan::vm::AllocateManagedObject(ClassContextEntry<VmClassRecord>(method, 1)));
    VelmoEngine_Events_EventCallBase_ctor(reinterpret_cast<VelmoEngine_Events_EventCallBase*>(call), nullptr);
    velmo_events::BindCallback(&call->callback, targetObj, target, velmo_events::TypeObjectOf(ClassContextEntry<const TypeDescriptor>(method, 4)));
    return reinterpret_cast<VelmoEngine_Events_EventCallBase*>(call);
}

// The argument goes to the calls the event's own Subscribe made (exactly EventCall<T0>) as it is, and boxed into the
// one reused argument array for any other call (stored listeners), only when the list holds one. Both copies live in
// the event, so a listener that invokes the event again changes what the calls after it in the outer run get, as the
// array alone would.
template<typename T0>
void VelmoEngine_Events_VelmoEvent_1_Invoke(VelmoEngine_Events_VelmoEvent_1<T0>* receiver, T0 arg0, const VmMethodRecord* method)
{
    auto* event = reinterpret_cast<VelmoEngine_Events_VelmoEventBase*>(corvan::vm::CodegenNullCheck(receiver));
    // As in InvokeWithArguments, the stored listeners become calls before the executing list is
    // fetched, so the scan below sees them too.
    VelmoEngine_Events_VelmoEventBase_RebuildPersistentIfDirty(event, nullptr);
    receiver->typedArgument = arg0;
    VmClassRecord* typedCall = ClassContextEntry<VmClassRecord>(method, 1);
    CallList* executing = ExecutingCalls(event->calls);
    bool allTyped = true;
    // This first pass runs no listener; it only finds out whether the argument must be boxed. With
    // T0 as int32_t and two subscribed callbacks nothing is allocated; one call of another class
    // added to them costs one box, shared by the whole run.
    RunCalls(executing, [&](VelmoEngine_Events_EventCallBase* call) { allTyped = allTyped && call != nullptr && call->object.klass == typedCall; });
    if (!allTyped)
        corvan::vm::StoreArrayReference(receiver->invokeArguments, 0, Boxed<T0>(arg0, ClassContextEntry<VmClassRecord>(method, 2)));
    RunCalls(executing, [&](VelmoEngine_Events_EventCallBase* call) {
        // The class must be exactly this one, not merely derived from it: a derived call can have
        // an Invoke of its own, which going straight to the callback would pass over. Such calls
        // take the virtual route below.
        if (call != nullptr && call->object.klass == typedCall)
        {
            // No class test or unboxing is needed on this path, since the argument is already a
            // T0. The target test is still made, so both routes skip a listener whose target is
            // gone.
            VelmoEngine_EventCallback_1<T0>* callback = reinterpret_cast<VelmoEngine_Events_EventCall_1<T0>*>(call)->callback;
            if (TargetAlive(AsDelegate(callback)))
                VelmoEngine_EventCallback_1_Invoke<T0>(callback, receiver->typedArgument, nullptr);
        }
        else
            VelmoEngine_Events_EventCallBase_Invoke_Virtual(call, receiver->invokeArguments);
    });
}

CORVAN_ENTRY_POINTS_VelmoEngine_EventCallback_1
CORVAN_ENTRY_POINTS_VelmoEngine_Events_EventCall_1
CORVAN_ENTRY_POINTS_VelmoEngine_Events_VelmoEvent_1
