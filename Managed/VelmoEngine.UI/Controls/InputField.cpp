// Bodies of VelmoEngine.UI.InputField's model: its settings with their side effects, the content-type presets, the
// selection indices and the text setter that cleans, validates and limits a text set from outside.
#include "Managed/VelmoEngine.UI/Controls/InputFieldSupport.h"

using namespace velmo_ui;
using namespace velmo_ui::input_field;
using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

// The typed event adds nothing to construct: the base string event's constructor does all the
// work, called on the embedded object header.
void VelmoEngine_UI_InputFieldEndEditEvent_ctor(VelmoEngine_UI_InputFieldEndEditEvent* receiver, const VmMethodRecord*)
{
    corvan::vm::CallMethod<void>(VelmoEngine_UI_InputFieldEndEditEvent_ctor_Uses().VelmoEngine_Events_VelmoEvent_1_String_ctor, &receiver->object);
}

void VelmoEngine_UI_InputFieldValueChangedEvent_ctor(VelmoEngine_UI_InputFieldValueChangedEvent* receiver, const VmMethodRecord*)
{
    corvan::vm::CallMethod<void>(VelmoEngine_UI_InputFieldValueChangedEvent_ctor_Uses().VelmoEngine_Events_VelmoEvent_1_String_ctor, &receiver->object);
}

void VelmoEngine_UI_InputField_ctor(Field* receiver, const VmMethodRecord*)
{
    // NewObject is followed by an explicit constructor call for each object made below, so both
    // steps are needed before an event or the scratch event can be used.
    const auto uses = VelmoEngine_UI_InputField_ctor_Uses();
    receiver->m_AsteriskChar = u'*';
    // 0 means no limit, as the places that apply the limit test for a value above 0 first.
    receiver->m_CharacterLimit = 0;
    receiver->m_OnEndEdit = corvan::vm::NewObject<VelmoEngine_UI_InputFieldEndEditEvent>(uses.InputFieldEndEditEvent);
    VelmoEngine_UI_InputFieldEndEditEvent_ctor(receiver->m_OnEndEdit, nullptr);
    receiver->m_OnValueChanged = corvan::vm::NewObject<VelmoEngine_UI_InputFieldValueChangedEvent>(uses.InputFieldValueChangedEvent);
    VelmoEngine_UI_InputFieldValueChangedEvent_ctor(receiver->m_OnValueChanged, nullptr);
    // Colours are written as channel bytes over 255, so 50 becomes about 0.196; the selection's
    // alpha of 192 becomes about 0.753.
    receiver->m_CaretColor = VelmoEngine_Color{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    receiver->m_SelectionColor = VelmoEngine_Color{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
    // An empty string, not null, because the raise methods take the address of the text's object
    // header.
    receiver->m_Text = corvan::vm::EmptyString();
    // The rate is in blinks a second: 0.85 gives a period of about 1.18 seconds, half of it with
    // the caret shown.
    receiver->m_CaretBlinkRate = 0.85f;
    receiver->m_CaretWidth = 1;
    receiver->m_TextBeforeEdit = corvan::vm::EmptyString();
    receiver->m_EventScratch = corvan::vm::NewObject<VelmoEngine_Event>(uses.Event);
    VelmoEngine_Event_ctor(receiver->m_EventScratch, nullptr);
    // The base constructor runs after the defaults are set, in the order of managed field
    // initialisers, so code it reaches finds them in place.
    VelmoEngine_UI_Selectable_ctor(AsBase<VelmoEngine_UI_Selectable>(receiver), nullptr);
    ApplyLineWrap(receiver);
}

namespace velmo_ui::input_field
{
// A multi-line field wraps its label. A single-line one lets the text overflow, so it stays on one
// line and FitVisibleRange can cut it by width. Whatever changes the line type, content type or
// label has to end here.
void ApplyLineWrap(Field* field)
{
    // Without a label there is nothing to set; set_textComponent applies the mode when one
    // arrives.
    if (!IsAlive(field->m_TextComponent))
        return;
    VelmoEngine_UI_Text_set_horizontalWrap(field->m_TextComponent,
                                           IsMultiLine(field) ? VelmoEngine_UI_HorizontalTextWrap_Wrap : VelmoEngine_UI_HorizontalTextWrap_Overflow, nullptr);
}

// The content type is the row number in the table, so the rows must stay in the order of the
// enum's values. Row 8, for example, gives input type 2, keyboard 4, a single line and validation
// 1. A value outside rows 0 to 8 leaves these settings as they are, which lets a custom field keep
// its own mix.
void ApplyContentType(Field* field)
{
    struct Preset
    {
        VelmoEngine_UI_InputFieldInputType input;
        int32_t keyboard;
        // False means that the preset has no say in the line type, not that the field becomes
        // multi-line.
        bool singleLine;
        VelmoEngine_UI_InputFieldValidation validation;
    };
    using Input = VelmoEngine_UI_InputFieldInputType;
    using Check = VelmoEngine_UI_InputFieldValidation;
    static const Preset kPresets[] = {
        {Input(0), 0, false, Check(0)}, // Standard
        {Input(1), 0, false, Check(0)}, // Autocorrected
        {Input(0), 4, true, Check(1)},  // IntegerNumber
        {Input(0), 2, true, Check(2)},  // DecimalNumber
        {Input(0), 1, true, Check(3)},  // Alphanumeric
        {Input(0), 6, true, Check(4)},  // PersonName
        {Input(0), 7, true, Check(5)},  // EmailAddress
        {Input(2), 0, true, Check(0)},  // Password
        {Input(2), 4, true, Check(1)},  // Pin
    };
    const int32_t type = static_cast<int32_t>(field->m_ContentType);
    // The lower bound matters too, as the value is a signed number cast from the enum and is used
    // as an array index.
    if (type >= 0 && type < static_cast<int32_t>(sizeof kPresets / sizeof kPresets[0]))
    {
        const Preset& preset = kPresets[type];
        // The fields are written directly. Their setters would call MakeCustom and turn the
        // content type just chosen into Custom.
        field->m_InputType = preset.input;
        field->m_KeyboardType = static_cast<VelmoEngine_TouchScreenKeyboardType>(preset.keyboard);
        if (preset.singleLine)
            field->m_LineType = VelmoEngine_UI_InputFieldLineType_SingleLine;
        field->m_CharacterValidation = preset.validation;
    }
    // Runs for values without a row as well, so the label agrees with whatever line type is now
    // stored.
    ApplyLineWrap(field);
}

// Called by a setter after it has stored a value that departs from the preset. The table names no
// row for Custom, so the switch keeps the stored value; moving to a type with a row would
// overwrite it.
void MakeCustom(Field* field)
{
    if (field->m_ContentType != VelmoEngine_UI_InputFieldContentType_Custom)
        VelmoEngine_UI_InputField_set_contentType(field, VelmoEngine_UI_InputFieldContentType_Custom, nullptr);
}

} // namespace velmo_ui::input_field

ManagedStringHeader* VelmoEngine_UI_InputField_get_text(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Text; }

void VelmoEngine_UI_InputField_set_text(Field* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    // The null check comes first, so SetTextValue gets a receiver that exists.
    VelmoEngine_UI_InputField_SetTextValue(CodegenNullCheck(receiver), value, nullptr);
}

// A text from outside: NULs go (and line breaks in a single-line field), then every character passes the validator
// in order with the caret at the end of what was kept, up to the limit.
void VelmoEngine_UI_InputField_SetTextValue(Field* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    // Equal content counts as no change even in another string object: no validation, event or
    // refresh follows. The comparison uses the raw value, so setting "ab" plus a line break on a
    // single-line field that holds "ab" goes on and raises the event, although the cleaned text is
    // the same.
    if (field->m_Text == value || (field->m_Text != nullptr && value != nullptr && Units(value) == Units(field->m_Text)))
        return;
    std::u16string cleaned;
    for (char16_t c : Units(value))
    {
        if (c == field_literals::kRemovedEverywhere)
            continue;
        // Breaks are dropped, not replaced by a space: "a\r\nb" becomes "ab" in a single-line
        // field and stays whole in a multi-line one.
        if (!IsMultiLine(field) && (c == u'\n' || c == u'\r'))
            continue;
        cleaned.push_back(c);
    }
    const int32_t limit = field->m_CharacterLimit;
    // A callback alone is enough to validate, even when the built-in validation is None.
    const bool validating = field->m_OnValidateInput != nullptr || field->m_CharacterValidation != VelmoEngine_UI_InputFieldValidation_None;
    if (validating)
    {
        // The stored text restarts empty because the validator is shown the text kept so far, not
        // the old text.
        field->m_Text = corvan::vm::EmptyString();
        const int32_t cleanedLength = static_cast<int32_t>(cleaned.size());
        // Both ends start at the cleaned length. If the validator drops characters the text ends
        // up shorter, and the clamping after the loop pulls them back: "abc" with "b" refused goes
        // from 3 to 2.
        field->m_AnchorIndex = cleanedLength;
        field->m_FocusIndex = cleanedLength;
        // The limit counts characters offered to the validator, not those kept. With a limit of 3
        // and a validator that refuses letters, "a1b2" offers "a", "1" and "b" and keeps "1".
        const int32_t feed = limit > 0 && limit < cleanedLength ? limit : cleanedLength;
        std::u16string kept;
        for (int32_t i = 0; i < feed; ++i)
        {
            // The position passed is the end of the kept text, which falls behind i once a
            // character is refused. The result may be a different character from the one offered;
            // 0 refuses it.
            const char16_t result = ValidateThroughField(field, field->m_Text, static_cast<int32_t>(kept.size()), cleaned[static_cast<size_t>(i)]);
            if (result == 0)
                continue;
            kept.push_back(result);
            // Stored after each kept character so that the next call sees it. A rule that depends
            // on what came before needs this, at the cost of a new managed string each time.
            field->m_Text = ManagedText(kept);
        }
    }
    else
    {
        // Without a validator the cleaned text is simply cut at the limit, counted in UTF-16
        // units.
        if (limit > 0 && static_cast<int32_t>(cleaned.size()) > limit)
            cleaned.resize(static_cast<size_t>(limit));
        field->m_Text = ManagedText(cleaned);
    }
    // An open on-screen keyboard holds its own copy of the text, so it is given the cleaned
    // result, not the raw value.
    if (field->m_Keyboard != nullptr)
        VelmoEngine_TouchScreenKeyboard_set_text(field->m_Keyboard, field->m_Text, nullptr);
    const int32_t length = TextLength(field);
    // An anchor past the end takes the focus with it: with length 3, anchor 5 and focus 1 both
    // become 3. If just the focus is past the end, it alone moves and the selection survives,
    // shortened.
    if (length < field->m_AnchorIndex)
    {
        field->m_AnchorIndex = length;
        field->m_FocusIndex = length;
    }
    else if (length < field->m_FocusIndex)
        field->m_FocusIndex = length;
    // The indices past the text are clamped above; ones left from a longer cleaned value are clamped here too.
    field->m_AnchorIndex = ClampIndex(field, field->m_AnchorIndex);
    field->m_FocusIndex = ClampIndex(field, field->m_FocusIndex);
    // Raised once text and indices agree, so a listener reads a settled field. If the listener
    // sets another text, that call finishes first and the refresh below shows whatever text is
    // then stored.
    VelmoEngine_UI_InputField_RaiseValueChanged(field, nullptr);
    VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
}

VelmoEngine_UI_InputFieldContentType VelmoEngine_UI_InputField_get_contentType(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_ContentType; }
void VelmoEngine_UI_InputField_set_contentType(Field* receiver, VelmoEngine_UI_InputFieldContentType value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (field->m_ContentType == value)
        return;
    // Stored before the preset is applied, since ApplyContentType reads the row number from the
    // field.
    field->m_ContentType = value;
    ApplyContentType(field);
}

VelmoEngine_UI_InputFieldLineType VelmoEngine_UI_InputField_get_lineType(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_LineType; }
void VelmoEngine_UI_InputField_set_lineType(Field* receiver, VelmoEngine_UI_InputFieldLineType value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (field->m_LineType == value)
        return;
    field->m_LineType = value;
    // The presets of Standard and Autocorrected leave the line type open, so either line type fits
    // them. The other rows force a single line, so choosing a line type there makes the field
    // Custom.
    if (field->m_ContentType != VelmoEngine_UI_InputFieldContentType_Standard && field->m_ContentType != VelmoEngine_UI_InputFieldContentType_Autocorrected)
        MakeCustom(field);
    // Needed for the two types that skip MakeCustom; after MakeCustom it may repeat the same
    // setting, which does no harm.
    ApplyLineWrap(field);
}

VelmoEngine_UI_InputFieldInputType VelmoEngine_UI_InputField_get_inputType(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_InputType; }
void VelmoEngine_UI_InputField_set_inputType(Field* receiver, VelmoEngine_UI_InputFieldInputType value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (field->m_InputType == value)
        return;
    // Stored before MakeCustom, whose pass through ApplyContentType leaves the value alone for
    // Custom.
    field->m_InputType = value;
    MakeCustom(field);
}

VelmoEngine_TouchScreenKeyboardType VelmoEngine_UI_InputField_get_keyboardType(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_KeyboardType; }
void VelmoEngine_UI_InputField_set_keyboardType(Field* receiver, VelmoEngine_TouchScreenKeyboardType value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    // The warning comes before the equality test, so assigning 8 again logs again. The value is
    // still accepted and stored.
    if (static_cast<int32_t>(value) == 8)
        LogWarning(field_literals::kAccountKeyboardWarning);
    if (field->m_KeyboardType == value)
        return;
    field->m_KeyboardType = value;
    MakeCustom(field);
}

VelmoEngine_UI_InputFieldValidation VelmoEngine_UI_InputField_get_characterValidation(Field* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_CharacterValidation;
}
void VelmoEngine_UI_InputField_set_characterValidation(Field* receiver, VelmoEngine_UI_InputFieldValidation value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (field->m_CharacterValidation == value)
        return;
    // The text already in the field is not run through the new validation; SetTextValue applies it
    // to later texts.
    field->m_CharacterValidation = value;
    MakeCustom(field);
}

int32_t VelmoEngine_UI_InputField_get_characterLimit(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_CharacterLimit; }
void VelmoEngine_UI_InputField_set_characterLimit(Field* receiver, int32_t value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    // Negative values are stored as 0, no limit, and the comparison uses the stored form: setting
    // -5 on an unlimited field changes nothing.
    const int32_t stored = value > 0 ? value : 0;
    if (field->m_CharacterLimit == stored)
        return;
    // The present text keeps its length. SetTextValue applies the new limit when a different text
    // is set.
    field->m_CharacterLimit = stored;
    VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
}

char16_t VelmoEngine_UI_InputField_get_asteriskChar(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_AsteriskChar; }
void VelmoEngine_UI_InputField_set_asteriskChar(Field* receiver, char16_t value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (field->m_AsteriskChar == value)
        return;
    field->m_AsteriskChar = value;
    VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
}

bool VelmoEngine_UI_InputField_get_readOnly(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_ReadOnly; }
void VelmoEngine_UI_InputField_set_readOnly(Field* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_ReadOnly = value; }

VelmoEngine_UI_Text* VelmoEngine_UI_InputField_get_textComponent(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_TextComponent; }
void VelmoEngine_UI_InputField_set_textComponent(Field* receiver, VelmoEngine_UI_Text* value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (field->m_TextComponent == value)
        return;
    // The new label gets the wrap mode here; its text follows with the next RefreshLabel.
    field->m_TextComponent = value;
    ApplyLineWrap(field);
}

VelmoEngine_UI_Graphic* VelmoEngine_UI_InputField_get_placeholder(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Placeholder; }
void VelmoEngine_UI_InputField_set_placeholder(Field* receiver, VelmoEngine_UI_Graphic* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_Placeholder = value; }

VelmoEngine_UI_InputFieldEndEditEvent* VelmoEngine_UI_InputField_get_onEndEdit(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_OnEndEdit; }
void VelmoEngine_UI_InputField_set_onEndEdit(Field* receiver, VelmoEngine_UI_InputFieldEndEditEvent* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_OnEndEdit = value; }
VelmoEngine_UI_InputFieldValueChangedEvent* VelmoEngine_UI_InputField_get_onValueChanged(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_OnValueChanged; }
void VelmoEngine_UI_InputField_set_onValueChanged(Field* receiver, VelmoEngine_UI_InputFieldValueChangedEvent* value, const VmMethodRecord*)
{
    // Null is allowed, as RaiseValueChanged tests for it before invoking.
    CodegenNullCheck(receiver)->m_OnValueChanged = value;
}
// The event's former name.
VelmoEngine_UI_InputFieldValueChangedEvent* VelmoEngine_UI_InputField_get_onValueChange(Field* receiver, const VmMethodRecord*)
{
    // Both names read and write the same stored event, so listeners added through either one are
    // called.
    return VelmoEngine_UI_InputField_get_onValueChanged(receiver, nullptr);
}
void VelmoEngine_UI_InputField_set_onValueChange(Field* receiver, VelmoEngine_UI_InputFieldValueChangedEvent* value, const VmMethodRecord*)
{
    VelmoEngine_UI_InputField_set_onValueChanged(receiver, value, nullptr);
}
VelmoEngine_UI_InputFieldCharacterValidator* VelmoEngine_UI_InputField_get_onValidateInput(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_OnValidateInput; }
void VelmoEngine_UI_InputField_set_onValidateInput(Field* receiver, VelmoEngine_UI_InputFieldCharacterValidator* value, const VmMethodRecord*)
{
    // A validator set here makes SetTextValue take its validating path; null leaves the choice to
    // the built-in validation.
    CodegenNullCheck(receiver)->m_OnValidateInput = value;
}

VelmoEngine_Color VelmoEngine_UI_InputField_get_caretColor(Field* receiver, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    // The stored colour counts when the custom flag is set or there is no live label to ask.
    // Otherwise the caret takes the label's colour, so get can return something other than what
    // was last set.
    if (field->m_CustomCaretColor || !IsAlive(field->m_TextComponent))
        return field->m_CaretColor;
    return VelmoEngine_UI_Graphic_get_color_Virtual(field->m_TextComponent);
}
void VelmoEngine_UI_InputField_set_caretColor(Field* receiver, VelmoEngine_Color value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    // Compared with the stored colour, not with the getter's result, which may be the label's. An
    // equal colour queues no redraw.
    const VelmoEngine_Color c = field->m_CaretColor;
    if (c.r == value.r && c.g == value.g && c.b == value.b && c.a == value.a)
        return;
    field->m_CaretColor = value;
    MarkCaretDirty(field);
}
bool VelmoEngine_UI_InputField_get_customCaretColor(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_CustomCaretColor; }
void VelmoEngine_UI_InputField_set_customCaretColor(Field* receiver, bool value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (field->m_CustomCaretColor == value)
        return;
    // The flag switches the getter between the stored colour and the label's, hence the redraw
    // even though no colour was changed.
    field->m_CustomCaretColor = value;
    MarkCaretDirty(field);
}
VelmoEngine_Color VelmoEngine_UI_InputField_get_selectionColor(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_SelectionColor; }
void VelmoEngine_UI_InputField_set_selectionColor(Field* receiver, VelmoEngine_Color value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    const VelmoEngine_Color c = field->m_SelectionColor;
    if (c.r == value.r && c.g == value.g && c.b == value.b && c.a == value.a)
        return;
    field->m_SelectionColor = value;
    MarkCaretDirty(field);
}

float VelmoEngine_UI_InputField_get_caretBlinkRate(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_CaretBlinkRate; }
void VelmoEngine_UI_InputField_set_caretBlinkRate(Field* receiver, float value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (field->m_CaretBlinkRate == value)
        return;
    field->m_CaretBlinkRate = value;
    // A running blink routine is kept and reads the new rate at its next step. The call matters
    // when no routine runs yet, and for a rate of 0 or less, where it shows the caret steadily.
    VelmoEngine_UI_InputField_StartCaretBlink(field, nullptr);
}
int32_t VelmoEngine_UI_InputField_get_caretWidth(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_CaretWidth; }
void VelmoEngine_UI_InputField_set_caretWidth(Field* receiver, int32_t value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (field->m_CaretWidth == value)
        return;
    field->m_CaretWidth = value;
    MarkCaretDirty(field);
}

// Only the players whose keyboard can hide its own text box honour the flag.
bool VelmoEngine_UI_InputField_get_hideMobileInput(Field* receiver, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    // On the listed platforms the stored flag decides. Elsewhere the answer is true whatever was
    // set, so BuildCaretGeometry goes on to draw the field's own caret.
    switch (static_cast<int32_t>(VelmoEngine_Application_get_platform(nullptr)))
    {
    case 8: case 11: case 23: case 31:
        return field->m_HideMobileInput;
    default:
        return true;
    }
}
// Stored on all platforms, including those where the getter does not look at it.
void VelmoEngine_UI_InputField_set_hideMobileInput(Field* receiver, bool value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_HideMobileInput = value; }

bool VelmoEngine_UI_InputField_get_isEditing(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_IsEditing; }
bool VelmoEngine_UI_InputField_get_wasCanceled(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_EditCanceled; }
bool VelmoEngine_UI_InputField_get_isMultiLine(Field* receiver, const VmMethodRecord*) { return IsMultiLine(CodegenNullCheck(receiver)); }

int32_t VelmoEngine_UI_InputField_get_caretIndex(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_FocusIndex; }
void VelmoEngine_UI_InputField_set_caretIndex(Field* receiver, int32_t value, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    // Both ends of the selection go to the same index, which leaves a caret and nothing selected.
    // The getter reports the focus end.
    SetAnchor(field, value);
    SetFocus(field, value);
}
int32_t VelmoEngine_UI_InputField_get_anchorIndex(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_AnchorIndex; }
void VelmoEngine_UI_InputField_set_anchorIndex(Field* receiver, int32_t value, const VmMethodRecord*) { SetAnchor(CodegenNullCheck(receiver), value); }
int32_t VelmoEngine_UI_InputField_get_focusIndex(Field* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_FocusIndex; }
void VelmoEngine_UI_InputField_set_focusIndex(Field* receiver, int32_t value, const VmMethodRecord*) { SetFocus(CodegenNullCheck(receiver), value); }

// No receiver: the text lives in the system copy buffer, so all fields share it.
ManagedStringHeader* VelmoEngine_UI_InputField_get_clipboardText(const VmMethodRecord*) { return VelmoEngine_GUIUtility_get_systemCopyBuffer(nullptr); }
void VelmoEngine_UI_InputField_set_clipboardText(ManagedStringHeader* value, const VmMethodRecord*) { VelmoEngine_GUIUtility_set_systemCopyBuffer(value, nullptr); }

void VelmoEngine_UI_InputField_ForceLabelUpdate(Field* receiver, const VmMethodRecord*) { VelmoEngine_UI_InputField_RefreshLabel(CodegenNullCheck(receiver), nullptr); }

void VelmoEngine_UI_InputField_RaiseValueChanged(Field* receiver, const VmMethodRecord*)
{
    // A null event means nobody to tell. The text must not be null here, as its object header is
    // passed as the event's argument.
    if (receiver->m_OnValueChanged == nullptr)
        return;
    corvan::vm::CallMethod<void>(VelmoEngine_UI_InputField_RaiseValueChanged_Uses().VelmoEngine_Events_VelmoEvent_1_String_Invoke, &receiver->m_OnValueChanged->object,
                                 &receiver->m_Text->object);
}

void VelmoEngine_UI_InputField_RaiseEndEdit(Field* receiver, const VmMethodRecord*)
{
    // The same rules as in RaiseValueChanged hold: a null event is skipped and the text must
    // exist.
    if (receiver->m_OnEndEdit == nullptr)
        return;
    corvan::vm::CallMethod<void>(VelmoEngine_UI_InputField_RaiseEndEdit_Uses().VelmoEngine_Events_VelmoEvent_1_String_Invoke, &receiver->m_OnEndEdit->object,
                                 &receiver->m_Text->object);
}

void VelmoEngine_UI_InputField_OnEnable(Field* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Selectable_OnEnable(AsBase<VelmoEngine_UI_Selectable>(receiver), nullptr);
    // The steps below measure the text and the events pass its object on, so a null one is
    // replaced before anything reads it.
    if (receiver->m_Text == nullptr)
        receiver->m_Text = corvan::vm::EmptyString();
    // The visible range starts as the whole text; RefreshLabel then narrows it to what fits the
    // label.
    receiver->m_VisibleStart = 0;
    receiver->m_VisibleEnd = TextLength(receiver);
    // The caret's material comes from the label's own modification, so it is asked for again on
    // each enable.
    if (IsAlive(receiver->m_CaretRenderer))
        RefreshCaretMaterial(receiver);
    VelmoEngine_UI_InputField_RefreshLabel(receiver, nullptr);
}

// Editing ends and the caret's drawing goes; the caret object itself stays beside the label.
void VelmoEngine_UI_InputField_OnDisable(Field* receiver, const VmMethodRecord*)
{
    // Forgotten first, because StartCaretBlink starts nothing while a routine is stored. A later
    // edit could not blink if the old one stayed here.
    receiver->m_BlinkRoutine = nullptr;
    VelmoEngine_UI_InputField_EndEdit(receiver, nullptr);
    // Comes after EndEdit, so a rebuild queued up to that point is taken out as well.
    VelmoEngine_UI_CanvasRebuildRegistry_Unqueue(corvan::vm::AsObject(receiver), nullptr);
    // The renderer is cleared before the mesh it was given is destroyed.
    if (IsAlive(receiver->m_CaretRenderer))
        VelmoEngine_CanvasRenderer_Clear(receiver->m_CaretRenderer, nullptr);
    if (IsAlive(receiver->m_CaretMesh))
        VelmoEngine_Object_DestroyImmediate(reinterpret_cast<VelmoEngine_Object*>(receiver->m_CaretMesh), false, nullptr);
    // With the pointer dropped, get_caretMesh makes a new mesh at the next drawing.
    receiver->m_CaretMesh = nullptr;
    // The base class goes last, the reverse of OnEnable, where it goes first.
    VelmoEngine_UI_Selectable_OnDisable(AsBase<VelmoEngine_UI_Selectable>(receiver), nullptr);
}
