// Bodies of the context fixtures (ContextFixtures.json): each start-up step is noted, then the base's runs.
#include "Managed/GameTests/SceneTrace.h"

#include "GameTests.gen.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <string>

namespace
{
using corvan::vm::AsBase;

// Contexts that let tests watch an application context start up and fill its binding maps.
// RecordingAppContext appends "AppContext." and the step's name to SceneTrace, then forwards to
// Game_AppContext; its MapBindings is the exception and makes its own bindings instead of
// forwarding. LaunchNote and RootMediator add their entries to the same trace, so the order of
// steps, command and mediator can be read from one list. ThirtyBindingContext writes no trace and
// just binds ten entries in each of three maps.
void Note(const char* call)
{
    SceneTrace().push_back(std::string("AppContext.") + call);
}

Game_AppContext* App(GameTests_Contexts_RecordingAppContext* context)
{
    return AsBase<Game_AppContext>(context);
}

// Types serve as keys and values in the maps, which take managed objects; this turns a type
// descriptor into the matching reflection object.
CorvanObject* KeyOf(const TypeDescriptor* type)
{
    return corvan::vm::GetReflectionTypeObject(type);
}

// Bind is called virtually so that the map's own class decides what kind of binding is made;
// BindThirty relies on this when it treats the injection map's result as a Game_InjectionBinding.
// The binding is returned so that a caller can go on to name it.
Game_Binding* BindIn(Game_BindingRegistry* registry, CorvanObject* key, CorvanObject* value)
{
    return Game_Binding_To(Game_BindingRegistry_Bind_Virtual(registry, key), value, nullptr);
}
} // namespace

// Construction itself leaves no entry in the trace; the overridden steps do.
void GameTests_Contexts_RecordingAppContext_ctor_Flags(GameTests_Contexts_RecordingAppContext* receiver, CorvanObject* root,
                                                       Game_ContextStartFlags flags, const VmMethodRecord*)
{
    Game_AppContext_ctor_Flags(App(receiver), root, flags, nullptr);
}

void GameTests_Contexts_RecordingAppContext_ctor_Root(GameTests_Contexts_RecordingAppContext* receiver, Game_ContextRoot* root, const VmMethodRecord*)
{
    // Takes a typed root but passes on its object part, with the base constructor's Boolean
    // argument fixed at true.
    Game_AppContext_ctor_Launch(App(receiver), &root->object, true, nullptr);
}

CorvanObject* GameTests_Contexts_RecordingAppContext_SetRootObject(GameTests_Contexts_RecordingAppContext* receiver, CorvanObject* root,
                                                                  const VmMethodRecord*)
{
    // The note comes before the base call here and in the other steps, so a step stays ahead of
    // any further step that the base call leads to. Noting afterwards would reverse such nested
    // entries.
    Note("SetRootObject");
    return Game_AppContext_SetRootObject(App(receiver), root, nullptr);
}

void GameTests_Contexts_RecordingAppContext_AddCoreComponents(GameTests_Contexts_RecordingAppContext* receiver, const VmMethodRecord*)
{
    Note("AddCoreComponents");
    Game_AppContext_AddCoreComponents(App(receiver), nullptr);
}

void GameTests_Contexts_RecordingAppContext_InstantiateCoreComponents(GameTests_Contexts_RecordingAppContext* receiver, const VmMethodRecord*)
{
    Note("InstantiateCoreComponents");
    Game_AppContext_InstantiateCoreComponents(App(receiver), nullptr);
}

// commandMap.Bind(ContextEvent.Start).To<LaunchNote>(); mediationMap binds SampleView -> SampleMediator, AppRoot -> RootMediator.
void GameTests_Contexts_RecordingAppContext_MapBindings(GameTests_Contexts_RecordingAppContext* receiver, const VmMethodRecord*)
{
    const auto uses = GameTests_Contexts_RecordingAppContext_MapBindings_Uses();
    // There is no call to the base's MapBindings after this note, so the three bindings below are
    // all that this step adds.
    Note("MapBindings");
    Game_ContextEvent start = Game_ContextEvent_Start;
    auto* commands = reinterpret_cast<Game_BindingRegistry*>(App(receiver)->m_commandMap);
    // The key is an enum value and has to be boxed to serve as an object. BoxValue takes an
    // address, which is why the value sits in a local variable first.
    BindIn(commands, corvan::vm::BoxValue(uses.ContextEvent, &start), KeyOf(uses.LaunchNoteType));
    auto* mediation = reinterpret_cast<Game_BindingRegistry*>(App(receiver)->m_mediationMap);
    // The view's type is the key and the mediator's type the value; swapping them would bind the
    // wrong way round.
    BindIn(mediation, KeyOf(uses.SampleViewType), KeyOf(uses.SampleMediatorType));
    BindIn(mediation, KeyOf(uses.AppRootType), KeyOf(uses.RootMediatorType));
}

void GameTests_Contexts_RecordingAppContext_PostBindings(GameTests_Contexts_RecordingAppContext* receiver, const VmMethodRecord*)
{
    Note("PostBindings");
    Game_AppContext_PostBindings(App(receiver), nullptr);
}

void GameTests_Contexts_RecordingAppContext_Launch(GameTests_Contexts_RecordingAppContext* receiver, const VmMethodRecord*)
{
    Note("Launch");
    Game_AppContext_Launch(App(receiver), nullptr);
}

void GameTests_Contexts_RecordingAppContext_OnRemove(GameTests_Contexts_RecordingAppContext* receiver, const VmMethodRecord*)
{
    Note("OnRemove");
    Game_AppContext_OnRemove(App(receiver), nullptr);
}

void GameTests_Contexts_AppRoot_ctor(GameTests_Contexts_AppRoot* receiver, const VmMethodRecord*)
{
    // The constructor called is the one for the Object instantiation of the generic root, so the
    // receiver is cast to that type.
    Game_TypedContextRoot_1_Object_ctor(reinterpret_cast<Game_TypedContextRoot_1_Object*>(receiver), nullptr);
}

void GameTests_Contexts_LaunchNote_Execute(GameTests_Contexts_LaunchNote*, const VmMethodRecord*)
{
    // Without the "AppContext." prefix, this entry can be told apart from the context's own steps.
    SceneTrace().push_back("LaunchNote.Execute");
}

void GameTests_Contexts_RootMediator_OnRegister(GameTests_Contexts_RootMediator*, const VmMethodRecord*)
{
    SceneTrace().push_back("RootMediator.OnRegister");
}

// Allocation and construction are separate steps: NewObject supplies the object and the
// constructor must run before it is handed out.
GameTests_Contexts_RecordingAppContext* GameTests_Contexts_Helpers_Make(CorvanObject* root, Game_ContextStartFlags flags, const VmMethodRecord*)
{
    auto* context = corvan::vm::NewObject<GameTests_Contexts_RecordingAppContext>(GameTests_Contexts_Helpers_Make_Uses().RecordingAppContext);
    GameTests_Contexts_RecordingAppContext_ctor_Flags(context, root, flags, nullptr);
    return context;
}

void GameTests_Contexts_ThirtyBindingContext_ctor(GameTests_Contexts_ThirtyBindingContext* receiver, CorvanObject* root, Game_ContextStartFlags flags,
                                                  const VmMethodRecord*)
{
    Game_AppContext_ctor_Flags(AsBase<Game_AppContext>(receiver), root, flags, nullptr);
}

void GameTests_Contexts_ThirtyBindingContext_MapBindings(GameTests_Contexts_ThirtyBindingContext* receiver, const VmMethodRecord*)
{
    Game_AppContext* context = AsBase<Game_AppContext>(receiver);
    // The injection map is a field of the Game_SharedContext base, the other two of
    // Game_AppContext. BindThirty receives the maps rather than the context, so it can also fill
    // maps that belong to no context.
    GameTests_Contexts_ThirtyBindingContext_BindThirty(AsBase<Game_InjectionMap>(AsBase<Game_SharedContext>(context)->m_injectionMap),
                                                       reinterpret_cast<Game_BindingRegistry*>(context->m_commandMap),
                                                       reinterpret_cast<Game_BindingRegistry*>(context->m_mediationMap), nullptr);
}

// Gate under the names "n0".."n9" as singletons; the keys 0..9 to LaunchNote; the keys 0..9 to SecondMediator.
void GameTests_Contexts_ThirtyBindingContext_BindThirty(Game_InjectionMap* injection, Game_BindingRegistry* commands, Game_BindingRegistry* mediation,
                                                        const VmMethodRecord*)
{
    const auto uses = GameTests_Contexts_ThirtyBindingContext_BindThirty_Uses();
    // Gate is bound to itself, as both key and value; the ten bindings differ by name alone.
    CorvanObject* gate = KeyOf(uses.GateType);
    // Ten rounds with three bindings each make thirty. Round 3 binds Gate under "n3", then the
    // number 3 in both the command and the mediation map.
    for (int32_t i = 0; i < 10; ++i)
    {
        const std::string name = "n" + std::to_string(i);
        Game_Binding* binding = BindIn(AsBase<Game_BindingRegistry>(injection), gate, gate);
        // The order matters: ToName returns the binding as its general type, and ToSingleton needs
        // the injection kind, hence the cast between them.
        Game_InjectionBinding_ToSingleton(reinterpret_cast<Game_InjectionBinding*>(
                                              Game_Binding_ToName(binding, &corvan::vm::NewStringFromUtf8(name.c_str())->object, nullptr)),
                                          nullptr);
        // One boxed number serves as the key in both maps.
        CorvanObject* key = corvan::vm::BoxValue(corvan::vm::CoreClasses().int32_class, &i);
        BindIn(commands, key, KeyOf(uses.LaunchNoteType));
        BindIn(mediation, key, KeyOf(uses.SecondMediatorType));
    }
}
