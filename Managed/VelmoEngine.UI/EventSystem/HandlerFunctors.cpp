// Bodies of the dispatcher's cached functors: one per handler interface, made once by the static constructor; each
// checks the record's class where its handler takes a pointer or axis event and calls the handler's method.
#include "Managed/VelmoEngine.UI/EventSystem/HandlerFunctors.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace velmo_ui;

namespace
{
using Statics = VelmoEngine_EventSystems_EventDispatch_StaticFields;

// The getters go through this access on each call. MakeHandlerFunctors does not: it is handed the
// storage, because it runs as part of the static constructor.
Statics* DispatchStatics()
{
    return corvan::vm::StaticFieldsOf<Statics>(VelmoEngine_EventSystems_EventDispatch_cctor_Uses().EventDispatch);
}

// Turns a general event record into the one a handler expects. The class tested is the one in the
// context of the require record, while the template argument only names the C++ type of the
// result, so the two must always name the same class; the compiler would not notice a difference.
// A null or wrong record raises here.
template <typename Record>
Record* Required(VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord* require)
{
    return reinterpret_cast<Record*>(VelmoEngine_EventSystems_EventDispatch_RequireEventData_Object(eventData, require));
}
} // namespace

// Shows the pattern of the pointer events: check the record, then call the interface method on the
// handler. The handler's class is not tested here, since SendToHandlers has already done so.
void VelmoEngine_EventSystems_EventDispatch_CallHoverEnter(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_CallHoverEnter_Uses();
    // The check is an argument of the call, so it finishes first; when it raises, OnHoverEnter is
    // not entered.
    VelmoEngine_EventSystems_IHoverEnterHandler_OnHoverEnter_Interface(handler, Required<VelmoEngine_EventSystems_PointerEventData>(eventData, uses.EventDispatch_RequireEventData_VelmoEngine_EventSystems_PointerEventData));
}

// The exit counterpart of CallHoverEnter, with a usage record of its own. Neither method keeps any
// state, so nothing here ensures that an exit follows an enter.
void VelmoEngine_EventSystems_EventDispatch_CallHoverExit(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_CallHoverExit_Uses();
    VelmoEngine_EventSystems_IHoverExitHandler_OnHoverExit_Interface(handler, Required<VelmoEngine_EventSystems_PointerEventData>(eventData, uses.EventDispatch_RequireEventData_VelmoEngine_EventSystems_PointerEventData));
}

// The handler receives the caller's own record, not a copy, so what one handler writes into it is
// seen by the next handler of the same send.
void VelmoEngine_EventSystems_EventDispatch_CallPointerDown(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_CallPointerDown_Uses();
    VelmoEngine_EventSystems_IPointerDownHandler_OnPointerDown_Interface(handler, Required<VelmoEngine_EventSystems_PointerEventData>(eventData, uses.EventDispatch_RequireEventData_VelmoEngine_EventSystems_PointerEventData));
}

// An error raised here, by the check or by the handler itself, is caught by SendToHandlers when
// the call comes from there, and the next handler still gets its turn.
void VelmoEngine_EventSystems_EventDispatch_CallPointerUp(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_CallPointerUp_Uses();
    VelmoEngine_EventSystems_IPointerUpHandler_OnPointerUp_Interface(handler, Required<VelmoEngine_EventSystems_PointerEventData>(eventData, uses.EventDispatch_RequireEventData_VelmoEngine_EventSystems_PointerEventData));
}

// Given an axis record, for example, the check raises an argument error naming both classes. In a
// send to two click handlers that happens twice, neither OnClick runs, and SendToHandlers still
// returns true.
void VelmoEngine_EventSystems_EventDispatch_CallClick(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_CallClick_Uses();
    VelmoEngine_EventSystems_IClickHandler_OnClick_Interface(handler, Required<VelmoEngine_EventSystems_PointerEventData>(eventData, uses.EventDispatch_RequireEventData_VelmoEngine_EventSystems_PointerEventData));
}

// A separate interface from the drag begin one: a component that implements only IDragBeginHandler
// is not collected for this event.
void VelmoEngine_EventSystems_EventDispatch_CallPotentialDrag(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_CallPotentialDrag_Uses();
    VelmoEngine_EventSystems_IPotentialDragHandler_OnPotentialDrag_Interface(handler, Required<VelmoEngine_EventSystems_PointerEventData>(eventData, uses.EventDispatch_RequireEventData_VelmoEngine_EventSystems_PointerEventData));
}

// Makes the call and nothing more; whether a drag should begin at all has to be settled before the
// event is sent.
void VelmoEngine_EventSystems_EventDispatch_CallDragBegin(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_CallDragBegin_Uses();
    VelmoEngine_EventSystems_IDragBeginHandler_OnDragBegin_Interface(handler, Required<VelmoEngine_EventSystems_PointerEventData>(eventData, uses.EventDispatch_RequireEventData_VelmoEngine_EventSystems_PointerEventData));
}

// The record is checked again on every call, also when the same one is sent repeatedly during a
// drag, as no earlier result is kept.
void VelmoEngine_EventSystems_EventDispatch_CallDrag(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_CallDrag_Uses();
    VelmoEngine_EventSystems_IDragHandler_OnDrag_Interface(handler, Required<VelmoEngine_EventSystems_PointerEventData>(eventData, uses.EventDispatch_RequireEventData_VelmoEngine_EventSystems_PointerEventData));
}

// Does not look at whether a begin or drag call came before; the order of the drag events is up to
// the sender.
void VelmoEngine_EventSystems_EventDispatch_CallDragEnd(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_CallDragEnd_Uses();
    VelmoEngine_EventSystems_IDragEndHandler_OnDragEnd_Interface(handler, Required<VelmoEngine_EventSystems_PointerEventData>(eventData, uses.EventDispatch_RequireEventData_VelmoEngine_EventSystems_PointerEventData));
}

// Takes a pointer record like the drag calls, but reaches only components that implement
// IDropHandler.
void VelmoEngine_EventSystems_EventDispatch_CallDrop(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_CallDrop_Uses();
    VelmoEngine_EventSystems_IDropHandler_OnDrop_Interface(handler, Required<VelmoEngine_EventSystems_PointerEventData>(eventData, uses.EventDispatch_RequireEventData_VelmoEngine_EventSystems_PointerEventData));
}

// Scrolling also travels in the pointer record; there is no separate record class for it here.
void VelmoEngine_EventSystems_EventDispatch_CallScroll(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_CallScroll_Uses();
    VelmoEngine_EventSystems_IScrollHandler_OnScroll_Interface(handler, Required<VelmoEngine_EventSystems_PointerEventData>(eventData, uses.EventDispatch_RequireEventData_VelmoEngine_EventSystems_PointerEventData));
}

// The first of the calls without a record check: the handler takes the general record, so one of
// any event class, or a null one, is passed through as it is.
void VelmoEngine_EventSystems_EventDispatch_CallSelectedTick(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_ISelectedTickHandler_OnSelectedTick_Interface(handler, eventData);
}

// Needs no usage record, because there is no RequireEventData instance to look up.
void VelmoEngine_EventSystems_EventDispatch_CallSelect(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_ISelectHandler_OnSelect_Interface(handler, eventData);
}

// As with selecting, a handler that wants more than the general record has to test its class
// itself.
void VelmoEngine_EventSystems_EventDispatch_CallDeselect(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_IDeselectHandler_OnDeselect_Interface(handler, eventData);
}

// The one call that asks for an axis record. A pointer record fails here with the argument error,
// just as an axis record fails in the pointer calls.
void VelmoEngine_EventSystems_EventDispatch_CallMove(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_CallMove_Uses();
    VelmoEngine_EventSystems_IMoveHandler_OnMove_Interface(handler, Required<VelmoEngine_EventSystems_AxisEventData>(eventData, uses.EventDispatch_RequireEventData_VelmoEngine_EventSystems_AxisEventData));
}

// Accepts the general record, so a submit can be sent without pointer or axis data.
void VelmoEngine_EventSystems_EventDispatch_CallSubmit(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_ISubmitHandler_OnSubmit_Interface(handler, eventData);
}

// Like the submit call, it leaves the meaning of a null record to the handler.
void VelmoEngine_EventSystems_EventDispatch_CallCancel(CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_ICancelHandler_OnCancel_Interface(handler, eventData);
}

// Returns the stored functor, the same object on each call, so asking for it allocates nothing. It
// must be sent with the matching interface: the shared SendToHandlers code sees only an untyped
// functor and takes the handler class from its own context.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IHoverEnterHandler* VelmoEngine_EventSystems_EventDispatch_get_hoverEnterHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_hoverEnterHandler;
}

// Leads to CallHoverExit, so a send with it needs a pointer record.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IHoverExitHandler* VelmoEngine_EventSystems_EventDispatch_get_hoverExitHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_hoverExitHandler;
}

// Leads to CallPointerDown. Used with SendUpHierarchy, it reaches the nearest object, from the
// root upwards, that has an eligible pointer down handler.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IPointerDownHandler* VelmoEngine_EventSystems_EventDispatch_get_pointerDownHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_pointerDownHandler;
}

// Leads to CallPointerUp. An upward send with it does its own search, so it can end at another
// object than the pointer down send did.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IPointerUpHandler* VelmoEngine_EventSystems_EventDispatch_get_pointerUpHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_pointerUpHandler;
}

// Leads to CallClick; the object that would take the click can be found beforehand with the
// FindHandlerObject instance of the same interface.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IClickHandler* VelmoEngine_EventSystems_EventDispatch_get_clickHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_clickHandler;
}

// Leads to CallPotentialDrag, not to CallDragBegin; the two functors are not interchangeable.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IPotentialDragHandler* VelmoEngine_EventSystems_EventDispatch_get_potentialDragHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_potentialDragHandler;
}

// Leads to CallDragBegin and needs a pointer record.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDragBeginHandler* VelmoEngine_EventSystems_EventDispatch_get_dragBeginHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_dragBeginHandler;
}

// Leads to CallDrag; being cached, it can be fetched for every drag event at the cost of a field
// read.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDragHandler* VelmoEngine_EventSystems_EventDispatch_get_dragHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_dragHandler;
}

// Leads to CallDragEnd and needs a pointer record.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDragEndHandler* VelmoEngine_EventSystems_EventDispatch_get_dragEndHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_dragEndHandler;
}

// Leads to CallDrop, whose receivers are chosen by IDropHandler and not by the drag interfaces.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDropHandler* VelmoEngine_EventSystems_EventDispatch_get_dropHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_dropHandler;
}

// Leads to CallScroll and needs a pointer record, not an axis one.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IScrollHandler* VelmoEngine_EventSystems_EventDispatch_get_scrollHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_scrollHandler;
}

// Leads to CallSelectedTick, which accepts any event record.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_ISelectedTickHandler* VelmoEngine_EventSystems_EventDispatch_get_selectedTickHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_selectedTickHandler;
}

// Leads to CallSelect, which accepts any event record.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_ISelectHandler* VelmoEngine_EventSystems_EventDispatch_get_selectHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_selectHandler;
}

// Leads to CallDeselect, which accepts any event record.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDeselectHandler* VelmoEngine_EventSystems_EventDispatch_get_deselectHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_deselectHandler;
}

// Leads to CallMove, the functor to be sent with an axis record.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IMoveHandler* VelmoEngine_EventSystems_EventDispatch_get_moveHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_moveHandler;
}

// Leads to CallSubmit, which accepts any event record.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_ISubmitHandler* VelmoEngine_EventSystems_EventDispatch_get_submitHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_submitHandler;
}

// Leads to CallCancel, which accepts any event record.
VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_ICancelHandler* VelmoEngine_EventSystems_EventDispatch_get_cancelHandler(const VmMethodRecord*)
{
    return DispatchStatics()->s_cancelHandler;
}

// Each line joins four things that must belong to the same interface: the static field, the C++
// functor type, the functor's class record and the Call method. The compiler ties the type to the
// field; the class record and the method have to be matched by hand. The lines do not depend on
// one another, so their order is free. A new handler interface needs a field, a Call method, a
// getter and a line here.
void velmo_ui::MakeHandlerFunctors(VelmoEngine_EventSystems_EventDispatch_StaticFields* statics, const HandlerFunctorUses& uses)
{
    statics->s_hoverEnterHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IHoverEnterHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IHoverEnterHandler, uses.EventDispatch_CallHoverEnter);
    statics->s_hoverExitHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IHoverExitHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IHoverExitHandler, uses.EventDispatch_CallHoverExit);
    statics->s_pointerDownHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IPointerDownHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IPointerDownHandler, uses.EventDispatch_CallPointerDown);
    statics->s_pointerUpHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IPointerUpHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IPointerUpHandler, uses.EventDispatch_CallPointerUp);
    statics->s_clickHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IClickHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IClickHandler, uses.EventDispatch_CallClick);
    statics->s_potentialDragHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IPotentialDragHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IPotentialDragHandler, uses.EventDispatch_CallPotentialDrag);
    statics->s_dragBeginHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDragBeginHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDragBeginHandler, uses.EventDispatch_CallDragBegin);
    statics->s_dragHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDragHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDragHandler, uses.EventDispatch_CallDrag);
    statics->s_dragEndHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDragEndHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDragEndHandler, uses.EventDispatch_CallDragEnd);
    statics->s_dropHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDropHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDropHandler, uses.EventDispatch_CallDrop);
    statics->s_scrollHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IScrollHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IScrollHandler, uses.EventDispatch_CallScroll);
    // Here too the functor takes the general record; that CallSelectedTick does no check makes no
    // difference to how it is built.
    statics->s_selectedTickHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_ISelectedTickHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_ISelectedTickHandler, uses.EventDispatch_CallSelectedTick);
    statics->s_selectHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_ISelectHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_ISelectHandler, uses.EventDispatch_CallSelect);
    statics->s_deselectHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDeselectHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IDeselectHandler, uses.EventDispatch_CallDeselect);
    // The record class is not named here: that a move needs axis data is known only to CallMove.
    statics->s_moveHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IMoveHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_IMoveHandler, uses.EventDispatch_CallMove);
    statics->s_submitHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_ISubmitHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_ISubmitHandler, uses.EventDispatch_CallSubmit);
    statics->s_cancelHandler = MakeFunctor<VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_ICancelHandler>(uses.VelmoEngine_EventSystems_HandlerFunction_1_VelmoEngine_EventSystems_ICancelHandler, uses.EventDispatch_CallCancel);
}
