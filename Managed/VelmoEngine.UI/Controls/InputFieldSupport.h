// What the input field's bodies share: its text as UTF-16 units, the clamped selection ends, the content-type
// presets, and the literals it uses. The host has no input method, so no composition string is ever pending and the
// effective indices are the stored ones.
#pragma once

#include "Managed/VelmoEngine.UI/Controls/ControlSupport.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

namespace velmo_ui::input_field
{
using Field = VelmoEngine_UI_InputField;

namespace field_literals
{
// Removed from every text set from outside; line breaks too in a single-line field.
inline constexpr char16_t kRemovedEverywhere = u'\0';
inline constexpr char16_t kDecimalPoint = u'.';
inline constexpr char16_t kApostrophe = u'\'';
inline constexpr const char16_t* kEmailSpecials = u"!#$%&'*+-/=?^_`{|}~";
inline constexpr const char* kSelectAllCommand = "SelectAll";
inline constexpr const char* kAccountKeyboardWarning = "The input field's keyboard type 8 is not available on this platform; the default keyboard opens instead.";
inline constexpr char16_t kWordSeparators[6] = {u' ', u'.', u',', u'\t', u'\r', u'\n'};
} // namespace field_literals

inline std::u16string Units(ManagedStringHeader* text)
{
    if (text == nullptr)
        return std::u16string();
    return std::u16string(text->chars, static_cast<size_t>(text->length));
}

inline ManagedStringHeader* ManagedText(const std::u16string& units)
{
    return corvan::vm::NewStringFromUtf16(units.data(), static_cast<int64_t>(units.size()));
}

inline int32_t TextLength(Field* field)
{
    return field->m_Text != nullptr ? field->m_Text->length : 0;
}

inline int32_t ClampIndex(Field* field, int32_t index)
{
    if (index < 0)
        return 0;
    const int32_t length = TextLength(field);
    return index > length ? length : index;
}

inline void SetAnchor(Field* field, int32_t index) { field->m_AnchorIndex = ClampIndex(field, index); }
inline void SetFocus(Field* field, int32_t index) { field->m_FocusIndex = ClampIndex(field, index); }
inline bool HasSelection(Field* field) { return field->m_AnchorIndex != field->m_FocusIndex; }

inline bool IsMultiLine(Field* field) { return field->m_LineType != VelmoEngine_UI_InputFieldLineType_SingleLine; }
inline bool IsPassword(Field* field) { return field->m_InputType == VelmoEngine_UI_InputFieldInputType_Password; }

inline bool KeyboardSupported() { return VelmoEngine_TouchScreenKeyboard_IsSupportedOnPlatform(nullptr); }

inline bool HasFont(Field* field)
{
    return IsAlive(field->m_TextComponent) && IsAlive(VelmoEngine_UI_Text_get_font(field->m_TextComponent, nullptr));
}

// A character passed through the field's validator: its own delegate first, else the built-in rule.
char16_t ValidateThroughField(Field* field, ManagedStringHeader* text, int32_t index, char16_t character);
void ApplyContentType(Field* field);
void ApplyLineWrap(Field* field);
void MakeCustom(Field* field);
// The caret's geometry is not drawn yet; its blink state is kept for when it is.
void MarkCaretDirty(Field* field);
void RestartCaretBlink(Field* field);
void DeleteSelection(Field* field);
} // namespace velmo_ui::input_field
