// Bodies of VelmoEngine.UI.InputField's editing: the built-in character validation, insertion and deletion, caret
// and selection moves, the key bindings with the platform's word modifier, the copy buffer, and the loop that drains
// the GUI event queue while the field is selected. Indices are into the text; every write clamps them.
#include "Managed/VelmoEngine.UI/Controls/InputFieldSupport.h"

#include "Managed/mscorlib/System/TextCore.h"

#include <algorithm>

using namespace velmo_ui;
using namespace velmo_ui::input_field;
using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
namespace classlib = corvan::classlib;

namespace
{
// These are bits of one mask, tested with bitwise and, so 3 means shift and control held together.
enum : int32_t
{
    kShift = 1,
    kControl = 2,
    kAlt = 4,
    kCommand = 8,
};

// The test depends on the letter categories having the lowest values, with kOtherLetter as the
// last of them.
bool IsLetter(char16_t c)
{
    const classlib::UnicodeCategory category = classlib::CategoryOf(c);
    return category <= classlib::kOtherLetter;
}

bool IsSpaceOrApostrophe(char16_t c) { return c == u' ' || c == field_literals::kApostrophe; }

// Returns the character to insert, or 0 to reject it, as the other validators here do. The
// selection is read from the field because AppendChar validates before InsertChar cuts the
// selected text, so text still holds what is about to be replaced.
char16_t IntegerOrDecimal(Field* field, const std::u16string& text, int32_t index, char16_t c)
{
    const bool startsWithMinus = !text.empty() && text[0] == u'-';
    const int32_t anchor = field->m_AnchorIndex;
    const int32_t focus = field->m_FocusIndex;
    const bool caretBeforeMinus = index == 0 && startsWithMinus;
    // True when a non-empty selection starts at 0 and so covers the leading minus. With "-5" and
    // the range 0 to 1 selected, typing 3 is allowed because the minus goes away; with a bare
    // caret at 0 it is rejected, since "3-5" is no number.
    const bool minusSelected = startsWithMinus && ((anchor == 0 && focus > 0) || (focus == 0 && anchor > 0));
    const bool endAtZero = anchor == 0 || focus == 0;
    if (caretBeforeMinus && !minusSelected)
        return 0;
    if (c >= u'0' && c <= u'9')
        return c;
    // A minus may only become the first character. Either end of the selection at 0 also
    // qualifies, because the insertion then lands at the start.
    if (c == u'-' && (index == 0 || endAtZero))
        return c;
    if (c == field_literals::kDecimalPoint && field->m_CharacterValidation == VelmoEngine_UI_InputFieldValidation_Decimal &&
        text.find(field_literals::kDecimalPoint) == std::u16string::npos)
        return c;
    return 0;
}

bool IsAsciiLetterOrDigit(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }

// Adjusts case instead of rejecting letters. Typing "john smith" gives "John Smith": a lowercase
// letter at index 0 or after a space is raised, and an uppercase one after another letter is
// lowered. After an apostrophe both cases stay as typed, so "O'B" and "O'b" are both possible.
char16_t PersonName(const std::u16string& text, int32_t index, char16_t c)
{
    const int32_t length = static_cast<int32_t>(text.size());
    // Both neighbours are bounds-checked and become 0 when absent, which matches neither a space
    // nor an apostrophe.
    const bool hasPrevious = index > 0 && index <= length;
    const char16_t previous = hasPrevious ? text[static_cast<size_t>(index - 1)] : 0;
    const bool atEnd = index >= length;
    const char16_t here = !atEnd && index >= 0 ? text[static_cast<size_t>(index)] : 0;
    if (IsLetter(c))
    {
        const classlib::UnicodeCategory category = classlib::CategoryOf(c);
        if (category == classlib::kLowercaseLetter && (index == 0 || previous == u' '))
            return classlib::ToUpperInvariant(c);
        if (category == classlib::kUppercaseLetter && index > 0 && !IsSpaceOrApostrophe(previous))
            return classlib::ToLowerInvariant(c);
        return c;
    }
    // A space is refused next to another space or an apostrophe on either side, so words stay
    // separated by one space.
    if (c == u' ')
    {
        if (index > 0 && IsSpaceOrApostrophe(previous))
            return 0;
        return atEnd || !IsSpaceOrApostrophe(here) ? c : 0;
    }
    if (c == field_literals::kApostrophe)
    {
        // One apostrophe is allowed in the whole text, wherever it stands; the checks below also
        // keep it away from spaces.
        if (text.find(field_literals::kApostrophe) != std::u16string::npos)
            return 0;
        if (index > 0 && IsSpaceOrApostrophe(previous))
            return 0;
        if (!atEnd && IsSpaceOrApostrophe(here))
            return 0;
        return c;
    }
    return 0;
}

// Letters, digits and the listed specials pass freely, a second @ is refused, and a dot depends on
// the characters around the index. Everything else gives 0.
char16_t EmailAddress(const std::u16string& text, int32_t index, char16_t c)
{
    if (IsAsciiLetterOrDigit(c))
        return c;
    if (c == u'@')
        return text.find(u'@') == std::u16string::npos ? c : 0;
    if (c != 0 && std::u16string(field_literals::kEmailSpecials).find(c) != std::u16string::npos)
        return c;
    if (c == u'.')
    {
        if (text.empty())
            return c;
        const int32_t last = static_cast<int32_t>(text.size()) - 1;
        // Clamping lets an index at the end of the text look at the last character. For "a." and
        // index 2 both reads land on position 1, find the dot and refuse another one.
        const char16_t at = text[static_cast<size_t>(std::clamp(index, 0, last))];
        const char16_t after = text[static_cast<size_t>(std::clamp(index + 1, 0, last))];
        return at != u'.' && after != u'.' ? c : 0;
    }
    return 0;
}

// Equal arguments leave a bare caret; different ones leave a selection whose moving end is focus.
void SetEffective(Field* field, int32_t anchor, int32_t focus)
{
    SetAnchor(field, anchor);
    SetFocus(field, focus);
}

// The search starts two places before the caret so that a separator directly before it is stepped
// over. In "ab cd", with the space as separator, focus 5 goes to 3, and focus 3 goes to 0 instead
// of staying put.
int32_t PreviousWordStart(Field* field)
{
    const int32_t from = field->m_FocusIndex - 2;
    if (from < 0)
        return 0;
    const std::u16string text = Units(field->m_Text);
    // The start is capped at the last character, so a focus beyond the text cannot index past it.
    for (int32_t i = std::min<int32_t>(from, static_cast<int32_t>(text.size()) - 1); i >= 0; --i)
        for (char16_t separator : field_literals::kWordSeparators)
            if (text[static_cast<size_t>(i)] == separator)
                return i + 1;
    return 0;
}

// The character at the caret itself is not examined; the search begins one further on. In "ab cd"
// focus 0 finds the space at 2 and returns 3, while focus 2 finds no later separator and returns
// the length, 5.
int32_t NextWordStart(Field* field)
{
    const int32_t length = TextLength(field);
    if (field->m_FocusIndex + 1 >= length)
        return length;
    const std::u16string text = Units(field->m_Text);
    for (int32_t i = field->m_FocusIndex + 1; i < length; ++i)
        for (char16_t separator : field_literals::kWordSeparators)
            if (text[static_cast<size_t>(i)] == separator)
                return i + 1;
    return length;
}

// Swaps the text and nothing more. Callers must bring anchor and focus back into range and raise
// the change or refresh the label themselves.
void ReplaceText(Field* field, const std::u16string& text) { field->m_Text = ManagedText(text); }

// Works whichever end comes first: anchor 5 and focus 2 give the three units from 2. The lower end
// must lie within the text, as substr throws when its start is past the end.
std::u16string SelectedText(Field* field)
{
    if (!HasSelection(field))
        return std::u16string();
    const int32_t start = std::min(field->m_AnchorIndex, field->m_FocusIndex);
    const int32_t count = std::abs(field->m_AnchorIndex - field->m_FocusIndex);
    return Units(field->m_Text).substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

// Tab and line feed pass without a glyph because they are laid out rather than drawn. Any other
// character needs a live label whose font contains it, so a field without a font takes none.
bool IsInsertableChar(Field* field, char16_t c)
{
    if (c == 127)
        return false;
    if (c == u'\t' || c == u'\n')
        return true;
    return IsAlive(field->m_TextComponent) && IsAlive(VelmoEngine_UI_Text_get_font(field->m_TextComponent, nullptr)) &&
           VelmoEngine_Font_HasCharacter(VelmoEngine_UI_Text_get_font(field->m_TextComponent, nullptr), c, nullptr);
}

// Does not refresh the label; OnSelectedTick does that once after it has drained the queue.
void InsertChar(Field* field, char16_t c)
{
    if (field->m_ReadOnly)
        return;
    // The selection goes before the limit is tested, so typing over part of a full field works:
    // with a limit of 5, "hello" with two characters selected shrinks to 3 and has room again. A
    // limit of 0 or less means no limit.
    DeleteSelection(field);
    if (field->m_CharacterLimit > 0 && TextLength(field) >= field->m_CharacterLimit)
        return;
    std::u16string text = Units(field->m_Text);
    // Anchor alone is enough here, since DeleteSelection has left both ends on the same index.
    const int32_t at = ClampIndex(field, field->m_AnchorIndex);
    text.insert(text.begin() + at, c);
    ReplaceText(field, text);
    SetEffective(field, at + 1, at + 1);
    VelmoEngine_UI_InputField_RaiseValueChanged(field, nullptr);
}

// With a bare caret the unit before it goes and the caret steps back with it: "abc" at 2 becomes
// "ac" at 1. At index 0 it returns without reporting a change.
void DeleteBackward(Field* field)
{
    if (field->m_ReadOnly)
        return;
    if (!HasSelection(field))
    {
        if (field->m_AnchorIndex <= 0)
            return;
        std::u16string text = Units(field->m_Text);
        const int32_t at = ClampIndex(field, field->m_AnchorIndex);
        text.erase(static_cast<size_t>(at - 1), 1);
        ReplaceText(field, text);
        SetEffective(field, at - 1, at - 1);
    }
    else
        DeleteSelection(field);
    VelmoEngine_UI_InputField_RaiseValueChanged(field, nullptr);
    VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
}

// The caret stays where it is because the following text moves up to it: "abc" at 1 becomes "ac",
// still at 1.
void DeleteForward(Field* field)
{
    if (field->m_ReadOnly)
        return;
    if (!HasSelection(field))
    {
        if (field->m_AnchorIndex >= TextLength(field))
            return;
        std::u16string text = Units(field->m_Text);
        text.erase(static_cast<size_t>(field->m_AnchorIndex), 1);
        ReplaceText(field, text);
    }
    else
        DeleteSelection(field);
    // DeleteSelection reports nothing itself, so both branches rely on this call and the refresh
    // after it.
    VelmoEngine_UI_InputField_RaiseValueChanged(field, nullptr);
    VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
}

// For a password field the copy buffer is overwritten with empty text, so the hidden characters do
// not reach it. Copying with nothing selected empties it too.
void Copy(Field* field)
{
    const std::u16string copied = IsPassword(field) ? std::u16string() : SelectedText(field);
    VelmoEngine_UI_InputField_set_clipboardText(ManagedText(copied), nullptr);
}
// The character on the laid-out line above at the caret's x or just right of it, over the whole text's layout.
int32_t CharacterIndexAbove(Field* field, int32_t index, bool toFirst)
{
    const TextLayout g(VelmoEngine_UI_InputField_get_measureGenerator(field, nullptr));
    if (index < 0 || index >= g.CharacterCount())
        return 0;
    const float x = g.Character(index).cursorPosition.x;
    const int32_t line = g.LineOfCharacter(index);
    // There is no line above the first one: toFirst sends the caret to the start of the text,
    // otherwise it stays.
    if (line <= 0)
        return toFirst ? 0 : index;
    // This is the last position of the line above, just before the current line starts. It is the
    // result when that line is too short to reach x. With lines starting at 0 and 6, end is 5 and
    // the loop tries 0 to 4.
    const int32_t end = g.Line(line).startIndex - 1;
    for (int32_t i = g.Line(line - 1).startIndex; i < end && i < g.CharacterCount(); ++i)
        if (g.Character(i).cursorPosition.x >= x)
            return i;
    return end;
}

// Counterpart of CharacterIndexAbove: the first character of the next line at or right of the
// caret's x, or that line's end if it is shorter. An index outside the visible characters gives
// the end of the text.
int32_t CharacterIndexBelow(Field* field, int32_t index, bool toLast)
{
    const TextLayout g(VelmoEngine_UI_InputField_get_measureGenerator(field, nullptr));
    if (index < 0 || index >= g.VisibleCharacterCount())
        return TextLength(field);
    const float x = g.Character(index).cursorPosition.x;
    const int32_t line = g.LineOfCharacter(index);
    if (line + 1 >= g.LineCount())
        return toLast ? TextLength(field) : index;
    const int32_t end = g.LineEndIndex(line + 1);
    for (int32_t i = g.Line(line + 1).startIndex; i < end && i < g.CharacterCount(); ++i)
        if (g.Character(i).cursorPosition.x >= x)
            return i;
    return end;
}

} // namespace

namespace velmo_ui::input_field
{
// A plain move with a selection only collapses it to its left edge, so anchor 2 and focus 5 give 2
// without a further step. With shift, focus moves alone and anchor holds the other end.
void MoveLeft(Field* field, bool shift, bool word)
{
    if (HasSelection(field) && !shift)
    {
        const int32_t start = std::min(field->m_AnchorIndex, field->m_FocusIndex);
        SetEffective(field, start, start);
        return;
    }
    // The target is worked out before either end is written. From focus 0 it is -1, which relies
    // on the setters to clamp it back to 0.
    const int32_t position = word ? PreviousWordStart(field) : field->m_FocusIndex - 1;
    if (!shift)
        SetAnchor(field, position);
    SetFocus(field, position);
}

void MoveRight(Field* field, bool shift, bool word)
{
    if (HasSelection(field) && !shift)
    {
        const int32_t end = std::max(field->m_AnchorIndex, field->m_FocusIndex);
        SetEffective(field, end, end);
        return;
    }
    const int32_t position = word ? NextWordStart(field) : field->m_FocusIndex + 1;
    if (!shift)
        SetAnchor(field, position);
    SetFocus(field, position);
}

// Unlike MoveLeft, this does not stop after collapsing a selection; it continues one line up from
// the selection's lower index. A single-line field has no line above, so the caret goes to 0.
void MoveUp(Field* field, bool shift, bool toFirst)
{
    if (HasSelection(field) && !shift)
        SetEffective(field, std::min(field->m_AnchorIndex, field->m_FocusIndex), std::min(field->m_AnchorIndex, field->m_FocusIndex));
    const int32_t position = IsMultiLine(field) ? CharacterIndexAbove(field, field->m_FocusIndex, toFirst) : 0;
    if (!shift)
        SetAnchor(field, position);
    SetFocus(field, position);
}

// Collapses to the higher index first, then moves one line down from there; in a single-line field
// it goes to the end of the text.
void MoveDown(Field* field, bool shift, bool toLast)
{
    if (HasSelection(field) && !shift)
        SetEffective(field, std::max(field->m_AnchorIndex, field->m_FocusIndex), std::max(field->m_AnchorIndex, field->m_FocusIndex));
    const int32_t position = IsMultiLine(field) ? CharacterIndexBelow(field, field->m_FocusIndex, toLast) : TextLength(field);
    if (!shift)
        SetAnchor(field, position);
    SetFocus(field, position);
}

// An assigned validator replaces the built-in rules altogether. Without one the call is virtual,
// so a derived field's own rules apply. Either way 0 means the character is dropped.
char16_t ValidateThroughField(Field* field, ManagedStringHeader* text, int32_t index, char16_t character)
{
    if (field->m_OnValidateInput != nullptr)
        return VelmoEngine_UI_InputFieldCharacterValidator_Invoke(field->m_OnValidateInput, text, index, character, nullptr);
    return VelmoEngine_UI_InputField_ValidateChar_Virtual(field, text, index, character);
}

// Neither raises the change nor refreshes the label, which lets InsertChar combine deletion and
// insertion into one notification.
void DeleteSelection(Field* field)
{
    if (field->m_ReadOnly || !HasSelection(field))
        return;
    const std::u16string text = Units(field->m_Text);
    const int32_t anchor = field->m_AnchorIndex;
    const int32_t focus = field->m_FocusIndex;
    const int32_t start = std::min(anchor, focus);
    const int32_t end = std::max(anchor, focus);
    ReplaceText(field, text.substr(0, static_cast<size_t>(start)) + text.substr(static_cast<size_t>(end)));
    // Only the higher end needs moving, and it must move, as it can now lie past the shortened
    // text. For "hello" with anchor 1 and focus 3 the text becomes "hlo" and focus drops to 1.
    if (anchor < focus)
        SetFocus(field, anchor);
    else
        SetAnchor(field, focus);
}
} // namespace velmo_ui::input_field

char16_t VelmoEngine_UI_InputField_ValidateChar(Field* receiver, ManagedStringHeader* text, int32_t index, char16_t character, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    const VelmoEngine_UI_InputFieldValidation validation = field->m_CharacterValidation;
    // With no validation set, or with the component disabled, the character passes unchanged; a
    // validation value that the switch does not know rejects everything.
    if (validation == VelmoEngine_UI_InputFieldValidation_None || !VelmoEngine_Behaviour_get_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(field), nullptr))
        return character;
    const std::u16string units = Units(text);
    switch (validation)
    {
    case VelmoEngine_UI_InputFieldValidation_Integer:
    case VelmoEngine_UI_InputFieldValidation_Decimal:
        return IntegerOrDecimal(field, units, index, character);
    case VelmoEngine_UI_InputFieldValidation_Alphanumeric:
        return IsAsciiLetterOrDigit(character) ? character : 0;
    case VelmoEngine_UI_InputFieldValidation_PersonName:
        return PersonName(units, index, character);
    case VelmoEngine_UI_InputFieldValidation_EmailAddress:
        return EmailAddress(units, index, character);
    default:
        return 0;
    }
}

// Feeds the input through AppendChar one unit at a time, so validation and the limit apply to
// pasted text as they do to typing, and a paste can be taken in part. Control characters other
// than tab, line feed and carriage return are skipped. Where there is an on-screen keyboard, text
// arrives through the keyboard instead.
void VelmoEngine_UI_InputField_AppendText(Field* receiver, ManagedStringHeader* input, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (field->m_ReadOnly || KeyboardSupported())
        return;
    for (char16_t c : Units(input))
        if (c >= 32 || c == u'\t' || c == u'\n' || c == u'\r')
            VelmoEngine_UI_InputField_AppendChar_Virtual(field, c);
}

void VelmoEngine_UI_InputField_AppendChar(Field* receiver, char16_t input, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (field->m_ReadOnly || KeyboardSupported())
        return;
    // The lower end is where the character will stand once the selection is cut, so the validator
    // is asked about that index.
    const int32_t index = std::min(field->m_FocusIndex, field->m_AnchorIndex);
    char16_t c = input;
    if (field->m_OnValidateInput != nullptr || field->m_CharacterValidation != VelmoEngine_UI_InputFieldValidation_None)
        c = ValidateThroughField(field, field->m_Text, index, input);
    if (c == 0)
        return;
    InsertChar(field, c);
}

void VelmoEngine_UI_InputField_SelectAll(Field* receiver, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    // Anchor goes to the end and focus to 0, so a following shift move changes the selection from
    // its start.
    SetEffective(field, TextLength(field), 0);
}

void VelmoEngine_UI_InputField_MoveToStart(Field* receiver, bool shift, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (shift)
        SetFocus(field, 0);
    else
        SetEffective(field, 0, 0);
    VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
}

void VelmoEngine_UI_InputField_MoveToEnd(Field* receiver, bool shift, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    const int32_t length = TextLength(field);
    if (shift)
        SetFocus(field, length);
    else
        SetEffective(field, length, length);
    VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
}

// The result tells OnSelectedTick whether to go on or end the edit. Editing keys are handled in
// the switch and return; whatever breaks out of it is treated as typed text below.
VelmoEngine_UI_InputFieldEditResult VelmoEngine_UI_InputField_HandleKey(Field* receiver, VelmoEngine_Event* evt, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    const int32_t modifiers = static_cast<int32_t>(VelmoEngine_Event_get_modifiers(CodegenNullCheck(evt), nullptr));
    const int32_t wordModifier = VelmoEngine_SystemInfo_get_operatingSystemFamily(nullptr) == 1 ? kCommand : kControl;
    const bool shift = (modifiers & kShift) != 0;
    // The shortcuts need the modifier without shift or alt, while word moves accept both. With
    // control as the modifier, a mask of 3 is no shortcut but extends the selection by a word.
    const bool commandOnly = (modifiers & wordModifier) != 0 && (modifiers & (kShift | kAlt)) == 0;
    const bool word = (modifiers & wordModifier) != 0;
    using Result = VelmoEngine_UI_InputFieldEditResult;
    switch (static_cast<int32_t>(VelmoEngine_Event_get_keyCode(evt, nullptr)))
    {
    case 8:
        DeleteBackward(field);
        return Result(0);
    case 127:
        DeleteForward(field);
        return Result(0);
    case 278:
        VelmoEngine_UI_InputField_MoveToStart(field, shift, nullptr);
        return Result(0);
    case 279:
        VelmoEngine_UI_InputField_MoveToEnd(field, shift, nullptr);
        return Result(0);
    case 97:
        if (commandOnly)
        {
            VelmoEngine_UI_InputField_SelectAll(field, nullptr);
            return Result(0);
        }
        // Without the modifier the key falls through to the character handling and types its
        // letter; the other shortcut keys do the same.
        break;
    case 99:
        if (commandOnly)
        {
            Copy(field);
            return Result(0);
        }
        break;
    case 118:
        if (commandOnly)
        {
            VelmoEngine_UI_InputField_AppendText_Virtual(field, VelmoEngine_UI_InputField_get_clipboardText(nullptr));
            return Result(0);
        }
        break;
    case 120:
        if (commandOnly)
        {
            // The copy must come first, since DeleteSelection collapses the range that
            // SelectedText reads.
            Copy(field);
            DeleteSelection(field);
            VelmoEngine_UI_InputField_RaiseValueChanged(field, nullptr);
            VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
            return Result(0);
        }
        break;
    case 276:
        MoveLeft(field, shift, word);
        return Result(0);
    case 275:
        MoveRight(field, shift, word);
        return Result(0);
    case 273:
        MoveUp(field, shift, true);
        return Result(0);
    case 274:
        MoveDown(field, shift, true);
        return Result(0);
    case 13:
    case 271:
        // Only the newline line type lets this key go on and insert a line break; for the others
        // it finishes the edit.
        if (field->m_LineType != VelmoEngine_UI_InputFieldLineType_MultiLineNewline)
            return Result(1);
        break;
    case 27:
        // EndEdit reads this flag and puts back the text from before the edit, so it has to be set
        // before the finishing result is returned.
        field->m_EditCanceled = true;
        return Result(1);
    default:
        break;
    }
    char16_t c = VelmoEngine_Event_get_character(evt, nullptr);
    // A single-line field swallows tabs and line breaks here. A multi-line one keeps the tab and
    // stores a carriage return or character 3 as a line feed, so its text has one form of line
    // break.
    if (!IsMultiLine(field))
    {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            return Result(0);
        if (c == 3)
            c = u'\n';
    }
    else if (c == u'\r' || c == 3)
        c = u'\n';
    if (IsInsertableChar(field, c))
        VelmoEngine_UI_InputField_AppendChar_Virtual(field, c);
    return Result(0);
}

void VelmoEngine_UI_InputField_ProcessEvent(Field* receiver, VelmoEngine_Event* e, const VmMethodRecord*)
{
    // The result is dropped, so a finishing key passed in this way does not end the edit.
    VelmoEngine_UI_InputField_HandleKey(CodegenNullCheck(receiver), e, nullptr);
}

void VelmoEngine_UI_InputField_OnSelectedTick(Field* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (!field->m_IsEditing)
        return;
    bool consumed = false;
    // One event object is reused for the whole loop; each pop refills it, so nothing from it may
    // be kept past an iteration.
    VelmoEngine_Event* event = field->m_EventScratch;
    while (VelmoEngine_Event_PopEvent(event, nullptr))
    {
        if (static_cast<int32_t>(VelmoEngine_Event_get_rawType(event, nullptr)) == 4)
        {
            consumed = true;
            if (VelmoEngine_UI_InputField_HandleKey(field, event, nullptr) == VelmoEngine_UI_InputFieldEditResult_Finish)
            {
                VelmoEngine_UI_InputField_EndEdit(field, nullptr);
                // Leaving the loop here keeps the remaining events in the queue, so they are not
                // typed into a field whose edit is over.
                break;
            }
        }
        const int32_t type = static_cast<int32_t>(VelmoEngine_Event_get_type(event, nullptr));
        if ((type == 13 || type == 14) && corvan::vm::StringToUtf8(VelmoEngine_Event_get_commandName(event, nullptr)) == field_literals::kSelectAllCommand)
        {
            VelmoEngine_UI_InputField_SelectAll(field, nullptr);
            consumed = true;
        }
    }
    // One refresh covers all the events handled. Insertions and caret moves depend on it, as they
    // do not redraw the label themselves.
    if (consumed)
        VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
    if (eventData != nullptr)
        VelmoEngine_EventSystems_UsableEventData_MarkUsed_Virtual(eventData);
}
