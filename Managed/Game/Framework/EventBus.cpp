// Bodies of Game.EventBus: a dispatch conforms its key and data to an event from the shared pool, holds it, offers
// it to the triggerables (any may block delivery), then calls the key's listeners as the list stood when the calls
// began, skipping those removed meanwhile. The dispatch's own hold is given back on every exit, an error included, so a
// failing listener does not keep its event out of the pool.
#include "Managed/Game/Framework/BindingLookups.h"
#include "Managed/Game/Framework/CommandSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Delegates.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using namespace game::framework;

namespace
{
Game_BindingRegistry* Registry(Game_EventBus* bus) { return AsBase<Game_BindingRegistry>(CodegenNullCheck(bus)); }

Game_ListenerBinding* BindingOf(Game_EventBus* bus, CorvanObject* key)
{
    return reinterpret_cast<Game_ListenerBinding*>(Game_BindingRegistry_GetBinding_System_Object_Virtual(Registry(bus), key));
}

ManagedArrayHeader* Listeners(Game_ListenerBinding* binding)
{
    return reinterpret_cast<ManagedArrayHeader*>(Game_Binding_get_value(AsBase<Game_Binding>(binding), nullptr));
}

// Whether the binding's value slot still holds this very array of listeners (then none was removed since it was read).
bool StillHolds(Game_ListenerBinding* binding, ManagedArrayHeader* listeners)
{
    const Game_BindingSlot* slot = AsBase<Game_Binding>(binding)->m_valueSlot;
    return slot != nullptr && slot->m_constraint != Game_BindingConstraint_One && slot->m_values == listeners;
}

// The listener is nearly always still there as the very object: identity is tried first, equality only then.
bool HoldsListener(ManagedArrayHeader* listeners, CorvanObject* listener)
{
    const uint32_t count = listeners != nullptr ? corvan::vm::ArrayLength(listeners) : 0;
    for (uint32_t i = 0; i < count; ++i)
        if (corvan::vm::ArrayElementAt<CorvanObject*>(listeners, i) == listener)
            return true;
    for (uint32_t i = 0; i < count; ++i)
        if (Equal(corvan::vm::LoadArrayElement<CorvanObject*>(listeners, static_cast<int32_t>(i)), listener))
            return true;
    return false;
}

// The shared pool makes BusEvents: an event of exactly that class has its own bodies called directly, any other
// event (one a sender made, of a class of its own) through its interfaces.
bool IsPooledBusEvent(CorvanObject* busEvent)
{
    return busEvent != nullptr && busEvent->klass == Game_BusEventFactory_GetInstance_Uses().BusEvent;
}

// The shared pool is the bus's own TypedPool<BusEvent> unless a caller put another there: then its bodies are the
// pool's own, called directly, and the typed pool's cast is the class test of a BusEvent.
bool IsSharedEventPool(Game_TypedPool_1_Game_BusEvent* pool)
{
    return pool != nullptr && pool->object.klass == Game_EventBus_ctor_Uses().Game_TypedPool_1_Game_BusEvent;
}

void RestoreBusEvent(CorvanObject* busEvent) { Game_BusEvent_Restore(reinterpret_cast<Game_BusEvent*>(busEvent), nullptr); }

void AddListener(Game_EventBus* bus, CorvanObject* key, CorvanObject* listener)
{
    if (Game_Binding* binding = Game_BindingRegistry_GetBinding_System_Object_Virtual(Registry(bus), key))
    {
        Game_Binding_To(binding, listener, nullptr);
        return;
    }
    auto* binding = reinterpret_cast<Game_ListenerBinding*>(Game_BindingRegistry_Bind_Virtual(Registry(bus), key));
    Game_ListenerBinding_To(binding, listener, nullptr);
}

void RemoveListener(Game_EventBus* bus, CorvanObject* key, CorvanObject* listener)
{
    Game_BindingRegistry_RemoveValue_Virtual(Registry(bus), Game_BindingRegistry_GetBinding_System_Object_Virtual(Registry(bus), key), listener);
}

bool HasListener(Game_EventBus* bus, CorvanObject* key, CorvanObject* listener)
{
    Game_ListenerBinding* binding = BindingOf(bus, key);
    return binding != nullptr && Game_ListenerBinding_KindOf(binding, listener, nullptr) != Game_ListenerKind_NotFound;
}

// Offers the event to each triggerable in order; false when one blocks delivery. Removals asked for meanwhile wait
// until the offer is over, also when a triggerable raises.
bool Offer(Game_EventBus* bus, CorvanObject* key, CorvanObject* busEvent)
{
    if (bus->m_triggerables == nullptr)
        return true;
    bool delivered = true;
    bus->m_isTriggering = true;
    corvan::vm::TryFinally(
        [&] {
            for (int32_t i = 0; delivered && i < CountOf(bus->m_triggerables); ++i)
                delivered = Game_ITriggerable_Trigger_Interface(At(bus->m_triggerables, i), key, busEvent);
        },
        [&] {
            if (bus->m_pendingRemovals != nullptr)
                Game_EventBus_FlushRemovals(bus, nullptr);
            bus->m_isTriggering = false;
        });
    return delivered;
}

// The key's binding through the bus's kept lookup of the last key (asked again once its bindings changed).
Game_ListenerBinding* KeyBinding(Game_EventBus* bus, CorvanObject* key)
{
    return reinterpret_cast<Game_ListenerBinding*>(KeptLookup(&bus->m_lastLookup, Registry(bus), key, nullptr));
}

// Calls the binding's listeners as the list stood when the calls began. A binding's slot replaces its array on every
// change and never writes into one it has handed out, so this array is that list unchanged to the end, whatever the
// listeners add or remove: it serves as the copy. While the binding still holds this very array no listener was
// removed; once it holds another, each listener is looked for in the current one.
void CallListeners(Game_EventBus* bus, Game_ListenerBinding* binding, CorvanObject* busEvent, VmClassRecord* eventListener,
                   VmClassRecord* plainListener)
{
    ManagedArrayHeader* listeners = Listeners(binding);
    const uint32_t count = listeners != nullptr ? corvan::vm::ArrayLength(listeners) : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        CorvanObject* listener = corvan::vm::ArrayElementAt<CorvanObject*>(listeners, i);
        if (listener == nullptr)
            continue;
        if (!StillHolds(binding, listeners) && !HoldsListener(Listeners(binding), listener))
            continue;
        // Both listener classes are sealed: a class test is the whole instance test.
        if (listener->klass == eventListener)
            Game_EventBus_InvokeListener_Virtual(bus, busEvent, reinterpret_cast<Game_EventListener*>(listener));
        else if (listener->klass == plainListener)
            Game_PlainListener_Invoke(reinterpret_cast<Game_PlainListener*>(listener), nullptr);
    }
}

// A dispatch in which nothing could see its event: a bus of exactly this class (its own event bodies), no
// triggerable, key and data no events, no console writer for the hold lines, an event to spare in the shared pool,
// and only listeners that take no argument. Its event would leave the pool and come back unchanged, so the
// listeners are called without it; false (nothing done) when any of it does not hold.
bool DispatchedWithoutEvent(Game_EventBus* bus, CorvanObject* key, CorvanObject* data, VmClassRecord* eventListener,
                            VmClassRecord* plainListener)
{
    const auto uses = Game_EventBus_CreateEvent_Uses();
    if (CodegenNullCheck(bus)->object.klass != uses.EventBus || key == nullptr ||
        (bus->m_triggerables != nullptr && CountOf(bus->m_triggerables) > 0))
        return false;
    VmClassRecord* eventClass = Game_EventBus_ConformToEvent_Uses().IBusEvent;
    if ((key->klass != corvan::vm::CoreClasses().string_class && IsA(key, eventClass)) || IsA(data, eventClass))
        return false;
    Game_TypedPool_1_Game_BusEvent* pool = corvan::vm::StaticFieldsOf<Game_EventBus_StaticFields>(uses.EventBus)->s_eventPool;
    if (!IsSharedEventPool(pool))
        return false;
    ObjectList* available = reinterpret_cast<Game_Pool*>(pool)->m_availableInstances;
    if (available == nullptr || available->_size == 0 || System_Console_get_Out(nullptr) != nullptr)
        return false;
    Game_ListenerBinding* binding = KeyBinding(bus, key);
    if (binding == nullptr)
        return true;
    ManagedArrayHeader* listeners = Listeners(binding);
    const uint32_t count = listeners != nullptr ? corvan::vm::ArrayLength(listeners) : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        CorvanObject* listener = corvan::vm::ArrayElementAt<CorvanObject*>(listeners, i);
        if (listener != nullptr && listener->klass != plainListener)
            return false;
    }
    CallListeners(bus, binding, nullptr, eventListener, plainListener);
    return true;
}
} // namespace

void Game_EventBus_ctor(Game_EventBus* receiver, const VmMethodRecord*)
{
    const auto uses = Game_EventBus_ctor_Uses();
    Game_BindingRegistry_ctor(Registry(receiver), nullptr);
    auto* statics = corvan::vm::StaticFieldsOf<Game_EventBus_StaticFields>(uses.EventBus);
    if (statics->s_eventPool != nullptr)
        return;
    auto* pool = corvan::vm::NewObject<Game_TypedPool_1_Game_BusEvent>(uses.Game_TypedPool_1_Game_BusEvent);
    Game_TypedPool_1_Object_ctor(reinterpret_cast<Game_TypedPool_1_Object*>(pool), uses.Game_TypedPool_1_Game_BusEvent_ctor);
    auto* factory = corvan::vm::NewObject<Game_BusEventFactory>(uses.BusEventFactory);
    Game_BusEventFactory_ctor(factory, nullptr);
    reinterpret_cast<Game_Pool*>(pool)->m_instanceProvider = &factory->object;
    statics->s_eventPool = pool;
}

Game_TypedPool_1_Game_BusEvent* Game_EventBus_get_eventPool(const VmMethodRecord*)
{
    return corvan::vm::StaticFieldsOf<Game_EventBus_StaticFields>(Game_EventBus_get_eventPool_Uses().EventBus)->s_eventPool;
}

void Game_EventBus_ResetEventPool(const VmMethodRecord*)
{
    corvan::vm::StaticFieldsOf<Game_EventBus_StaticFields>(Game_EventBus_ResetEventPool_Uses().EventBus)->s_eventPool = nullptr;
}

Game_Binding* Game_EventBus_GetRawBinding(Game_EventBus* receiver, const VmMethodRecord*)
{
    auto* binding = corvan::vm::NewObject<Game_ListenerBinding>(Game_EventBus_GetRawBinding_Uses().ListenerBinding);
    Game_ListenerBinding_ctor_Resolver(binding, Game_BindingRegistry_MakeResolver(Registry(receiver), nullptr), nullptr);
    return AsBase<Game_Binding>(binding);
}

void Game_EventBus_Dispatch_Key(Game_EventBus* receiver, CorvanObject* key, const VmMethodRecord*)
{
    Game_EventBus_Dispatch_System_Object_System_Object_Virtual(receiver, key, nullptr);
}

void Game_EventBus_Dispatch(Game_EventBus* receiver, CorvanObject* key, CorvanObject* data, const VmMethodRecord*)
{
    const auto uses = Game_EventBus_Dispatch_Uses();
    if (DispatchedWithoutEvent(receiver, key, data, uses.EventListener, uses.PlainListener))
        return;
    CorvanObject* busEvent = Game_EventBus_ConformToEvent_Virtual(receiver, key, data);
    if (IsPooledBusEvent(busEvent))
        Game_BusEvent_Retain(reinterpret_cast<Game_BusEvent*>(busEvent), nullptr);
    else if (IsA(busEvent, uses.IPoolable))
        Game_IPoolable_Retain_Interface(busEvent);
    corvan::vm::TryFinally(
        [&] {
            if (!Offer(receiver, key, busEvent))
                return;
            if (Game_ListenerBinding* binding = KeyBinding(receiver, key))
                CallListeners(receiver, binding, busEvent, uses.EventListener, uses.PlainListener);
        },
        [&] { Game_EventBus_ReleaseIfPooled(receiver, busEvent, nullptr); });
}

CorvanObject* Game_EventBus_ConformToEvent(Game_EventBus* receiver, CorvanObject* key, CorvanObject* data, const VmMethodRecord*)
{
    const auto uses = Game_EventBus_ConformToEvent_Uses();
    if (key == nullptr)
        RaiseError(uses.EventBusError, "An event was dispatched without a key; its data: " + TextOf(data) + ".", Game_EventBusErrorKind_NullEventKey);
    // Most keys are texts, and the string class (sealed) is no event: no interface test for them.
    if (key->klass != corvan::vm::CoreClasses().string_class && IsA(key, uses.IBusEvent))
        return key;
    if (!IsA(data, uses.IBusEvent))
        return Game_EventBus_CreateEvent_Virtual(receiver, key, data);
    return data;
}

CorvanObject* Game_EventBus_CreateEvent(Game_EventBus* receiver, CorvanObject* key, CorvanObject* data, const VmMethodRecord*)
{
    auto* pool = corvan::vm::StaticFieldsOf<Game_EventBus_StaticFields>(Game_EventBus_CreateEvent_Uses().EventBus)->s_eventPool;
    Game_BusEvent* busEvent = nullptr;
    if (IsSharedEventPool(pool))
        busEvent = reinterpret_cast<Game_BusEvent*>(corvan::vm::CastClass(Game_Pool_GetInstance(reinterpret_cast<Game_Pool*>(pool), nullptr),
                                                                          Game_BusEventFactory_GetInstance_Uses().BusEvent));
    else
        busEvent = reinterpret_cast<Game_BusEvent*>(
            Game_TypedPool_1_Object_GetInstance(reinterpret_cast<Game_TypedPool_1_Object*>(CodegenNullCheck(pool)), nullptr));
    CodegenNullCheck(busEvent)->m_type = key;
    busEvent->m_target = &receiver->object;
    busEvent->m_data = data;
    return &busEvent->object;
}

void Game_EventBus_InvokeListener(Game_EventBus*, CorvanObject* busEvent, Game_EventListener* listener, const VmMethodRecord*)
{
    const auto uses = Game_EventBus_InvokeListener_Uses();
    corvan::vm::TryCatch([&] { Game_EventListener_Invoke(listener, busEvent, nullptr); }, uses.InvalidCastException, [&](CorvanObject*) {
        auto* callable = reinterpret_cast<corvan::vm::DelegateObject*>(listener);
        RaiseError(uses.EventBusError,
                   "A listener could not take the event: target " + TextOf(callable->target) + ", method " +
                       (callable->method != nullptr ? callable->method->name : "?") + ".",
                   Game_EventBusErrorKind_ListenerCastFailed);
    });
}

void Game_EventBus_AddListener_Event(Game_EventBus* receiver, CorvanObject* key, Game_EventListener* listener, const VmMethodRecord*)
{
    AddListener(receiver, key, &listener->object);
}
void Game_EventBus_AddListener_Plain(Game_EventBus* receiver, CorvanObject* key, Game_PlainListener* listener, const VmMethodRecord*)
{
    AddListener(receiver, key, &listener->object);
}
void Game_EventBus_RemoveListener_Event(Game_EventBus* receiver, CorvanObject* key, Game_EventListener* listener, const VmMethodRecord*)
{
    RemoveListener(receiver, key, &listener->object);
}
void Game_EventBus_RemoveListener_Plain(Game_EventBus* receiver, CorvanObject* key, Game_PlainListener* listener, const VmMethodRecord*)
{
    RemoveListener(receiver, key, &listener->object);
}
bool Game_EventBus_HasListener_Event(Game_EventBus* receiver, CorvanObject* key, Game_EventListener* listener, const VmMethodRecord*)
{
    return HasListener(receiver, key, &listener->object);
}
bool Game_EventBus_HasListener_Plain(Game_EventBus* receiver, CorvanObject* key, Game_PlainListener* listener, const VmMethodRecord*)
{
    return HasListener(receiver, key, &listener->object);
}
void Game_EventBus_UpdateListener_Event(Game_EventBus* receiver, bool add, CorvanObject* key, Game_EventListener* listener, const VmMethodRecord*)
{
    add ? AddListener(receiver, key, &listener->object) : RemoveListener(receiver, key, &listener->object);
}
void Game_EventBus_UpdateListener_Plain(Game_EventBus* receiver, bool add, CorvanObject* key, Game_PlainListener* listener, const VmMethodRecord*)
{
    add ? AddListener(receiver, key, &listener->object) : RemoveListener(receiver, key, &listener->object);
}

void Game_EventBus_AddTriggerable(Game_EventBus* receiver, CorvanObject* triggerable, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_triggerables == nullptr)
        receiver->m_triggerables = NewObjectList(Game_EventBus_AddTriggerable_Uses().System_Collections_Generic_List_1_Object);
    if (IndexOfIdentical(receiver->m_triggerables, triggerable) < 0)
        Append(receiver->m_triggerables, triggerable);
}

void Game_EventBus_RemoveTriggerable(Game_EventBus* receiver, CorvanObject* triggerable, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_triggerables == nullptr || IndexOfIdentical(receiver->m_triggerables, triggerable) < 0)
        return;
    if (receiver->m_pendingRemovals == nullptr)
        receiver->m_pendingRemovals = NewObjectList(Game_EventBus_RemoveTriggerable_Uses().System_Collections_Generic_List_1_Object);
    if (IndexOfIdentical(receiver->m_pendingRemovals, triggerable) < 0)
        Append(receiver->m_pendingRemovals, triggerable);
    if (!receiver->m_isTriggering)
        Game_EventBus_FlushRemovals(receiver, nullptr);
}

int32_t Game_EventBus_get_triggerableCount(Game_EventBus* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_triggerables != nullptr ? CountOf(receiver->m_triggerables) : 0;
}

void Game_EventBus_FlushRemovals(Game_EventBus* receiver, const VmMethodRecord*)
{
    ObjectList* pending = CodegenNullCheck(receiver)->m_pendingRemovals;
    if (pending == nullptr)
        return;
    for (int32_t i = 0; i < CountOf(pending); ++i)
        TakeOut(receiver->m_triggerables, At(pending, i));
    receiver->m_pendingRemovals = nullptr;
}

bool Game_EventBus_Trigger(Game_EventBus* receiver, CorvanObject* key, CorvanObject* data, const VmMethodRecord*)
{
    VmClassRecord* eventClass = Game_EventBus_Trigger_Uses().IBusEvent;
    auto sentElsewhere = [&](CorvanObject* value) {
        return IsA(value, eventClass) && Game_IBusEvent_get_target_Interface(value) != &receiver->object;
    };
    if (sentElsewhere(data) || sentElsewhere(key))
        Game_EventBus_Dispatch_System_Object_System_Object_Virtual(receiver, key, data);
    return true;
}

void Game_EventBus_ReleaseIfPooled(Game_EventBus*, CorvanObject* busEvent, const VmMethodRecord*)
{
    if (IsPooledBusEvent(busEvent))
        Game_BusEvent_Release(reinterpret_cast<Game_BusEvent*>(busEvent), nullptr);
    else if (IsA(busEvent, Game_EventBus_ReleaseIfPooled_Uses().IPoolable))
        Game_IPoolable_Release_Interface(busEvent);
}

void Game_EventBus_ReleaseEvent(Game_EventBus* receiver, CorvanObject* busEvent, const VmMethodRecord*)
{
    const auto uses = Game_EventBus_ReleaseEvent_Uses();
    if (IsPooledBusEvent(busEvent) ? reinterpret_cast<Game_BusEvent*>(busEvent)->m_retainCount > 0
                                   : IsA(busEvent, uses.IPoolable) && Game_IPoolable_get_retained_Interface(busEvent))
        return;
    Game_EventBus_CleanEvent(receiver, busEvent, nullptr);
    auto* pool = corvan::vm::StaticFieldsOf<Game_EventBus_StaticFields>(uses.EventBus)->s_eventPool;
    if (IsSharedEventPool(pool) && IsPooledBusEvent(busEvent))
        ReturnToPool(reinterpret_cast<Game_Pool*>(pool), busEvent, RestoreBusEvent);
    else if (pool != nullptr)
        Game_Pool_ReturnInstance_Virtual(reinterpret_cast<Game_Pool*>(pool), busEvent);
}

void Game_EventBus_CleanEvent(Game_EventBus*, CorvanObject* busEvent, const VmMethodRecord*)
{
    if (IsPooledBusEvent(busEvent))
    {
        auto* pooled = reinterpret_cast<Game_BusEvent*>(busEvent);
        pooled->m_target = nullptr;
        pooled->m_data = nullptr;
        pooled->m_type = nullptr;
        return;
    }
    Game_IBusEvent_set_target_Interface(busEvent, nullptr);
    Game_IBusEvent_set_data_Interface(busEvent, nullptr);
    Game_IBusEvent_set_type_Interface(busEvent, nullptr);
}
