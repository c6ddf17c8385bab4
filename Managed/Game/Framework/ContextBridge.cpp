// Bodies of Game.ContextBridge: the event keys bound in it are relayed from a context's bus to the shared bus, each
// key at most once at a time.
#include "Managed/Game/Framework/ContextSupport.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using namespace game::framework;

void Game_ContextBridge_ctor(Game_ContextBridge* receiver, const VmMethodRecord*)
{
    receiver->m_eventsInProgress = NewObjectList(Game_ContextBridge_ctor_Uses().System_Collections_Generic_List_1_Object);
    Game_BindingRegistry_ctor(AsBase<Game_BindingRegistry>(receiver), nullptr);
}

CorvanObject* Game_ContextBridge_get_sharedBus(Game_ContextBridge* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_sharedBus; }
void Game_ContextBridge_set_sharedBus(Game_ContextBridge* receiver, CorvanObject* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_sharedBus = value; }
System_Collections_Generic_List_1_Object* Game_ContextBridge_get_eventsInProgress(Game_ContextBridge* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_eventsInProgress;
}

// override Binding Bind(object key) { var binding = GetRawBinding(); binding.Bind(key); Resolve(binding); return binding; }
Game_Binding* Game_ContextBridge_Bind(Game_ContextBridge* receiver, CorvanObject* key, const VmMethodRecord*)
{
    Game_BindingRegistry* registry = AsBase<Game_BindingRegistry>(CodegenNullCheck(receiver));
    Game_Binding* binding = Game_Binding_Bind(Game_BindingRegistry_GetRawBinding_Virtual(registry), key, nullptr);
    Game_BindingRegistry_Resolve(registry, binding, nullptr);
    return binding;
}

// bool Trigger(object key, object data)
// {
//     if (GetBinding(key) == null || eventsInProgress.Contains(key)) return true;
//     eventsInProgress.Add(key);
//     try { sharedBus.Dispatch(key, data); } finally { eventsInProgress.Remove(key); }
//     return true;
// }
// The key leaves the set on every exit: a shared dispatch that raised must not stop the key being relayed later.
bool Game_ContextBridge_Trigger(Game_ContextBridge* receiver, CorvanObject* key, CorvanObject* data, const VmMethodRecord*)
{
    Game_BindingRegistry* registry = AsBase<Game_BindingRegistry>(CodegenNullCheck(receiver));
    ObjectList* inProgress = receiver->m_eventsInProgress;
    if (Game_BindingRegistry_GetBinding_System_Object_Virtual(registry, key) == nullptr ||
        System_Collections_Generic_List_1_Object_Contains(inProgress, key, nullptr))
        return true;
    System_Collections_Generic_List_1_Object_Add(inProgress, key, nullptr);
    corvan::vm::TryFinally([&] { Game_IEventBus_Dispatch_Interface(receiver->m_sharedBus, key, data); },
                           [&] { System_Collections_Generic_List_1_Object_Remove(inProgress, key, nullptr); });
    return true;
}
