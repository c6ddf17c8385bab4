// Bodies of the typed bases: Game.TypedContextRoot<TContext>, Game.TypedMediator<TView>, Game.ViewAction<TView> and
// what their shared code calls. One body serves every reference argument: the argument's type, class and the
// instance's own methods come from the generic context of the exact instance's method record.
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"

using namespace game::framework;

namespace
{
// An instance of a generic class begins with its non-generic base's layout.
template <typename Base, typename Instance>
Base* BaseOf(Instance* instance)
{
    // The pointer is reinterpreted without adjustment or check, so the caller must name a real
    // base of the instance's class.
    return reinterpret_cast<Base*>(instance);
}
} // namespace

// Holds the part of Awake that does not depend on the type argument; the caller resolves the
// context type and passes it in.
CorvanObject* Game_TypedBaseSupport_MakeContext(System_Type* contextType, Game_ContextRoot* root, const VmMethodRecord*)
{
    const auto uses = Game_TypedBaseSupport_MakeContext_Uses();
    ManagedArrayHeader* arguments = corvan::vm::CodegenNewVector(uses.System_Object_Array, 1);
    // The root is the single constructor argument, so the context class needs a constructor that
    // accepts it.
    corvan::vm::StoreArrayReference(arguments, 0, &root->object);
    CorvanObject* made = System_Activator_CreateInstance_Arguments(contextType, arguments, nullptr);
    // This is a cast and not an "as" test: a class that does not implement IContext fails here,
    // before Awake has stored anything.
    return corvan::vm::CastClass(made, uses.IContext);
}

template <typename TContext>
void Game_TypedContextRoot_1_ctor(Game_TypedContextRoot_1<TContext>* receiver, const VmMethodRecord*)
{
    Game_ContextRoot_ctor(BaseOf<Game_ContextRoot>(receiver), nullptr);
}

// void Awake() { context = (IContext)Activator.CreateInstance(typeof(TContext), new object[] { this }); }
template <typename TContext>
void Game_TypedContextRoot_1_Awake(Game_TypedContextRoot_1<TContext>* receiver, const VmMethodRecord* method)
{
    // Entry 0 of the class context describes TContext, so this body needs the method record of the
    // exact instance.
    System_Type* contextType = TypeObjectOf(corvan::vm::ClassContextEntry<const TypeDescriptor>(method, 0));
    Game_ContextRoot* root = BaseOf<Game_ContextRoot>(receiver);
    // The field is set only after the context's constructor has returned; code run by that
    // constructor does not yet find the new context in m_context.
    root->m_context = Game_TypedBaseSupport_MakeContext(contextType, root, nullptr);
}

// void Start() { context.Start(); }
template <typename TContext>
void Game_TypedContextRoot_1_Start(Game_TypedContextRoot_1<TContext>* receiver, const VmMethodRecord*)
{
    // Relies on Awake having filled m_context. The call goes through the interface, so no generic
    // context is read.
    Game_IContext_Start_Interface(BaseOf<Game_ContextRoot>(receiver)->m_context);
}

CORVAN_ENTRY_POINTS_Game_TypedContextRoot_1

template <typename TView>
void Game_TypedMediator_1_ctor(Game_TypedMediator_1<TView>* receiver, const VmMethodRecord*)
{
    Game_Mediator_ctor(BaseOf<Game_Mediator>(receiver), nullptr);
}

template <typename TView>
TView Game_TypedMediator_1_get_view(Game_TypedMediator_1<TView>* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_view;
}

template <typename TView>
void Game_TypedMediator_1_set_view(Game_TypedMediator_1<TView>* receiver, TView value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_view = value;
}

CORVAN_ENTRY_POINTS_Game_TypedMediator_1

template <typename TView>
void Game_ButtonMediator_1_ctor(Game_ButtonMediator_1<TView>* receiver, const VmMethodRecord*)
{
    // The base constructor ignores its method record, which is why null can be passed for it.
    Game_TypedMediator_1_ctor<TView>(BaseOf<Game_TypedMediator_1<TView>>(receiver), nullptr);
}

// void HandleClick() { var button = view.button; if (button != null && button.IsInteractable()) OnClicked(); }
template <typename TView>
void Game_ButtonMediator_1_HandleClick(Game_ButtonMediator_1<TView>* receiver, const VmMethodRecord* method)
{
    // A mediator without a view raises the null error, while a missing or disabled button below
    // just ends the click quietly.
    CorvanObject* view = corvan::vm::CodegenNullCheck(BaseOf<Game_TypedMediator_1<TView>>(receiver)->m_view);
    // The view is taken as a ButtonView without a test, so TView has to derive from that class.
    VelmoEngine_UI_Selectable* button = Game_ButtonView_get_button(reinterpret_cast<Game_ButtonView*>(view), nullptr);
    // The liveness test must come first, since the second call is dispatched on the button itself.
    if (!IsAlive(button) || !VelmoEngine_UI_Selectable_IsInteractable_Virtual(button))
        return;
    // Entry numbers belong to each generic class: here entry 0 is the OnClicked method, not a type
    // as in the context root. Only its slot is used, and the receiver's own class supplies the
    // body, so a derived mediator's override runs.
    const VmMethodRecord* onClicked = corvan::vm::ClassContextEntry<const VmMethodRecord>(method, 0);
    auto* self = reinterpret_cast<CorvanObject*>(receiver);
    corvan::vm::CallVTableEntry<void>(corvan::vm::corvan_codegen_get_virtual_invoke_data(onClicked->slot, self), receiver);
}

// The default does nothing, so a mediator that does not override it ignores clicks.
template <typename TView>
void Game_ButtonMediator_1_OnClicked(Game_ButtonMediator_1<TView>*, const VmMethodRecord*)
{
}

CORVAN_ENTRY_POINTS_Game_ButtonMediator_1

template <typename TView>
void Game_ViewAction_1_ctor(Game_ViewAction_1<TView>* receiver, const VmMethodRecord*)
{
    System_Object_ctor(BaseOf<System_Object>(receiver), nullptr);
}

// float Apply(object target) => ApplyTo(target as TView);
template <typename TView>
float Game_ViewAction_1_Apply(Game_ViewAction_1<TView>* receiver, CorvanObject* target, const VmMethodRecord* method)
{
    // This class's context holds the view class at 0, ApplyTo at 1 and Apply at 2, the last read
    // by Execute.
    VmClassRecord* viewClass = corvan::vm::ClassContextEntry<VmClassRecord>(method, 0);
    const VmMethodRecord* applyTo = corvan::vm::ClassContextEntry<const VmMethodRecord>(method, 1);
    // A target of another class becomes null instead of raising an error, and ApplyTo is still
    // called, so overrides must expect a null view.
    CorvanObject* typed = corvan::vm::IsInstClass(target, viewClass);
    auto* self = reinterpret_cast<CorvanObject*>(corvan::vm::CodegenNullCheck(receiver));
    return corvan::vm::CallVTableEntry<float>(corvan::vm::corvan_codegen_get_virtual_invoke_data(applyTo->slot, self), receiver, typed);
}

// float Execute(Component target) => Apply(target);   (a step of a sequence acts on the sequence's target)
template <typename TView>
float Game_ViewAction_1_Execute(Game_ViewAction_1<TView>* receiver, VelmoEngine_Component* target, const VmMethodRecord* method)
{
    // Going through Apply's slot lets an override of Apply take effect for sequence steps too;
    // otherwise the path is Execute, Apply, ApplyTo, and the float comes back unchanged.
    const VmMethodRecord* apply = corvan::vm::ClassContextEntry<const VmMethodRecord>(method, 2);
    auto* self = reinterpret_cast<CorvanObject*>(corvan::vm::CodegenNullCheck(receiver));
    // The target is passed on untested, because Apply does the narrowing to TView.
    return corvan::vm::CallVTableEntry<float>(corvan::vm::corvan_codegen_get_virtual_invoke_data(apply->slot, self), receiver,
                                              reinterpret_cast<CorvanObject*>(target));
}

CORVAN_ENTRY_POINTS_Game_ViewAction_1
