// Bodies of VelmoEngine.UI.InputField's focus: when an edit begins (a frame after it is asked for) and ends, the
// on-screen keyboard it opens where the platform has one and mirrors into its text each frame, and the selection,
// click, submit and press handlers.
#include "Managed/VelmoEngine.UI/Controls/InputFieldSupport.h"

using namespace velmo_ui;
using namespace velmo_ui::input_field;
using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using Selectable = VelmoEngine_UI_Selectable;

namespace
{
// Any missing link, from event system to module, gives null, so the caller must test the result.
VelmoEngine_EventSystems_InputSource* KeyboardInputSource()
{
    VelmoEngine_EventSystems_EventSystem* system = ActiveEventSystem();
    if (!IsAlive(system))
        return nullptr;
    VelmoEngine_EventSystems_InputModuleBase* module = VelmoEngine_EventSystems_EventSystem_get_activeModule(system, nullptr);
    if (!IsAlive(module))
        return nullptr;
    return VelmoEngine_EventSystems_InputModuleBase_get_inputSource(module, nullptr);
}

// On the excluded platform, selecting the field does not start an edit by itself; a click or a
// submit still does.
bool ActivatesOnSelect() { return static_cast<int32_t>(VelmoEngine_Application_get_platform(nullptr)) != 31; }

// Runs from UpdateEdit after the request flag is cleared, so with no live event system the request
// is simply lost and must be made again.
void BeginEditNow(Field* field)
{
    VelmoEngine_EventSystems_EventSystem* system = ActiveEventSystem();
    if (!IsAlive(system))
        return;
    VelmoEngine_GameObject* self = GameObjectOf(field);
    // The selection is changed only if another object holds it, which avoids selecting the same
    // field twice.
    if (!SameObject(VelmoEngine_EventSystems_EventSystem_get_selectedObject(system, nullptr), self))
        VelmoEngine_EventSystems_EventSystem_SelectObject_0(system, self, VelmoEngine_EventSystems_EventSystem_get_selectionEventData(system, nullptr), nullptr);
    if (KeyboardSupported())
    {
        VelmoEngine_EventSystems_InputSource* source = KeyboardInputSource();
        // The setting is applied before the keyboard is opened below, so that it is in place when
        // the keyboard appears.
        if (source != nullptr && VelmoEngine_EventSystems_InputSource_get_touchSupported_Virtual(source))
            VelmoEngine_TouchScreenKeyboard_set_hideInput(VelmoEngine_UI_InputField_get_hideMobileInput(field, nullptr), nullptr);
        const bool password = IsPassword(field);
        // A password field gets no autocorrection, whatever its input type asks for.
        const bool autocorrect = !password && field->m_InputType == VelmoEngine_UI_InputFieldInputType_AutoCorrect;
        field->m_Keyboard = VelmoEngine_TouchScreenKeyboard_Open_Secure(field->m_Text, field->m_KeyboardType, autocorrect, IsMultiLine(field), password, nullptr);
        // With an on-screen keyboard the caret goes to the end to continue the text; without one
        // the whole text is selected, so the first key typed replaces it.
        VelmoEngine_UI_InputField_MoveToEnd(field, false, nullptr);
    }
    else
        VelmoEngine_UI_InputField_SelectAll(field, nullptr);
    field->m_IsEditing = true;
    // Keeping the reference is enough as a snapshot, because edits assign another string to
    // m_Text. EndEdit restores this one if the edit is cancelled.
    field->m_TextBeforeEdit = field->m_Text;
    field->m_EditCanceled = false;
    RestartCaretBlink(field);
    VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
}

void ReadKeyboardSelection(Field* field)
{
    int32_t start = 0;
    int32_t length = 0;
    VelmoEngine_TouchScreenKeyboard_GetSelectionInternal(&start, &length, nullptr);
    // A keyboard's selection is outside input: its ends are compared once clamped into the text (the end computed
    // without overflow), so an index left from a longer text never stays past the end when the keyboard repeats it.
    const int64_t end = static_cast<int64_t>(start) + static_cast<int64_t>(length);
    // The fields are written directly here, so the clamping has to be done first. In a text of 4
    // units, start 2 and length 3 give anchor 2 and focus 4.
    const int32_t anchor = ClampIndex(field, start);
    const int32_t focus = ClampIndex(field, end > INT32_MAX ? INT32_MAX : (end < INT32_MIN ? INT32_MIN : static_cast<int32_t>(end)));
    bool changed = false;
    if (field->m_AnchorIndex != anchor)
    {
        field->m_AnchorIndex = anchor;
        changed = true;
    }
    if (field->m_FocusIndex != focus)
    {
        field->m_FocusIndex = focus;
        changed = true;
    }
    // This runs on every frame with an open keyboard that reports its selection, so an unchanged
    // selection must not restart the blink or redraw the label.
    if (changed)
    {
        RestartCaretBlink(field);
        VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
    }
}

// The keyboard's text replaces the field's, character by character through the validator; a line feed ends a
// submitting multi-line field's edit with the text before it.
bool MirrorKeyboardText(Field* field, ManagedStringHeader* typed)
{
    VelmoEngine_TouchScreenKeyboard* keyboard = field->m_Keyboard;
    const std::u16string units = Units(typed);
    const bool validating = field->m_OnValidateInput != nullptr || field->m_CharacterValidation != VelmoEngine_UI_InputFieldValidation_None;
    std::u16string kept;
    // The text is emptied and rebuilt so that the validator sees just the characters accepted so
    // far, with the index at their end, as if they were typed one after another.
    field->m_Text = corvan::vm::EmptyString();
    for (char16_t c : units)
    {
        if (c == u'\r' || c == 3)
            c = u'\n';
        if (validating)
            c = ValidateThroughField(field, field->m_Text, static_cast<int32_t>(kept.size()), c);
        // Tested after validation, so a validator that drops or replaces the line feed also
        // prevents it from submitting.
        if (c == u'\n' && field->m_LineType == VelmoEngine_UI_InputFieldLineType_MultiLineSubmit)
        {
            // Field and keyboard must hold the accepted text before OnDeselect, because EndEdit
            // reports m_Text to listeners and drops the keyboard. The false result tells
            // UpdateEdit that the edit is over.
            field->m_Text = ManagedText(kept);
            VelmoEngine_TouchScreenKeyboard_set_text(keyboard, field->m_Text, nullptr);
            VelmoEngine_UI_InputField_OnDeselect(field, nullptr, nullptr);
            return false;
        }
        if (c == 0)
            continue;
        kept.push_back(c);
        // During the loop only the validator reads m_Text, so without one the string is built once
        // at the end.
        if (validating)
            field->m_Text = ManagedText(kept);
    }
    // Cut after filtering, so rejected characters do not use up the limit: with a limit of 3,
    // "1a23" in an integer field keeps "123".
    if (field->m_CharacterLimit > 0 && static_cast<int32_t>(kept.size()) > field->m_CharacterLimit)
        kept.resize(static_cast<size_t>(field->m_CharacterLimit));
    field->m_Text = ManagedText(kept);
    // This has to follow the assignment of m_Text, since the selection is clamped to the new
    // length. A keyboard that reports no selection leaves the caret at the end.
    if (VelmoEngine_TouchScreenKeyboard_get_canGetSelection(nullptr))
        ReadKeyboardSelection(field);
    else
    {
        field->m_AnchorIndex = TextLength(field);
        field->m_FocusIndex = TextLength(field);
    }
    // Sends the corrected text back, for example "12" after "12a" in an integer field. Otherwise
    // the two texts would still differ on the next frame and the change would be mirrored and
    // raised again.
    if (kept != units)
        VelmoEngine_TouchScreenKeyboard_set_text(keyboard, field->m_Text, nullptr);
    VelmoEngine_UI_InputField_RaiseValueChanged(field, nullptr);
    VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
    return true;
}
} // namespace

namespace velmo_ui::input_field
{
// Also the gate for OnPointerDown. A field holding a keyboard refuses, as the keyboard then
// controls the selection. The pointer is null-checked only once the field is known to be active
// and interactable.
bool CanDrag(Field* field, VelmoEngine_EventSystems_PointerEventData* pointer)
{
    return IsActiveBehaviour(field) && CanInteract(field) && CodegenNullCheck(pointer)->pointerButton == VelmoEngine_EventSystems_PointerButton_Left &&
           IsAlive(field->m_TextComponent) && field->m_Keyboard == nullptr;
}
} // namespace velmo_ui::input_field

void VelmoEngine_UI_InputField_BeginEdit(Field* receiver, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (!HasFont(field) || !IsActiveBehaviour(field) || !CanInteract(field))
        return;
    // An edit whose keyboard has gone inactive gets the same keyboard back, refilled with the
    // current text, instead of starting over.
    if (field->m_IsEditing && field->m_Keyboard != nullptr && !VelmoEngine_TouchScreenKeyboard_get_active(field->m_Keyboard, nullptr))
    {
        VelmoEngine_TouchScreenKeyboard_set_active(field->m_Keyboard, true, nullptr);
        VelmoEngine_TouchScreenKeyboard_set_text(field->m_Keyboard, field->m_Text, nullptr);
    }
    // This only files the request; UpdateEdit opens the edit from LateUpdate.
    field->m_ActivateNextFrame = true;
}

// The keyboard is closed and dropped on every end, also when the field can no longer interact: a keyboard left open
// would keep editing a field that no longer listens.
void VelmoEngine_UI_InputField_EndEdit(Field* receiver, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    // Makes a repeated end harmless: when a finishing key has ended the edit, a later deselection
    // does not raise the end a second time.
    if (!field->m_IsEditing)
        return;
    field->m_FocusHighlightDone = false;
    // Cleared before any listener can run, so one that deselects the field from its handler
    // returns at the check above.
    field->m_IsEditing = false;
    if (IsAlive(field->m_Placeholder))
        VelmoEngine_Behaviour_set_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(field->m_Placeholder), TextLength(field) == 0, nullptr);
    const bool interacting = IsAlive(field->m_TextComponent) && CanInteract(field);
    // The old text is restored before RaiseEndEdit, so listeners are told the restored text and
    // not the abandoned one.
    if (interacting && field->m_EditCanceled)
        VelmoEngine_UI_InputField_SetTextValue(field, field->m_TextBeforeEdit, nullptr);
    if (field->m_Keyboard != nullptr)
    {
        VelmoEngine_TouchScreenKeyboard_set_active(field->m_Keyboard, false, nullptr);
        field->m_Keyboard = nullptr;
    }
    // A field that can no longer interact, or has lost its label, ends silently: no caret reset
    // and no end event.
    if (interacting)
    {
        field->m_AnchorIndex = 0;
        field->m_FocusIndex = 0;
        VelmoEngine_UI_InputField_RaiseEndEdit(field, nullptr);
    }
    MarkCaretDirty(field);
}

namespace
{
// Starts a requested edit first, then keeps field and keyboard in step. On platforms without an
// on-screen keyboard the second half is skipped, and typing comes through OnSelectedTick.
void UpdateEdit(Field* field)
{
    if (field->m_ActivateNextFrame)
    {
        field->m_ActivateNextFrame = false;
        // A request made during an edit is just cleared. Beginning again would overwrite
        // m_TextBeforeEdit and lose the text a cancel must restore.
        if (!field->m_IsEditing)
        {
            BeginEditNow(field);
            return;
        }
    }
    if (!KeyboardSupported() || !field->m_IsEditing)
        return;
    VelmoEngine_TouchScreenKeyboard* keyboard = field->m_Keyboard;
    if (keyboard == nullptr || VelmoEngine_TouchScreenKeyboard_get_done(keyboard, nullptr))
    {
        if (keyboard != nullptr)
        {
            // The keyboard's last text is taken over before the edit ends, because EndEdit drops
            // the keyboard. The cancel flag is set before OnDeselect for the same reason as in
            // HandleKey: EndEdit decides by it.
            if (!field->m_ReadOnly)
                VelmoEngine_UI_InputField_set_text(field, VelmoEngine_TouchScreenKeyboard_get_text(keyboard, nullptr), nullptr);
            if (VelmoEngine_TouchScreenKeyboard_get_wasCanceled(keyboard, nullptr))
                field->m_EditCanceled = true;
        }
        VelmoEngine_UI_InputField_OnDeselect(field, nullptr, nullptr);
        return;
    }
    ManagedStringHeader* typed = VelmoEngine_TouchScreenKeyboard_get_text(keyboard, nullptr);
    if (Units(typed) != Units(field->m_Text))
    {
        // A read-only field wins over the keyboard: its own text is written back instead of being
        // mirrored.
        if (field->m_ReadOnly)
            VelmoEngine_TouchScreenKeyboard_set_text(keyboard, field->m_Text, nullptr);
        else if (!MirrorKeyboardText(field, typed))
            return;
    }
    else if (VelmoEngine_TouchScreenKeyboard_get_canGetSelection(nullptr))
        ReadKeyboardSelection(field);
    // The keyboard is read from the field again, not from the local, since listeners called while
    // mirroring may have ended the edit and set it to null.
    if (field->m_Keyboard != nullptr && VelmoEngine_TouchScreenKeyboard_get_done(field->m_Keyboard, nullptr))
    {
        if (VelmoEngine_TouchScreenKeyboard_get_wasCanceled(field->m_Keyboard, nullptr))
            field->m_EditCanceled = true;
        VelmoEngine_UI_InputField_OnDeselect(field, nullptr, nullptr);
    }
}
} // namespace

// The edit's step of the frame: the keyboard's text and state mirrored.
void VelmoEngine_UI_InputField_LateUpdate(Field* receiver, const VmMethodRecord*)
{
    UpdateEdit(CodegenNullCheck(receiver));
}

void VelmoEngine_UI_InputField_OnSelect(Field* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    VelmoEngine_UI_Selectable_OnSelect(AsBase<Selectable>(receiver), eventData, nullptr);
    if (ActivatesOnSelect())
        VelmoEngine_UI_InputField_BeginEdit(receiver, nullptr);
}

void VelmoEngine_UI_InputField_OnDeselect(Field* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    // Ending the edit first also clears m_FocusHighlightDone, so a state drawn by the base handler
    // is no longer forced to highlighted. UpdateEdit and MirrorKeyboardText call this with null
    // event data.
    VelmoEngine_UI_InputField_EndEdit(receiver, nullptr);
    VelmoEngine_UI_Selectable_OnDeselect(AsBase<Selectable>(receiver), eventData, nullptr);
}

void VelmoEngine_UI_InputField_OnClick(Field* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    if (CodegenNullCheck(eventData)->pointerButton != VelmoEngine_EventSystems_PointerButton_Left)
        return;
    VelmoEngine_UI_InputField_BeginEdit(receiver, nullptr);
}

void VelmoEngine_UI_InputField_OnSubmit(Field* receiver, VelmoEngine_EventSystems_EventDataBase*, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (!IsActiveBehaviour(field) || !CanInteract(field))
        return;
    // A submit during an edit makes no new request.
    if (!field->m_IsEditing)
        field->m_ActivateNextFrame = true;
}

// A press selects the field; where the platform has an on-screen keyboard and none is shown, it begins an edit; a
// press on a field already editing puts the caret under the pointer.
void VelmoEngine_UI_InputField_OnPointerDown(Field* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (!CanDrag(field, eventData))
        return;
    VelmoEngine_EventSystems_EventSystem* system = ActiveEventSystem();
    if (IsAlive(system))
        VelmoEngine_EventSystems_EventSystem_SelectObject_0(system, GameObjectOf(field), AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
    const bool wasEditing = field->m_IsEditing;
    VelmoEngine_UI_Selectable_OnPointerDown(AsBase<Selectable>(field), eventData, nullptr);
    if (KeyboardSupported() && (field->m_Keyboard == nullptr || !VelmoEngine_TouchScreenKeyboard_get_active(field->m_Keyboard, nullptr)))
    {
        VelmoEngine_UI_InputField_OnSelect(field, AsBase<VelmoEngine_EventSystems_EventDataBase>(eventData), nullptr);
        return;
    }
    VelmoEngine_Vector2 local{};
    // Only a press during an edit moves the caret; the first press leaves it to BeginEditNow to
    // select the text or go to its end.
    if (wasEditing && PointerOnLabel(field, eventData, &local))
    {
        // The hit index counts from the first visible character, so the scroll offset is added:
        // index 3 with m_VisibleStart 10 is character 13. Setting both ends to it drops any
        // selection.
        const int32_t at = CharacterIndexAtPoint(field, local) + field->m_VisibleStart;
        SetAnchor(field, at);
        SetFocus(field, at);
    }
    VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
    VelmoEngine_EventSystems_UsableEventData_MarkUsed_Virtual(eventData);
}

void VelmoEngine_UI_InputField_ApplyStateVisuals(Field* receiver, VelmoEngine_UI_SelectableState state, bool instant, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    // The first pressed state is drawn as pressed and sets the flag; from then on every requested
    // state is drawn as highlighted, so a field being edited stays lit until EndEdit clears the
    // flag.
    if (field->m_FocusHighlightDone)
        state = VelmoEngine_UI_SelectableState_Highlighted;
    else if (state == VelmoEngine_UI_SelectableState_Pressed)
        field->m_FocusHighlightDone = true;
    VelmoEngine_UI_Selectable_ApplyStateVisuals(AsBase<Selectable>(field), state, instant, nullptr);
}
