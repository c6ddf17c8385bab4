// Bodies of Game.MediationMap and Game.MediationBinding: view classes bound to lists of mediator classes, and what a
// view's awake and destroy do with them. The view's class is bound to the view in the injection map only while one
// mediator is injected, and unbound on every exit of that injection, an error included: a binding left behind would
// hold back the next view of the class as a conflict.
#include "Managed/Game/Framework/BindingLookups.h"
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"

namespace
{
using namespace game::framework;

Game_BindingRegistry* Registry(Game_MediationMap* map)
{
    return corvan::vm::AsBase<Game_BindingRegistry>(corvan::vm::CodegenNullCheck(map));
}

Game_InjectionMap* InjectionMapOf(Game_MediationMap* map)
{
    return corvan::vm::CodegenNullCheck(map->m_injectionMap);
}

// The view class's binding, through the map's kept lookup of the last class asked for.
Game_Binding* BindingOfViewClass(Game_MediationMap* map, System_Type* viewType)
{
    Game_BindingRegistry* registry = Registry(map);
    return KeptLookup(&map->m_lastLookup, registry, &viewType->object, nullptr);
}

// The mediator classes of a binding, in binding order (the value list, or one value).
template <typename Visit>
void ForEachMediatorType(Game_Binding* binding, Visit visit)
{
    CorvanObject* value = Game_Binding_get_value(binding, nullptr);
    if (value == nullptr)
        return;
    if (Game_Binding_get_valueConstraint(binding, nullptr) == Game_BindingConstraint_One)
    {
        visit(value);
        return;
    }
    auto* types = reinterpret_cast<ManagedArrayHeader*>(value);
    const int32_t count = static_cast<int32_t>(corvan::vm::ArrayLength(types));
    for (int32_t i = 0; i < count; ++i)
        visit(corvan::vm::LoadArrayElement<CorvanObject*>(types, i));
}
} // namespace

void Game_MediationBinding_ctor(Game_MediationBinding* receiver, Game_ResolveHandler* resolver, const VmMethodRecord*)
{
    Game_Binding_ctor_Resolver(corvan::vm::AsBase<Game_Binding>(receiver), resolver, nullptr);
}

Game_InjectionMap* Game_MediationMap_get_injectionMap(Game_MediationMap* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_injectionMap;
}

void Game_MediationMap_set_injectionMap(Game_MediationMap* receiver, Game_InjectionMap* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_injectionMap = value;
}

Game_Binding* Game_MediationMap_GetRawBinding(Game_MediationMap* receiver, const VmMethodRecord*)
{
    const auto uses = Game_MediationMap_GetRawBinding_Uses();
    auto* binding = corvan::vm::NewObject<Game_MediationBinding>(uses.MediationBinding);
    Game_MediationBinding_ctor(binding, Game_BindingRegistry_MakeResolver(Registry(receiver), nullptr), nullptr);
    return corvan::vm::AsBase<Game_Binding>(binding);
}

// Other events than Awake and Destroyed do nothing.
void Game_MediationMap_Trigger(Game_MediationMap* receiver, Game_ViewEvent evt, CorvanObject* view, const VmMethodRecord*)
{
    Game_Binding* binding = BindingOfViewClass(receiver, TypeOfObject(corvan::vm::CodegenNullCheck(view)));
    if (evt == Game_ViewEvent_Awake)
    {
        Game_MediationMap_InjectViewAndChildren_Virtual(receiver, view);
        if (binding != nullptr)
            Game_MediationMap_MapView_Virtual(receiver, view, binding);
    }
    else if (evt == Game_ViewEvent_Destroyed && binding != nullptr)
        Game_MediationMap_UnmapView_Virtual(receiver, view, binding);
}

// The views on the view's game object and below it, inactive ones included, walked from the engine's last to its
// first: each not yet registered (or not registering itself) is marked registered and, unless it is this view,
// triggered awake. Then this view is injected, without constructor injection.
void Game_MediationMap_InjectViewAndChildren(Game_MediationMap* receiver, CorvanObject* view, const VmMethodRecord*)
{
    const auto uses = Game_MediationMap_InjectViewAndChildren_Uses();
    VelmoEngine_GameObject* owner = GameObjectOfComponent(view, uses.ZiviDozavadod);
    auto* views = reinterpret_cast<ManagedArrayHeader*>(
        VelmoEngine_GameObject_GetComponentsInternal(owner, TypeObjectOf(uses.IViewType), false, true, true, false, nullptr, nullptr));
    const int32_t count = views != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(views)) : 0;
    for (int32_t i = count - 1; i >= 0; --i)
    {
        auto* found = corvan::vm::LoadArrayElement<CorvanObject*>(views, i);
        if (Game_IView_get_autoRegisterWithContext_Interface(found) && Game_IView_get_registeredWithContext_Interface(found))
            continue;
        Game_IView_set_registeredWithContext_Interface(found, true);
        if (found != view)
            Game_MediationMap_Trigger_Virtual(receiver, Game_ViewEvent_Awake, found);
    }
    Game_Injector_Inject_Constructor(InjectionMapOf(receiver)->m_injector, view, false, nullptr);
}

void Game_MediationMap_MapView(Game_MediationMap* receiver, CorvanObject* view, Game_Binding* binding, const VmMethodRecord*)
{
    const auto uses = Game_MediationMap_MapView_Uses();
    System_Type* viewType = TypeOfObject(corvan::vm::CodegenNullCheck(view));
    if (BindingOfViewClass(receiver, viewType) == nullptr)
        return;
    VelmoEngine_GameObject* owner = GameObjectOfComponent(view, uses.ZiviDozavadod);
    ForEachMediatorType(corvan::vm::CodegenNullCheck(binding), [&](CorvanObject* mediatorType) {
        if (Equal(mediatorType, &viewType->object))
            RaiseError(uses.MediationError, "The view class " + TextOf(&viewType->object) + " is bound to itself as its mediator.",
                       Game_MediationErrorKind_MediatorIsView);
        VelmoEngine_Component* component =
            VelmoEngine_GameObject_AddComponent(owner, reinterpret_cast<System_Type*>(mediatorType), nullptr);
        if (!IsAlive(component))
        {
            const std::string mediatorName = TextOf(mediatorType);
            RaiseError(uses.MediationError,
                       "The view " + TextOf(&viewType->object) + " got no mediator component " + mediatorName + " (" +
                           ShortNameOf(mediatorName) + "): the engine could not add it.",
                       Game_MediationErrorKind_MediatorNotComponent);
        }
        auto* mediator = reinterpret_cast<Game_Mediator*>(corvan::vm::IsInstanceOfClass(&component->object, uses.Mediator));
        if (mediator != nullptr)
            Game_Mediator_PreRegister_Virtual(mediator);
        Game_InjectionMap* injectionMap = InjectionMapOf(receiver);
        Game_BindingRegistry* injectionRegistry = corvan::vm::AsBase<Game_BindingRegistry>(injectionMap);
        corvan::vm::TryFinally(
            [&] {
                auto* bound = reinterpret_cast<Game_InjectionBinding*>(Game_BindingRegistry_Bind_Virtual(injectionRegistry, &viewType->object));
                Game_InjectionBinding_ToInject(Game_InjectionBinding_ToValue(bound, view, nullptr), false, nullptr);
                Game_Injector_Inject_Constructor(injectionMap->m_injector, &component->object, true, nullptr);
            },
            [&] { Game_BindingRegistry_Unbind_System_Object_Virtual(injectionRegistry, &viewType->object); });
        if (mediator != nullptr)
            Game_Mediator_OnRegister_Virtual(mediator);
    });
}

// The mediators stay on the game object (the engine destroys them with it); live ones are told they are removed.
void Game_MediationMap_UnmapView(Game_MediationMap* receiver, CorvanObject* view, Game_Binding* binding, const VmMethodRecord*)
{
    const auto uses = Game_MediationMap_UnmapView_Uses();
    System_Type* viewType = TypeOfObject(corvan::vm::CodegenNullCheck(view));
    if (BindingOfViewClass(receiver, viewType) == nullptr)
        return;
    VelmoEngine_GameObject* owner = GameObjectOfComponent(view, uses.ZiviDozavadod);
    ForEachMediatorType(corvan::vm::CodegenNullCheck(binding), [&](CorvanObject* mediatorType) {
        VelmoEngine_Component* component = VelmoEngine_GameObject_GetComponent(owner, reinterpret_cast<System_Type*>(mediatorType), nullptr);
        if (!IsAlive(component))
            return;
        if (auto* mediator = reinterpret_cast<Game_Mediator*>(corvan::vm::IsInstanceOfClass(&component->object, uses.Mediator)))
            Game_Mediator_OnRemove_Virtual(mediator);
    });
}

// Typed forms, reached through IMediationMap and IMediationBinding: the type argument (from the method instance's
// generic context) is the key or value, and the result is taken as a mediation binding (null for another class).
Game_MediationBinding* Game_MediationBinding_TakeAs(Game_Binding* binding, const VmMethodRecord*)
{
    const auto uses = Game_MediationBinding_TakeAs_Uses();
    return reinterpret_cast<Game_MediationBinding*>(corvan::vm::IsInstanceOfClass(reinterpret_cast<CorvanObject*>(binding), uses.MediationBinding));
}

Game_MediationBinding* Game_MediationMap_Bind_Object(Game_MediationMap* receiver, const VmMethodRecord* method)
{
    System_Type* key = TypeObjectOf(corvan::vm::MethodContextEntry<const TypeDescriptor>(method, 0));
    return Game_MediationBinding_TakeAs(Game_BindingRegistry_Bind_Virtual(Registry(receiver), &key->object), nullptr);
}

Game_MediationBinding* Game_MediationBinding_To_Object(Game_MediationBinding* receiver, const VmMethodRecord* method)
{
    System_Type* value = TypeObjectOf(corvan::vm::MethodContextEntry<const TypeDescriptor>(method, 0));
    return Game_MediationBinding_TakeAs(Game_Binding_To(corvan::vm::AsBase<Game_Binding>(corvan::vm::CodegenNullCheck(receiver)), &value->object, nullptr),
                                        nullptr);
}
