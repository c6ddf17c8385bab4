// Bodies of the scene fixtures (Scenes.json): each notification is written to the trace.
#include "Managed/GameTests/SceneTrace.h"

#include "GameTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

// Keeps the shared trace and implements the scene fixtures that write to it. The recording context
// registers itself with the static context holder, notes the calls it gets, and passes views to a
// mediation map, or to the static view cache when it has no map. The mediators note their
// registration and removal with the name of their view or of themselves. The remaining bodies
// chain constructors to a generic base or set up typed bindings. The code here only appends, so a
// test that wants an empty trace has to clear the list through the reference returned here.
std::vector<std::string>& SceneTrace()
{
    // Built on the first call and kept until the program ends, so fixtures in other source files
    // can append whatever the order of static initialisation.
    static std::vector<std::string> s_Trace;
    return s_Trace;
}

namespace
{
using corvan::vm::AsBase;

// The engine object's name, "null" for null and "gone" for a destroyed one.
std::string NameOf(CorvanObject* engineObject)
{
    auto* object = reinterpret_cast<VelmoEngine_Object*>(engineObject);
    if (object == nullptr)
        return "null";
    // This is the engine's own conversion to bool, which is false for a destroyed object even
    // though its managed pointer isn't null. Asking it first keeps the name getter off such an
    // object.
    if (!VelmoEngine_Object_op_Implicit(object, nullptr))
        return "gone";
    return corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(object, nullptr));
}

// A null subject drops both the colon and the name, so NameOf's "null" never reaches an entry made
// here. Start gives just "RecordingContext.Start", while RemoveView with a destroyed view gives
// "RecordingContext.RemoveView:gone".
void Note(const char* who, const char* call, CorvanObject* subject = nullptr)
{
    std::string entry = std::string(who) + "." + call;
    if (subject != nullptr)
        entry += ":" + NameOf(subject);
    SceneTrace().push_back(entry);
}

// Instances of generic classes begin with their base's layout.
template <typename Base, typename Derived>
Base* BaseOf(Derived* derived)
{
    // No offset is applied and no type check is made, so the caller has to name a Base that really
    // sits at the start of Derived.
    return reinterpret_cast<Base*>(derived);
}
} // namespace

// The order matters: the context takes its map and publishes itself before it joins the context
// tree, and joins before its root object is set.
void GameTests_Scenes_RecordingContext_ctor(GameTests_Scenes_RecordingContext* receiver, Game_ContextRoot* root, const VmMethodRecord*)
{
    const auto uses = GameTests_Scenes_RecordingContext_ctor_Uses();
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    auto* statics = corvan::vm::StaticFieldsOf<GameTests_Scenes_RecordingContext_StaticFields>(uses.RecordingContext);
    // The map is copied from the static field once, so s_map has to be set before the context is
    // made; a later change doesn't reach this instance. A null s_map gives a context that caches
    // its views.
    receiver->m_map = statics->s_map;
    // Lets code outside get hold of the context just made; the next construction overwrites it.
    statics->s_made = receiver;
    Note("RecordingContext", "ctor", &root->object);
    // With no first context yet, this one takes the slot. Otherwise it is handed to the first one
    // through the interface; if that is a RecordingContext too, it notes "AddContext" and keeps no
    // reference to the newcomer.
    if (CorvanObject* first = Game_ContextStatics_get_firstContext(nullptr))
        Game_IContext_AddContext_Interface(first, &receiver->object);
    else
        Game_ContextStatics_set_firstContext(&receiver->object, nullptr);
    // Comes after the join, so an AddContext call made above sees a newcomer whose root this
    // constructor hasn't set yet.
    GameTests_Scenes_RecordingContext_SetRootObject(receiver, &root->object, nullptr);
}

// Leaves a trace entry without a subject and launches nothing; returning the context itself lets
// calls be chained.
CorvanObject* GameTests_Scenes_RecordingContext_Start(GameTests_Scenes_RecordingContext* receiver, const VmMethodRecord*)
{
    Note("RecordingContext", "Start");
    return &receiver->object;
}

// Stores the root without a check and without a trace entry, so the constructor's use of it
// doesn't show in the trace.
CorvanObject* GameTests_Scenes_RecordingContext_SetRootObject(GameTests_Scenes_RecordingContext* receiver, CorvanObject* root, const VmMethodRecord*)
{
    receiver->m_root = root;
    return &receiver->object;
}

CorvanObject* GameTests_Scenes_RecordingContext_GetRootObject(GameTests_Scenes_RecordingContext* receiver, const VmMethodRecord*)
{
    return receiver->m_root;
}

// The added context is neither stored nor named in the entry; the trace shows only that the call
// came.
CorvanObject* GameTests_Scenes_RecordingContext_AddContext(GameTests_Scenes_RecordingContext* receiver, CorvanObject*, const VmMethodRecord*)
{
    Note("RecordingContext", "AddContext");
    return &receiver->object;
}

// Removing the first context empties the static slot and writes nothing, and the next context
// constructed then becomes the first. Another context leaves the slot alone and is noted as
// "RecordingContext.OnRemove", without saying which context went.
CorvanObject* GameTests_Scenes_RecordingContext_RemoveContext(GameTests_Scenes_RecordingContext* receiver, CorvanObject* context,
                                                             const VmMethodRecord*)
{
    if (context == Game_ContextStatics_get_firstContext(nullptr))
        Game_ContextStatics_set_firstContext(nullptr, nullptr);
    else
        Note("RecordingContext", "OnRemove");
    return &receiver->object;
}

// The entry is written before the map is triggered, so whatever mediators note while the map
// handles the view comes after "AddView" in the trace. Without a map the view goes to the static
// cache instead.
void GameTests_Scenes_RecordingContext_AddView(GameTests_Scenes_RecordingContext* receiver, CorvanObject* view, const VmMethodRecord*)
{
    Note("RecordingContext", "AddView", view);
    if (receiver->m_map != nullptr)
        Game_IMediationMap_Trigger_Interface(receiver->m_map, Game_ViewEvent_Awake, view);
    else
        Game_ContextStatics_CacheView(view, nullptr);
}

// As with AddView, the entry precedes the trigger, so a mediator's "OnRemove" caused by it follows
// "RemoveView". Without a map the trace entry is the only effect.
void GameTests_Scenes_RecordingContext_RemoveView(GameTests_Scenes_RecordingContext* receiver, CorvanObject* view, const VmMethodRecord*)
{
    Note("RecordingContext", "RemoveView", view);
    if (receiver->m_map != nullptr)
        Game_IMediationMap_Trigger_Interface(receiver->m_map, Game_ViewEvent_Destroyed, view);
}

// SampleRoot and BrokenRoot run the same base constructor, so what sets them apart isn't decided
// in their constructors.
void GameTests_Scenes_SampleRoot_ctor(GameTests_Scenes_SampleRoot* receiver, const VmMethodRecord*)
{
    Game_TypedContextRoot_1_Object_ctor(BaseOf<Game_TypedContextRoot_1_Object>(receiver), nullptr);
}

void GameTests_Scenes_BrokenRoot_ctor(GameTests_Scenes_BrokenRoot* receiver, const VmMethodRecord*)
{
    Game_TypedContextRoot_1_Object_ctor(BaseOf<Game_TypedContextRoot_1_Object>(receiver), nullptr);
}

void GameTests_Scenes_SampleMediator_ctor(GameTests_Scenes_SampleMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(BaseOf<Game_TypedMediator_1_Object>(receiver), nullptr);
}

// Before injection the mediator has no view yet.
void GameTests_Scenes_SampleMediator_PreRegister(GameTests_Scenes_SampleMediator* receiver, const VmMethodRecord*)
{
    // The test keeps the code from reaching through a null view; the null passed on makes the
    // entry plain "SampleMediator.PreRegister".
    Note("SampleMediator", "PreRegister", receiver->m_view != nullptr ? &receiver->m_view->object : nullptr);
}

// Needs m_view to be set by now: unlike PreRegister, it takes the view's object without testing
// for null.
void GameTests_Scenes_SampleMediator_OnRegister(GameTests_Scenes_SampleMediator* receiver, const VmMethodRecord*)
{
    Note("SampleMediator", "OnRegister", &receiver->m_view->object);
}

// The view pointer must still be set here, but the engine object behind it may already be
// destroyed, in which case the entry ends in ":gone".
void GameTests_Scenes_SampleMediator_OnRemove(GameTests_Scenes_SampleMediator* receiver, const VmMethodRecord*)
{
    Note("SampleMediator", "OnRemove", &receiver->m_view->object);
}

// Passes the mediator itself as the subject rather than a view, so the entry carries a name even
// before injection.
void GameTests_Scenes_SecondMediator_PreRegister(GameTests_Scenes_SecondMediator* receiver, const VmMethodRecord*)
{
    Note("SecondMediator", "PreRegister", &receiver->object);
}

void GameTests_Scenes_SecondMediator_OnRegister(GameTests_Scenes_SecondMediator* receiver, const VmMethodRecord*)
{
    Note("SecondMediator", "OnRegister", &receiver->object);
}

void GameTests_Scenes_SecondMediator_OnRemove(GameTests_Scenes_SecondMediator* receiver, const VmMethodRecord*)
{
    Note("SecondMediator", "OnRemove", &receiver->object);
}

void GameTests_Scenes_GatedMediator_ctor(GameTests_Scenes_GatedMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(BaseOf<Game_TypedMediator_1_Object>(receiver), nullptr);
}

// Has the same precondition as SampleMediator's OnRegister: the view must have been injected.
void GameTests_Scenes_GatedMediator_OnRegister(GameTests_Scenes_GatedMediator* receiver, const VmMethodRecord*)
{
    Note("GatedMediator", "OnRegister", &receiver->m_view->object);
}

void GameTests_Scenes_NamedMediator_ctor(GameTests_Scenes_NamedMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(BaseOf<Game_TypedMediator_1_Object>(receiver), nullptr);
}

void GameTests_Scenes_BenchMediator_ctor(GameTests_Scenes_BenchMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(BaseOf<Game_TypedMediator_1_Object>(receiver), nullptr);
}

void GameTests_Scenes_SampleAction_ctor(GameTests_Scenes_SampleAction* receiver, const VmMethodRecord*)
{
    Game_ViewAction_1_Object_ctor(BaseOf<Game_ViewAction_1_Object>(receiver), nullptr);
}

// The entry is put together by hand because Note would leave out a null subject, while here a null
// target has to show up as "SampleAction.ApplyTo:null".
float GameTests_Scenes_SampleAction_ApplyTo(GameTests_Scenes_SampleAction*, GameTests_Scenes_SampleView* target, const VmMethodRecord*)
{
    SceneTrace().push_back("SampleAction.ApplyTo:" + (target == nullptr ? std::string("null") : NameOf(&target->object)));
    // The result is zero whatever the target was, null included.
    return 0.0f;
}

void GameTests_Scenes_SceneThing_ctor(GameTests_Scenes_SceneThing* receiver, const VmMethodRecord*)
{
    Game_SceneSingleton_1_Object_ctor(BaseOf<Game_SceneSingleton_1_Object>(receiver), nullptr);
}

void GameTests_Scenes_OtherThing_ctor(GameTests_Scenes_OtherThing* receiver, const VmMethodRecord*)
{
    Game_SceneSingleton_1_Object_ctor(BaseOf<Game_SceneSingleton_1_Object>(receiver), nullptr);
}

// Chains to the persistent singleton base, where SceneThing and OtherThing chain to the scene one.
void GameTests_Scenes_KeptThing_ctor(GameTests_Scenes_KeptThing* receiver, const VmMethodRecord*)
{
    Game_PersistentSingleton_1_Object_ctor(BaseOf<Game_PersistentSingleton_1_Object>(receiver), nullptr);
}

// static MediationBinding BindSampleMediation(IMediationMap map) => map.Bind<SampleView>().To<SampleMediator>();
Game_MediationBinding* GameTests_Scenes_TypedWiring_BindSampleMediation(CorvanObject* map, const VmMethodRecord*)
{
    const auto uses = GameTests_Scenes_TypedWiring_BindSampleMediation_Uses();
    // Bind has to come first, since To is called on the binding it returns and not on the map.
    auto* binding = corvan::vm::CallGenericInterface<Game_MediationBinding*>(uses.IMediationMap_Bind_GameTests_Scenes_SampleView, map);
    return corvan::vm::CallGenericInterface<Game_MediationBinding*>(uses.IMediationBinding_To_GameTests_Scenes_SampleMediator, &binding->object);
}

// static MediationBinding BindChildView(IMediationMap map) => map.Bind<ChildView>();
Game_MediationBinding* GameTests_Scenes_TypedWiring_BindChildView(CorvanObject* map, const VmMethodRecord*)
{
    const auto uses = GameTests_Scenes_TypedWiring_BindChildView_Uses();
    // Stops after Bind, so no mediator type is given for ChildView here.
    return corvan::vm::CallGenericInterface<Game_MediationBinding*>(uses.IMediationMap_Bind_GameTests_Scenes_ChildView, map);
}

// Makes a new binding on each call with the constructor that takes no arguments, and stores it
// neither in the receiver nor elsewhere in this body.
Game_Binding* GameTests_Scenes_PlainBindingMap_GetRawBinding(GameTests_Scenes_PlainBindingMap*, const VmMethodRecord*)
{
    const auto uses = GameTests_Scenes_PlainBindingMap_GetRawBinding_Uses();
    auto* binding = corvan::vm::NewObject<Game_Binding>(uses.Binding);
    Game_Binding_ctor(binding, nullptr);
    return binding;
}

void GameTests_Scenes_PressMediator_ctor(GameTests_Scenes_PressMediator* receiver, const VmMethodRecord*)
{
    Game_ButtonMediator_1_Object_ctor(BaseOf<Game_ButtonMediator_1_Object>(receiver), nullptr);
}

// The subject is the mediator itself, so the entry ends in the name of the object that holds it.
void GameTests_Scenes_PressMediator_OnClicked(GameTests_Scenes_PressMediator* receiver, const VmMethodRecord*)
{
    Note("PressMediator", "OnClicked", &receiver->object);
}
