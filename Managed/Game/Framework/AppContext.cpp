// Bodies of Game.AppContext and Game.ContextError: the context every scene part of the game has. It binds the
// standard parts in its injection map, makes and connects them when it starts, mediates the views that came early
// and the root, and launches by dispatching ContextEvent.Start on its bus.
#include "Managed/Game/Framework/ContextSupport.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using namespace game::framework;

namespace
{
Game_SharedContext* AsShared(Game_AppContext* context)
{
    return AsBase<Game_SharedContext>(context);
}

// The map is fetched through the virtual getter, so a subclass that supplies another map is
// respected. The methods below then treat it as an InjectionMap, so an override must return one.
Game_InjectionMap* OwnMap(Game_AppContext* context)
{
    return AsBase<Game_InjectionMap>(Game_SharedContext_get_injectionMap_Virtual(AsShared(context)));
}
} // namespace

// The kind is passed as a plain integer because the base error takes it that way; the callers here
// pass Game_ContextErrorKind values.
void Game_ContextError_ctor_Kind(Game_ContextError* receiver, ManagedStringHeader* message, int32_t kind, const VmMethodRecord*)
{
    Game_FrameworkError_ctor_Kind(AsBase<Game_FrameworkError>(receiver), message, kind, nullptr);
}

void Game_AppContext_ctor(Game_AppContext* receiver, const VmMethodRecord*)
{
    Game_SharedContext_ctor(AsShared(receiver), nullptr);
}

// The base constructor does the work with root and flags. This class adds nothing of its own here:
// its part fields are filled in InstantiateCoreComponents.
void Game_AppContext_ctor_Flags(Game_AppContext* receiver, CorvanObject* root, Game_ContextStartFlags flags, const VmMethodRecord*)
{
    Game_SharedContext_ctor_Flags(AsShared(receiver), root, flags, nullptr);
}

void Game_AppContext_ctor_Root(Game_AppContext* receiver, CorvanObject* root, const VmMethodRecord*)
{
    Game_SharedContext_ctor_Root(AsShared(receiver), root, nullptr);
}

void Game_AppContext_ctor_Launch(Game_AppContext* receiver, CorvanObject* root, bool launch, const VmMethodRecord*)
{
    Game_SharedContext_ctor_Launch(AsShared(receiver), root, launch, nullptr);
}

CorvanObject* Game_AppContext_get_commandMap(Game_AppContext* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_commandMap; }
void Game_AppContext_set_commandMap(Game_AppContext* receiver, CorvanObject* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_commandMap = value; }
CorvanObject* Game_AppContext_get_bus(Game_AppContext* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_bus; }
void Game_AppContext_set_bus(Game_AppContext* receiver, CorvanObject* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_bus = value; }
// Null until InstantiateCoreComponents or the setter fills it. AddView and RemoveView take null as
// the sign that the context hasn't started.
CorvanObject* Game_AppContext_get_mediationMap(Game_AppContext* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_mediationMap; }
void Game_AppContext_set_mediationMap(Game_AppContext* receiver, CorvanObject* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_mediationMap = value; }
Game_AnnotationScanner* Game_AppContext_get_annotationScanner(Game_AppContext* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_annotationScanner; }
void Game_AppContext_set_annotationScanner(Game_AppContext* receiver, Game_AnnotationScanner* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_annotationScanner = value; }
Game_CommandSequencer* Game_AppContext_get_sequencer(Game_AppContext* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_sequencer; }
void Game_AppContext_set_sequencer(Game_AppContext* receiver, Game_CommandSequencer* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_sequencer = value; }

// override IContext SetRootObject(object root)
// {
//     var component = root as Component;
//     if (component == null || component.gameObject == null) throw new ContextError(..., RootNotComponent);
//     rootObject = component.gameObject; return this;
// }
CorvanObject* Game_AppContext_SetRootObject(Game_AppContext* receiver, CorvanObject* root, const VmMethodRecord*)
{
    const auto uses = Game_AppContext_SetRootObject_Uses();
    // This mirrors the as operator: a null root or one of another class gives a null component,
    // and both end in the one error below.
    auto* component = reinterpret_cast<VelmoEngine_Component*>(root != nullptr ? corvan::vm::IsInstanceOfClass(root, uses.Component) : nullptr);
    // The component is tested before its game object is read, so the getter isn't called on one
    // that isn't alive.
    VelmoEngine_GameObject* owner = IsAlive(component) ? VelmoEngine_Component_get_gameObject(component, nullptr) : nullptr;
    if (!IsAlive(owner))
        RaiseError(uses.ContextError,
                   "The root of the context " + TextOf(&receiver->object) + " is " + (root == nullptr ? std::string("null") : TextOf(root)) +
                       ", not an engine component on a game object.",
                   Game_ContextErrorKind_RootNotComponent);
    // The game object is stored, not the component that was passed in. PostBindings casts this
    // field back to a game object without a check, so nothing else may be put here.
    AsBase<Game_Context>(receiver)->m_rootObject = &owner->object;
    // The context itself is returned, so calls can be chained.
    return &receiver->object;
}

// override void AddCoreComponents()
// {
//     base.AddCoreComponents();
//     injectionMap.Bind<InjectionMap>().ToValue(injectionMap); injectionMap.Bind<IInstanceProvider>().ToValue(injectionMap);
//     injectionMap.Bind<IContext>().ToValue(this).ToName(ContextKey.ThisContext);
//     injectionMap.Bind<ICommandMap>().To<EventCommandMap>().ToSingleton();
//     injectionMap.Bind<IEventBus>().To<EventBus>();
//     injectionMap.Bind<IEventBus>().To<EventBus>().ToSingleton().ToName(ContextKey.ContextBus);
//     injectionMap.Bind<IMediationMap>().To<MediationMap>().ToSingleton();   (and so the sequencer and the scanner)
// }
void Game_AppContext_AddCoreComponents(Game_AppContext* receiver, const VmMethodRecord*)
{
    // This only declares bindings. The parts are made later, when InstantiateCoreComponents asks
    // the map for them, so a subclass can still change a binding in between.
    const auto uses = Game_AppContext_AddCoreComponents_Uses();
    Game_SharedContext_AddCoreComponents(AsShared(receiver), nullptr);
    Game_InjectionMap* map = OwnMap(receiver);
    // The map is bound in itself under two types, so a part that asks for either gets this
    // context's map and not a new one.
    BindValue(map, KeyOf(uses.InjectionMapType), &map->object);
    BindValue(map, KeyOf(uses.IInstanceProviderType), &map->object);
    BindNamedValue(map, KeyOf(uses.IContextType), &receiver->object, NameOf(uses.ContextKey, Game_ContextKey_ThisContext));
    BindSingleton(map, KeyOf(uses.ICommandMapType), KeyOf(uses.EventCommandMapType));
    // The same interface is bound twice. Without a name it gives a bus that isn't held as a
    // singleton; under ContextBus it gives the one bus of this context. Whoever wants to hear the
    // context's events must ask with the name.
    BindClass(map, KeyOf(uses.IEventBusType), KeyOf(uses.EventBusType));
    BindSingleton(map, KeyOf(uses.IEventBusType), KeyOf(uses.EventBusType), NameOf(uses.ContextKey, Game_ContextKey_ContextBus));
    BindSingleton(map, KeyOf(uses.IMediationMapType), KeyOf(uses.MediationMapType));
    // The key is the general sequencer type and the target the event version, so the map must be
    // asked for CommandSequencer.
    BindSingleton(map, KeyOf(uses.CommandSequencerType), KeyOf(uses.EventSequencerType));
    // The scanner is bound to its own class, because no interface stands between it and its users.
    BindSingleton(map, KeyOf(uses.AnnotationScannerType), KeyOf(uses.AnnotationScannerType));
}

// override void InstantiateCoreComponents()
// {
//     base.InstantiateCoreComponents();
//     if (rootObject == null) throw new ContextError(..., RootNotComponent);
//     injectionMap.Bind<GameObject>().ToValue(rootObject).ToName(ContextKey.RootObject);
//     commandMap = ...; bus = ... (ContextBus); mediationMap = ...; sequencer = ...; annotationScanner = ...;
//     bus.AddTriggerable(commandMap); bus.AddTriggerable(sequencer);
// }
// The command maps are given this context's injection map, which they make their commands with.
void Game_AppContext_InstantiateCoreComponents(Game_AppContext* receiver, const VmMethodRecord*)
{
    // AddCoreComponents must have run before this, since each GetInstance below depends on a
    // binding made there.
    const auto uses = Game_AppContext_InstantiateCoreComponents_Uses();
    Game_SharedContext_InstantiateCoreComponents(AsShared(receiver), nullptr);
    // SetRootObject, or whatever else fills the field, must come before the start; a context
    // without a root stops here, before any part of this class is made.
    CorvanObject* root = AsBase<Game_Context>(receiver)->m_rootObject;
    if (root == nullptr)
        RaiseError(uses.ContextError, "The context " + TextOf(&receiver->object) + " has no root object to start over.",
                   Game_ContextErrorKind_RootNotComponent);
    Game_InjectionMap* map = OwnMap(receiver);
    // The root is bound before the first part is made, so a part that asks for it by this name
    // while it is being made can be given it.
    BindNamedValue(map, KeyOf(uses.GameObjectType), root, NameOf(uses.ContextKey, Game_ContextKey_RootObject));
    receiver->m_commandMap = Game_InjectionMap_GetInstance(map, KeyOf(uses.ICommandMapType), nullptr);
    // The name matters: without it the map would answer from the unnamed binding, and the commands
    // would be attached to another bus than the context's own.
    receiver->m_bus = Game_InjectionMap_GetInstance_Named(map, KeyOf(uses.IEventBusType), NameOf(uses.ContextKey, Game_ContextKey_ContextBus), nullptr);
    receiver->m_mediationMap = Game_InjectionMap_GetInstance(map, KeyOf(uses.IMediationMapType), nullptr);
    // The cast isn't checked, so a binding that replaces the sequencer must still lead to a
    // CommandSequencer. The same goes for the scanner on the next line.
    receiver->m_sequencer = reinterpret_cast<Game_CommandSequencer*>(Game_InjectionMap_GetInstance(map, KeyOf(uses.CommandSequencerType), nullptr));
    receiver->m_annotationScanner = reinterpret_cast<Game_AnnotationScanner*>(Game_InjectionMap_GetInstance(map, KeyOf(uses.AnnotationScannerType), nullptr));
    // Only objects that really are CommandMaps are touched, so a replacement of another class is
    // left alone. A map that already has an injection map keeps it.
    for (CorvanObject* commands : {receiver->m_commandMap, &receiver->m_sequencer->object})
        if (auto* commandMap = reinterpret_cast<Game_CommandMap*>(corvan::vm::IsInstanceOfClass(commands, uses.CommandMap));
            commandMap != nullptr && commandMap->m_injectionMap == nullptr)
            commandMap->m_injectionMap = map;
    // The bus is held as a bare object, but AddTriggerable is called on the EventBus class itself.
    // A replacement of another class comes out of this cast as null and is stopped by the null
    // check on the next line.
    auto* bus = reinterpret_cast<Game_EventBus*>(corvan::vm::IsInstanceOfClass(CodegenNullCheck(receiver->m_bus), uses.EventBus));
    // The command map is attached first and the sequencer second. Both have to be on the bus
    // before Launch dispatches the start event, or commands bound to that event would miss it.
    Game_EventBus_AddTriggerable(CodegenNullCheck(bus), receiver->m_commandMap, nullptr);
    Game_EventBus_AddTriggerable(bus, &receiver->m_sequencer->object, nullptr);
}

// override void PostBindings() { MediateViewCache(); mediationMap.Trigger(ViewEvent.Awake, ((GameObject)rootObject).GetComponent<ContextRoot>()); }
void Game_AppContext_PostBindings(Game_AppContext* receiver, const VmMethodRecord*)
{
    // The cached views go first and the root last. This call also raises if there is no mediation
    // map, so the trigger below can rely on one.
    Game_AppContext_MediateViewCache(receiver, nullptr);
    auto* owner = reinterpret_cast<VelmoEngine_GameObject*>(AsBase<Game_Context>(receiver)->m_rootObject);
    VelmoEngine_Component* root =
        VelmoEngine_GameObject_GetComponent(CodegenNullCheck(owner), TypeObjectOf(Game_AppContext_PostBindings_Uses().ContextRootType), nullptr);
    // A root game object without a live ContextRoot isn't an error here: the trigger is still
    // sent, with null as its view.
    Game_IMediationMap_Trigger_Interface(receiver->m_mediationMap, Game_ViewEvent_Awake, IsAlive(root) ? &root->object : nullptr);
}

// override void Launch() => bus.Dispatch(ContextEvent.Start, null);
void Game_AppContext_Launch(Game_AppContext* receiver, const VmMethodRecord*)
{
    // The event is an enum value but the bus takes an object, so it has to sit in a local whose
    // address can be boxed.
    Game_ContextEvent start = Game_ContextEvent_Start;
    Game_IEventBus_Dispatch_Interface(CodegenNullCheck(receiver)->m_bus, corvan::vm::BoxValue(Game_AppContext_Launch_Uses().ContextEvent, &start), nullptr);
}

// The mediation map decides the path. Before the start it is null and the view is cached;
// PostBindings later has the cached views mediated. After the start the view is mediated at once.
void Game_AppContext_AddView(Game_AppContext* receiver, CorvanObject* view, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_mediationMap != nullptr)
        Game_IMediationMap_Trigger_Interface(receiver->m_mediationMap, Game_ViewEvent_Awake, view);
    else
        Game_AppContext_CacheView(view, nullptr);
}

void Game_AppContext_RemoveView(Game_AppContext* receiver, CorvanObject* view, const VmMethodRecord*)
{
    // A view can go before its context has started (the player quits while the scene's context is still loading):
    // no map mediated it, so none is told it went.
    if (CodegenNullCheck(receiver)->m_mediationMap == nullptr)
        return;
    Game_IMediationMap_Trigger_Interface(receiver->m_mediationMap, Game_ViewEvent_Destroyed, view);
}

// There is no receiver: the cache belongs to the context statics, so nothing here ties a cached
// view to the context that couldn't take it yet.
void Game_AppContext_CacheView(CorvanObject* view, const VmMethodRecord*)
{
    Game_ContextStatics_CacheView(view, nullptr);
}

// Unlike AddView, which copes without a map, this raises an error, because with no map there is
// nothing to hand the views to. It must run after InstantiateCoreComponents.
void Game_AppContext_MediateViewCache(Game_AppContext* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_mediationMap == nullptr)
        RaiseError(Game_AppContext_MediateViewCache_Uses().ContextError,
                   "The context " + TextOf(&receiver->object) + " has no mediation map to mediate the views that came early.",
                   Game_ContextErrorKind_NoMediationMap);
    Game_ContextStatics_MediateViewCache(receiver->m_mediationMap, nullptr);
}

void Game_AppContext_OnRemove(Game_AppContext* receiver, const VmMethodRecord*)
{
    // The command map is held as a bare object, so its class is tested first; one that isn't a
    // BindingRegistry is skipped.
    auto* commands = reinterpret_cast<Game_BindingRegistry*>(
        corvan::vm::IsInstanceOfClass(CodegenNullCheck(receiver)->m_commandMap, Game_AppContext_OnRemove_Uses().BindingRegistry));
    // The virtual call lets the command map's own class do the clearing up. The other parts get no
    // call from this method.
    if (commands != nullptr)
        Game_BindingRegistry_OnRemove_Virtual(commands);
}
