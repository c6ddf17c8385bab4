// Bodies of Game.Signal1`1 to Game.Signal4`4, one template each written once over the arity: the typed listeners
// run first, then the once-listeners (replaced afterwards by the instantiation's third do-nothing callback), then
// the SignalBase listeners with the arguments boxed into an object array. The exact instantiation (its statics,
// its callback class, its type arguments) is read from the receiver's class, so shared code serves every reference
// argument.
#include "Managed/Game/Framework/SignalSupport.h"

#include "Managed/mscorlib/System/Delegates.h"

#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <type_traits>

// Signals that carry one to four typed arguments to three groups of callbacks, built so that a
// signal nobody listens to costs almost nothing to send. Construct fills both callback fields with
// shared do-nothing delegates, so Dispatch can tell "no listeners" by comparing pointers.
// Subscribing goes through the generated members, which update the same two fields. Dispatch
// relies on the constructor having run, because that is where the class statics it compares
// against are made. The macro near the end stamps out the same members for each arity and forwards
// to the templates in the anonymous namespace.
CORVAN_ENTRY_POINTS_System_Action_2_FOR_Game
CORVAN_ENTRY_POINTS_System_Action_3_FOR_Game

using corvan::vm::CodegenNullCheck;
using namespace game::framework;

namespace
{
// The statics every instantiation declares, in declaration order.
struct SharedCallbacks
{
    // The class's static storage is cast to this struct, so the order and type of the three fields
    // must match the managed statics exactly.
    CorvanObject* listener;
    CorvanObject* onceListener;
    // Construct asks only for the first two. This one is first requested by a Dispatch, so readers
    // must allow for null here.
    CorvanObject* replacement;
};

// The signal's generic instance class: the receiver's class or the nearest ancestor that is a generic instance.
VmClassRecord* InstanceClass(CorvanObject* signal)
{
    // A class derived from an instantiation has no generic_class of its own, so the walk climbs
    // until it meets the instantiation. Its statics and type arguments live there, not on the
    // derived class.
    VmClassRecord* klass = signal->klass;
    while (klass != nullptr && klass->generic_class == nullptr)
        klass = klass->parent;
    // Null when no ancestor is generic. The callers use the result without testing it, so a
    // receiver must be an instantiation or derive from one.
    return klass;
}

// Returns the do-nothing delegate for one static slot. The slot is chosen by a member pointer and
// passed on by address, so the same code serves all three.
CorvanObject* Empty(VmClassRecord* instance, CorvanObject* SharedCallbacks::*which)
{
    // Initialisation has to come before static_data is read on the next line.
    corvan::vm::EnsureClassInitialized(instance);
    auto* statics = static_cast<SharedCallbacks*>(instance->static_data);
    // Entry 0 of the runtime generic context is used as the delegate class and entry 1 as the
    // method it runs. Both belong to the exact instantiation, which the shared body cannot know
    // from its template arguments. The two indices must agree with how the table is laid out.
    return SharedEmptyCallback(&(statics->*which), static_cast<VmClassRecord*>(corvan::vm::RuntimeGenericContextEntry(instance->rgctx_data, 0)),
                               static_cast<const VmMethodRecord*>(corvan::vm::RuntimeGenericContextEntry(instance->rgctx_data, 1)));
}

template <typename Signal>
CorvanObject* EmptyOf(Signal* signal, CorvanObject* SharedCallbacks::*which)
{
    return Empty(InstanceClass(&signal->object), which);
}

// The index is the zero-based position of the type argument, so for a signal over int and string,
// 0 gives int and 1 gives string.
VmClassRecord* ArgumentClass(VmClassRecord* instance, int index)
{
    // Taken from the runtime class rather than from T, since in shared code T may stand for many
    // reference types.
    return corvan::vm::ClassFromType(instance->generic_class->context.class_inst->type_argv[index]);
}

// Turns one argument into an object reference for the object array.
template <typename T>
CorvanObject* Boxed(VmClassRecord* instance, int index, T value)
{
    // A reference argument is already an object and passes through unchanged. A value type is
    // copied into a new box of its exact class, so an int at index 0 is boxed with the class of
    // type argument 0.
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<CorvanObject*>(value);
    else
        return corvan::vm::BoxValue(ArgumentClass(instance, index), &value);
}

// Every instantiation derives from SignalBase, whose fields its layout starts with.
template <typename Signal>
Game_SignalBase* BaseOf(Signal* signal)
{
    return reinterpret_cast<Game_SignalBase*>(signal);
}

// Accepts any number of arguments, so the single macro body of Ignore can name its parameters at
// every arity and still do nothing.
template <typename... Arguments>
void Discard(Arguments...)
{
}

template <typename Signal>
void Construct(Signal* receiver)
{
    // The base part is constructed before this class's own fields are set.
    Game_SignalBase_ctor(BaseOf(receiver), nullptr);
    using Callback = std::remove_pointer_t<decltype(receiver->m_listener)>;
    // The fields start with the shared delegates rather than null. Dispatch compares against these
    // same pointers, so a different do-nothing delegate here would count as a real listener. The
    // request also initialises the class, which Dispatch does not do itself.
    receiver->m_listener = reinterpret_cast<Callback*>(EmptyOf(receiver, &SharedCallbacks::listener));
    receiver->m_onceListener = reinterpret_cast<Callback*>(EmptyOf(receiver, &SharedCallbacks::onceListener));
}

// The statics of SignalBase, the parent of every instantiation: its two do-nothing callbacks.
struct BaseCallbacks
{
    // Laid over the parent's static storage, so these two must keep the order of the parent's
    // statics.
    CorvanObject* listener;
    CorvanObject* onceListener;
};

// Sends the arguments to the typed listeners, then the once-listeners, then the untyped base
// listeners. The first two groups get the arguments as they are; boxing and the array allocation
// happen only when the base has a listener.
template <typename Signal, typename... Arguments>
void Dispatch(Signal* receiver, Arguments... arguments)
{
    using Callback = std::remove_pointer_t<decltype(receiver->m_listener)>;
    // The null check must come first, because finding the instantiation reads the receiver's
    // class.
    VmClassRecord* instance = InstanceClass(&CodegenNullCheck(receiver)->object);
    // The constructor made the instantiation's callbacks, so its class is initialised.
    auto* shared = static_cast<SharedCallbacks*>(instance->static_data);
    // The acquire load takes one snapshot that pairs with subscriptions made on other threads. A
    // listener added or removed while this call runs changes the field, not the delegate being
    // run, so it counts from the next dispatch.
    Call(__atomic_load_n(&receiver->m_listener, __ATOMIC_ACQUIRE), arguments...);
    // Read only after the typed listeners have returned, so a once-listener that one of them adds
    // still runs in this dispatch.
    Callback* once = __atomic_load_n(&receiver->m_onceListener, __ATOMIC_ACQUIRE);
    // A do-nothing callback alone needs no call, and the replacement no second store.
    const bool onlyEmpty = &once->object == shared->onceListener || &once->object == shared->replacement;
    // A subscription combines into a different delegate, so after AddOnce the pointer matches
    // neither shared one and the call is made.
    if (!onlyEmpty)
        Call(once, arguments...);
    // On a new signal the field holds the onceListener delegate, so the first dispatch calls
    // nothing but stores the replacement. The second finds the replacement already there and skips
    // the store. After an AddOnce the call is made and the replacement is stored again, which is
    // what drops the listeners that just ran.
    if (!onlyEmpty || shared->replacement == nullptr || &once->object != shared->replacement)
        receiver->m_onceListener = reinterpret_cast<Callback*>(Empty(instance, &SharedCallbacks::replacement));
    Game_SignalBase* base = BaseOf(receiver);
    // Nothing can see the array while both base fields hold only their do-nothing callbacks.
    const auto* baseShared = static_cast<BaseCallbacks*>(instance->parent->static_data);
    // Both fields must match; a single base listener of either kind is enough to need the array.
    if (&base->m_baseListener->object == baseShared->listener && &base->m_baseOnceListener->object == baseShared->onceListener)
        return;
    // One object slot for each argument, so a three-argument signal makes an array of length 3.
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, sizeof...(Arguments));
    // The comma fold runs left to right and raises index after each store, so argument n lands in
    // slot n and is boxed with type argument n.
    int index = 0;
    ((corvan::vm::StoreArrayReference(array, index, Boxed(instance, index, arguments)), ++index), ...);
    Game_SignalBase_Dispatch_Arguments(base, array, nullptr);
}

// Lists the signal's argument types in declaration order. The count is the arity given by the
// macro and must not exceed the number of type arguments.
template <typename Signal>
System_Collections_Generic_List_1_System_Type* Types(Signal* receiver, int count)
{
    System_Collections_Generic_List_1_System_Type* list = Game_SignalBase_NewTypeList(nullptr);
    // Read from the runtime class, so a signal over string and int reports exactly those types
    // even where shared code sees string only as a reference.
    VmClassRecord* instance = InstanceClass(&CodegenNullCheck(receiver)->object);
    for (int i = 0; i < count; ++i)
        System_Collections_Generic_List_1_Object_Add(reinterpret_cast<System_Collections_Generic_List_1_Object*>(list),
                                                     corvan::vm::GetReflectionTypeObject(instance->generic_class->context.class_inst->type_argv[i]),
                                                     nullptr);
    return list;
}
} // namespace

// Each arity's members: constructor, subscription (compare-and-exchange), dispatch, argument classes and reads.
#define GAME_TYPED_SIGNAL_MEMBERS(Prefix, Templates, Instance, Callback, Count, Parameters, Arguments)                 \
    template <Templates>                                                                                              \
    void Prefix##_ctor(Instance* receiver, const VmMethodRecord*)                                                     \
    {                                                                                                                 \
        Construct(receiver);                                                                                          \
    }                                                                                                                 \
    template <Templates>                                                                                              \
    void Prefix##_AddListener(Instance* receiver, Callback* callback, const VmMethodRecord*)                          \
    {                                                                                                                 \
        game::Subscribe(&CodegenNullCheck(receiver)->m_listener, callback);                                           \
    }                                                                                                                 \
    template <Templates>                                                                                              \
    void Prefix##_AddOnce(Instance* receiver, Callback* callback, const VmMethodRecord*)                              \
    {                                                                                                                 \
        game::Subscribe(&CodegenNullCheck(receiver)->m_onceListener, callback);                                       \
    }                                                                                                                 \
    template <Templates>                                                                                              \
    void Prefix##_RemoveListener(Instance* receiver, Callback* callback, const VmMethodRecord*)                       \
    {                                                                                                                 \
        game::Unsubscribe(&CodegenNullCheck(receiver)->m_listener, callback);                                         \
    }                                                                                                                 \
    template <Templates>                                                                                              \
    void Prefix##_Dispatch(Instance* receiver, Parameters, const VmMethodRecord*)                                     \
    {                                                                                                                 \
        Dispatch(receiver, Arguments);                                                                                \
    }                                                                                                                 \
    template <Templates>                                                                                              \
    System_Collections_Generic_List_1_System_Type* Prefix##_GetTypes(Instance* receiver, const VmMethodRecord*)       \
    {                                                                                                                 \
        return Types(receiver, Count);                                                                                \
    }                                                                                                                 \
    template <Templates>                                                                                              \
    void Prefix##_Ignore(Parameters, const VmMethodRecord*)                                                           \
    {                                                                                                                 \
        Discard(Arguments);                                                                                           \
    }                                                                                                                 \
    template <Templates>                                                                                              \
    Callback* Prefix##_get_listener(Instance* receiver, const VmMethodRecord*)                                        \
    {                                                                                                                 \
        return CodegenNullCheck(receiver)->m_listener;                                                                \
    }                                                                                                                 \
    template <Templates>                                                                                              \
    Callback* Prefix##_get_onceListener(Instance* receiver, const VmMethodRecord*)                                    \
    {                                                                                                                 \
        return CodegenNullCheck(receiver)->m_onceListener;                                                            \
    }

// The preprocessor splits macro arguments at commas, and angle brackets do not protect them. This
// name passes through as one token and becomes a comma only after the arguments are separated.
#define GAME_COMMA ,
// The count must equal the number of type parameters, since GetTypes uses it as its loop limit.
GAME_TYPED_SIGNAL_MEMBERS(Game_Signal1_1, typename T1, Game_Signal1_1<T1>, System_Action_1<T1>, 1, T1 a1, a1)
GAME_TYPED_SIGNAL_MEMBERS(Game_Signal2_2, typename T1 GAME_COMMA typename T2, Game_Signal2_2<T1 GAME_COMMA T2>,
                          System_Action_2<T1 GAME_COMMA T2>, 2, T1 a1 GAME_COMMA T2 a2, a1 GAME_COMMA a2)
GAME_TYPED_SIGNAL_MEMBERS(Game_Signal3_3, typename T1 GAME_COMMA typename T2 GAME_COMMA typename T3,
                          Game_Signal3_3<T1 GAME_COMMA T2 GAME_COMMA T3>, System_Action_3<T1 GAME_COMMA T2 GAME_COMMA T3>, 3,
                          T1 a1 GAME_COMMA T2 a2 GAME_COMMA T3 a3, a1 GAME_COMMA a2 GAME_COMMA a3)
GAME_TYPED_SIGNAL_MEMBERS(Game_Signal4_4, typename T1 GAME_COMMA typename T2 GAME_COMMA typename T3 GAME_COMMA typename T4,
                          Game_Signal4_4<T1 GAME_COMMA T2 GAME_COMMA T3 GAME_COMMA T4>,
                          System_Action_4<T1 GAME_COMMA T2 GAME_COMMA T3 GAME_COMMA T4>, 4,
                          T1 a1 GAME_COMMA T2 a2 GAME_COMMA T3 a3 GAME_COMMA T4 a4, a1 GAME_COMMA a2 GAME_COMMA a3 GAME_COMMA a4)
#undef GAME_COMMA
#undef GAME_TYPED_SIGNAL_MEMBERS

CORVAN_ENTRY_POINTS_Game_Signal1_1
CORVAN_ENTRY_POINTS_Game_Signal2_2
CORVAN_ENTRY_POINTS_Game_Signal3_3
CORVAN_ENTRY_POINTS_Game_Signal4_4
