// Method bodies of the GUI's text fields and areas: the editor kept for the control id takes the field's text and
// rect on every event; with the on-screen keyboard a touch opens it and its text arrives on repaint, otherwise presses,
// drags and keys edit through the editor. The text handed back is cut to the field's limit.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"

namespace
{
// Runs GUI text fields and areas for one event at a time. The two public entry points differ only
// in the multiline flag and skin style; both request a control id, and that id selects the editor
// whose state carries over between events. The common path limits the text, loads the editor, then
// hands the event to either the touch or the desktop handler. Both handlers return their result by
// writing the content's text, which the entry points read back. Hot control decides who receives
// drags and releases, keyboard control who receives keys, and a static id remembers which field
// last opened the on-screen keyboard.
VelmoEngine_TextEditState* EditorFor(const TypeDescriptor* stateType, int32_t id)
{
    // The cast checks nothing, so the descriptor passed in must be the edit state's own type.
    // State is looked up by type and id together.
    return reinterpret_cast<VelmoEngine_TextEditState*>(VelmoEngine_GUIControlStates_StateFor(
        reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(stateType)), id, nullptr));
}

// The text cut to maxLength units (never between the two units of a surrogate pair); a negative limit keeps it all.
ManagedStringHeader* Limited(ManagedStringHeader* text, int32_t maxLength)
{
    // Null becomes the empty string, so text that has passed through here can be measured and
    // drawn without a null test.
    if (text == nullptr)
        return corvan::vm::EmptyString();
    // Text that already fits is returned as the same object; a new string is made only when
    // something is cut.
    if (maxLength < 0 || corvan::vm::StringLength(text) <= maxLength)
        return text;
    int32_t count = maxLength;
    const char16_t* units = corvan::vm::StringChars(text);
    // A high surrogate as the last kept unit would lose its partner, so it is dropped too. With a
    // limit of 3 and two letters followed by a surrogate pair, units[2] is the high half and count
    // falls to 2. The count test keeps a limit of 0 from reading before the first unit.
    if (count > 0 && units[count - 1] >= 0xD800 && units[count - 1] <= 0xDBFF)
        --count;
    return corvan::vm::NewStringFromUtf16(units, count);
}

VelmoEngine_Event* Current() { return corvan::vm::CodegenNullCheck(VelmoEngine_Event_get_current(nullptr)); }
bool Inside(VelmoEngine_Rect rect, VelmoEngine_Event* e) { return VelmoEngine_Rect_ContainsPoint(&rect, VelmoEngine_Event_get_mousePosition(e, nullptr), nullptr); }
// The style's font, else the skin's, holds the character.
bool HasCharacter(VelmoEngine_GUIStyle* style, char16_t c)
{
    VelmoEngine_Font* font = VelmoEngine_GUIStyle_get_font(style, nullptr);
    if (font == nullptr)
        font = VelmoEngine_GUISkin_get_font(corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr)), nullptr);
    // With no font in either the style or the skin the answer is false, so the desktop handler
    // inserts no character except a newline.
    return font != nullptr && VelmoEngine_Font_HasCharacter(font, c, nullptr);
}
} // namespace

ManagedStringHeader* VelmoEngine_GUI_TextField(VelmoEngine_Rect position, ManagedStringHeader* text, const VmMethodRecord*)
{
    return VelmoEngine_GUI_TextFieldControl(position, text, false, VelmoEngine_GUISkin_get_textField(corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr)), nullptr),
                                            nullptr);
}

ManagedStringHeader* VelmoEngine_GUI_TextArea(VelmoEngine_Rect position, ManagedStringHeader* text, const VmMethodRecord*)
{
    return VelmoEngine_GUI_TextFieldControl(position, text, true, VelmoEngine_GUISkin_get_textArea(corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr)), nullptr),
                                            nullptr);
}

// GUIContent content = GUIContent.Temp(text); int id = GUIUtility.GetControlID(0, FocusType.Keyboard, position);
// RunTextField(position, id, content, multiline, -1, style); return content.text;
ManagedStringHeader* VelmoEngine_GUI_TextFieldControl(VelmoEngine_Rect position, ManagedStringHeader* text, bool multiline, VelmoEngine_GUIStyle* style,
                                                      const VmMethodRecord*)
{
    // The content is temporary and is cleared when the pass ends, so only its string is handed
    // back, after the handlers have replaced it.
    VelmoEngine_GUIContent* content = VelmoEngine_GUIContent_TempFromText(text, nullptr);
    const int32_t id = VelmoEngine_GUIUtility_GetControlID_Rect(0, VelmoEngine_FocusType_KeyboardFocus, position, nullptr);
    // The limit of -1 is negative, which Limited treats as no limit.
    VelmoEngine_GUI_RunTextField(position, id, content, multiline, -1, style, nullptr);
    return content->m_Text;
}

void VelmoEngine_GUI_RunTextField(VelmoEngine_Rect position, int32_t id, VelmoEngine_GUIContent* content, bool multiline, int32_t maxLength,
                                  VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    // Raises an ArgumentException when the GUI depth is not above 0, before any editor or control
    // state is touched.
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    corvan::vm::CodegenNullCheck(content);
    corvan::vm::CodegenNullCheck(style);
    content->m_Text = Limited(content->m_Text, maxLength);
    VelmoEngine_TextEditState* editor = EditorFor(VelmoEngine_GUI_RunTextField_Uses().TextEditStateType, id);
    // The caller's text is loaded on every call, so an edit lasts only if the caller passes the
    // returned string in again next time.
    VelmoEngine_TextEditState_set_EditText(editor, content->m_Text, nullptr);
    VelmoEngine_TextEditState_set_FieldRect(editor, position, nullptr);
    editor->fieldStyle = style;
    editor->isMultiline = multiline;
    editor->ownerId = id;
    VelmoEngine_TextEditState_CheckFocus(editor, nullptr);
    if (VelmoEngine_TouchScreenKeyboard_IsSupportedOnPlatform(nullptr))
        VelmoEngine_GUI_TouchTextFieldEvents(position, id, content, multiline, maxLength, style, editor, nullptr);
    else
        VelmoEngine_GUI_DesktopTextFieldEvents(position, id, content, multiline, maxLength, style, editor, nullptr);
    // The handlers' early returns come back here, so scrolling is updated for ignored events too.
    VelmoEngine_TextEditState_UpdateScrollIfNeeded(editor, Current(), nullptr);
}

void VelmoEngine_GUI_TouchTextFieldEvents(VelmoEngine_Rect position, int32_t id, VelmoEngine_GUIContent* content, bool multiline, int32_t maxLength,
                                          VelmoEngine_GUIStyle* style, VelmoEngine_TextEditState* editor, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUI_TouchTextFieldEvents_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_GUI_StaticFields>(uses.GUI);
    VelmoEngine_Event* e = Current();
    switch (VelmoEngine_Event_get_type(e, nullptr))
    {
        case VelmoEngine_EventType_MouseDown:
            // A touch outside the field leaves the event unused and an open keyboard attached.
            if (!Inside(position, e))
                return;
            VelmoEngine_GUIUtility_set_hotControl(id, nullptr);
            // Must run before touchFieldId is overwritten. If field 7 has the keyboard and field
            // 12 is touched, 7's editor drops its reference and stops copying keyboard text on
            // repaint; then 12 is recorded. The value -1 means there is no earlier field to
            // detach.
            if (statics->touchFieldId != -1 && statics->touchFieldId != id)
                EditorFor(uses.TextEditStateType, statics->touchFieldId)->screenKeyboard = nullptr;
            statics->touchFieldId = id;
            if (VelmoEngine_GUIUtility_get_keyboardControl(nullptr) != id)
                VelmoEngine_GUIUtility_set_keyboardControl(id, nullptr);
            editor->screenKeyboard = VelmoEngine_TouchScreenKeyboard_Open_All(content->m_Text, VelmoEngine_TouchScreenKeyboardType_Default, true, multiline, false,
                                                                              false, corvan::vm::EmptyString(), nullptr);
            VelmoEngine_Event_Use(e, nullptr);
            return;
        case VelmoEngine_EventType_Repaint:
            if (editor->screenKeyboard != nullptr)
            {
                // The keyboard's text may exceed the limit, so it is cut again here. Storing it
                // before the draw below makes this repaint show what was just typed.
                content->m_Text = Limited(VelmoEngine_TouchScreenKeyboard_get_text(editor->screenKeyboard, nullptr), maxLength);
                // Text is copied on each repaint while the keyboard is attached, but the GUI is
                // marked changed only once input is done. Dropping the reference makes later
                // repaints draw the caller's text.
                if (VelmoEngine_TouchScreenKeyboard_get_done(editor->screenKeyboard, nullptr))
                {
                    editor->screenKeyboard = nullptr;
                    VelmoEngine_GUI_set_changed(true, nullptr);
                }
            }
            VelmoEngine_GUIStyle_DrawControl(style, position, content, id, false, nullptr);
            return;
        default:
            return;
    }
}

void VelmoEngine_GUI_DesktopTextFieldEvents(VelmoEngine_Rect position, int32_t id, VelmoEngine_GUIContent* content, bool multiline, int32_t maxLength,
                                            VelmoEngine_GUIStyle* style, VelmoEngine_TextEditState* editor, const VmMethodRecord*)
{
    VelmoEngine_Event* e = Current();
    bool changed = false;
    // Read before the switch, for the key case. Repaint and the code after the switch ask again,
    // because a press can move keyboard control to this field.
    const bool owner = VelmoEngine_GUIUtility_get_keyboardControl(nullptr) == id;
    switch (VelmoEngine_Event_get_type(e, nullptr))
    {
        case VelmoEngine_EventType_MouseDown:
            if (Inside(position, e))
            {
                // Drag and release test hot control and not the rect, so a selection begun inside
                // continues when the pointer leaves the field.
                VelmoEngine_GUIUtility_set_hotControl(id, nullptr);
                VelmoEngine_GUIUtility_set_keyboardControl(id, nullptr);
                editor->ownsFocus = true;
                // The caret is placed first because the word and paragraph selections below start
                // from it.
                VelmoEngine_TextEditState_MoveCaretToPoint(editor, VelmoEngine_Event_get_mousePosition(e, nullptr), nullptr);
                VelmoEngine_GUISettings* settings = VelmoEngine_GUISkin_get_settings(corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr)), nullptr);
                const int32_t clicks = VelmoEngine_Event_get_clickCount(e, nullptr);
                if (clicks == 2 && VelmoEngine_GUISettings_get_wordSelectOnDoubleClick(settings, nullptr))
                {
                    VelmoEngine_TextEditState_SelectWordAtCaret(editor, nullptr);
                    VelmoEngine_TextEditState_SetDragUnit(editor, 0, nullptr);
                    VelmoEngine_TextEditState_SetWholeUnitDrag(editor, true, nullptr);
                }
                if (clicks == 3 && VelmoEngine_GUISettings_get_lineSelectOnTripleClick(settings, nullptr))
                {
                    VelmoEngine_TextEditState_SelectParagraphAtCaret(editor, nullptr);
                    VelmoEngine_TextEditState_SetWholeUnitDrag(editor, true, nullptr);
                    VelmoEngine_TextEditState_SetDragUnit(editor, 1, nullptr);
                }
                VelmoEngine_Event_Use(e, nullptr);
            }
            break;
        case VelmoEngine_EventType_MouseUp:
            if (VelmoEngine_GUIUtility_get_hotControl(nullptr) == id)
            {
                // Ends the whole-word or whole-paragraph dragging that a double or triple click
                // turned on.
                VelmoEngine_TextEditState_SetWholeUnitDrag(editor, false, nullptr);
                VelmoEngine_GUIUtility_set_hotControl(0, nullptr);
                VelmoEngine_Event_Use(e, nullptr);
            }
            break;
        case VelmoEngine_EventType_MouseDrag:
            if (VelmoEngine_GUIUtility_get_hotControl(nullptr) == id)
            {
                // With the lowest modifier bit set a drag moves the caret; otherwise it extends
                // the selection to the pointer.
                if ((int32_t(VelmoEngine_Event_get_modifiers(e, nullptr)) & 1) != 0)
                    VelmoEngine_TextEditState_MoveCaretToPoint(editor, VelmoEngine_Event_get_mousePosition(e, nullptr), nullptr);
                else
                    VelmoEngine_TextEditState_SelectToPoint(editor, VelmoEngine_Event_get_mousePosition(e, nullptr), nullptr);
                VelmoEngine_Event_Use(e, nullptr);
            }
            break;
        case VelmoEngine_EventType_KeyDown:
        {
            if (!owner)
                return;
            // The editor gets the key first; only keys it does not handle are treated as typed
            // characters.
            if (VelmoEngine_TextEditState_HandleKey(editor, e, nullptr))
            {
                VelmoEngine_Event_Use(e, nullptr);
                content->m_Text = VelmoEngine_TextEditState_get_EditText(editor, nullptr);
                changed = true;
                break;
            }
            const char16_t c = VelmoEngine_Event_get_character(e, nullptr);
            // Tab is never inserted; the event is left unused.
            if (int32_t(VelmoEngine_Event_get_keyCode(e, nullptr)) == 9 || c == u'\t')
                return;
            // In a single-line field a newline is ignored unless modifier bit 4 is set; a
            // multiline field accepts it either way.
            if (c == u'\n' && !multiline && (int32_t(VelmoEngine_Event_get_modifiers(e, nullptr)) & 4) == 0)
                return;
            // A newline skips the font test. Any other character the font lacks is neither
            // inserted nor used.
            if (c == u'\n' || (c != 0 && HasCharacter(style, c)))
            {
                VelmoEngine_TextEditState_InsertChar(editor, c, nullptr);
                changed = true;
            }
            else if (c == 0)
            {
                ManagedStringHeader* composition = VelmoEngine_Input_get_compositionString(nullptr);
                // A key event without a character may belong to a running input composition. Once
                // that has text, the selection is replaced with nothing, so the composed text
                // takes its place.
                if (composition != nullptr && corvan::vm::StringLength(composition) > 0)
                {
                    VelmoEngine_TextEditState_ReplaceSelected(editor, corvan::vm::EmptyString(), nullptr);
                    changed = true;
                }
                VelmoEngine_Event_Use(e, nullptr);
            }
            break;
        }
        case VelmoEngine_EventType_Repaint:
            if (VelmoEngine_GUIUtility_get_keyboardControl(nullptr) == id)
                VelmoEngine_TextEditState_DrawWithCaret(editor, content->m_Text, nullptr);
            else
                VelmoEngine_GUIStyle_DrawControl(style, position, content, id, false, nullptr);
            break;
        default:
            break;
    }
    if (VelmoEngine_GUIUtility_get_keyboardControl(nullptr) == id)
        VelmoEngine_GUIUtility_set_textFieldInput(true, nullptr);
    if (changed)
    {
        VelmoEngine_GUI_set_changed(true, nullptr);
        // The editor may now exceed the limit. With a limit of 5 and "hello", typing "!" at the
        // end gives 6 units and the "!" is cut; typed at the start, it stays and the "o" is lost.
        content->m_Text = Limited(VelmoEngine_TextEditState_get_EditText(editor, nullptr), maxLength);
        VelmoEngine_Event_Use(e, nullptr);
    }
}
