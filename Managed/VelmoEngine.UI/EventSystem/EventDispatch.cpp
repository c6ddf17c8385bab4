// Bodies of the event dispatcher: a target's receivers are its components that implement the kind's handler
// interface (behaviours only while active and enabled), called in the object's component order. A handler's error is
// logged and the next receiver still runs.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/vm/Object.h"

using namespace velmo_ui;

namespace
{
using Uses = decltype(VelmoEngine_EventSystems_EventDispatch_SendToHandlers_Uses());
using Kind = VelmoEngine_EventSystems_HandlerKind;

// The kind's handler interface, from either method's uses (both name the seventeen interfaces).
template <typename AnyUses>
VmClassRecord* InterfaceOf(const AnyUses& uses, Kind kind)
{
    VmClassRecord* const table[] = {uses.IHoverEnterHandler, uses.IHoverExitHandler, uses.IPointerDownHandler, uses.IPointerUpHandler,
                                    uses.IClickHandler, uses.IPotentialDragHandler, uses.IDragBeginHandler, uses.IDragHandler,
                                    uses.IDragEndHandler, uses.IDropHandler, uses.IScrollHandler, uses.ISelectedTickHandler,
                                    uses.ISelectHandler, uses.IDeselectHandler, uses.IMoveHandler, uses.ISubmitHandler, uses.ICancelHandler};
    return static_cast<int>(kind) >= 0 && static_cast<int>(kind) < 17 ? table[kind] : nullptr;
}

// The record as the kind's own record type; any other raises the argument error to the sender.
template <typename Record>
Record* CheckEventType(VelmoEngine_EventSystems_EventDataBase* record, VmClassRecord* recordClass, const Uses& uses)
{
    if (corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(corvan::vm::CodegenNullCheck(record)), recordClass) == nullptr)
    {
        const std::string text = Format(literals::kRecordTypeMismatch, reinterpret_cast<CorvanObject*>(record)->klass->name, recordClass->name);
        auto* error = corvan::vm::NewObject<System_ArgumentException>(uses.ArgumentException);
        System_ArgumentException_ctor_Message(error, corvan::vm::NewStringFromUtf8(text.c_str()), nullptr);
        corvan::vm::CodegenRaiseException(&error->object);
    }
    return reinterpret_cast<Record*>(record);
}

void Call(const Uses& uses, Kind kind, CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* record)
{
    using Pointer = VelmoEngine_EventSystems_PointerEventData;
    auto pointer = [&] { return CheckEventType<Pointer>(record, uses.PointerEventData, uses); };
    switch (kind)
    {
    case VelmoEngine_EventSystems_HandlerKind_HoverEnter: VelmoEngine_EventSystems_IHoverEnterHandler_OnHoverEnter_Interface(handler, pointer()); break;
    case VelmoEngine_EventSystems_HandlerKind_HoverExit: VelmoEngine_EventSystems_IHoverExitHandler_OnHoverExit_Interface(handler, pointer()); break;
    case VelmoEngine_EventSystems_HandlerKind_PointerDown: VelmoEngine_EventSystems_IPointerDownHandler_OnPointerDown_Interface(handler, pointer()); break;
    case VelmoEngine_EventSystems_HandlerKind_PointerUp: VelmoEngine_EventSystems_IPointerUpHandler_OnPointerUp_Interface(handler, pointer()); break;
    case VelmoEngine_EventSystems_HandlerKind_Click: VelmoEngine_EventSystems_IClickHandler_OnClick_Interface(handler, pointer()); break;
    case VelmoEngine_EventSystems_HandlerKind_PotentialDrag: VelmoEngine_EventSystems_IPotentialDragHandler_OnPotentialDrag_Interface(handler, pointer()); break;
    case VelmoEngine_EventSystems_HandlerKind_DragBegin: VelmoEngine_EventSystems_IDragBeginHandler_OnDragBegin_Interface(handler, pointer()); break;
    case VelmoEngine_EventSystems_HandlerKind_Drag: VelmoEngine_EventSystems_IDragHandler_OnDrag_Interface(handler, pointer()); break;
    case VelmoEngine_EventSystems_HandlerKind_DragEnd: VelmoEngine_EventSystems_IDragEndHandler_OnDragEnd_Interface(handler, pointer()); break;
    case VelmoEngine_EventSystems_HandlerKind_Drop: VelmoEngine_EventSystems_IDropHandler_OnDrop_Interface(handler, pointer()); break;
    case VelmoEngine_EventSystems_HandlerKind_Scroll: VelmoEngine_EventSystems_IScrollHandler_OnScroll_Interface(handler, pointer()); break;
    case VelmoEngine_EventSystems_HandlerKind_SelectedTick: VelmoEngine_EventSystems_ISelectedTickHandler_OnSelectedTick_Interface(handler, record); break;
    case VelmoEngine_EventSystems_HandlerKind_Select: VelmoEngine_EventSystems_ISelectHandler_OnSelect_Interface(handler, record); break;
    case VelmoEngine_EventSystems_HandlerKind_Deselect: VelmoEngine_EventSystems_IDeselectHandler_OnDeselect_Interface(handler, record); break;
    case VelmoEngine_EventSystems_HandlerKind_Move:
        VelmoEngine_EventSystems_IMoveHandler_OnMove_Interface(handler, CheckEventType<VelmoEngine_EventSystems_AxisEventData>(record, uses.AxisEventData, uses));
        break;
    case VelmoEngine_EventSystems_HandlerKind_Submit: VelmoEngine_EventSystems_ISubmitHandler_OnSubmit_Interface(handler, record); break;
    case VelmoEngine_EventSystems_HandlerKind_Cancel: VelmoEngine_EventSystems_ICancelHandler_OnCancel_Interface(handler, record); break;
    }
}

// A receiver: implements the kind; a behaviour must also be active and enabled; any other component always passes.
bool IsReceivingComponent(VelmoEngine_Component* component, VmClassRecord* handlerClass, VmClassRecord* behaviourClass)
{
    if (component == nullptr || corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(component), handlerClass) == nullptr)
        return false;
    if (corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(component), behaviourClass) != nullptr)
        return IsActiveAndEnabled(component);
    return true;
}

// The receivers of the object, in component order, into a pooled list (none for an inactive or missing object).
int32_t CollectHandlers(VelmoEngine_GameObject* target, VmClassRecord* handlerClass, VmClassRecord* behaviourClass, System_Type* componentType,
                        PooledComponents& components)
{
    if (!IsAlive(target) || !VelmoEngine_GameObject_get_activeInHierarchy(target, nullptr))
        return 0;
    components.Fill(target, componentType);
    components.KeepOnly([&](VelmoEngine_Component* component) { return IsReceivingComponent(component, handlerClass, behaviourClass); });
    return components.Count();
}

void LogCaught(CorvanObject* error)
{
    VelmoEngine_Debug_LogException(reinterpret_cast<System_Exception*>(error), nullptr);
}
} // namespace

bool VelmoEngine_EventSystems_EventDispatch_SendToHandlers(VelmoEngine_GameObject* target, VelmoEngine_EventSystems_EventDataBase* eventData,
                                                           VelmoEngine_EventSystems_HandlerKind kind, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_SendToHandlers_Uses();
    VmClassRecord* handlerClass = InterfaceOf(uses, kind);
    if (handlerClass == nullptr)
        return false;
    PooledComponents components;
    const int32_t count = CollectHandlers(target, handlerClass, uses.Behaviour, TypeObjectOf(uses.ComponentType), components);
    for (int32_t i = 0; i < count; ++i)
    {
        VelmoEngine_Component* handler = components[i];
        corvan::vm::TryCatch([&] { Call(uses, kind, reinterpret_cast<CorvanObject*>(handler), eventData); }, uses.Exception, LogCaught);
    }
    return count > 0;
}

VelmoEngine_GameObject* VelmoEngine_EventSystems_EventDispatch_SendUpHierarchy(VelmoEngine_GameObject* root, VelmoEngine_EventSystems_EventDataBase* eventData,
                                                                               VelmoEngine_EventSystems_HandlerKind kind, const VmMethodRecord*)
{
    if (!IsAlive(root))
        return nullptr;
    for (VelmoEngine_Transform* at = VelmoEngine_GameObject_get_transform(root, nullptr); IsAlive(at); at = VelmoEngine_Transform_get_parent(at, nullptr))
    {
        VelmoEngine_GameObject* object = GameObjectOf(at);
        if (VelmoEngine_EventSystems_EventDispatch_SendToHandlers(object, eventData, kind, nullptr))
            return object;
    }
    return nullptr;
}

bool VelmoEngine_EventSystems_EventDispatch_HasHandler(VelmoEngine_GameObject* target, VelmoEngine_EventSystems_HandlerKind kind, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_HasHandler_Uses();
    VmClassRecord* handlerClass = InterfaceOf(uses, kind);
    if (handlerClass == nullptr)
        return false;
    PooledComponents components;
    return CollectHandlers(target, handlerClass, uses.Behaviour, TypeObjectOf(uses.ComponentType), components) > 0;
}

VelmoEngine_GameObject* VelmoEngine_EventSystems_EventDispatch_FindHandlerTarget(VelmoEngine_GameObject* root, VelmoEngine_EventSystems_HandlerKind kind,
                                                                                 const VmMethodRecord*)
{
    if (!IsAlive(root))
        return nullptr;
    for (VelmoEngine_Transform* at = VelmoEngine_GameObject_get_transform(root, nullptr); IsAlive(at); at = VelmoEngine_Transform_get_parent(at, nullptr))
    {
        VelmoEngine_GameObject* object = GameObjectOf(at);
        if (VelmoEngine_EventSystems_EventDispatch_HasHandler(object, kind, nullptr))
            return object;
    }
    return nullptr;
}
