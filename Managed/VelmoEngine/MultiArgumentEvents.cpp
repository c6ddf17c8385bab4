// Method bodies of the engine's events of two to four arguments. Each arity's templates forward to one variadic
// form: an event of N arguments reads from its context, in order, the argument array's class, its call's class, the
// N argument classes, the N argument types, the callback type and the class of a type array; a call reads its N
// argument classes.
#include "Managed/VelmoEngine/EventCallSupport.h"

#include "Managed/mscorlib/System/Delegates.h"
#include "Libraries/libcorvan/vm/Delegates.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cstddef>
#include <tuple>
#include <utility>

using corvan::vm::ClassContextEntry;
using velmo_events::AsDelegate;

namespace
{
// Implements events that keep their listeners as call objects, for two, three and four arguments.
// Subscribing wraps a delegate in a new call and attaches it to the event's base; a listener known
// by target and method is first resolved by the event's argument types, then bound into a call
// that is handed back. Invoking boxes the arguments into an array the event owns, and each call
// run over that array checks, converts and passes them to its delegate. The event's constructor
// must come first, since it allocates that array. Event and call contexts are numbered
// differently, so a record of one must not be read as the other.
VelmoEngine_Events_VelmoEventBase* EventBase(void* event)
{
    return reinterpret_cast<VelmoEngine_Events_VelmoEventBase*>(corvan::vm::CodegenNullCheck(event));
}

// Makes no null check, unlike EventBase. SubscribeCallback and CreateCall pass an object they have
// just allocated, and ConstructCall passes on the receiver it was given.
VelmoEngine_Events_EventCallBase* CallBase(void* call)
{
    return reinterpret_cast<VelmoEngine_Events_EventCallBase*>(call);
}

// Exactly as many arguments as the call's type arguments, each of its class (or null); a listener whose target is
// gone is skipped before the conversions, which go left to right (a null for a value type raises there).
template<typename... T, std::size_t... I, class Call>
void InvokeFromArray(Call* call, ManagedArrayHeader* args, const VmMethodRecord* method, std::index_sequence<I...>)
{
    // The loads below index 0 to N-1 without a further test of their own, so the length is
    // compared first. The match is exact: an array of three is refused by a two-argument call just
    // as an array of one is.
    if (corvan::vm::ArrayLength(corvan::vm::CodegenNullCheck(args)) != int64_t(sizeof...(T)))
        VelmoEngine_Events_EventCallBase_ArgumentCountMismatch(nullptr);
    CorvanObject* arguments[] = {corvan::vm::LoadArrayElement<CorvanObject*>(args, int64_t(I))...};
    (velmo_events::RequireArgumentOfClass(arguments[I], ClassContextEntry<VmClassRecord>(method, int(I))), ...);
    // Read once, so the delegate whose target is tested is the same one invoked at the end, even
    // if the field is changed in between.
    auto* callback = call->callback;
    if (!velmo_events::TargetAlive(AsDelegate(callback)))
        return;
    // The braces matter: list initialization evaluates its elements left to right, while a
    // parenthesized constructor call would leave the order open. All values are converted before
    // the delegate runs, so if the second of three conversions raises, the third is not tried and
    // the listener is not called.
    std::tuple<T...> converted{velmo_events::ArgumentAs<T>(arguments[I], ClassContextEntry<VmClassRecord>(method, int(I)))...};
    // The elements are already converted, so the order in which the compiler evaluates these
    // arguments has no effect.
    corvan::classlib::delegates::Invoke<void>(callback, std::get<I>(converted)...);
}

// Shared by the public call constructors and by SubscribeCallback. The delegate is combined into
// the field through its address instead of being assigned over it, after the base part has been
// constructed.
template<class Call, class Callback>
void ConstructCall(Call* call, Callback* callback)
{
    VelmoEngine_Events_EventCallBase_ctor(CallBase(call), nullptr);
    velmo_events::Combine(&call->callback, callback);
}

// N is given by the caller and must equal the event's arity: InvokeEvent stores into slots 0 to
// N-1 of this array, and the calls refuse any other length.
template<std::size_t N, class Event>
void ConstructEvent(Event* event, const VmMethodRecord* method)
{
    // Allocated before the base constructor runs, the order C# gives field initializers. Entry 0
    // is the class of the array itself, not of its elements.
    event->invokeArguments = corvan::vm::CodegenNewVector(ClassContextEntry<VmClassRecord>(method, 0), int64_t(N));
    VelmoEngine_Events_VelmoEventBase_ctor(EventBase(event), nullptr);
}

// AttachCall(new EventCall<...>(callback))
template<class Call, class Event, class Callback>
void SubscribeCallback(Event* event, Callback* callback, const VmMethodRecord* method)
{
    // Entry 1 of the event's context supplies the class the object is allocated from. The cast to
    // Call is not verified, so that class and the template argument must describe the same call
    // type.
    auto* call = reinterpret_cast<Call*>(corvan::vm::AllocateManagedObject(ClassContextEntry<VmClassRecord>(method, 1)));
    // The call gets its delegate before it is attached, so the event does not receive a call that
    // is still without one.
    ConstructCall(call, callback);
    // EventBase checks the event only at this point, after the call has been allocated and
    // constructed.
    VelmoEngine_Events_VelmoEventBase_AttachCall(EventBase(event), CallBase(call), nullptr);
}

// A stored listener of mode 0 takes the event's arguments: a method of the N parameter types, in order.
template<std::size_t N>
System_Reflection_MethodInfo* ResolveWithEventTypes(ManagedStringHeader* name, CorvanObject* targetObj, const VmMethodRecord* method)
{
    // The class of the type array is the last context entry, 2N + 3: entry 7 for two arguments, 9
    // for three and 11 for four.
    ManagedArrayHeader* types = corvan::vm::CodegenNewVector(ClassContextEntry<VmClassRecord>(method, int(2 * N + 3)), int64_t(N));
    // The argument types follow the N argument classes, so they start at 2 + N. For three
    // arguments the classes are entries 2 to 4 and the types read here are entries 5 to 7. Slot i
    // must hold the type of parameter i, as the lookup goes by order.
    for (std::size_t i = 0; i < N; ++i)
        corvan::vm::StoreArrayReference(types, int64_t(i), corvan::vm::GetReflectionTypeObject(ClassContextEntry<const TypeDescriptor>(method, int(2 + N + i))));
    // The target comes before the name in this call, the reverse of this function's own
    // parameters.
    return VelmoEngine_Events_VelmoEventBase_FindCompatibleMethod(targetObj, name, types, nullptr);
}

// new EventCall<...>(target, method)
template<std::size_t N, class Call>
VelmoEngine_Events_EventCallBase* CreateCall(CorvanObject* targetObj, System_Reflection_MethodInfo* target, const VmMethodRecord* method)
{
    // Uses the same entry 1 as SubscribeCallback, so both routes produce calls of one class, with
    // the same Invoke and Matches.
    auto* call = reinterpret_cast<Call*>(corvan::vm::AllocateManagedObject(ClassContextEntry<VmClassRecord>(method, 1)));
    // ConstructCall does not fit here because there is no delegate yet, only a target and a
    // method. The base part is constructed alone and the field is filled by the binding that
    // follows.
    VelmoEngine_Events_EventCallBase_ctor(CallBase(call), nullptr);
    // The delegate type to bind is entry 2N + 2, just before the type array's class: 6, 8 or 10
    // for two, three or four arguments.
    velmo_events::BindCallback(&call->callback, targetObj, target,
                               velmo_events::TypeObjectOf(ClassContextEntry<const TypeDescriptor>(method, int(2 * N + 2))));
    // The call is returned unattached. This function has no event to attach it to, so that step
    // belongs to its caller.
    return CallBase(call);
}

// Boxes each argument into the one reused argument array, then runs the calls over it.
template<typename... T, std::size_t... I, class Event>
void InvokeEvent(Event* event, const VmMethodRecord* method, std::index_sequence<I...>, T... values)
{
    // The array made by ConstructEvent serves every invocation of this event, which saves
    // allocating one each time. Each run overwrites all N slots before the calls see them. The
    // argument classes sit after the array class and the call class, hence 2 + I: with two
    // arguments, slot 0 is boxed with entry 2 and slot 1 with entry 3.
    ManagedArrayHeader* arguments = corvan::vm::CodegenNullCheck(event)->invokeArguments;
    (corvan::vm::StoreArrayReference(arguments, int64_t(I), velmo_events::Boxed<T>(values, ClassContextEntry<VmClassRecord>(method, int(2 + I)))), ...);
    // The array has length N by construction, which is what the length test in InvokeFromArray
    // requires of it.
    VelmoEngine_Events_VelmoEventBase_InvokeWithArguments(EventBase(event), arguments, nullptr);
}
} // namespace

// --- The callback delegates -----------------------------------------------------------------------------------------

template<typename T0, typename T1>
void VelmoEngine_EventCallback_2_ctor(VelmoEngine_EventCallback_2<T0, T1>* receiver, CorvanObject* object, intptr_t method, const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, object, method);
}

// Direct invocation with typed arguments. InvokeFromArray does not come through here; it calls the
// same delegate helper itself, so a change made only in this body would not reach event listeners.
template<typename T0, typename T1>
void VelmoEngine_EventCallback_2_Invoke(VelmoEngine_EventCallback_2<T0, T1>* receiver, T0 arg0, T1 arg1, const VmMethodRecord*)
{
    corvan::classlib::delegates::Invoke<void>(receiver, arg0, arg1);
}

template<typename T0, typename T1>
CorvanObject* VelmoEngine_EventCallback_2_BeginInvoke(VelmoEngine_EventCallback_2<T0, T1>* receiver, T0 arg0, T1 arg1, System_AsyncCallback* callback,
                                                      CorvanObject* object, const VmMethodRecord*)
{
    // The helper takes the callback and the state object before the arguments, whereas the managed
    // signature has them last. Swapping them back would shift every argument.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, arg0, arg1);
}

// The delegate is not read: everything needed comes from the result object, which must be the one
// BeginInvoke returned.
template<typename T0, typename T1>
void VelmoEngine_EventCallback_2_EndInvoke(VelmoEngine_EventCallback_2<T0, T1>*, CorvanObject* result, const VmMethodRecord*)
{
    corvan::classlib::delegates::EndInvoke<void>(result);
}

template<typename T0, typename T1, typename T2>
void VelmoEngine_EventCallback_3_ctor(VelmoEngine_EventCallback_3<T0, T1, T2>* receiver, CorvanObject* object, intptr_t method, const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, object, method);
}

// Same path as the two-argument form, with nothing boxed: the values go to the helper in their own
// types.
template<typename T0, typename T1, typename T2>
void VelmoEngine_EventCallback_3_Invoke(VelmoEngine_EventCallback_3<T0, T1, T2>* receiver, T0 arg0, T1 arg1, T2 arg2, const VmMethodRecord*)
{
    corvan::classlib::delegates::Invoke<void>(receiver, arg0, arg1, arg2);
}

template<typename T0, typename T1, typename T2>
CorvanObject* VelmoEngine_EventCallback_3_BeginInvoke(VelmoEngine_EventCallback_3<T0, T1, T2>* receiver, T0 arg0, T1 arg1, T2 arg2,
                                                      System_AsyncCallback* callback, CorvanObject* object, const VmMethodRecord*)
{
    // The callback and the state object move ahead of the three arguments here too.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, arg0, arg1, arg2);
}

template<typename T0, typename T1, typename T2>
void VelmoEngine_EventCallback_3_EndInvoke(VelmoEngine_EventCallback_3<T0, T1, T2>*, CorvanObject* result, const VmMethodRecord*)
{
    // The void type argument matches a delegate that returns nothing, so finishing the call yields
    // no value.
    corvan::classlib::delegates::EndInvoke<void>(result);
}

template<typename T0, typename T1, typename T2, typename T3>
void VelmoEngine_EventCallback_4_ctor(VelmoEngine_EventCallback_4<T0, T1, T2, T3>* receiver, CorvanObject* object, intptr_t method, const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, object, method);
}

template<typename T0, typename T1, typename T2, typename T3>
void VelmoEngine_EventCallback_4_Invoke(VelmoEngine_EventCallback_4<T0, T1, T2, T3>* receiver, T0 arg0, T1 arg1, T2 arg2, T3 arg3, const VmMethodRecord*)
{
    // The four arguments must stay in declaration order, as the helper receives them by position.
    corvan::classlib::delegates::Invoke<void>(receiver, arg0, arg1, arg2, arg3);
}

template<typename T0, typename T1, typename T2, typename T3>
CorvanObject* VelmoEngine_EventCallback_4_BeginInvoke(VelmoEngine_EventCallback_4<T0, T1, T2, T3>* receiver, T0 arg0, T1 arg1, T2 arg2, T3 arg3,
                                                      System_AsyncCallback* callback, CorvanObject* object, const VmMethodRecord*)
{
    // Callback and state first, then all four arguments, as in the smaller arities.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, arg0, arg1, arg2, arg3);
}

template<typename T0, typename T1, typename T2, typename T3>
void VelmoEngine_EventCallback_4_EndInvoke(VelmoEngine_EventCallback_4<T0, T1, T2, T3>*, CorvanObject* result, const VmMethodRecord*)
{
    corvan::classlib::delegates::EndInvoke<void>(result);
}

// --- The calls ------------------------------------------------------------------------------------------------------

template<typename T0, typename T1>
void VelmoEngine_Events_EventCall_2_ctor(VelmoEngine_Events_EventCall_2<T0, T1>* receiver, VelmoEngine_EventCallback_2<T0, T1>* callback,
                                         const VmMethodRecord*)
{
    ConstructCall(receiver, callback);
}

template<typename T0, typename T1>
void VelmoEngine_Events_EventCall_2_Invoke(VelmoEngine_Events_EventCall_2<T0, T1>* receiver, ManagedArrayHeader* args, const VmMethodRecord* method)
{
    // The record passed on is the call's own, whose entries 0 and 1 are the two argument classes.
    // The index sequence must be as long as the type list, since both are expanded together.
    InvokeFromArray<T0, T1>(receiver, args, method, std::make_index_sequence<2>());
}

template<typename T0, typename T1>
bool VelmoEngine_Events_EventCall_2_Matches(VelmoEngine_Events_EventCall_2<T0, T1>* receiver, CorvanObject* targetObj, System_Reflection_MethodInfo* method,
                                            const VmMethodRecord*)
{
    // Compares by target and reflected method, so it needs no generic context. The parameter named
    // method is that reflected method here, not the method record.
    return velmo_events::CallbackMatches(receiver->callback, targetObj, method);
}

template<typename T0, typename T1, typename T2>
void VelmoEngine_Events_EventCall_3_ctor(VelmoEngine_Events_EventCall_3<T0, T1, T2>* receiver, VelmoEngine_EventCallback_3<T0, T1, T2>* callback,
                                         const VmMethodRecord*)
{
    ConstructCall(receiver, callback);
}

template<typename T0, typename T1, typename T2>
void VelmoEngine_Events_EventCall_3_Invoke(VelmoEngine_Events_EventCall_3<T0, T1, T2>* receiver, ManagedArrayHeader* args, const VmMethodRecord* method)
{
    // Reads context entries 0 to 2 and accepts only an array of three.
    InvokeFromArray<T0, T1, T2>(receiver, args, method, std::make_index_sequence<3>());
}

template<typename T0, typename T1, typename T2>
bool VelmoEngine_Events_EventCall_3_Matches(VelmoEngine_Events_EventCall_3<T0, T1, T2>* receiver, CorvanObject* targetObj,
                                            System_Reflection_MethodInfo* method, const VmMethodRecord*)
{
    return velmo_events::CallbackMatches(receiver->callback, targetObj, method);
}

template<typename T0, typename T1, typename T2, typename T3>
void VelmoEngine_Events_EventCall_4_ctor(VelmoEngine_Events_EventCall_4<T0, T1, T2, T3>* receiver, VelmoEngine_EventCallback_4<T0, T1, T2, T3>* callback,
                                         const VmMethodRecord*)
{
    ConstructCall(receiver, callback);
}

template<typename T0, typename T1, typename T2, typename T3>
void VelmoEngine_Events_EventCall_4_Invoke(VelmoEngine_Events_EventCall_4<T0, T1, T2, T3>* receiver, ManagedArrayHeader* args, const VmMethodRecord* method)
{
    // Reads context entries 0 to 3 and accepts only an array of four.
    InvokeFromArray<T0, T1, T2, T3>(receiver, args, method, std::make_index_sequence<4>());
}

template<typename T0, typename T1, typename T2, typename T3>
bool VelmoEngine_Events_EventCall_4_Matches(VelmoEngine_Events_EventCall_4<T0, T1, T2, T3>* receiver, CorvanObject* targetObj,
                                            System_Reflection_MethodInfo* method, const VmMethodRecord*)
{
    return velmo_events::CallbackMatches(receiver->callback, targetObj, method);
}

// --- The events -----------------------------------------------------------------------------------------------------

template<typename T0, typename T1>
void VelmoEngine_Events_VelmoEvent_2_ctor(VelmoEngine_Events_VelmoEvent_2<T0, T1>* receiver, const VmMethodRecord* method)
{
    ConstructEvent<2>(receiver, method);
}

template<typename T0, typename T1>
void VelmoEngine_Events_VelmoEvent_2_Subscribe(VelmoEngine_Events_VelmoEvent_2<T0, T1>* receiver, VelmoEngine_EventCallback_2<T0, T1>* callback,
                                               const VmMethodRecord* method)
{
    // Only the call type is spelled out, because the event and callback types can be deduced. It
    // must have the event's own argument types, in the same order.
    SubscribeCallback<VelmoEngine_Events_EventCall_2<T0, T1>>(receiver, callback, method);
}

template<typename T0, typename T1>
void VelmoEngine_Events_VelmoEvent_2_Unsubscribe(VelmoEngine_Events_VelmoEvent_2<T0, T1>* receiver, VelmoEngine_EventCallback_2<T0, T1>* callback,
                                                 const VmMethodRecord*)
{
    // No call is built to find the listener: the delegate is passed in its base form, so one
    // helper serves all arities. A null event is caught by EventBase.
    velmo_events::DetachCallback(EventBase(receiver), AsDelegate(callback));
}

template<typename T0, typename T1>
System_Reflection_MethodInfo* VelmoEngine_Events_VelmoEvent_2_ResolveEventMethod(VelmoEngine_Events_VelmoEvent_2<T0, T1>*, ManagedStringHeader* name,
                                                                                 CorvanObject* targetObj, const VmMethodRecord* method)
{
    // The receiver is unnamed because the lookup depends only on the argument types in the
    // context, not on the state of the event.
    return ResolveWithEventTypes<2>(name, targetObj, method);
}

template<typename T0, typename T1>
VelmoEngine_Events_EventCallBase* VelmoEngine_Events_VelmoEvent_2_CreateEventCall(VelmoEngine_Events_VelmoEvent_2<T0, T1>*, CorvanObject* targetObj,
                                                                                  System_Reflection_MethodInfo* target, const VmMethodRecord* method)
{
    return CreateCall<2, VelmoEngine_Events_EventCall_2<T0, T1>>(targetObj, target, method);
}

template<typename T0, typename T1>
void VelmoEngine_Events_VelmoEvent_2_Invoke(VelmoEngine_Events_VelmoEvent_2<T0, T1>* receiver, T0 arg0, T1 arg1, const VmMethodRecord* method)
{
    // The types are those of the event's declaration, so each value is boxed as its declared
    // parameter type.
    InvokeEvent<T0, T1>(receiver, method, std::make_index_sequence<2>(), arg0, arg1);
}

template<typename T0, typename T1, typename T2>
void VelmoEngine_Events_VelmoEvent_3_ctor(VelmoEngine_Events_VelmoEvent_3<T0, T1, T2>* receiver, const VmMethodRecord* method)
{
    ConstructEvent<3>(receiver, method);
}

template<typename T0, typename T1, typename T2>
void VelmoEngine_Events_VelmoEvent_3_Subscribe(VelmoEngine_Events_VelmoEvent_3<T0, T1, T2>* receiver, VelmoEngine_EventCallback_3<T0, T1, T2>* callback,
                                               const VmMethodRecord* method)
{
    SubscribeCallback<VelmoEngine_Events_EventCall_3<T0, T1, T2>>(receiver, callback, method);
}

template<typename T0, typename T1, typename T2>
void VelmoEngine_Events_VelmoEvent_3_Unsubscribe(VelmoEngine_Events_VelmoEvent_3<T0, T1, T2>* receiver, VelmoEngine_EventCallback_3<T0, T1, T2>* callback,
                                                 const VmMethodRecord*)
{
    velmo_events::DetachCallback(EventBase(receiver), AsDelegate(callback));
}

template<typename T0, typename T1, typename T2>
System_Reflection_MethodInfo* VelmoEngine_Events_VelmoEvent_3_ResolveEventMethod(VelmoEngine_Events_VelmoEvent_3<T0, T1, T2>*, ManagedStringHeader* name,
                                                                                 CorvanObject* targetObj, const VmMethodRecord* method)
{
    // With three arguments the lookup takes its types from entries 5 to 7 and the type array's
    // class from entry 9.
    return ResolveWithEventTypes<3>(name, targetObj, method);
}

template<typename T0, typename T1, typename T2>
VelmoEngine_Events_EventCallBase* VelmoEngine_Events_VelmoEvent_3_CreateEventCall(VelmoEngine_Events_VelmoEvent_3<T0, T1, T2>*, CorvanObject* targetObj,
                                                                                  System_Reflection_MethodInfo* target, const VmMethodRecord* method)
{
    // The arity is passed apart from the call type because it locates the callback type, entry 8
    // here. A number that disagreed with the call type would still compile but read the wrong
    // entry.
    return CreateCall<3, VelmoEngine_Events_EventCall_3<T0, T1, T2>>(targetObj, target, method);
}

template<typename T0, typename T1, typename T2>
void VelmoEngine_Events_VelmoEvent_3_Invoke(VelmoEngine_Events_VelmoEvent_3<T0, T1, T2>* receiver, T0 arg0, T1 arg1, T2 arg2, const VmMethodRecord* method)
{
    InvokeEvent<T0, T1, T2>(receiver, method, std::make_index_sequence<3>(), arg0, arg1, arg2);
}

template<typename T0, typename T1, typename T2, typename T3>
void VelmoEngine_Events_VelmoEvent_4_ctor(VelmoEngine_Events_VelmoEvent_4<T0, T1, T2, T3>* receiver, const VmMethodRecord* method)
{
    // The 4 fixes the length of the reused array and has to agree with the index sequence in this
    // event's Invoke.
    ConstructEvent<4>(receiver, method);
}

template<typename T0, typename T1, typename T2, typename T3>
void VelmoEngine_Events_VelmoEvent_4_Subscribe(VelmoEngine_Events_VelmoEvent_4<T0, T1, T2, T3>* receiver,
                                               VelmoEngine_EventCallback_4<T0, T1, T2, T3>* callback, const VmMethodRecord* method)
{
    SubscribeCallback<VelmoEngine_Events_EventCall_4<T0, T1, T2, T3>>(receiver, callback, method);
}

template<typename T0, typename T1, typename T2, typename T3>
void VelmoEngine_Events_VelmoEvent_4_Unsubscribe(VelmoEngine_Events_VelmoEvent_4<T0, T1, T2, T3>* receiver,
                                                 VelmoEngine_EventCallback_4<T0, T1, T2, T3>* callback, const VmMethodRecord*)
{
    velmo_events::DetachCallback(EventBase(receiver), AsDelegate(callback));
}

template<typename T0, typename T1, typename T2, typename T3>
System_Reflection_MethodInfo* VelmoEngine_Events_VelmoEvent_4_ResolveEventMethod(VelmoEngine_Events_VelmoEvent_4<T0, T1, T2, T3>*, ManagedStringHeader* name,
                                                                                 CorvanObject* targetObj, const VmMethodRecord* method)
{
    return ResolveWithEventTypes<4>(name, targetObj, method);
}

template<typename T0, typename T1, typename T2, typename T3>
VelmoEngine_Events_EventCallBase* VelmoEngine_Events_VelmoEvent_4_CreateEventCall(VelmoEngine_Events_VelmoEvent_4<T0, T1, T2, T3>*, CorvanObject* targetObj,
                                                                                  System_Reflection_MethodInfo* target, const VmMethodRecord* method)
{
    // For four arguments the callback type is entry 10, after four classes and four types.
    return CreateCall<4, VelmoEngine_Events_EventCall_4<T0, T1, T2, T3>>(targetObj, target, method);
}

template<typename T0, typename T1, typename T2, typename T3>
void VelmoEngine_Events_VelmoEvent_4_Invoke(VelmoEngine_Events_VelmoEvent_4<T0, T1, T2, T3>* receiver, T0 arg0, T1 arg1, T2 arg2, T3 arg3,
                                            const VmMethodRecord* method)
{
    // The values go to slots 0 to 3, boxed with entries 2 to 5.
    InvokeEvent<T0, T1, T2, T3>(receiver, method, std::make_index_sequence<4>(), arg0, arg1, arg2, arg3);
}

// These stay at the end so that all the template bodies above are already defined wherever the
// macros make use of them.
CORVAN_ENTRY_POINTS_VelmoEngine_EventCallback_2
CORVAN_ENTRY_POINTS_VelmoEngine_EventCallback_3
CORVAN_ENTRY_POINTS_VelmoEngine_EventCallback_4
CORVAN_ENTRY_POINTS_VelmoEngine_Events_EventCall_2
CORVAN_ENTRY_POINTS_VelmoEngine_Events_EventCall_3
CORVAN_ENTRY_POINTS_VelmoEngine_Events_EventCall_4
CORVAN_ENTRY_POINTS_VelmoEngine_Events_VelmoEvent_2
CORVAN_ENTRY_POINTS_VelmoEngine_Events_VelmoEvent_3
CORVAN_ENTRY_POINTS_VelmoEngine_Events_VelmoEvent_4
