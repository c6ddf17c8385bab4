// Bodies of the event trigger.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"

using namespace velmo_ui;

using Trigger = VelmoEngine_EventSystems_EventTrigger;

void VelmoEngine_EventSystems_EventTrigger_TriggerCallbacks_ctor(VelmoEngine_EventSystems_EventTrigger_TriggerCallbacks* receiver, const VmMethodRecord*)
{
    corvan::vm::CallMethod<void>(VelmoEngine_EventSystems_EventTrigger_TriggerCallbacks_ctor_Uses().VelmoEngine_Events_VelmoEvent_1_VelmoEngine_EventSystems_EventDataBase_ctor,
                                 reinterpret_cast<CorvanObject*>(receiver));
}

void VelmoEngine_EventSystems_EventTrigger_TriggerEntry_ctor(VelmoEngine_EventSystems_EventTrigger_TriggerEntry* receiver, const VmMethodRecord*)
{
    receiver->eventKind = VelmoEngine_EventSystems_TriggerKind_Click;
    auto* callbacks = corvan::vm::NewObject<VelmoEngine_EventSystems_EventTrigger_TriggerCallbacks>(VelmoEngine_EventSystems_EventTrigger_TriggerEntry_ctor_Uses().TriggerCallbacks);
    VelmoEngine_EventSystems_EventTrigger_TriggerCallbacks_ctor(callbacks, nullptr);
    receiver->callbacks = callbacks;
}

ObjectList* VelmoEngine_EventSystems_EventTrigger_get_triggers(Trigger* receiver, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->m_Entries == nullptr)
        receiver->m_Entries = NewObjectList(VelmoEngine_EventSystems_EventTrigger_get_triggers_Uses().System_Collections_Generic_List_1_Object);
    return receiver->m_Entries;
}

void VelmoEngine_EventSystems_EventTrigger_set_triggers(Trigger* receiver, ObjectList* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_Entries = value;
}

// Refused: the old name is never read or written.
ObjectList* VelmoEngine_EventSystems_EventTrigger_get_delegates(Trigger*, const VmMethodRecord*)
{
    auto* error = corvan::vm::NewObject<System_NotSupportedException>(VelmoEngine_EventSystems_EventTrigger_get_delegates_Uses().NotSupportedException);
    System_NotSupportedException_ctor_Message(error, corvan::vm::NewStringFromUtf8(literals::kTriggersObsolete), nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}

// The count is read again every step, so an entry a callback adds runs in the same walk when it matches.
void VelmoEngine_EventSystems_EventTrigger_RunEntries(Trigger* receiver, VelmoEngine_EventSystems_TriggerKind kind, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventTrigger_RunEntries_Uses();
    ObjectList* entries = VelmoEngine_EventSystems_EventTrigger_get_triggers(receiver, nullptr);
    for (int32_t i = 0; i < CountOf(entries); ++i)
    {
        auto* entry = ItemOf<VelmoEngine_EventSystems_EventTrigger_TriggerEntry>(entries, i);
        if (entry == nullptr || entry->eventKind != kind || entry->callbacks == nullptr)
            continue;
        corvan::vm::CallMethod<void>(uses.VelmoEngine_Events_VelmoEvent_1_VelmoEngine_EventSystems_EventDataBase_Invoke, entry->callbacks, &eventData->object);
    }
}

void VelmoEngine_EventSystems_EventTrigger_OnHoverEnter(Trigger* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_HoverEnter, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnHoverExit(Trigger* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_HoverExit, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnPointerDown(Trigger* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_PointerDown, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnPointerUp(Trigger* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_PointerUp, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnClick(Trigger* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_Click, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnPotentialDrag(Trigger* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_PotentialDrag, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnDragBegin(Trigger* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_DragBegin, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnDrag(Trigger* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_Drag, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnDragEnd(Trigger* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_DragEnd, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnDrop(Trigger* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_Drop, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnScroll(Trigger* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_Scroll, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnSelectedTick(Trigger* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_SelectedTick, eventData, nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnSelect(Trigger* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_Select, eventData, nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnDeselect(Trigger* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_Deselect, eventData, nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnMove(Trigger* receiver, VelmoEngine_EventSystems_AxisEventData* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_Move, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnSubmit(Trigger* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_Submit, eventData, nullptr);
}
void VelmoEngine_EventSystems_EventTrigger_OnCancel(Trigger* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventTrigger_RunEntries(receiver, VelmoEngine_EventSystems_TriggerKind_Cancel, eventData, nullptr);
}
