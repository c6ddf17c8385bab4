// What the input field's bodies share: its text as UTF-16 units, the clamped selection ends, the content-type
// presets, and the literals it uses. The host has no input method, so no composition string is ever pending and the
// effective indices are the stored ones.
#pragma once

#include "Managed/VelmoEngine.UI/Controls/ControlSupport.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

#include <algorithm>
#include <cmath>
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

inline VelmoEngine_RectTransform* LabelRect(Field* field)
{
    return VelmoEngine_UI_Graphic_get_rectTransform(corvan::vm::AsBase<VelmoEngine_UI_Graphic>(field->m_TextComponent), nullptr);
}

// The label's pixels per canvas unit; 1 where the text reports none that divides.
inline float PixelsPerUnit(Field* field)
{
    const float ppu = VelmoEngine_UI_Text_get_pixelsPerUnit(field->m_TextComponent, nullptr);
    return ppu > 0.0f && std::isfinite(ppu) ? ppu : 1.0f;
}

// A character passed through the field's validator: its own delegate first, else the built-in rule.
char16_t ValidateThroughField(Field* field, ManagedStringHeader* text, int32_t index, char16_t character);
void ApplyContentType(Field* field);
void ApplyLineWrap(Field* field);
void MakeCustom(Field* field);
// The caret's mesh is rebuilt at the end of the field's late update.
void MarkCaretDirty(Field* field);
void RestartCaretBlink(Field* field);
void DeleteSelection(Field* field);
void FitVisibleRange(Field* field, int32_t caret);
void RefreshCaretMaterial(Field* field);
void SyncCaretTransform(Field* field);
// Active, interactable, the left button, a label set and no on-screen keyboard open: presses and drags place the caret.
bool CanDrag(Field* field, VelmoEngine_EventSystems_PointerEventData* pointer);
bool PointerOnLabel(Field* field, VelmoEngine_EventSystems_PointerEventData* pointer, VelmoEngine_Vector2* local);
// The label's own generator, laid out now with the label's text and settings (a later rebuild of the label finds the
// generation cached), so the caret and pointer placed before the frame's rebuild read this frame's layout.
VelmoEngine_TextGenerator* LabelLayout(Field* field);
// Relative to the label's own layout: callers add the visible range's start.
int32_t CharacterIndexAtPoint(Field* field, VelmoEngine_Vector2 point);
void MoveLeft(Field* field, bool shift, bool word);
void MoveRight(Field* field, bool shift, bool word);
void MoveUp(Field* field, bool shift, bool toFirst);
void MoveDown(Field* field, bool shift, bool toLast);

// A generator's laid-out characters and lines (its lists read once), with the line queries the caret, the selection,
// the visible range and the line moves share.
struct TextLayout
{
    explicit TextLayout(VelmoEngine_TextGenerator* g)
        : generator(g), characters(VelmoEngine_TextGenerator_get_characterList(g, nullptr)), lines(VelmoEngine_TextGenerator_get_lineList(g, nullptr))
    {
    }
    int32_t CharacterCount() const { return characters != nullptr ? characters->_size : 0; }
    int32_t LineCount() const { return lines != nullptr ? lines->_size : 0; }
    // The generator's characters but its end-of-text one.
    int32_t VisibleCharacterCount() const { return CharacterCount() > 0 ? CharacterCount() - 1 : 0; }
    const VelmoEngine_UICharInfo& Character(int32_t i) const { return static_cast<const VelmoEngine_UICharInfo*>(ManagedArrayElements(characters->_items))[i]; }
    const VelmoEngine_UILineInfo& Line(int32_t i) const { return static_cast<const VelmoEngine_UILineInfo*>(ManagedArrayElements(lines->_items))[i]; }
    int32_t LineOfCharacter(int32_t index) const;
    int32_t LineStartIndex(int32_t line) const;
    int32_t LineEndIndex(int32_t line) const;

    VelmoEngine_TextGenerator* generator;
    System_Collections_Generic_List_1_VelmoEngine_UICharInfo* characters;
    System_Collections_Generic_List_1_VelmoEngine_UILineInfo* lines;
};
} // namespace velmo_ui::input_field
