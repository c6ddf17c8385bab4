// Bodies of Game.SharedContext: one injection map per context with the shared map behind it, the shared bus that
// offers its events to every context's bus, and the bridge each context's bus offers its events to.
#include "Managed/Game/Framework/ContextSupport.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using namespace game::framework;

namespace
{
Game_Context* AsContext(Game_SharedContext* context)
{
    return AsBase<Game_Context>(context);
}

// Reads the map through the virtual getter, so an overriding getter is respected and the map is
// created if this is the first read. The result is typed as the base map that the lookups take.
Game_InjectionMap* OwnMap(Game_SharedContext* context)
{
    return AsBase<Game_InjectionMap>(Game_SharedContext_get_injectionMap_Virtual(context));
}

// Works like the C# "as" operator: null, or an object of another class, gives null rather than an
// exception. Callers use that to skip the wiring for a bus that is not an EventBus.
Game_EventBus* AsEventBus(CorvanObject* value, VmClassRecord* busClass)
{
    return reinterpret_cast<Game_EventBus*>(value != nullptr ? corvan::vm::IsInstanceOfClass(value, busClass) : nullptr);
}
} // namespace

void Game_SharedContext_ctor(Game_SharedContext* receiver, const VmMethodRecord*)
{
    // Nothing is assigned after the base constructor returns, here or in the three overloads
    // below. Its virtual calls may already have filled this class's fields, and a later
    // initialisation would wipe them.
    Game_Context_ctor(AsContext(receiver), nullptr);
}

void Game_SharedContext_ctor_Flags(Game_SharedContext* receiver, CorvanObject* root, Game_ContextStartFlags flags, const VmMethodRecord*)
{
    Game_Context_ctor_Flags(AsContext(receiver), root, flags, nullptr);
}

void Game_SharedContext_ctor_Root(Game_SharedContext* receiver, CorvanObject* root, const VmMethodRecord*)
{
    Game_Context_ctor_Root(AsContext(receiver), root, nullptr);
}

void Game_SharedContext_ctor_Launch(Game_SharedContext* receiver, CorvanObject* root, bool launch, const VmMethodRecord*)
{
    Game_Context_ctor_Launch(AsContext(receiver), root, launch, nullptr);
}

// Made on the first read: the base constructor's virtual calls read it before this class's constructor body runs.
Game_SharedInjectionMap* Game_SharedContext_get_injectionMap(Game_SharedContext* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_injectionMap == nullptr)
    {
        auto* map = corvan::vm::NewObject<Game_SharedInjectionMap>(Game_SharedContext_get_injectionMap_Uses().SharedInjectionMap);
        Game_SharedInjectionMap_ctor(map, nullptr);
        // Stored once constructed, so later reads return the same map and the bindings made in it
        // are kept.
        receiver->m_injectionMap = map;
    }
    return receiver->m_injectionMap;
}

void Game_SharedContext_set_injectionMap(Game_SharedContext* receiver, Game_SharedInjectionMap* value, const VmMethodRecord*)
{
    // Setting null makes the next read of the getter build a new, empty map.
    CodegenNullCheck(receiver)->m_injectionMap = value;
}

// void AddCoreComponents()
// {
//     if (injectionMap.sharedMap == null) injectionMap.sharedMap = new SharedInjectionMap();
//     if (firstContext == this)
//     {
//         injectionMap.Bind<IEventBus>().To<EventBus>().ToSingleton().ToName(ContextKey.SharedBus).Shared();
//         injectionMap.Bind<ContextBridge>().ToSingleton().Shared();
//     }
// }
void Game_SharedContext_AddCoreComponents(Game_SharedContext* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SharedContext_AddCoreComponents_Uses();
    Game_SharedInjectionMap* map = Game_SharedContext_get_injectionMap_Virtual(receiver);
    // Any context without a shared map gets one of its own, not just the first. For a child this
    // one is temporary: AssignSharedContext later replaces it with the parent's.
    if (map->m_sharedMap == nullptr)
    {
        auto* shared = corvan::vm::NewObject<Game_SharedInjectionMap>(uses.SharedInjectionMap);
        Game_SharedInjectionMap_ctor(shared, nullptr);
        map->m_sharedMap = AsBase<Game_InjectionMap>(shared);
    }
    // Compares identity with the first context. Others stop here, so the shared bus and the bridge
    // are bound once, by the first context, instead of once per context.
    if (Game_ContextStatics_get_firstContext(nullptr) != &receiver->object)
        return;
    Game_InjectionMap* own = AsBase<Game_InjectionMap>(map);
    // The name keeps this binding apart from the context's own bus, which is bound under the same
    // interface with the ContextBus name.
    Game_InjectionBinding_Shared(BindSingleton(own, KeyOf(uses.IEventBusType), KeyOf(uses.EventBusType),
                                               NameOf(uses.ContextKey, Game_ContextKey_SharedBus)),
                                 nullptr);
    // The class is bound to itself and without a name, which is how get_bridge later asks for it.
    CorvanObject* bridgeKey = KeyOf(uses.ContextBridgeType);
    Game_InjectionBinding_Shared(BindSingleton(own, bridgeKey, bridgeKey), nullptr);
}

// void InstantiateCoreComponents()
// {
//     if (injectionMap.GetBinding(typeof(IEventBus), ContextKey.ContextBus) == null) return;
//     var contextBus = injectionMap.GetInstance(typeof(IEventBus), ContextKey.ContextBus) as IEventBus;
//     if (contextBus == null) return;
//     sharedBus = injectionMap.GetInstance(typeof(IEventBus), ContextKey.SharedBus) as IEventBus;
//     (sharedBus as EventBus)?.AddTriggerable(contextBus as ITriggerable);
//     (contextBus as EventBus)?.AddTriggerable(bridge);
// }
void Game_SharedContext_InstantiateCoreComponents(Game_SharedContext* receiver, const VmMethodRecord*)
{
    // Wires the event path between contexts: the shared bus gets this context's bus as a
    // triggerable, and this context's bus gets the bridge. It relies on the bindings, so it has to
    // run after AddCoreComponents.
    const auto uses = Game_SharedContext_InstantiateCoreComponents_Uses();
    Game_InjectionMap* map = OwnMap(receiver);
    CorvanObject* busKey = KeyOf(uses.IEventBusType);
    CorvanObject* contextName = NameOf(uses.ContextKey, Game_ContextKey_ContextBus);
    // Without a context bus there is nothing to wire, and the method leaves before the shared bus
    // is touched.
    if (!IsBound(map, busKey, contextName))
        return;
    CorvanObject* contextBus = Game_InjectionMap_GetInstance_Named(map, busKey, contextName, nullptr);
    if (contextBus == nullptr)
        return;
    CorvanObject* sharedName = NameOf(uses.ContextKey, Game_ContextKey_SharedBus);
    // The shared bus may be unbound for this context; null then goes to the setter, and the first
    // link below is skipped.
    CorvanObject* shared = IsBound(map, busKey, sharedName) ? Game_InjectionMap_GetInstance_Named(map, busKey, sharedName, nullptr) : nullptr;
    Game_SharedContext_set_sharedBus_Virtual(receiver, shared);
    // Tests the field rather than the local, because the setter stores null for a value that is
    // not an EventBus.
    if (Game_EventBus* sharedBus = AsEventBus(receiver->m_sharedBus, uses.EventBus))
        Game_EventBus_AddTriggerable(sharedBus, contextBus, nullptr);
    // The bridge is fetched only when the context bus is an EventBus, so with another kind of bus
    // this method never asks the map for it.
    if (Game_EventBus* bus = AsEventBus(contextBus, uses.EventBus))
        Game_EventBus_AddTriggerable(bus, &Game_SharedContext_get_bridge(receiver, nullptr)->object, nullptr);
}

// Links the added context only if it implements ISharedContext; null or a plain context is passed
// over. The receiver is returned in every case, so calls can be chained.
CorvanObject* Game_SharedContext_AddContext(Game_SharedContext* receiver, CorvanObject* context, const VmMethodRecord*)
{
    if (context != nullptr && corvan::vm::IsInstanceOfClass(context, Game_SharedContext_AddContext_Uses().ISharedContext) != nullptr)
        Game_SharedContext_AssignSharedContext_Virtual(receiver, context);
    return &receiver->object;
}

// void AssignSharedContext(ISharedContext child) { child.sharedBus = sharedBus; child.injectionMap.sharedMap = injectionMap.sharedMap; }
void Game_SharedContext_AssignSharedContext(Game_SharedContext* receiver, CorvanObject* child, const VmMethodRecord*)
{
    // Copies this context's current bus, which may still be null; a bus set on the parent later
    // does not reach the child through this call.
    Game_ISharedContext_set_sharedBus_Interface(child, CodegenNullCheck(receiver)->m_sharedBus);
    Game_SharedInjectionMap* childMap = Game_ISharedContext_get_injectionMap_Interface(child);
    // Only the map behind the child's own map is replaced, so the child keeps its local bindings.
    // Both contexts then point at the same shared map object, and what was in the child's previous
    // shared map is no longer reached through it.
    CodegenNullCheck(childMap)->m_sharedMap = Game_SharedContext_get_injectionMap_Virtual(receiver)->m_sharedMap;
}

// void RemoveSharedContext(ISharedContext child)
// {
//     if (child.sharedBus == null) return;
//     (child.sharedBus as EventBus)?.RemoveTriggerable(child.GetComponent<IEventBus>(ContextKey.ContextBus) as ITriggerable);
//     child.sharedBus = null;
// }
void Game_SharedContext_RemoveSharedContext(Game_SharedContext*, CorvanObject* child, const VmMethodRecord*)
{
    const auto uses = Game_SharedContext_RemoveSharedContext_Uses();
    CorvanObject* shared = Game_ISharedContext_get_sharedBus_Interface(child);
    // A null bus means the child is not linked, so removing it a second time does nothing.
    if (shared == nullptr)
        return;
    // The child is asked through its interface for the bus registered under the ContextBus name,
    // the same object that InstantiateCoreComponents added to the shared bus. A null answer skips
    // the removal, but the child's link is still cleared.
    CorvanObject* childBus =
        Game_ISharedContext_GetComponent_Interface(child, TypeObjectOf(uses.IEventBusType), NameOf(uses.ContextKey, Game_ContextKey_ContextBus));
    if (Game_EventBus* sharedBus = AsEventBus(shared, uses.EventBus); sharedBus != nullptr && childBus != nullptr)
        Game_EventBus_RemoveTriggerable(sharedBus, childBus, nullptr);
    // Cleared last, after the shared bus has been used to take the child's bus off it.
    Game_ISharedContext_set_sharedBus_Interface(child, nullptr);
}

// The shared link is undone first, since that step still has to ask the child for its bus. The
// base removal then runs for every argument, null and plain contexts included, and its result is
// returned.
CorvanObject* Game_SharedContext_RemoveContext(Game_SharedContext* receiver, CorvanObject* context, const VmMethodRecord*)
{
    if (context != nullptr && corvan::vm::IsInstanceOfClass(context, Game_SharedContext_RemoveContext_Uses().ISharedContext) != nullptr)
        Game_SharedContext_RemoveSharedContext_Virtual(receiver, context);
    return Game_Context_RemoveContext(AsContext(receiver), context, nullptr);
}

CorvanObject* Game_SharedContext_get_sharedBus(Game_SharedContext* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_sharedBus;
}

void Game_SharedContext_set_sharedBus(Game_SharedContext* receiver, CorvanObject* value, const VmMethodRecord*)
{
    // A value of any other class is stored as null without an exception, so another IEventBus
    // implementation reads back as no shared bus at all.
    CodegenNullCheck(receiver)->m_sharedBus = AsEventBus(value, Game_SharedContext_set_sharedBus_Uses().EventBus) != nullptr ? value : nullptr;
}

// The injection map's instance of the bridge class, taken on the first read.
Game_ContextBridge* Game_SharedContext_get_bridge(Game_SharedContext* receiver, const VmMethodRecord*)
{
    // Asked of the map once and then kept. If the map gives null, the field stays null and the
    // next read asks again. The cast is unchecked and relies on the key being bound to the bridge
    // class, as AddCoreComponents does.
    if (CodegenNullCheck(receiver)->m_bridge == nullptr)
        receiver->m_bridge = reinterpret_cast<Game_ContextBridge*>(
            Game_InjectionMap_GetInstance(OwnMap(receiver), KeyOf(Game_SharedContext_get_bridge_Uses().ContextBridgeType), nullptr));
    return receiver->m_bridge;
}

void Game_SharedContext_set_bridge(Game_SharedContext* receiver, Game_ContextBridge* value, const VmMethodRecord*)
{
    // Setting null drops the kept instance, so the next read of the getter goes back to the
    // injection map.
    CodegenNullCheck(receiver)->m_bridge = value;
}

// object GetComponent(Type type, object name) => injectionMap.GetBinding(type, name) == null ? null : injectionMap.GetInstance(type, name);
CorvanObject* Game_SharedContext_GetComponent_Named(Game_SharedContext* receiver, System_Type* type, CorvanObject* name, const VmMethodRecord*)
{
    Game_InjectionMap* map = OwnMap(receiver);
    // An unbound type and name pair answers null here, without asking the map for an instance. The
    // type itself must not be null, as its object header is used as the key.
    if (!IsBound(map, &type->object, name))
        return nullptr;
    return Game_InjectionMap_GetInstance_Named(map, &type->object, name, nullptr);
}

CorvanObject* Game_SharedContext_GetComponent(Game_SharedContext* receiver, System_Type* type, const VmMethodRecord*)
{
    // The null is the name argument, not a method record: an unnamed lookup is a named one with a
    // null name. The virtual call lets an override of the two-argument form serve both.
    return Game_Context_GetComponent_System_Type_System_Object_Virtual(AsContext(receiver), type, nullptr);
}
