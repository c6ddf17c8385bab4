// Bodies of VelmoEngine.UI.Selectable: the interaction flags kept from pointer and selection events, the state they
// give, the state shown on the target graphic, the canvas-group walk and navigation to a neighbour.
// A sprite swap needs the image graphic, and animator triggers the animator; until those classes exist both
// transitions show nothing (SwapSprite and FireAnimatorTrigger are their seams).
#include "Managed/VelmoEngine.UI/Controls/ControlSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <cmath>
#include <limits>

using namespace velmo_ui;
using corvan::vm::CodegenNullCheck;
using Selectable = VelmoEngine_UI_Selectable;
using State = VelmoEngine_UI_SelectableState;

namespace
{
// Keeps a control's hover, press and selection flags, derives a state from them and shows it on
// the target graphic or animator. Event handlers store their flag first and then call
// RecomputeAndApply, which picks Pressed, Highlighted or Normal and passes it through
// ApplyCurrentState to the virtual ApplyStateVisuals. Disabled is laid over the stored state at
// that point and is not kept in m_CurrentState. Enabled controls sit in one static list, joined in
// OnEnable and left in OnDisable, and FindNeighbour scans that list to choose where a navigation
// key goes.
ObjectList* AllSelectables() { return VelmoEngine_UI_Selectable_get_allSelectables(nullptr); }

// A vector no longer than 1e-5 becomes zero instead of being divided by a tiny length. In
// FindNeighbour a zero direction gives every candidate a dot of 0, so none is chosen. For example,
// {0, 3, 4} becomes {0, 0.6, 0.8}.
VelmoEngine_Vector3 Normalized(VelmoEngine_Vector3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 1e-5f ? VelmoEngine_Vector3{v.x / length, v.y / length, v.z / length} : VelmoEngine_Vector3{0, 0, 0};
}

VelmoEngine_UI_NavigationMode Mode(Selectable* selectable) { return selectable->m_Navigation.m_Mode; }

// Explicit mode returns the stored link as it is, even if null or inactive; MoveSelectionTo
// filters it later. Otherwise the mode is read as bit flags, and a direction whose bit is not set
// has no neighbour.
VelmoEngine_UI_Selectable* Neighbour(Selectable* receiver, VelmoEngine_UI_Selectable* stored, int bit, VelmoEngine_Vector3 direction)
{
    if (Mode(receiver) == VelmoEngine_UI_NavigationMode_Explicit)
        return stored;
    if ((Mode(receiver) & bit) != 0)
    {
        // The direction is given in the control's own space and turned into world space here. On a
        // control rotated a quarter turn anticlockwise, left {-1, 0, 0} searches along {0, -1, 0}.
        const VelmoEngine_Quaternion rotation = VelmoEngine_Transform_get_rotation(TransformOf(receiver), nullptr);
        return VelmoEngine_UI_Selectable_FindNeighbour(receiver, VelmoEngine_Quaternion_op_Multiply_Point(rotation, direction, nullptr), nullptr);
    }
    return nullptr;
}
} // namespace

// Fields are set before the base constructor runs, the order C# uses for field initialisers, so
// code called from the base already finds them filled.
void VelmoEngine_UI_Selectable_ctor(Selectable* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Selectable_ctor_Uses();
    receiver->m_Navigation = VelmoEngine_UI_Navigation_get_defaultNavigation(nullptr);
    receiver->m_Transition = VelmoEngine_UI_TransitionKind_ColorTint;
    receiver->m_Colors = VelmoEngine_UI_TransitionColors_get_defaultColors(nullptr);
    receiver->m_SpriteState = VelmoEngine_UI_SpriteState{};
    // Must not stay null: ApplyStateVisuals and ClearStateInstantly check this object in every
    // transition mode, colour tint included.
    receiver->m_AnimationTriggers = corvan::vm::NewObject<VelmoEngine_UI_TransitionTriggers>(uses.TransitionTriggers);
    VelmoEngine_UI_TransitionTriggers_ctor(receiver->m_AnimationTriggers, nullptr);
    receiver->m_Interactable = true;
    // Starts as allowed, so a control under no canvas group can interact before any group walk has
    // run.
    receiver->m_GroupsAllowInteraction = true;
    receiver->m_CurrentState = VelmoEngine_UI_SelectableState_Normal;
    // One list per control, cleared and refilled at each level of the canvas-group walk instead of
    // allocating a new one.
    receiver->m_GroupScratch = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
}

// Creates the list that OnEnable, OnDisable and FindNeighbour share across all instances.
void VelmoEngine_UI_Selectable_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Selectable_cctor_Uses();
    static_cast<VelmoEngine_UI_Selectable_StaticFields*>(uses.Selectable->static_data)->s_AllSelectables = NewObjectList(uses.System_Collections_Generic_List_1_Object);
}

ObjectList* VelmoEngine_UI_Selectable_get_allSelectables(const VmMethodRecord*)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_UI_Selectable_StaticFields>(VelmoEngine_UI_Selectable_get_allSelectables_Uses().Selectable)->s_AllSelectables;
}

// Reports the control's own switch alone. A canvas group can still block it; CanInteract combines
// the two.
bool VelmoEngine_UI_Selectable_IsInteractable(Selectable* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Interactable; }
bool VelmoEngine_UI_Selectable_get_interactable(Selectable* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Interactable; }
void VelmoEngine_UI_Selectable_set_interactable(Selectable* receiver, bool value, const VmMethodRecord*) { VelmoEngine_UI_Selectable_SetInteractable(receiver, value, nullptr); }

// Switching off the selected control gives up the selection, so no key goes to a control that cannot take it.
void VelmoEngine_UI_Selectable_SetInteractable(Selectable* receiver, bool value, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_Interactable == value)
        return;
    // Stored before the selection is given up, so a deselect event arriving during that call finds
    // the control not interactable: it clears m_HasSelection and shows no state in between.
    receiver->m_Interactable = value;
    VelmoEngine_EventSystems_EventSystem* system = ActiveEventSystem();
    if (!value && IsAlive(system) && SameObject(VelmoEngine_EventSystems_EventSystem_get_selectedObject(system, nullptr), GameObjectOf(receiver)))
        VelmoEngine_EventSystems_EventSystem_SelectObject_1(system, nullptr, nullptr);
    // Events that came while the control was off updated the flags but not the state, so the state
    // is worked out afresh. With no event to consult, a pointer inside counts as a highlight.
    // Switching off needs no such step, since Disabled is shown over whatever is stored.
    if (value)
        VelmoEngine_UI_Selectable_RecomputeState(receiver, nullptr, nullptr);
    VelmoEngine_UI_Selectable_ApplyCurrentState(receiver, false, nullptr);
}

// Both the canvas groups and the control's own switch must agree; either one false shows the
// control as Disabled while it is active.
bool VelmoEngine_UI_Selectable_CanInteract(Selectable* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_GroupsAllowInteraction && receiver->m_Interactable;
}

// Property setters store a changed value and show the state again.
VelmoEngine_UI_Navigation VelmoEngine_UI_Selectable_get_navigation(Selectable* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Navigation; }
void VelmoEngine_UI_Selectable_set_navigation(Selectable* receiver, VelmoEngine_UI_Navigation value, const VmMethodRecord*)
{
    // Compared by value, so assigning an equal record does not restart a fade.
    if (VelmoEngine_UI_Navigation_Equals_Record(&CodegenNullCheck(receiver)->m_Navigation, value, nullptr))
        return;
    receiver->m_Navigation = value;
    VelmoEngine_UI_Selectable_ApplyCurrentState(receiver, false, nullptr);
}
VelmoEngine_UI_TransitionKind VelmoEngine_UI_Selectable_get_transition(Selectable* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Transition; }
void VelmoEngine_UI_Selectable_set_transition(Selectable* receiver, VelmoEngine_UI_TransitionKind value, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_Transition == value)
        return;
    receiver->m_Transition = value;
    VelmoEngine_UI_Selectable_ApplyCurrentState(receiver, false, nullptr);
}
VelmoEngine_UI_TransitionColors VelmoEngine_UI_Selectable_get_colors(Selectable* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Colors; }
void VelmoEngine_UI_Selectable_set_colors(Selectable* receiver, VelmoEngine_UI_TransitionColors value, const VmMethodRecord*)
{
    if (VelmoEngine_UI_TransitionColors_Equals_Record(&CodegenNullCheck(receiver)->m_Colors, value, nullptr))
        return;
    // Stored before showing, because the tint reads both its colours and its fade duration from
    // this field.
    receiver->m_Colors = value;
    VelmoEngine_UI_Selectable_ApplyCurrentState(receiver, false, nullptr);
}
VelmoEngine_UI_SpriteState VelmoEngine_UI_Selectable_get_spriteState(Selectable* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_SpriteState; }
void VelmoEngine_UI_Selectable_set_spriteState(Selectable* receiver, VelmoEngine_UI_SpriteState value, const VmMethodRecord*)
{
    if (VelmoEngine_UI_SpriteState_Equals_Record(&CodegenNullCheck(receiver)->m_SpriteState, value, nullptr))
        return;
    receiver->m_SpriteState = value;
    VelmoEngine_UI_Selectable_ApplyCurrentState(receiver, false, nullptr);
}
VelmoEngine_UI_TransitionTriggers* VelmoEngine_UI_Selectable_get_animationTriggers(Selectable* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_AnimationTriggers;
}
// The trigger names are read whenever the state is shown or cleared: none is refused and the names kept.
void VelmoEngine_UI_Selectable_set_animationTriggers(Selectable* receiver, VelmoEngine_UI_TransitionTriggers* value, const VmMethodRecord*)
{
    // Compared by pointer: changing names inside the object already held shows nothing until a
    // state is next applied.
    if (value == nullptr || CodegenNullCheck(receiver)->m_AnimationTriggers == value)
        return;
    receiver->m_AnimationTriggers = value;
    VelmoEngine_UI_Selectable_ApplyCurrentState(receiver, false, nullptr);
}
VelmoEngine_UI_Graphic* VelmoEngine_UI_Selectable_get_targetGraphic(Selectable* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_TargetGraphic; }
void VelmoEngine_UI_Selectable_set_targetGraphic(Selectable* receiver, VelmoEngine_UI_Graphic* value, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic* old = CodegenNullCheck(receiver)->m_TargetGraphic;
    // Two nulls are settled without SameObject, which is reached only with a non-null old graphic.
    // Going from null to a graphic always stores it and shows the state on it.
    if ((old == nullptr && value == nullptr) || (old != nullptr && SameObject(old, value)))
        return;
    receiver->m_TargetGraphic = value;
    VelmoEngine_UI_Selectable_ApplyCurrentState(receiver, false, nullptr);
}
// The stored state, which can differ from the one on screen: a control shown as Disabled still
// reports Normal, Highlighted or Pressed here.
State VelmoEngine_UI_Selectable_get_currentState(Selectable* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_CurrentState; }
bool VelmoEngine_UI_Selectable_get_isPointerInside(Selectable* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_PointerInside; }
// The flag setters only store. The state and its visuals stay as they were until something
// recomputes them.
void VelmoEngine_UI_Selectable_set_isPointerInside(Selectable* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_PointerInside = value; }
bool VelmoEngine_UI_Selectable_get_isPointerDown(Selectable* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_PointerDown; }
void VelmoEngine_UI_Selectable_set_isPointerDown(Selectable* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_PointerDown = value; }
bool VelmoEngine_UI_Selectable_get_hasSelection(Selectable* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_HasSelection; }
void VelmoEngine_UI_Selectable_set_hasSelection(Selectable* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_HasSelection = value; }

// Needs the pointer both down and inside, so dragging off a held control ends the pressed look and
// dragging back restores it. Whether the control is interactable is not tested here;
// RecomputeAndApply does that.
bool VelmoEngine_UI_Selectable_IsPressedNow_0(Selectable* receiver, const VmMethodRecord*)
{
    return IsActiveBehaviour(receiver) && receiver->m_PointerInside && receiver->m_PointerDown;
}
// The event is ignored; the result depends on the stored flags alone.
bool VelmoEngine_UI_Selectable_IsPressedNow_1(Selectable* receiver, VelmoEngine_EventSystems_EventDataBase*, const VmMethodRecord*)
{
    return VelmoEngine_UI_Selectable_IsPressedNow_0(receiver, nullptr);
}

void VelmoEngine_UI_Selectable_Select(Selectable* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventSystem* system = ActiveEventSystem();
    // Does nothing while a selection change is under way, so a handler of that change cannot start
    // another inside it.
    if (!IsAlive(system) || VelmoEngine_EventSystems_EventSystem_get_isChangingSelection(system, nullptr))
        return;
    VelmoEngine_EventSystems_EventSystem_SelectObject_1(system, GameObjectOf(receiver), nullptr);
}

// State computation.
void VelmoEngine_UI_Selectable_RecomputeState(Selectable* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    if (VelmoEngine_UI_Selectable_IsPressedNow_0(receiver, nullptr))
        receiver->m_CurrentState = VelmoEngine_UI_SelectableState_Pressed;
    else if (VelmoEngine_UI_Selectable_ShouldHighlight(receiver, eventData, nullptr))
        receiver->m_CurrentState = VelmoEngine_UI_SelectableState_Highlighted;
    else
        receiver->m_CurrentState = VelmoEngine_UI_SelectableState_Normal;
}

// A pointer record tells whose press the hover belongs to: hovering while another object holds the press is not a
// highlight.
bool VelmoEngine_UI_Selectable_ShouldHighlight(Selectable* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    if (!IsActiveBehaviour(receiver) || VelmoEngine_UI_Selectable_IsPressedNow_0(receiver, nullptr))
        return false;
    // Selection is enough by itself; the pointer tests below can add a highlight but not take one
    // away.
    bool highlight = receiver->m_HasSelection;
    // Gives null for a null event as well as for one of another type, so selection events and
    // calls without an event take the simpler hover test.
    auto* pointer = reinterpret_cast<VelmoEngine_EventSystems_PointerEventData*>(
        corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(eventData), VelmoEngine_UI_Selectable_ShouldHighlight_Uses().PointerEventData));
    if (pointer != nullptr)
    {
        VelmoEngine_GameObject* press = VelmoEngine_EventSystems_PointerEventData_get_pressTarget(pointer, nullptr);
        VelmoEngine_GameObject* self = GameObjectOf(receiver);
        const bool pressHere = SameObject(press, self);
        // The press began here and the pointer has since left: the control stays highlighted while
        // held.
        highlight |= receiver->m_PointerDown && !receiver->m_PointerInside && pressHere;
        // The pointer is inside and the button is no longer down, but the record still names this
        // object as the press target, as it may while a release is being handled.
        highlight |= !receiver->m_PointerDown && receiver->m_PointerInside && pressHere;
        // Plain hover with no live press target. If control A is held and the pointer moves over
        // B, A is alive and is not B, so none of the three cases holds and B lights up only if
        // selected.
        highlight |= !receiver->m_PointerDown && receiver->m_PointerInside && !IsAlive(press);
    }
    else
        highlight |= receiver->m_PointerInside;
    return highlight;
}

void VelmoEngine_UI_Selectable_RecomputeAndApply(Selectable* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    // Callers have stored their flag by now, so leaving early drops no input; SetInteractable
    // recomputes from the flags when the control is switched on again.
    if (!IsActiveBehaviour(receiver) || !CanInteract(receiver))
        return;
    VelmoEngine_UI_Selectable_RecomputeState(receiver, eventData, nullptr);
    VelmoEngine_UI_Selectable_ApplyCurrentState(receiver, false, nullptr);
}

// Shows the stored state, replacing it with Disabled in a local copy when an active control cannot
// interact. m_CurrentState is left alone, so the earlier state is still there when interaction
// returns.
void VelmoEngine_UI_Selectable_ApplyCurrentState(Selectable* receiver, bool instant, const VmMethodRecord*)
{
    State state = CodegenNullCheck(receiver)->m_CurrentState;
    if (IsActiveBehaviour(receiver) && !CanInteract(receiver))
        state = VelmoEngine_UI_SelectableState_Disabled;
    // Goes through the virtual call so that a derived control's own visuals are used.
    VelmoEngine_UI_Selectable_ApplyStateVisuals_Virtual(receiver, state, instant);
}

// Collects the colour, sprite and trigger for the state first, then lets the transition kind pick
// the one it needs. An unknown state falls back to opaque black, no sprite and no trigger.
void VelmoEngine_UI_Selectable_ApplyStateVisuals(Selectable* receiver, State state, bool instant, const VmMethodRecord*)
{
    const VelmoEngine_UI_TransitionColors& colors = receiver->m_Colors;
    VelmoEngine_UI_TransitionTriggers* triggers = CodegenNullCheck(receiver->m_AnimationTriggers);
    VelmoEngine_Color color{0, 0, 0, 1};
    VelmoEngine_Sprite* sprite = nullptr;
    ManagedStringHeader* trigger = nullptr;  // none: no trigger fires
    switch (state)
    {
    // No sprite is set for Normal: a null sprite stands for showing the image without a swap.
    case VelmoEngine_UI_SelectableState_Normal:
        color = colors.m_NormalColor;
        trigger = triggers->m_NormalTrigger;
        break;
    case VelmoEngine_UI_SelectableState_Highlighted:
        color = colors.m_HighlightedColor;
        sprite = receiver->m_SpriteState.m_HighlightedSprite;
        trigger = triggers->m_HighlightedTrigger;
        break;
    case VelmoEngine_UI_SelectableState_Pressed:
        color = colors.m_PressedColor;
        sprite = receiver->m_SpriteState.m_PressedSprite;
        trigger = triggers->m_PressedTrigger;
        break;
    case VelmoEngine_UI_SelectableState_Disabled:
        color = colors.m_DisabledColor;
        sprite = receiver->m_SpriteState.m_DisabledSprite;
        trigger = triggers->m_DisabledTrigger;
        break;
    default:
        break;
    }
    // Tested after the values are gathered, so a missing trigger object still fails on an inactive
    // control. Nothing is shown on an object that is inactive in the hierarchy.
    if (!VelmoEngine_GameObject_get_activeInHierarchy(GameObjectOf(receiver), nullptr))
        return;
    switch (receiver->m_Transition)
    {
    case VelmoEngine_UI_TransitionKind_ColorTint:
        // The multiplier is applied here and not in TintTo, so a component of 0.4 with multiplier
        // 2 is sent as 0.8, while the white used by ClearStateInstantly goes out unscaled.
        VelmoEngine_UI_Selectable_TintTo(receiver, VelmoEngine_Color_op_Multiply(color, colors.m_ColorMultiplier, nullptr), instant, nullptr);
        break;
    case VelmoEngine_UI_TransitionKind_SpriteSwap:
        VelmoEngine_UI_Selectable_SwapSprite(receiver, sprite, nullptr);
        break;
    case VelmoEngine_UI_TransitionKind_AnimatorTriggers:
        VelmoEngine_UI_Selectable_FireAnimatorTrigger(receiver, trigger, nullptr);
        break;
    default:
        break;
    }
}

void VelmoEngine_UI_Selectable_TintTo(Selectable* receiver, VelmoEngine_Color color, bool instant, const VmMethodRecord*)
{
    // A control without a graphic is allowed; it keeps its state and tints nothing.
    if (!IsAlive(receiver->m_TargetGraphic))
        return;
    // An instant change is a fade of zero length; otherwise the duration comes from the current
    // colour record.
    FadeColor(receiver->m_TargetGraphic, color, instant ? 0.0f : receiver->m_Colors.m_FadeDuration, true, true, true);
}

// The seam for the image graphic: the swapped sprite goes to the target image once that class exists.
void VelmoEngine_UI_Selectable_SwapSprite(Selectable*, VelmoEngine_Sprite*, const VmMethodRecord*) {}

// Only an enabled animator that a graph output feeds takes triggers; the others are reset first so one state shows.
void VelmoEngine_UI_Selectable_FireAnimatorTrigger(Selectable* receiver, ManagedStringHeader* trigger, const VmMethodRecord*)
{
    if (receiver->m_Transition != VelmoEngine_UI_TransitionKind_AnimatorTriggers)
        return;
    // Looked up at each call rather than stored, so an animator added or removed later is noticed.
    auto* animator = reinterpret_cast<VelmoEngine_Animator*>(VelmoEngine_Component_GetComponentOfType(
        corvan::vm::AsBase<VelmoEngine_Component>(receiver), TypeObjectOf(VelmoEngine_UI_Selectable_FireAnimatorTrigger_Uses().AnimatorType), nullptr));
    // The alive test comes first because the later calls need a real animator. An empty or null
    // name leaves before the resets, so such a state changes no trigger at all.
    if (!IsAlive(animator) || !VelmoEngine_Behaviour_get_isActiveAndEnabled(corvan::vm::AsBase<VelmoEngine_Behaviour>(animator), nullptr) ||
        !VelmoEngine_Animator_get_hasBoundPlayables(animator, nullptr) || trigger == nullptr || trigger->length == 0)
        return;
    VelmoEngine_UI_TransitionTriggers* triggers = CodegenNullCheck(receiver->m_AnimationTriggers);
    // The name about to be set is among those reset, so SetTrigger has to come last or its trigger
    // would be cleared again.
    for (ManagedStringHeader* name : {triggers->m_NormalTrigger, triggers->m_PressedTrigger, triggers->m_HighlightedTrigger, triggers->m_DisabledTrigger})
        VelmoEngine_Animator_ResetTrigger(animator, name, nullptr);
    VelmoEngine_Animator_SetTrigger(animator, trigger, nullptr);
}

// Used on disable: drops all three input flags and puts the visuals back to neutral without a
// fade. m_CurrentState is not touched here; OnEnable assigns it again.
void VelmoEngine_UI_Selectable_ClearStateInstantly(Selectable* receiver, const VmMethodRecord*)
{
    // Read before anything changes, so a missing receiver or trigger object fails with the flags
    // still intact.
    ManagedStringHeader* normal = CodegenNullCheck(CodegenNullCheck(receiver)->m_AnimationTriggers)->m_NormalTrigger;
    receiver->m_PointerInside = false;
    receiver->m_PointerDown = false;
    receiver->m_HasSelection = false;
    switch (receiver->m_Transition)
    {
    case VelmoEngine_UI_TransitionKind_ColorTint:
        // Plain white rather than the normal colour, so the graphic is left without the control's
        // tint or multiplier.
        VelmoEngine_UI_Selectable_TintTo(receiver, VelmoEngine_Color{1, 1, 1, 1}, true, nullptr);
        break;
    case VelmoEngine_UI_TransitionKind_SpriteSwap:
        VelmoEngine_UI_Selectable_SwapSprite(receiver, nullptr, nullptr);
        break;
    case VelmoEngine_UI_TransitionKind_AnimatorTriggers:
        VelmoEngine_UI_Selectable_FireAnimatorTrigger(receiver, normal, nullptr);
        break;
    default:
        break;
    }
}

// Event handlers.
void VelmoEngine_UI_Selectable_OnPointerDown(Selectable* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    if (CodegenNullCheck(eventData)->pointerButton != VelmoEngine_EventSystems_PointerButton_Left)
        return;
    VelmoEngine_EventSystems_EventSystem* system = ActiveEventSystem();
    // Selection comes before the press flag. If it triggers OnSelect at once, that recompute still
    // sees the button up, and the final recompute below then settles on Pressed. Navigation mode
    // None keeps a click from selecting the control.
    if (CanInteract(receiver) && Mode(receiver) != VelmoEngine_UI_NavigationMode_None && IsAlive(system))
        VelmoEngine_EventSystems_EventSystem_SelectObject_0(system, GameObjectOf(receiver), corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
    // Recorded even when the control cannot interact, so the flag stays true to the pointer and
    // the matching release clears it.
    receiver->m_PointerDown = true;
    VelmoEngine_UI_Selectable_RecomputeAndApply(receiver, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}

void VelmoEngine_UI_Selectable_OnPointerUp(Selectable* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    if (CodegenNullCheck(eventData)->pointerButton != VelmoEngine_EventSystems_PointerButton_Left)
        return;
    // Cleared before the recompute, so a pointer still inside moves from Pressed to whatever the
    // highlight test gives, and one released outside loses its press highlight.
    receiver->m_PointerDown = false;
    VelmoEngine_UI_Selectable_RecomputeAndApply(receiver, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}

// No button test is made: hover is tracked whatever the button, and whether or not the control can
// interact.
void VelmoEngine_UI_Selectable_OnHoverEnter(Selectable* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_PointerInside = true;
    VelmoEngine_UI_Selectable_RecomputeAndApply(receiver, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}

void VelmoEngine_UI_Selectable_OnHoverExit(Selectable* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_PointerInside = false;
    VelmoEngine_UI_Selectable_RecomputeAndApply(receiver, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
}

// The event is usually not a pointer record, so a pointer inside then counts as hover without
// asking whose press it is. A selection made by a click passes the pointer record along.
void VelmoEngine_UI_Selectable_OnSelect(Selectable* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_HasSelection = true;
    VelmoEngine_UI_Selectable_RecomputeAndApply(receiver, eventData, nullptr);
}

void VelmoEngine_UI_Selectable_OnDeselect(Selectable* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_HasSelection = false;
    VelmoEngine_UI_Selectable_RecomputeAndApply(receiver, eventData, nullptr);
}

// Neighbours are found through the virtual calls, so a control such as the scrollbar can answer
// null along its own axis and keep the selection. A move without one of the four directions does
// nothing.
void VelmoEngine_UI_Selectable_OnMove(Selectable* receiver, VelmoEngine_EventSystems_AxisEventData* eventData, const VmMethodRecord*)
{
    switch (VelmoEngine_EventSystems_AxisEventData_get_direction(CodegenNullCheck(eventData), nullptr))
    {
    case VelmoEngine_EventSystems_MoveDirection_Right:
        VelmoEngine_UI_Selectable_MoveSelectionTo(eventData, VelmoEngine_UI_Selectable_FindNeighbourRight_Virtual(receiver), nullptr);
        break;
    case VelmoEngine_EventSystems_MoveDirection_Up:
        VelmoEngine_UI_Selectable_MoveSelectionTo(eventData, VelmoEngine_UI_Selectable_FindNeighbourUp_Virtual(receiver), nullptr);
        break;
    case VelmoEngine_EventSystems_MoveDirection_Left:
        VelmoEngine_UI_Selectable_MoveSelectionTo(eventData, VelmoEngine_UI_Selectable_FindNeighbourLeft_Virtual(receiver), nullptr);
        break;
    case VelmoEngine_EventSystems_MoveDirection_Down:
        VelmoEngine_UI_Selectable_MoveSelectionTo(eventData, VelmoEngine_UI_Selectable_FindNeighbourDown_Virtual(receiver), nullptr);
        break;
    default:
        break;
    }
}

// Leaves the selection where it is when the target is null, destroyed or inactive. An explicit
// link needs this, since it comes back unchecked. The change goes through the event record rather
// than directly to the event system.
void VelmoEngine_UI_Selectable_MoveSelectionTo(VelmoEngine_EventSystems_AxisEventData* eventData, Selectable* target, const VmMethodRecord*)
{
    if (IsAlive(target) && IsActiveBehaviour(target))
        VelmoEngine_EventSystems_EventDataBase_set_selectedObject(corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(CodegenNullCheck(eventData)), GameObjectOf(target),
                                                                  nullptr);
}

// Navigation.
Selectable* VelmoEngine_UI_Selectable_FindNeighbourLeft(Selectable* receiver, const VmMethodRecord*)
{
    return Neighbour(CodegenNullCheck(receiver), receiver->m_Navigation.m_SelectOnLeft, VelmoEngine_UI_NavigationMode_Horizontal, VelmoEngine_Vector3{-1, 0, 0});
}
Selectable* VelmoEngine_UI_Selectable_FindNeighbourRight(Selectable* receiver, const VmMethodRecord*)
{
    return Neighbour(CodegenNullCheck(receiver), receiver->m_Navigation.m_SelectOnRight, VelmoEngine_UI_NavigationMode_Horizontal, VelmoEngine_Vector3{1, 0, 0});
}
Selectable* VelmoEngine_UI_Selectable_FindNeighbourUp(Selectable* receiver, const VmMethodRecord*)
{
    return Neighbour(CodegenNullCheck(receiver), receiver->m_Navigation.m_SelectOnUp, VelmoEngine_UI_NavigationMode_Vertical, VelmoEngine_Vector3{0, 1, 0});
}
Selectable* VelmoEngine_UI_Selectable_FindNeighbourDown(Selectable* receiver, const VmMethodRecord*)
{
    return Neighbour(CodegenNullCheck(receiver), receiver->m_Navigation.m_SelectOnDown, VelmoEngine_UI_NavigationMode_Vertical, VelmoEngine_Vector3{0, -1, 0});
}

// The candidate scoring best by dot / squared distance from the edge point in the direction; the first found keeps
// a tie, and nothing beside or behind the edge is chosen.
Selectable* VelmoEngine_UI_Selectable_FindNeighbour(Selectable* receiver, VelmoEngine_Vector3 direction, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Selectable_FindNeighbour_Uses();
    const VelmoEngine_Vector3 d = Normalized(direction);
    VelmoEngine_Transform* own = TransformOf(receiver);
    // The edge point is computed in the control's own space, so the world direction is turned back
    // by the inverse rotation. For a call from Neighbour this undoes the rotation applied there.
    const VelmoEngine_Vector3 local = VelmoEngine_Quaternion_op_Multiply_Point(VelmoEngine_Quaternion_Inverse(VelmoEngine_Transform_get_rotation(own, nullptr), nullptr), d, nullptr);
    // Null when the control has a plain transform; the edge point is then the local origin.
    auto* ownRect = reinterpret_cast<VelmoEngine_RectTransform*>(corvan::vm::IsInstSealed(reinterpret_cast<CorvanObject*>(own), uses.RectTransform));
    // Measuring from the edge instead of the centre keeps a wide control from treating something
    // beside its middle as lying ahead.
    const VelmoEngine_Vector3 origin =
        VelmoEngine_Transform_TransformPoint(own, VelmoEngine_UI_Selectable_PointOnRectEdge(ownRect, VelmoEngine_Vector2{local.x, local.y}, nullptr), nullptr);
    Selectable* best = nullptr;
    // Any candidate that passes the dot test scores above this, so the first one is always taken.
    float bestScore = -std::numeric_limits<float>::infinity();
    ObjectList* all = AllSelectables();
    for (int32_t i = 0; i < CountOf(all); ++i)
    {
        // Only enabled controls are in the list, but entries are still checked for being alive.
        // Controls that cannot interact or have mode None are passed over, so a key does not land
        // on them.
        auto* candidate = ItemOf<Selectable>(all, i);
        if (candidate == receiver || !IsAlive(candidate))
            continue;
        if (!CanInteract(candidate) || Mode(candidate) == VelmoEngine_UI_NavigationMode_None)
            continue;
        // The rectangle's centre (the transform's origin without a rectangle) in world space, in one engine call.
        VelmoEngine_Vector3 world{0, 0, 0};
        VelmoEngine_UI_Selectable_INTERNAL_CALL_GetWorldRectCentre(reinterpret_cast<VelmoEngine_Component*>(candidate), &world, nullptr);
        const VelmoEngine_Vector3 v{world.x - origin.x, world.y - origin.y, world.z - origin.z};
        const float dot = d.x * v.x + d.y * v.y + d.z * v.z;
        // Also covers a candidate centred exactly on the origin: its dot is 0, so the division
        // below cannot have a zero divisor.
        if (dot <= 0.0f)
            continue;
        // Equal to the cosine of the angle divided by the distance, so nearness and alignment
        // trade off. Searching right, a centre at {100, 0, 0} scores 100 / 10000 = 0.01 and one at
        // {50, 50, 0} scores 50 / 5000 = 0.01, a tie; {50, 100, 0} scores 0.004 and loses.
        const float score = dot / (v.x * v.x + v.y * v.y + v.z * v.z);
        if (score > bestScore)
        {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

// Dividing by the larger component stretches the direction until it touches the rectangle's
// border. With a rectangle from {-50, -20} sized 100 by 40, {0.6, 0.8} becomes {0.75, 1} and gives
// the point {37.5, 20}.
VelmoEngine_Vector3 VelmoEngine_UI_Selectable_PointOnRectEdge(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 dir, const VmMethodRecord*)
{
    if (rect == nullptr)
        return VelmoEngine_Vector3{0, 0, 0};
    // A direction shorter than about 1e-5, such as one pointing along z alone, is not scaled. This
    // avoids dividing by zero and leaves the point practically at the centre.
    if (dir.x * dir.x + dir.y * dir.y >= 9.9999994e-11f)
    {
        const float larger = std::max(std::fabs(dir.x), std::fabs(dir.y));
        dir = VelmoEngine_Vector2{dir.x / larger, dir.y / larger};
    }
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(rect, nullptr);
    return VelmoEngine_Vector3{r.m_XMin + r.m_Width * 0.5f + r.m_Width * dir.x * 0.5f, r.m_YMin + r.m_Height * 0.5f + r.m_Height * dir.y * 0.5f, 0.0f};
}

// Canvas groups: every group on a level is examined; a group that ignores its parents ends the walk after its level.
void VelmoEngine_UI_Selectable_OnCanvasGroupChanged(Selectable* receiver, const VmMethodRecord*)
{
    auto* groupType = TypeObjectOf(VelmoEngine_UI_Selectable_OnCanvasGroupChanged_Uses().CanvasGroupType);
    bool allow = true;
    // Starts at the control's own object and climbs parent by parent, so a group on the control
    // itself counts too.
    for (VelmoEngine_Transform* t = TransformOf(receiver); IsAlive(t); t = VelmoEngine_Transform_get_parent(t, nullptr))
    {
        ManagedArrayHeader* groups = ComponentsOf(GameObjectOf(t), groupType);
        // Emptied at each level, or groups from lower levels would be examined again.
        ClearList(receiver->m_GroupScratch);
        for (uint32_t i = 0; i < corvan::vm::ArrayLength(groups); ++i)
            Append(receiver->m_GroupScratch, corvan::vm::LoadArrayElement<CorvanObject*>(groups, i));
        bool stop = false;
        for (int32_t i = 0; i < CountOf(receiver->m_GroupScratch); ++i)
        {
            auto* group = ItemOf<VelmoEngine_CanvasGroup>(receiver->m_GroupScratch, i);
            // One group that is not interactable settles the answer, since nothing higher can
            // allow it again.
            if (!VelmoEngine_CanvasGroup_get_interactable(group, nullptr))
            {
                allow = false;
                stop = true;
            }
            // Sets the stop flag but does not leave the inner loop: if a second group on the same
            // object is not interactable, it still forbids interaction.
            if (VelmoEngine_CanvasGroup_get_ignoreParentGroups(group, nullptr))
                stop = true;
        }
        if (stop)
            break;
    }
    // Shows the state again only when the answer changes, so unrelated group changes do not
    // restart a fade.
    if (allow != receiver->m_GroupsAllowInteraction)
    {
        receiver->m_GroupsAllowInteraction = allow;
        VelmoEngine_UI_Selectable_ApplyCurrentState(receiver, false, nullptr);
    }
}

// Lifecycle.
void VelmoEngine_UI_Selectable_Awake(Selectable* receiver, const VmMethodRecord*)
{
    // A graphic already assigned is kept. Otherwise one on the same object is looked for, and
    // finding none is acceptable because TintTo checks for it.
    if (IsAlive(receiver->m_TargetGraphic))
        return;
    receiver->m_TargetGraphic = reinterpret_cast<VelmoEngine_UI_Graphic*>(VelmoEngine_Component_GetComponentOfType(
        corvan::vm::AsBase<VelmoEngine_Component>(receiver), TypeObjectOf(VelmoEngine_UI_Selectable_Awake_Uses().GraphicType), nullptr));
}

void VelmoEngine_UI_Selectable_OnEnable(Selectable* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_UIBehaviourBase_OnEnable(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
    // Relies on enable and disable coming in pairs: each enable adds one entry and each disable
    // removes it.
    Append(AllSelectables(), receiver);
    // Hover and press are left out of the choice, and ClearStateInstantly dropped the flags at the
    // last disable. The control therefore comes up Normal unless a selection has been recorded
    // since.
    receiver->m_CurrentState = receiver->m_HasSelection ? VelmoEngine_UI_SelectableState_Highlighted : VelmoEngine_UI_SelectableState_Normal;
    // Shown instantly, so a control that appears does not fade in from its neutral look.
    VelmoEngine_UI_Selectable_ApplyCurrentState(receiver, true, nullptr);
}

void VelmoEngine_UI_Selectable_OnDisable(Selectable* receiver, const VmMethodRecord*)
{
    // Taken off the list first, so a neighbour search running during the rest of the shutdown no
    // longer finds this control.
    RemoveItem(AllSelectables(), receiver);
    // Virtual, so a derived control can reset its own visuals as well; it runs before the base is
    // told of the disable.
    VelmoEngine_UI_Selectable_ClearStateInstantly_Virtual(receiver);
    VelmoEngine_EventSystems_UIBehaviourBase_OnDisable(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
}

// An animation writes the fields directly and passes by the setters, so the state is shown again
// here to pick up the changed colours or other values.
void VelmoEngine_UI_Selectable_OnDidApplyAnimationProperties(Selectable* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Selectable_ApplyCurrentState(receiver, false, nullptr);
}
