// The generic delegate types' constructor, Invoke, BeginInvoke and EndInvoke, one template each; Invoke runs the chain
// oldest first and returns the newest entry's result. Other assemblies' value-type instances (Predicate<GridCoord>) include this
// header and expand their CORVAN_ENTRY_POINTS_<Type>_FOR_<Assembly> macros.
#pragma once

#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"

namespace corvan::classlib::delegates
{
// Gives the generic delegate types their four operations through shared templates, which cast the
// typed receiver to the runtime's own object type and forward to it. The per-type functions below
// add no behaviour: they fix the result type, pass the arguments on in order and drop the trailing
// method record. A delegate is constructed before it is invoked, and the object BeginInvoke
// returns is what EndInvoke later takes to get the result. Being templates, the bodies are
// compiled for each set of type arguments that uses them.
template <typename Delegate>
void Construct(Delegate* receiver, CorvanObject* target, intptr_t method)
{
    corvan::vm::ConstructDelegate(reinterpret_cast<CorvanObject*>(receiver), target, method);
}

// Result comes first because callers must spell it out, while the delegate and argument types are
// deduced from the call. Arguments are taken by value, so the types deduced here are also the ones
// named to the chain call.
template <typename Result, typename Delegate, typename... Arguments>
Result Invoke(Delegate* receiver, Arguments... arguments)
{
    return corvan::vm::InvokeDelegateChain<Result, Arguments...>(reinterpret_cast<corvan::vm::DelegateObject*>(receiver),
                                                                 arguments...);
}

// BeginInvoke: the arguments (value types boxed) and the callback and state handed to the runtime's asynchronous call.
template <typename Delegate, typename... Arguments>
CorvanObject* BeginInvoke(Delegate* receiver, System_AsyncCallback* callback, CorvanObject* state, Arguments... arguments)
{
    // The runtime call works on plain objects, so the delegate's static type is given up here.
    auto* self = reinterpret_cast<CorvanObject*>(receiver);
    // With no arguments the pack expands to nothing and the counter is never read, hence the
    // attribute.
    [[maybe_unused]] uint32_t index = 0;
    // An array cannot have zero elements, so a call without arguments still gets one slot, which
    // stays null. Braced initialisers are evaluated left to right, which makes index++ number the
    // arguments in order: two arguments get 0 and 1. In an ordinary function call that order would
    // not be guaranteed.
    void* boxed[sizeof...(Arguments) == 0 ? 1 : sizeof...(Arguments)] = {
        corvan::vm::DelegateArgument(self, index++, arguments)...};
    // The array is a local of this function and is gone once it returns, so the runtime must
    // finish reading its slots during this call.
    return corvan::vm::AsyncDelegateBeginInvoke(self, boxed, reinterpret_cast<CorvanObject*>(callback), state);
}

// EndInvoke: waits for the call and answers its result (unboxed for value types).
template <typename Result>
Result EndInvoke(CorvanObject* result)
{
    // The inner call finishes first and yields an object; DelegateResult then converts it to the
    // static type. The delegate itself is not needed, as the result object identifies the call.
    return corvan::vm::DelegateResult<Result>(corvan::vm::AsyncDelegateEndInvoke(result, nullptr));
}
} // namespace corvan::classlib::delegates

// The receiver is an object that already exists; construction binds it to a target and to a method
// passed as a pointer-sized integer.
template <typename T>
void System_Action_1_ctor(System_Action_1<T>* receiver, CorvanObject* target, intptr_t method, const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, target, method);
}
// The argument has type T itself, so a value type reaches the chain unboxed; boxing takes place in
// BeginInvoke.
template <typename T>
void System_Action_1_Invoke(System_Action_1<T>* receiver, T obj, const VmMethodRecord*)
{
    corvan::classlib::delegates::Invoke<void>(receiver, obj);
}
// The managed signature puts the arguments before the callback and state, while the shared
// template wants them last, since a parameter pack can be deduced only at the end. The forwarding
// calls in this header reorder them for that reason.
template <typename T>
CorvanObject* System_Action_1_BeginInvoke(System_Action_1<T>* receiver, T obj, System_AsyncCallback* callback,
                                          CorvanObject* object, const VmMethodRecord*)
{
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, obj);
}
// The receiver is left unnamed because the pending call is found through the result object alone.
template <typename T>
void System_Action_1_EndInvoke(System_Action_1<T>*, CorvanObject* result, const VmMethodRecord*)
{
    // Returning a void expression is legal C++, which lets the void types use the same form as
    // those with a result.
    return corvan::classlib::delegates::EndInvoke<void>(result);
}

template <typename T1, typename T2>
void System_Action_2_ctor(System_Action_2<T1, T2>* receiver, CorvanObject* target, intptr_t method, const VmMethodRecord*)
{
    // The delegate's type arguments are deduced from the receiver, so this line reads the same for
    // all the types here.
    corvan::classlib::delegates::Construct(receiver, target, method);
}
template <typename T1, typename T2>
void System_Action_2_Invoke(System_Action_2<T1, T2>* receiver, T1 arg1, T2 arg2, const VmMethodRecord*)
{
    // Void has to be stated, as nothing in the arguments would let the compiler deduce it.
    corvan::classlib::delegates::Invoke<void>(receiver, arg1, arg2);
}
template <typename T1, typename T2>
CorvanObject* System_Action_2_BeginInvoke(System_Action_2<T1, T2>* receiver, T1 arg1, T2 arg2,
                                          System_AsyncCallback* callback, CorvanObject* object, const VmMethodRecord*)
{
    // arg1 lands in slot 0 and arg2 in slot 1 of the argument array, matching the order of the
    // delegate's parameters.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, arg1, arg2);
}
template <typename T1, typename T2>
void System_Action_2_EndInvoke(System_Action_2<T1, T2>*, CorvanObject* result, const VmMethodRecord*)
{
    // There is no value to hand back, but the call still has to go through the runtime to wait for
    // completion.
    return corvan::classlib::delegates::EndInvoke<void>(result);
}

template <typename T1, typename T2, typename T3>
void System_Action_3_ctor(System_Action_3<T1, T2, T3>* receiver, CorvanObject* target, intptr_t method,
                          const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, target, method);
}
template <typename T1, typename T2, typename T3>
void System_Action_3_Invoke(System_Action_3<T1, T2, T3>* receiver, T1 arg1, T2 arg2, T3 arg3, const VmMethodRecord*)
{
    // T1, T2 and T3 are independent, so unboxed values and object references can be mixed in one
    // call.
    corvan::classlib::delegates::Invoke<void>(receiver, arg1, arg2, arg3);
}
template <typename T1, typename T2, typename T3>
CorvanObject* System_Action_3_BeginInvoke(System_Action_3<T1, T2, T3>* receiver, T1 arg1, T2 arg2, T3 arg3,
                                          System_AsyncCallback* callback, CorvanObject* object, const VmMethodRecord*)
{
    // Callback and state move ahead of the three arguments; swapping those two would not compile,
    // since their pointer types differ.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, arg1, arg2, arg3);
}
template <typename T1, typename T2, typename T3>
void System_Action_3_EndInvoke(System_Action_3<T1, T2, T3>*, CorvanObject* result, const VmMethodRecord*)
{
    return corvan::classlib::delegates::EndInvoke<void>(result);
}

// The longest of the Action forms here; another arity would need its own four functions but no
// change to the shared templates.
template <typename T1, typename T2, typename T3, typename T4>
void System_Action_4_ctor(System_Action_4<T1, T2, T3, T4>* receiver, CorvanObject* target, intptr_t method,
                          const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, target, method);
}
template <typename T1, typename T2, typename T3, typename T4>
void System_Action_4_Invoke(System_Action_4<T1, T2, T3, T4>* receiver, T1 arg1, T2 arg2, T3 arg3, T4 arg4,
                            const VmMethodRecord*)
{
    // Arguments are passed by position, so if two of the types are the same, exchanging them here
    // would compile and give wrong calls.
    corvan::classlib::delegates::Invoke<void>(receiver, arg1, arg2, arg3, arg4);
}
template <typename T1, typename T2, typename T3, typename T4>
CorvanObject* System_Action_4_BeginInvoke(System_Action_4<T1, T2, T3, T4>* receiver, T1 arg1, T2 arg2, T3 arg3, T4 arg4,
                                          System_AsyncCallback* callback, CorvanObject* object, const VmMethodRecord*)
{
    // Four arguments make a four-slot array, numbered 0 to 3.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, arg1, arg2, arg3, arg4);
}
template <typename T1, typename T2, typename T3, typename T4>
void System_Action_4_EndInvoke(System_Action_4<T1, T2, T3, T4>*, CorvanObject* result, const VmMethodRecord*)
{
    return corvan::classlib::delegates::EndInvoke<void>(result);
}

// The number in these names counts type parameters, result included, so this type takes no
// arguments and System_Func_2 takes one.
template <typename TResult>
void System_Func_1_ctor(System_Func_1<TResult>* receiver, CorvanObject* target, intptr_t method, const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, target, method);
}
template <typename TResult>
TResult System_Func_1_Invoke(System_Func_1<TResult>* receiver, const VmMethodRecord*)
{
    // The argument pack is empty, and TResult, which stands first in the template's list, is the
    // one type that must be named.
    return corvan::classlib::delegates::Invoke<TResult>(receiver);
}
template <typename TResult>
CorvanObject* System_Func_1_BeginInvoke(System_Func_1<TResult>* receiver, System_AsyncCallback* callback,
                                        CorvanObject* object, const VmMethodRecord*)
{
    // This is the case that needs the one-slot minimum in BeginInvoke: nothing follows the state,
    // and the single slot stays null.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object);
}
template <typename TResult>
TResult System_Func_1_EndInvoke(System_Func_1<TResult>*, CorvanObject* result, const VmMethodRecord*)
{
    // Must name the same type as Invoke, because it decides how the returned object is converted
    // back.
    return corvan::classlib::delegates::EndInvoke<TResult>(result);
}

// TResult is last in the delegate's type list but first in the shared templates' list, so it is
// passed by name and not by position.
template <typename T, typename TResult>
void System_Func_2_ctor(System_Func_2<T, TResult>* receiver, CorvanObject* target, intptr_t method, const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, target, method);
}
template <typename T, typename TResult>
TResult System_Func_2_Invoke(System_Func_2<T, TResult>* receiver, T arg, const VmMethodRecord*)
{
    // If several methods are combined, all of them run with the same arg, and the results of the
    // older ones are dropped.
    return corvan::classlib::delegates::Invoke<TResult>(receiver, arg);
}
template <typename T, typename TResult>
CorvanObject* System_Func_2_BeginInvoke(System_Func_2<T, TResult>* receiver, T arg, System_AsyncCallback* callback,
                                        CorvanObject* object, const VmMethodRecord*)
{
    // The result type plays no part in starting the call; it matters again in EndInvoke.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, arg);
}
template <typename T, typename TResult>
TResult System_Func_2_EndInvoke(System_Func_2<T, TResult>*, CorvanObject* result, const VmMethodRecord*)
{
    return corvan::classlib::delegates::EndInvoke<TResult>(result);
}

// Two arguments and a result, unlike System_Action_3, whose three type parameters are all
// arguments.
template <typename T1, typename T2, typename TResult>
void System_Func_3_ctor(System_Func_3<T1, T2, TResult>* receiver, CorvanObject* target, intptr_t method,
                        const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, target, method);
}
template <typename T1, typename T2, typename TResult>
TResult System_Func_3_Invoke(System_Func_3<T1, T2, TResult>* receiver, T1 arg1, T2 arg2, const VmMethodRecord*)
{
    // For a delegate from two integers to a double this becomes Invoke<double>, with both integer
    // types deduced.
    return corvan::classlib::delegates::Invoke<TResult>(receiver, arg1, arg2);
}
template <typename T1, typename T2, typename TResult>
CorvanObject* System_Func_3_BeginInvoke(System_Func_3<T1, T2, TResult>* receiver, T1 arg1, T2 arg2,
                                        System_AsyncCallback* callback, CorvanObject* object, const VmMethodRecord*)
{
    // Has the same shape as the two-argument Action, since a result adds nothing to the argument
    // array.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, arg1, arg2);
}
template <typename T1, typename T2, typename TResult>
TResult System_Func_3_EndInvoke(System_Func_3<T1, T2, TResult>*, CorvanObject* result, const VmMethodRecord*)
{
    // The argument types take no part here, because the shared template is parameterised by the
    // result alone.
    return corvan::classlib::delegates::EndInvoke<TResult>(result);
}

template <typename T1, typename T2, typename T3, typename TResult>
void System_Func_4_ctor(System_Func_4<T1, T2, T3, TResult>* receiver, CorvanObject* target, intptr_t method,
                        const VmMethodRecord*)
{
    // The target and method arrive untyped, so nothing in this function checks the method against
    // T1, T2, T3 and TResult.
    corvan::classlib::delegates::Construct(receiver, target, method);
}
template <typename T1, typename T2, typename T3, typename TResult>
TResult System_Func_4_Invoke(System_Func_4<T1, T2, T3, TResult>* receiver, T1 arg1, T2 arg2, T3 arg3,
                             const VmMethodRecord*)
{
    // The three arguments are copied by value on the way through, so a method that changes its
    // parameter does not affect the caller's variable.
    return corvan::classlib::delegates::Invoke<TResult>(receiver, arg1, arg2, arg3);
}
template <typename T1, typename T2, typename T3, typename TResult>
CorvanObject* System_Func_4_BeginInvoke(System_Func_4<T1, T2, T3, TResult>* receiver, T1 arg1, T2 arg2, T3 arg3,
                                        System_AsyncCallback* callback, CorvanObject* object, const VmMethodRecord*)
{
    // The returned object has to be kept by the caller if it wants the result, since EndInvoke
    // takes it as its input.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, arg1, arg2, arg3);
}
template <typename T1, typename T2, typename T3, typename TResult>
TResult System_Func_4_EndInvoke(System_Func_4<T1, T2, T3, TResult>*, CorvanObject* result, const VmMethodRecord*)
{
    return corvan::classlib::delegates::EndInvoke<TResult>(result);
}

// Five type parameters stand for four arguments and the result.
template <typename T1, typename T2, typename T3, typename T4, typename TResult>
void System_Func_5_ctor(System_Func_5<T1, T2, T3, T4, TResult>* receiver, CorvanObject* target, intptr_t method,
                        const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, target, method);
}
template <typename T1, typename T2, typename T3, typename T4, typename TResult>
TResult System_Func_5_Invoke(System_Func_5<T1, T2, T3, T4, TResult>* receiver, T1 arg1, T2 arg2, T3 arg3, T4 arg4,
                             const VmMethodRecord*)
{
    // A TResult that is a value type comes back directly as that type; on the asynchronous path it
    // is unboxed by EndInvoke.
    return corvan::classlib::delegates::Invoke<TResult>(receiver, arg1, arg2, arg3, arg4);
}
template <typename T1, typename T2, typename T3, typename T4, typename TResult>
CorvanObject* System_Func_5_BeginInvoke(System_Func_5<T1, T2, T3, T4, TResult>* receiver, T1 arg1, T2 arg2, T3 arg3,
                                        T4 arg4, System_AsyncCallback* callback, CorvanObject* object,
                                        const VmMethodRecord*)
{
    // The four arguments follow the state in declaration order, because their place in the list
    // becomes their index.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, arg1, arg2, arg3, arg4);
}
template <typename T1, typename T2, typename T3, typename T4, typename TResult>
TResult System_Func_5_EndInvoke(System_Func_5<T1, T2, T3, T4, TResult>*, CorvanObject* result, const VmMethodRecord*)
{
    // A value-type result is unboxed to TResult, a reference is handed on as that type.
    return corvan::classlib::delegates::EndInvoke<TResult>(result);
}

template <typename T>
void System_Predicate_1_ctor(System_Predicate_1<T>* receiver, CorvanObject* target, intptr_t method, const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, target, method);
}
template <typename T>
bool System_Predicate_1_Invoke(System_Predicate_1<T>* receiver, T obj, const VmMethodRecord*)
{
    // The answers of combined predicates are not joined with and or or: if the older entry says
    // false and the newest says true, the call returns true.
    return corvan::classlib::delegates::Invoke<bool>(receiver, obj);
}
template <typename T>
CorvanObject* System_Predicate_1_BeginInvoke(System_Predicate_1<T>* receiver, T obj, System_AsyncCallback* callback,
                                             CorvanObject* object, const VmMethodRecord*)
{
    // A value-type element is boxed for the asynchronous call, which the direct Invoke avoids.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, obj);
}
template <typename T>
bool System_Predicate_1_EndInvoke(System_Predicate_1<T>*, CorvanObject* result, const VmMethodRecord*)
{
    // The result type is fixed to bool, matching Invoke, and does not depend on T.
    return corvan::classlib::delegates::EndInvoke<bool>(result);
}

// Both operands share the one type parameter, so a single T covers the whole signature.
template <typename T>
void System_Comparison_1_ctor(System_Comparison_1<T>* receiver, CorvanObject* target, intptr_t method, const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, target, method);
}
template <typename T>
int32_t System_Comparison_1_Invoke(System_Comparison_1<T>* receiver, T x, T y, const VmMethodRecord*)
{
    // The number is passed through untouched. Callers read its sign, with negative meaning that x
    // sorts before y, and should not expect exactly -1, 0 or 1.
    return corvan::classlib::delegates::Invoke<int32_t>(receiver, x, y);
}
template <typename T>
CorvanObject* System_Comparison_1_BeginInvoke(System_Comparison_1<T>* receiver, T x, T y,
                                              System_AsyncCallback* callback, CorvanObject* object,
                                              const VmMethodRecord*)
{
    // x must stay ahead of y: both have type T, so a swap would compile and reverse the order that
    // the comparison reports.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, x, y);
}
template <typename T>
int32_t System_Comparison_1_EndInvoke(System_Comparison_1<T>*, CorvanObject* result, const VmMethodRecord*)
{
    return corvan::classlib::delegates::EndInvoke<int32_t>(result);
}

// Takes one input and gives one output like System_Func_2, but it is a separate delegate type and
// therefore needs its own entry points.
template <typename TInput, typename TOutput>
void System_Converter_2_ctor(System_Converter_2<TInput, TOutput>* receiver, CorvanObject* target, intptr_t method,
                             const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, target, method);
}
template <typename TInput, typename TOutput>
TOutput System_Converter_2_Invoke(System_Converter_2<TInput, TOutput>* receiver, TInput input, const VmMethodRecord*)
{
    // TOutput is stated and TInput deduced from the argument.
    return corvan::classlib::delegates::Invoke<TOutput>(receiver, input);
}
template <typename TInput, typename TOutput>
CorvanObject* System_Converter_2_BeginInvoke(System_Converter_2<TInput, TOutput>* receiver, TInput input,
                                             System_AsyncCallback* callback, CorvanObject* object,
                                             const VmMethodRecord*)
{
    // The input alone fills the argument array, at index 0.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, input);
}
template <typename TInput, typename TOutput>
TOutput System_Converter_2_EndInvoke(System_Converter_2<TInput, TOutput>*, CorvanObject* result, const VmMethodRecord*)
{
    // Converts to TOutput; the input type no longer matters once the call has been started.
    return corvan::classlib::delegates::EndInvoke<TOutput>(result);
}

// Only the event data is generic; the sender is a plain object reference whatever TEventArgs is.
template <typename TEventArgs>
void System_EventHandler_1_ctor(System_EventHandler_1<TEventArgs>* receiver, CorvanObject* target, intptr_t method,
                                const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, target, method);
}
template <typename TEventArgs>
void System_EventHandler_1_Invoke(System_EventHandler_1<TEventArgs>* receiver, CorvanObject* sender, TEventArgs e,
                                  const VmMethodRecord*)
{
    // Handlers run for their effects and give nothing back, and each one in the chain gets the
    // same sender and event data.
    corvan::classlib::delegates::Invoke<void>(receiver, sender, e);
}
template <typename TEventArgs>
CorvanObject* System_EventHandler_1_BeginInvoke(System_EventHandler_1<TEventArgs>* receiver, CorvanObject* sender,
                                                TEventArgs e, System_AsyncCallback* callback, CorvanObject* object,
                                                const VmMethodRecord*)
{
    // The sender takes slot 0 and the event data slot 1, so only the second can need boxing, when
    // TEventArgs is a value type.
    return corvan::classlib::delegates::BeginInvoke(receiver, callback, object, sender, e);
}
template <typename TEventArgs>
void System_EventHandler_1_EndInvoke(System_EventHandler_1<TEventArgs>*, CorvanObject* result, const VmMethodRecord*)
{
    // Completes the asynchronous call without producing a value; the event data is not returned to
    // the caller.
    return corvan::classlib::delegates::EndInvoke<void>(result);
}
