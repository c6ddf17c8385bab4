// Bodies of Game.BusEvent, Game.BusEventFactory, Game.ListenerBinding and the bus's errors: the pooled, counted event
// and the binding of an event key to its listeners.
#include "Managed/Game/Framework/CommandSupport.h"

#include "Libraries/libcorvan/vm/Delegates.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using namespace game::framework;

namespace
{
// The line goes out only when the console has somewhere to write it, so a bus without one allocates nothing here.
void WriteCount(const char* text, int32_t count)
{
    if (System_Console_get_Out(nullptr) == nullptr)
        return;
    const std::string line = std::string(text) + std::to_string(count);
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line.c_str()), nullptr);
}
} // namespace

// Adds no state of its own; message and kind go straight to the base error.
void Game_EventBusError_ctor_Kind(Game_EventBusError* receiver, ManagedStringHeader* message, int32_t kind, const VmMethodRecord*)
{
    Game_FrameworkError_ctor_Kind(AsBase<Game_FrameworkError>(receiver), message, kind, nullptr);
}

void Game_ListenerError_ctor_Kind(Game_ListenerError* receiver, ManagedStringHeader* message, int32_t kind, const VmMethodRecord*)
{
    Game_FrameworkError_ctor_Kind(AsBase<Game_FrameworkError>(receiver), message, kind, nullptr);
}

// Sets no field of the event. The factory uses this form, and type, target and data are then given
// through the setters.
void Game_BusEvent_ctor(Game_BusEvent* receiver, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
}

// The retain count is not a parameter and is not touched here; Retain and Release are what move
// it.
void Game_BusEvent_ctor_Values(Game_BusEvent* receiver, CorvanObject* type, CorvanObject* target, CorvanObject* data, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    receiver->m_type = type;
    receiver->m_target = target;
    receiver->m_data = data;
}

CorvanObject* Game_BusEvent_get_type(Game_BusEvent* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_type; }
void Game_BusEvent_set_type(Game_BusEvent* receiver, CorvanObject* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_type = value; }
CorvanObject* Game_BusEvent_get_target(Game_BusEvent* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_target; }
// Release calls the target through the event bus interface, so a target that is not null has to
// implement that interface.
void Game_BusEvent_set_target(Game_BusEvent* receiver, CorvanObject* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_target = value; }
CorvanObject* Game_BusEvent_get_data(Game_BusEvent* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_data; }
void Game_BusEvent_set_data(Game_BusEvent* receiver, CorvanObject* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_data = value; }
// Derived from the count and not stored apart, so it cannot disagree with it; zero or less reads
// as not retained.
bool Game_BusEvent_get_retained(Game_BusEvent* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_retainCount > 0; }
int32_t Game_BusEvent_get_retainCount(Game_BusEvent* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_retainCount; }

// Drops the three references so that an event kept for reuse does not hold on to its last target
// or data. The retain count is left as it is. With the target gone, a later Release has no bus to
// call.
void Game_BusEvent_Restore(Game_BusEvent* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_type = nullptr;
    receiver->m_target = nullptr;
    receiver->m_data = nullptr;
}

// This is a count and not a flag, so two holders need two releases before the event goes back.
void Game_BusEvent_Retain(Game_BusEvent* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_retainCount += 1;
    WriteCount("Bus event retained, count ", receiver->m_retainCount);
}

void Game_BusEvent_Release(Game_BusEvent* receiver, const VmMethodRecord*)
{
    // The count is lowered before the bus is called, so the bus already sees the new value. Two
    // calls of Retain and two of Release give 1, 2, 1, 0, and the bus hears of the last one.
    CodegenNullCheck(receiver)->m_retainCount -= 1;
    WriteCount("Bus event released, count ", receiver->m_retainCount);
    // The test is for exactly zero, so the bus is called when the last holder lets go. An event
    // without a target has no bus to return to, and then just the count changes.
    if (receiver->m_retainCount == 0 && receiver->m_target != nullptr)
        Game_IEventBus_ReleaseEvent_Interface(receiver->m_target, &receiver->object);
}

// The requested type is ignored: each call allocates a new BusEvent. The factory keeps no
// instances, so reuse is up to whoever calls it.
CorvanObject* Game_BusEventFactory_GetInstance(Game_BusEventFactory*, System_Type*, const VmMethodRecord*)
{
    auto* made = corvan::vm::NewObject<Game_BusEvent>(Game_BusEventFactory_GetInstance_Uses().BusEvent);
    Game_BusEvent_ctor(made, nullptr);
    return &made->object;
}

void Game_ListenerBinding_ctor_Resolver(Game_ListenerBinding* receiver, Game_ResolveHandler* resolver, const VmMethodRecord*)
{
    const auto uses = Game_ListenerBinding_ctor_Resolver_Uses();
    Game_Binding_ctor_Resolver(AsBase<Game_Binding>(receiver), resolver, nullptr);
    // Maps each listener object to its kind, held as an int32. It starts empty and is filled by
    // StoreListenerKind.
    auto* kinds = corvan::vm::NewObject<System_Collections_Generic_Dictionary_2_Object_Int32>(uses.System_Collections_Generic_Dictionary_2_Object_Int32);
    System_Collections_Generic_Dictionary_2_Object_Int32_ctor_0(kinds, nullptr);
    receiver->m_listenerKinds = kinds;
}

// Tells the caller how a bound listener has to be called, with the event or without.
Game_ListenerKind Game_ListenerBinding_KindOf(Game_ListenerBinding* receiver, CorvanObject* listener, const VmMethodRecord*)
{
    int32_t kind = Game_ListenerKind_NotFound;
    // A dictionary takes no null key, so a null listener skips the lookup and keeps the NotFound
    // set above.
    if (listener != nullptr)
        System_Collections_Generic_Dictionary_2_Object_Int32_TryGetValue(CodegenNullCheck(receiver)->m_listenerKinds, listener, &kind, nullptr);
    return static_cast<Game_ListenerKind>(kind);
}

// The base binding keeps the listener and StoreListenerKind records how it is called. Both are
// needed, since KindOf reads nothing but the second. The binding itself is returned, so calls can
// be chained.
Game_ListenerBinding* Game_ListenerBinding_To(Game_ListenerBinding* receiver, CorvanObject* value, const VmMethodRecord*)
{
    Game_Binding_To(AsBase<Game_Binding>(CodegenNullCheck(receiver)), value, nullptr);
    Game_ListenerBinding_StoreListenerKind(receiver, value, nullptr);
    return receiver;
}

void Game_ListenerBinding_RemoveValue(Game_ListenerBinding* receiver, CorvanObject* value, const VmMethodRecord*)
{
    Game_Binding_RemoveValue(AsBase<Game_Binding>(CodegenNullCheck(receiver)), value, nullptr);
    // The kind is dropped together with the value, so the map does not keep a removed listener
    // alive. Null is left out because the dictionary's Remove rejects a null key.
    if (value != nullptr)
        System_Collections_Generic_Dictionary_2_Object_Int32_Remove(receiver->m_listenerKinds, value, nullptr);
}

void Game_ListenerBinding_StoreListenerKind(Game_ListenerBinding* receiver, CorvanObject* listener, const VmMethodRecord*)
{
    const auto uses = Game_ListenerBinding_StoreListenerKind_Uses();
    // This test has to come before the cast below, which is unchecked and would read the method
    // record of something that is not a delegate.
    if (!IsA(listener, uses.Delegate))
        RaiseError(uses.ListenerError, "A listener of the bus must be a callable; " + TextOf(listener) + " is not one.",
                   Game_ListenerErrorKind_BadListener);
    // The number of parameters alone decides the kind: 0 gives NoArguments, 1 gives OneArgument, 2
    // or more is an error. The type of a single parameter is not looked at here.
    const int32_t parameters = reinterpret_cast<corvan::vm::DelegateObject*>(listener)->method->parameter_count;
    if (parameters > 1)
        RaiseError(uses.ListenerError,
                   "A listener of the bus takes no argument or the event; this one takes " + std::to_string(parameters) + ".",
                   Game_ListenerErrorKind_BadListener);
    // Setting the item, unlike Add, overwrites an existing key, so binding the same listener again
    // does not throw.
    System_Collections_Generic_Dictionary_2_Object_Int32_set_Item(
        receiver->m_listenerKinds, listener, parameters == 0 ? Game_ListenerKind_NoArguments : Game_ListenerKind_OneArgument, nullptr);
}
