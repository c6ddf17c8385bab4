// Bodies of the UI behaviour base and the event records.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Raising.h"

using namespace velmo_ui;

// The behaviour base: the engine's messages as overridable hooks, empty here.
void VelmoEngine_EventSystems_UIBehaviourBase_ctor(VelmoEngine_EventSystems_UIBehaviourBase* receiver, const VmMethodRecord*)
{
    // Runs the parent constructor and sets no state of this class; AsBase only views the same
    // object as its parent type.
    VelmoEngine_ZiviDozavadod_ctor(corvan::vm::AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}
void VelmoEngine_EventSystems_UIBehaviourBase_Awake(VelmoEngine_EventSystems_UIBehaviourBase*, const VmMethodRecord*) {}
void VelmoEngine_EventSystems_UIBehaviourBase_OnEnable(VelmoEngine_EventSystems_UIBehaviourBase*, const VmMethodRecord*) {}
void VelmoEngine_EventSystems_UIBehaviourBase_Start(VelmoEngine_EventSystems_UIBehaviourBase*, const VmMethodRecord*) {}
void VelmoEngine_EventSystems_UIBehaviourBase_OnDisable(VelmoEngine_EventSystems_UIBehaviourBase*, const VmMethodRecord*) {}
void VelmoEngine_EventSystems_UIBehaviourBase_OnDestroy(VelmoEngine_EventSystems_UIBehaviourBase*, const VmMethodRecord*) {}
// The default answer is the engine's own active-and-enabled state, asked anew on each call, so
// nothing here can fall out of step with it.
bool VelmoEngine_EventSystems_UIBehaviourBase_IsActive(VelmoEngine_EventSystems_UIBehaviourBase* receiver, const VmMethodRecord*)
{
    return IsActiveAndEnabled(receiver);
}
void VelmoEngine_EventSystems_UIBehaviourBase_OnRectTransformDimensionsChange(VelmoEngine_EventSystems_UIBehaviourBase*, const VmMethodRecord*) {}
void VelmoEngine_EventSystems_UIBehaviourBase_OnBeforeTransformParentChanged(VelmoEngine_EventSystems_UIBehaviourBase*, const VmMethodRecord*) {}
void VelmoEngine_EventSystems_UIBehaviourBase_OnTransformParentChanged(VelmoEngine_EventSystems_UIBehaviourBase*, const VmMethodRecord*) {}
void VelmoEngine_EventSystems_UIBehaviourBase_OnDidApplyAnimationProperties(VelmoEngine_EventSystems_UIBehaviourBase*, const VmMethodRecord*) {}
void VelmoEngine_EventSystems_UIBehaviourBase_OnCanvasGroupChanged(VelmoEngine_EventSystems_UIBehaviourBase*, const VmMethodRecord*) {}
void VelmoEngine_EventSystems_UIBehaviourBase_OnCanvasHierarchyChanged(VelmoEngine_EventSystems_UIBehaviourBase*, const VmMethodRecord*) {}
// Answers from the IsAlive test, the one RaycastResult's validity check also uses, and not from a
// flag set in OnDestroy. An override of OnDestroy therefore has nothing to maintain for it.
bool VelmoEngine_EventSystems_UIBehaviourBase_IsDestroyed(VelmoEngine_EventSystems_UIBehaviourBase* receiver, const VmMethodRecord*)
{
    return !IsAlive(receiver);
}

// Makes a record ready to be sent again. The flag lives in the common base, so pointer and axis
// records share this behaviour.
void VelmoEngine_EventSystems_UsableEventData_ResetEvent(VelmoEngine_EventSystems_UsableEventData* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_IsUsed = false;
}
// Only records that someone has dealt with the event. The send loops in EventDispatch.cpp do not
// test the flag, so code that wants to respect it has to ask get_isUsed itself.
void VelmoEngine_EventSystems_UsableEventData_MarkUsed(VelmoEngine_EventSystems_UsableEventData* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_IsUsed = true;
}
bool VelmoEngine_EventSystems_UsableEventData_get_isUsed(VelmoEngine_EventSystems_UsableEventData* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_IsUsed;
}

// The parent part is built first, then the event system is stored. It may be null, as the pointer
// record's constructor without arguments shows, and is not checked until a property needs it.
void VelmoEngine_EventSystems_EventDataBase_ctor_1(VelmoEngine_EventSystems_EventDataBase* receiver, VelmoEngine_EventSystems_EventSystem* eventSystem,
                                                   const VmMethodRecord*)
{
    VelmoEngine_EventSystems_UsableEventData_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UsableEventData>(receiver), nullptr);
    receiver->ownerSystem = eventSystem;
}

// The record keeps no module of its own but asks its event system each time. Two things are
// checked for null in turn, the record and then its owner, so a record built without an event
// system fails here and not at construction.
VelmoEngine_EventSystems_InputModuleBase* VelmoEngine_EventSystems_EventDataBase_get_activeModule(VelmoEngine_EventSystems_EventDataBase* receiver, const VmMethodRecord*)
{
    return VelmoEngine_EventSystems_EventSystem_get_activeModule(corvan::vm::CodegenNullCheck(corvan::vm::CodegenNullCheck(receiver)->ownerSystem), nullptr);
}

// Reads the event system's present selection, not the one at the time the event was made, so the
// answer can change while the same record is being handled.
VelmoEngine_GameObject* VelmoEngine_EventSystems_EventDataBase_get_selectedObject(VelmoEngine_EventSystems_EventDataBase* receiver, const VmMethodRecord*)
{
    return VelmoEngine_EventSystems_EventSystem_get_selectedObject(corvan::vm::CodegenNullCheck(corvan::vm::CodegenNullCheck(receiver)->ownerSystem), nullptr);
}

void VelmoEngine_EventSystems_EventDataBase_set_selectedObject(VelmoEngine_EventSystems_EventDataBase* receiver, VelmoEngine_GameObject* value, const VmMethodRecord*)
{
    // The selection is changed on the event system and nothing is stored in the record. The record
    // itself goes along as the event data of the change.
    VelmoEngine_EventSystems_EventSystem_SelectObject_0(corvan::vm::CodegenNullCheck(corvan::vm::CodegenNullCheck(receiver)->ownerSystem), value, receiver, nullptr);
}

void VelmoEngine_EventSystems_AxisEventData_ctor(VelmoEngine_EventSystems_AxisEventData* receiver, VelmoEngine_EventSystems_EventSystem* eventSystem,
                                                 const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventDataBase_ctor_1(corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(receiver), eventSystem, nullptr);
    // Set after the base constructor, so a new record states no movement until its sender gives a
    // direction.
    VelmoEngine_EventSystems_AxisEventData_set_direction(receiver, VelmoEngine_EventSystems_MoveDirection_None, nullptr);
}

// Here and in the other RaycastResult methods the receiver points at a plain value, often one held
// inside a pointer record, so it is used without a null check.
VelmoEngine_GameObject* VelmoEngine_EventSystems_RaycastResult_get_gameObject(VelmoEngine_EventSystems_RaycastResult* receiver, const VmMethodRecord*)
{
    return receiver->m_GameObject;
}
void VelmoEngine_EventSystems_RaycastResult_set_gameObject(VelmoEngine_EventSystems_RaycastResult* receiver, VelmoEngine_GameObject* value, const VmMethodRecord*)
{
    receiver->m_GameObject = value;
}
// Both the raycaster and the object it hit must still be alive. A pointer record holds on to its
// results, so one that was valid when stored turns invalid once either of them is destroyed.
bool VelmoEngine_EventSystems_RaycastResult_get_isValid(VelmoEngine_EventSystems_RaycastResult* receiver, const VmMethodRecord*)
{
    return IsAlive(receiver->raycaster) && IsAlive(receiver->m_GameObject);
}
void VelmoEngine_EventSystems_RaycastResult_Clear(VelmoEngine_EventSystems_RaycastResult* receiver, const VmMethodRecord*)
{
    *receiver = VelmoEngine_EventSystems_RaycastResult{};
    // Must follow the reset, which zeroes the normal too. A cleared result therefore differs from
    // a freshly zeroed one: its normal is (0, 1, 0), not (0, 0, 0).
    receiver->worldNormal = VelmoEngine_Vector3{0.0f, 1.0f, 0.0f};
}
// There is no native form of a raycast result, so this takes no value and does nothing but raise
// the marshalling error.
void VelmoEngine_EventSystems_RaycastResult_MarshalToNative(const VmMethodRecord*)
{
    corvan::vm::CodegenRaiseException(corvan::vm::CodegenMakeMarshalDirectiveException(literals::kRaycastResultMarshal));
}
ManagedStringHeader* VelmoEngine_EventSystems_RaycastResult_ToString(VelmoEngine_EventSystems_RaycastResult* receiver, const VmMethodRecord*)
{
    // An invalid result gives an empty text. The test also has to come first because the lines
    // below read names from the object and the raycaster and call methods on the latter.
    if (!VelmoEngine_EventSystems_RaycastResult_get_isValid(receiver, nullptr))
        return corvan::vm::NewStringFromUtf8("");
    // Both priorities are asked of the raycaster through virtual calls while the text is built, so
    // a raycaster's override runs here. The other values come from the result's own fields.
    const std::string text = "Name: " + NameOf(reinterpret_cast<VelmoEngine_Object*>(receiver->m_GameObject)) + "\nraycaster: " +
                             NameOf(reinterpret_cast<VelmoEngine_Object*>(receiver->raycaster)) + "\ndistance: " + std::to_string(receiver->distance) +
                             "\nindex: " + std::to_string(receiver->insertionIndex) + "\ndepth: " + std::to_string(receiver->depth) +
                             "\nworldNormal: " + VectorText(receiver->worldNormal) + "\nworldPosition: " + VectorText(receiver->worldPosition) +
                             "\nscreenPosition: " + VectorText(receiver->screenPoint) + "\nmodule.sortOrderPriority: " +
                             std::to_string(VelmoEngine_EventSystems_RaycasterBase_get_sortOrderPriority_Virtual(receiver->raycaster)) +
                             "\nmodule.renderOrderPriority: " +
                             std::to_string(VelmoEngine_EventSystems_RaycasterBase_get_renderOrderPriority_Virtual(receiver->raycaster)) +
                             "\nsortingLayer: " + std::to_string(receiver->sortingLayer) + "\nsortingOrder: " + std::to_string(receiver->sortingOrder);
    return NewText(text);
}

namespace
{
// The starting state shared by both constructors. Each passes the list class from its own uses,
// and must have run the base constructor before calling this.
void InitPointer(VelmoEngine_EventSystems_PointerEventData* receiver, VmClassRecord* listClass)
{
    // A list made for this record, so adding hovered objects to one pointer does not touch
    // another's.
    receiver->hoveredObjects = NewObjectList(listClass);
    // Starts at -1 and not at 0, so a record whose key was never set can be told from one given
    // key 0.
    receiver->pointerKey = -1;
    receiver->applyDragThreshold = true;
    receiver->pointerButton = VelmoEngine_EventSystems_PointerButton_Left;
}
} // namespace

// Builds a record with no event system. Position, press and raycast data work as usual, but the
// active module and the selected object cannot be read through it, since those properties need an
// owner.
void VelmoEngine_EventSystems_PointerEventData_ctor_0(VelmoEngine_EventSystems_PointerEventData* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventDataBase_ctor_1(corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(receiver), nullptr, nullptr);
    InitPointer(receiver, VelmoEngine_EventSystems_PointerEventData_ctor_0_Uses().System_Collections_Generic_List_1_Object);
}

// The same steps with an owner, which makes the module and selection properties usable when
// eventSystem is not null.
void VelmoEngine_EventSystems_PointerEventData_ctor_1(VelmoEngine_EventSystems_PointerEventData* receiver, VelmoEngine_EventSystems_EventSystem* eventSystem,
                                                      const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventDataBase_ctor_1(corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(receiver), eventSystem, nullptr);
    InitPointer(receiver, VelmoEngine_EventSystems_PointerEventData_ctor_1_Uses().System_Collections_Generic_List_1_Object);
}

VelmoEngine_GameObject* VelmoEngine_EventSystems_PointerEventData_get_pressTarget(VelmoEngine_EventSystems_PointerEventData* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_PressTarget;
}

// The same object again changes nothing, so the previous press target survives a repeated press.
void VelmoEngine_EventSystems_PointerEventData_set_pressTarget(VelmoEngine_EventSystems_PointerEventData* receiver, VelmoEngine_GameObject* value, const VmMethodRecord*)
{
    if (SameObject(corvan::vm::CodegenNullCheck(receiver)->m_PressTarget, value))
        return;
    // The old target has to be saved before the next line overwrites it. Only one step is
    // remembered: after setting A, then B, then C, the previous target is B and A is gone.
    receiver->previousPressTarget = receiver->m_PressTarget;
    receiver->m_PressTarget = value;
}

VelmoEngine_Vector2 VelmoEngine_EventSystems_PointerEventData_get_position(VelmoEngine_EventSystems_PointerEventData* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->pointerPosition;
}
void VelmoEngine_EventSystems_PointerEventData_set_position(VelmoEngine_EventSystems_PointerEventData* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->pointerPosition = value;
}
// Compares the squared length with zero, which needs no square root: a delta of (3, 4) gives 25
// and counts as moved, (0, 0) does not. The drag threshold plays no part here.
bool VelmoEngine_EventSystems_PointerEventData_HasMoved(VelmoEngine_EventSystems_PointerEventData* receiver, const VmMethodRecord*)
{
    const VelmoEngine_Vector2 d = corvan::vm::CodegenNullCheck(receiver)->positionDelta;
    return d.x * d.x + d.y * d.y > 0.0f;
}
// The same test on the scroll amount. Squaring makes direction irrelevant and lets either axis
// count, so (0, -1) gives 1 and is a scroll.
bool VelmoEngine_EventSystems_PointerEventData_HasScrolled(VelmoEngine_EventSystems_PointerEventData* receiver, const VmMethodRecord*)
{
    const VelmoEngine_Vector2 d = corvan::vm::CodegenNullCheck(receiver)->scrollAmount;
    return d.x * d.x + d.y * d.y > 0.0f;
}
// The camera of whatever the pointer is over now, asked of the raycaster that produced the current
// hit. It is null when there is no raycaster, and may differ from the press camera once the
// pointer has moved on.
VelmoEngine_Camera* VelmoEngine_EventSystems_PointerEventData_get_hoverCamera(VelmoEngine_EventSystems_PointerEventData* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_RaycasterBase* raycaster = corvan::vm::CodegenNullCheck(receiver)->pointerCurrentRaycast.raycaster;
    return raycaster == nullptr ? nullptr : VelmoEngine_EventSystems_RaycasterBase_get_rayCamera_Virtual(raycaster);
}
// Taken from the raycast stored for the press, so it does not follow later changes of the current
// raycast. Code that converts positions during a drag can stay with the camera the press began on.
VelmoEngine_Camera* VelmoEngine_EventSystems_PointerEventData_get_pressCamera(VelmoEngine_EventSystems_PointerEventData* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_RaycasterBase* raycaster = corvan::vm::CodegenNullCheck(receiver)->pointerPressRaycast.raycaster;
    return raycaster == nullptr ? nullptr : VelmoEngine_EventSystems_RaycasterBase_get_rayCamera_Virtual(raycaster);
}

// One labelled line per value, then each raycast under its heading.
ManagedStringHeader* VelmoEngine_EventSystems_PointerEventData_ToString(VelmoEngine_EventSystems_PointerEventData* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    // Labels are matched to values by position alone, entries 0 to 7 in the order used below.
    // Adding or moving a line here means changing the label table in step.
    const auto* labels = literals::kPointerTextLabels;
    // Lets a target be written through the shared object-to-text helper, so the four object lines
    // are formed alike.
    const auto object = [](VelmoEngine_GameObject* target) { return ObjectText(reinterpret_cast<VelmoEngine_Object*>(target)); };
    std::string text = std::string(labels[0]) + VectorText(receiver->pointerPosition) + "\n";
    text += labels[1] + VectorText(receiver->positionDelta) + "\n";
    text += labels[2] + FlagText(receiver->clickCandidate) + "\n";
    text += labels[3] + object(receiver->hoverTarget) + "\n";
    text += labels[4] + object(receiver->m_PressTarget) + "\n";
    text += labels[5] + object(receiver->previousPressTarget) + "\n";
    text += labels[6] + object(receiver->dragTarget) + "\n";
    text += labels[7] + FlagText(receiver->applyDragThreshold) + "\n";
    // An invalid raycast contributes an empty text, so its heading is then followed by a blank
    // line. The heading itself is written in either case, here and for the press raycast.
    text += std::string(literals::kPointerCurrentRaycastHeading) + "\n" +
            TextOf(VelmoEngine_EventSystems_RaycastResult_ToString(&receiver->pointerCurrentRaycast, nullptr)) + "\n";
    text += std::string(literals::kPointerPressRaycastHeading) + "\n" +
            TextOf(VelmoEngine_EventSystems_RaycastResult_ToString(&receiver->pointerPressRaycast, nullptr)) + "\n";
    return NewText(text);
}
