// Bodies of Game.MediationMap and Game.MediationBinding: view classes bound to lists of mediator classes, and what a
// view's awake and destroy do with them. The view's class is bound to the view in the injection map only while one
// mediator is injected, and unbound on every exit of that injection, an error included: a binding left behind would
// hold back the next view of the class as a conflict. The binding of the last view class is kept and filed again for
// the next view of that class while nothing could tell it from a fresh one (see FileKeptViewBinding), and the mediator
// class's own lookup of the view class is brought up to the filing (see ForEachViewLookup).
#include "Managed/Game/Framework/BindingLookups.h"
#include "Managed/Game/Framework/CommandSupport.h"
#include "Managed/Game/Framework/KeptDescriptions.h"
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Delegates.h"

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

// The slot's values when it holds exactly one, in a one-element array; else null.
ManagedArrayHeader* SingleValueArray(Game_BindingSlot* slot)
{
    if (slot == nullptr || slot->m_values == nullptr || corvan::vm::ArrayLength(slot->m_values) != 1)
        return nullptr;
    return slot->m_values;
}

struct ViewBindingClasses
{
    VmClassRecord* injectionMap;
    VmClassRecord* sharedInjectionMap;
    VmClassRecord* injectionBinding;
    VmClassRecord* registry;
    VmClassRecord* marker;
};

// Whether the injection map files an unshared binding as the registry itself does: exactly an InjectionMap or a
// SharedInjectionMap (whose own filing hands an unshared binding to the registry's), nothing overridden.
bool FilesAsTheRegistry(Game_BindingRegistry* registry, const ViewBindingClasses& classes)
{
    VmClassRecord* klass = registry->object.klass;
    return klass == classes.injectionMap || klass == classes.sharedInjectionMap;
}

// Where FileKeptViewBinding filed the kept binding: the registry's key table with its change count then, and the view
// class's table of names under it (null when the binding was made as usual).
struct KeptFiling
{
    ObjectMap* keys = nullptr;
    int32_t keysVersion = 0;
    ObjectMap* names = nullptr;
};

// What Bind(viewType), ToValue(view) and ToInject(false) would have filed, done with the binding kept from the last
// view: only while the kept binding is still exactly as that sequence makes it (an injection binding of this
// registry's resolver, the one key viewType, no name, neither weak nor shared, one value), the registry files it as
// its own ResolveBinding does, holds no conflict, and the class's table of names (left in place by earlier unbinds)
// has no unnamed entry, so filing cannot meet another binding. The value array is the kept binding's own: a slot of
// one value answers its element, never the array, so writing into it hands nothing out. Answers false when the
// caller must make the binding as usual.
bool FileKeptViewBinding(Game_MediationMap* map, Game_BindingRegistry* registry, System_Type* viewType, CorvanObject* view,
                         const ViewBindingClasses& classes, ObjectMap* knownNames, KeptFiling* filing)
{
    Game_InjectionBinding* kept = map->m_viewBinding;
    if (kept == nullptr || kept->object.klass != classes.injectionBinding || kept->m_isShared || !FilesAsTheRegistry(registry, classes) ||
        HoldsConflicts(registry))
        return false;
    Game_Binding* binding = corvan::vm::AsBase<Game_Binding>(kept);
    auto* resolver = reinterpret_cast<corvan::vm::DelegateObject*>(binding->m_resolver);
    if (binding->m_isWeak || resolver == nullptr || resolver->target != &registry->object || resolver->previous != nullptr)
        return false;
    ManagedArrayHeader* keys = SingleValueArray(binding->m_keySlot);
    ManagedArrayHeader* values = SingleValueArray(binding->m_valueSlot);
    if (keys == nullptr || values == nullptr || corvan::vm::LoadArrayElement<CorvanObject*>(keys, 0) != &viewType->object ||
        binding->m_keySlot->m_constraint != Game_BindingConstraint_Many || binding->m_valueSlot->m_constraint != Game_BindingConstraint_One ||
        binding->m_nameSlot == nullptr || binding->m_nameSlot->m_values != nullptr)
        return false;
    ObjectMap* names = knownNames != nullptr ? knownNames : AsMap(Find(registry->m_bindings, &viewType->object));
    CorvanObject* noName = LookupNoName(&corvan::vm::StaticFieldsOf<Game_BindingRegistry_StaticFields>(classes.registry)->s_noName, classes.marker);
    // An empty table (the usual case: the last view's binding was its only entry) has no unnamed entry either.
    if (names == nullptr || (names->_count - names->_freeCount != 0 && Has(names, noName)))
        return false;
    // An object[] (the slot's usual array) takes any object, so its store needs no instance test.
    if (values->object.klass->element_class == corvan::vm::CoreClasses().object_class)
        corvan::vm::StoreArrayElement<CorvanObject*>(values, 0, view);
    else
        corvan::vm::StoreArrayReference(values, 0, view);
    kept->m_kind = Game_InjectionBindingKind_Value;
    kept->m_toInject = false;
    Put(names, noName, &kept->object);
    *filing = KeptFiling{registry->m_bindings, registry->m_bindings->_version, names};
    return true;
}

// The kept property lookups in a mediator class's description that ask this registry for the view class without a
// name, found in the registry's own tables (not behind a shared map), while its key table has not changed since they
// were read: each still names the class's table of names as the key table holds it. The mediator's view property
// is one of them.
template <typename Visit>
void ForEachViewLookup(Game_ClassDescription* described, Game_BindingRegistry* registry, System_Type* viewType, Visit visit)
{
    ManagedArrayHeader* lookups = described != nullptr ? described->m_setterLookups : nullptr;
    const int32_t count = lookups != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(lookups)) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Game_BindingLookup* lookup = corvan::vm::ArrayElementAt<Game_BindingLookup*>(lookups, i);
        if (lookup != nullptr && lookup->m_registry == registry && lookup->m_key == &viewType->object && lookup->m_name == nullptr &&
            !lookup->m_throughShared && lookup->m_names != nullptr && lookup->m_keys == registry->m_bindings &&
            lookup->m_keys->_version == lookup->m_keysVersion)
            visit(lookup);
    }
}

// The view class's table of names as a lookup of the mediator's still names it; null when none does.
ObjectMap* NamesOfViewClass(Game_ClassDescription* described, Game_BindingRegistry* registry, System_Type* viewType)
{
    ObjectMap* names = nullptr;
    ForEachViewLookup(described, registry, viewType, [&](Game_BindingLookup* lookup) {
        if (names == nullptr)
            names = lookup->m_names;
    });
    return names;
}

// Right after the kept binding was filed, the registry's answer for the view class without a name is that binding,
// read from the table it was put into: each of the mediator's lookups of it from that table is brought up to the
// table's count, so the injection reads the binding in place instead of asking the table again (the filing and the
// unbind of every view move the table's count).
void BringViewLookupsUpToFiling(Game_ClassDescription* described, Game_BindingRegistry* registry, System_Type* viewType,
                                Game_InjectionBinding* kept, const KeptFiling& filing)
{
    ForEachViewLookup(described, registry, viewType, [&](Game_BindingLookup* lookup) {
        if (lookup->m_names != filing.names)
            return;
        lookup->m_binding = corvan::vm::AsBase<Game_Binding>(kept);
        lookup->m_namesVersion = filing.names->_version;
    });
}

// The registry's own Unbind(viewType) for a binding FileKeptViewBinding filed (its maps override neither unbind): while
// the key table has not changed since, the class's table of names is still the one filed into, so the NoName entry
// is dropped there without looking the class up again. Answers false when the caller must unbind as usual.
bool UnbindKeptFiling(Game_BindingRegistry* registry, const KeptFiling& filing, const ViewBindingClasses& classes)
{
    if (filing.names == nullptr || registry->m_bindings != filing.keys || filing.keys->_version != filing.keysVersion)
        return false;
    Drop(filing.names, LookupNoName(&corvan::vm::StaticFieldsOf<Game_BindingRegistry_StaticFields>(classes.registry)->s_noName, classes.marker));
    return true;
}

// The binding just made for the view class when it may be kept for the next view: made by a map that files it as
// the registry does, of exactly the injection binding class, and filed unnamed under the class; else null.
Game_InjectionBinding* KeepableViewBinding(Game_BindingRegistry* registry, System_Type* viewType, Game_InjectionBinding* bound,
                                           const ViewBindingClasses& classes)
{
    if (bound == nullptr || bound->object.klass != classes.injectionBinding || !FilesAsTheRegistry(registry, classes))
        return nullptr;
    ObjectMap* names = AsMap(Find(registry->m_bindings, &viewType->object));
    CorvanObject* noName = LookupNoName(&corvan::vm::StaticFieldsOf<Game_BindingRegistry_StaticFields>(classes.registry)->s_noName, classes.marker);
    return names != nullptr && Find(names, noName) == &bound->object ? bound : nullptr;
}

// The kept binding lets go of the view once it is unbound: it must not keep a destroyed view alive.
void ReleaseKeptView(Game_MediationMap* map)
{
    Game_InjectionBinding* kept = map->m_viewBinding;
    if (kept == nullptr)
        return;
    if (ManagedArrayHeader* values = SingleValueArray(corvan::vm::AsBase<Game_Binding>(kept)->m_valueSlot))
        corvan::vm::StoreArrayReference(values, 0, static_cast<CorvanObject*>(nullptr));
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
    // The engine fills the map's kept list in place. It is taken out of the map while its views are walked, so a view
    // triggered below searches into a list of its own; a walk that raises leaves its list to the collector.
    ObjectList* found = corvan::vm::CodegenNullCheck(receiver)->m_foundViews;
    receiver->m_foundViews = nullptr;
    if (found == nullptr)
        found = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    VelmoEngine_GameObject_GetComponentsInternal(owner, TypeObjectOf(uses.IViewType), false, true, true, false, &found->object, nullptr);
    const int32_t count = found->_size;
    for (int32_t i = count - 1; i >= 0; --i)
    {
        auto* below = corvan::vm::LoadArrayElement<CorvanObject*>(found->_items, i);
        if (Game_IView_get_autoRegisterWithContext_Interface(below) && Game_IView_get_registeredWithContext_Interface(below))
            continue;
        Game_IView_set_registeredWithContext_Interface(below, true);
        if (below != view)
            Game_MediationMap_Trigger_Virtual(receiver, Game_ViewEvent_Awake, below);
    }
    // Emptied as List.Clear would, so the kept list holds no view of this search.
    for (int32_t i = 0; i < count; ++i)
        corvan::vm::StoreArrayReference(found->_items, i, static_cast<CorvanObject*>(nullptr));
    found->_size = 0;
    found->_version += 1;
    receiver->m_foundViews = found;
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
        const ViewBindingClasses classes{uses.InjectionMap, uses.SharedInjectionMap, uses.InjectionBinding, uses.BindingRegistry,
                                         uses.BindingMarker};
        KeptFiling filing;
        corvan::vm::TryFinally(
            [&] {
                // The mediator class's description as the reflection map keeps it (from the second view of a class
                // on): its lookup of the view class knows the class's table of names and is brought up to the filing.
                Game_Injector* injector = injectionMap->m_injector;
                Game_ClassDescription* described =
                    injector != nullptr ? KeptDescription(injector->m_reflectionMap, TypeOfObject(&component->object)) : nullptr;
                const bool keptFiling = FileKeptViewBinding(receiver, injectionRegistry, viewType, view, classes,
                                                            NamesOfViewClass(described, injectionRegistry, viewType), &filing);
                if (keptFiling)
                    BringViewLookupsUpToFiling(described, injectionRegistry, viewType, receiver->m_viewBinding, filing);
                else
                {
                    auto* bound = reinterpret_cast<Game_InjectionBinding*>(Game_BindingRegistry_Bind_Virtual(injectionRegistry, &viewType->object));
                    Game_InjectionBinding_ToInject(Game_InjectionBinding_ToValue(bound, view, nullptr), false, nullptr);
                    // Kept for the next view only from a map that files it as the registry does, and only once it
                    // is filed (a binding held back as a conflict is not).
                    receiver->m_viewBinding = KeepableViewBinding(injectionRegistry, viewType, bound, classes);
                }
                // The kept filing runs no code of others, so the description looked at is still the reflection
                // map's; a binding made as usual may have (an injection map's own Bind).
                if (keptFiling && described != nullptr)
                    InjectWithKeptDescription(injector, &component->object, described, true);
                else
                    Game_Injector_Inject_Constructor(injectionMap->m_injector, &component->object, true, nullptr);
            },
            [&] {
                if (!UnbindKeptFiling(injectionRegistry, filing, classes))
                    Game_BindingRegistry_Unbind_System_Object_Virtual(injectionRegistry, &viewType->object);
                ReleaseKeptView(receiver);
            });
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
