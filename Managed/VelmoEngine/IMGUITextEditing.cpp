// Method bodies of the text editor behind text fields: the caret and the selection's other end held to the text, the
// edit commands the key map binds, word and paragraph boundaries, mouse selection by units, and the scroll offset
// that keeps the caret in view. Indices count UTF-16 units; a removal or insertion never splits a surrogate pair.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <algorithm>
#include <string>

namespace
{
using Editor = VelmoEngine_TextEditState;

// A missing string reads as the empty string, so the helpers below need no null case; a missing
// content object still fails the null check.
ManagedStringHeader* TextOf(Editor* e)
{
    ManagedStringHeader* text = corvan::vm::CodegenNullCheck(e->editContent)->m_Text;
    return text != nullptr ? text : corvan::vm::EmptyString();
}
int32_t Length(Editor* e) { return corvan::vm::StringLength(TextOf(e)); }
// Does no bounds check of its own: callers test i against 0 and Length first.
char16_t At(Editor* e, int32_t i) { return corvan::vm::StringChars(TextOf(e))[i]; }

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// An index between the two units of a surrogate pair moves to the pair's start.
int32_t Held(Editor* e, int32_t i)
{
    // With a text of "a" and one surrogate pair the length is 3: index 2 lies inside the pair and
    // becomes 1, while 3 is the end and stays. The i < length test also keeps At from reading past
    // the last unit.
    const int32_t length = Length(e);
    i = std::clamp(i, 0, length);
    if (i > 0 && i < length && IsLow(At(e, i)) && IsHigh(At(e, i - 1)))
        --i;
    return i;
}

// Every caret move in these bodies goes through here. showCaret is raised only when the index
// really changes, and UpdateScroll later uses it up to bring the caret into view.
void SetCaret(Editor* e, int32_t value)
{
    const int32_t held = Held(e, value);
    if (held != e->caretIndex)
        e->showCaret = true;
    e->caretIndex = held;
}
// Moving the anchor asks for no scrolling, so only the caret end of a selection is kept in view.
void SetAnchor(Editor* e, int32_t value) { e->anchorIndex = Held(e, value); }
void SetBoth(Editor* e, int32_t value)
{
    SetCaret(e, value);
    SetAnchor(e, value);
}
// Lo and Hi order the two ends, since the caret may lie on either side of the anchor.
int32_t Lo(Editor* e) { return std::min(e->caretIndex, e->anchorIndex); }
int32_t Hi(Editor* e) { return std::max(e->caretIndex, e->anchorIndex); }

// A step of one character: a surrogate pair is one step.
int32_t StepLeft(Editor* e, int32_t i) { return i >= 2 && IsLow(At(e, i - 1)) && IsHigh(At(e, i - 2)) ? i - 2 : i - 1; }
// May return one past the end (and StepLeft may return -1); the setters clamp that, so callers
// need no edge test before a plain move.
int32_t StepRight(Editor* e, int32_t i)
{
    return i + 1 < Length(e) && IsHigh(At(e, i)) && IsLow(At(e, i + 1)) ? i + 2 : i + 1;
}

// Stores a new string and leaves the caret and anchor alone: a caller that changes the length must
// set them again afterwards, or they may point past the end.
void SetText(Editor* e, const std::u16string& text)
{
    e->editContent->m_Text = corvan::vm::NewStringFromUtf16(text.data(), int64_t(text.size()));
}
std::u16string Units(Editor* e)
{
    ManagedStringHeader* text = TextOf(e);
    return std::u16string(corvan::vm::StringChars(text), size_t(corvan::vm::StringLength(text)));
}
// Takes out the half-open range [from, to): "abcdef" with 2 and 4 becomes "abef". Since to is
// clamped against the already clamped from, a reversed range removes nothing. The caret is the
// caller's job.
void RemoveRange(Editor* e, int32_t from, int32_t to)
{
    std::u16string text = Units(e);
    from = std::clamp(from, 0, int32_t(text.size()));
    to = std::clamp(to, from, int32_t(text.size()));
    text.erase(size_t(from), size_t(to - from));
    SetText(e, text);
}

bool IsSpace(char16_t c) { return System_Char_IsWhiteSpace_Char(c, nullptr); }
// The apostrophe counts as part of a word, so "don't" is crossed and selected as one.
bool IsWordChar(char16_t c) { return c == u'\'' || System_Char_IsLetterOrDigit_Char(c, nullptr); }
// Class 0 is word characters, 1 other visible ones such as punctuation, 3 white space. Callers
// compare classes for equality to find runs, and PrevWordEnd tests for 3 by value.
int32_t CharClass(char16_t c)
{
    if (IsSpace(c))
        return 3;
    return IsWordChar(c) ? 0 : 1;
}

// Skips what is not a word, then the word itself, and so lands just after a word: in "foo, bar" 0
// goes to 3, and 3 goes to 8.
int32_t NextWordBreak(Editor* e, int32_t p)
{
    const int32_t length = Length(e);
    while (p < length && !IsWordChar(At(e, p)))
        ++p;
    while (p < length && IsWordChar(At(e, p)))
        ++p;
    return p;
}

// The mirror of NextWordBreak, landing on a word's first character: in "foo, bar" 8 goes to 5, and
// 5 goes to 0.
int32_t PrevWordBreak(Editor* e, int32_t p)
{
    if (p <= 0)
        return 0;
    int32_t i = p - 1;
    while (i > 0 && !IsWordChar(At(e, i)))
        --i;
    while (IsWordChar(At(e, i)))
    {
        // The test sits between the decrement and the next read, so a word that begins the text
        // ends the loop before At is asked for index -1.
        if (--i < 0)
            return 0;
    }
    return i + 1;
}

// Crosses one run of a single class and then the white space after it, so punctuation is a stop of
// its own: in "foo, bar" 0 goes to 3, then 3 goes to 5. A tab or line feed under p is one step by
// itself.
int32_t NextWordStart(Editor* e, int32_t p)
{
    const int32_t length = Length(e);
    if (p >= length)
        return length;
    const char16_t c = At(e, p);
    if (!IsSpace(c))
    {
        const int32_t kind = CharClass(c);
        while (p < length && CharClass(At(e, p)) == kind)
            ++p;
    }
    else if (c == u'\t' || c == u'\n')
        return p + 1;
    if (p >= length)
        return length;
    // Only a plain space starts this skip, but once started it takes in tabs and line feeds too.
    // "foo\nbar" therefore stops at 3, before the line feed, while "a \nb" goes from 0 to 3.
    if (At(e, p) == u' ')
        while (p < length && IsSpace(At(e, p)))
            ++p;
    return p;
}

// Steps back over spaces and then to the first character of the run found there: in "foo, bar" 8
// goes to 5, 5 to 3, and 3 to 0. For p above 0 the result is below p, so a deletion based on it
// removes at least one unit.
int32_t PrevWordEnd(Editor* e, int32_t p)
{
    if (p <= 0)
        return 0;
    --p;
    while (p > 0 && At(e, p) == u' ')
        --p;
    const int32_t kind = CharClass(At(e, p));
    // A line feed or tab is white space but not a plain space, so it stops the walk at once: from
    // 2 in "a\n" the result is 1.
    if (kind != 3)
        while (p > 0 && CharClass(At(e, p - 1)) == kind)
            --p;
    return p;
}

// Finds one edge of the run of equal class around p: dir 1 gives the index after its last unit,
// dir -1 its first unit. In "foo, bar" 6 gives 8 and 5. A p outside the text comes back unchanged,
// which the drag code relies on, as the setters clamp it.
int32_t ClassRunEnd(Editor* e, int32_t p, int32_t dir)
{
    const int32_t length = Length(e);
    if (p < 0 || p >= length)
        return p;
    const int32_t kind = CharClass(At(e, p));
    for (;;)
    {
        p += dir;
        if (p < 0)
            return 0;
        if (p >= length)
            return length;
        if (CharClass(At(e, p)) != kind)
            return dir > 0 ? p : p + 1;
    }
}

// The result is the line feed's own index, so a caret put there stands before the line break;
// without one it is the end of the text.
int32_t LineEndFrom(Editor* e, int32_t p)
{
    const int32_t length = Length(e);
    for (int32_t i = std::max(p, 0); i < length; ++i)
        if (At(e, i) == u'\n')
            return i;
    return length;
}

// The index of the last line feed at or before p, or -1.
int32_t LastLineFeedAtOrBefore(Editor* e, int32_t p)
{
    for (int32_t i = std::min(p, Length(e) - 1); i >= 0; --i)
        if (At(e, i) == u'\n')
            return i;
    return -1;
}
// Searching from i - 1 leaves out a line feed at i itself, so a caret at the end of a line finds
// that line's start: in "ab\ncd" 2 gives 0, and 4 gives 3.
int32_t LineStart(Editor* e, int32_t i) { return LastLineFeedAtOrBefore(e, i - 1) + 1; }

// PixelOf and IndexAt must lay the text out in the same rectangle, because points from the one,
// slightly shifted, are handed to the other.
VelmoEngine_Vector2 PixelOf(Editor* e, int32_t index)
{
    return VelmoEngine_GUIStyle_CaretPixelPosition(e->fieldStyle, VelmoEngine_TextEditState_LayoutRect(e, nullptr), e->editContent, index, nullptr);
}
int32_t IndexAt(Editor* e, VelmoEngine_Vector2 point)
{
    return VelmoEngine_GUIStyle_CaretIndexAt(e->fieldStyle, VelmoEngine_TextEditState_LayoutRect(e, nullptr), e->editContent, point, nullptr);
}
// Visual lines are the rows of the layout, found by hit testing, whereas LineStart and LineEndFrom
// look at line feeds only; the two differ where the style wraps text.
int32_t VisualLineStart(Editor* e, int32_t i) { return IndexAt(e, VelmoEngine_Vector2{0.0f, PixelOf(e, i).y}); }
int32_t VisualLineEnd(Editor* e, int32_t i)
{
    const VelmoEngine_Vector2 at = PixelOf(e, i);
    // The probe lies 5000 units to the right of the index on the same row, and counts on the hit
    // test settling on that row's end.
    return IndexAt(e, VelmoEngine_Vector2{at.x + 5000.0f, at.y});
}
// Must run before caretPixel is used for up and down moves: UpdateScroll and DrawWithCaret also
// write that field, but measured from a rectangle at (0, 0) instead of LayoutRect.
void MeasureCaretPixels(Editor* e)
{
    e->caretPixel = PixelOf(e, e->caretIndex);
    e->anchorPixel = PixelOf(e, e->anchorIndex);
}
float RowHeight(Editor* e) { return VelmoEngine_GUIStyle_get_rowHeight(corvan::vm::CodegenNullCheck(e->fieldStyle), nullptr); }
// Probes one unit above the caret's top edge. With the caret at y 30 and rows 15 high, this asks
// for y 29 and IndexBelow for y 50, each at the caret's own x.
int32_t IndexAbove(Editor* e)
{
    MeasureCaretPixels(e);
    return IndexAt(e, VelmoEngine_Vector2{e->caretPixel.x, e->caretPixel.y - 1.0f});
}
int32_t IndexBelow(Editor* e)
{
    MeasureCaretPixels(e);
    return IndexAt(e, VelmoEngine_Vector2{e->caretPixel.x, e->caretPixel.y + RowHeight(e) + 5.0f});
}

// The caret first goes to the selection's left end, so the jump is counted from there whichever
// end the caret was on; CaretWordRight does the same from the right end.
void CaretWordLeft(Editor* e)
{
    SetCaret(e, Lo(e));
    SetBoth(e, PrevWordBreak(e, e->caretIndex));
}
void CaretWordRight(Editor* e)
{
    SetCaret(e, Hi(e));
    SetBoth(e, NextWordBreak(e, e->caretIndex));
}
// With a selection, the move only collapses it to its left edge and takes no step; CaretRight
// collapses to the right edge.
void CaretLeft(Editor* e)
{
    if (e->caretIndex == e->anchorIndex)
        SetBoth(e, StepLeft(e, e->caretIndex));
    else
        SetBoth(e, Lo(e));
}
void CaretRight(Editor* e)
{
    if (e->caretIndex == e->anchorIndex)
        SetBoth(e, StepRight(e, e->caretIndex));
    else
        SetBoth(e, Hi(e));
}

bool DeleteSelected(Editor* e) { return VelmoEngine_TextEditState_DeleteSelected(e, nullptr); }

// Depends on both indices being held to the present text: substr throws if its start lies past the
// end.
std::u16string SelectedText(Editor* e) { return Units(e).substr(size_t(Lo(e)), size_t(Hi(e) - Lo(e))); }
} // namespace

// A new editor already has a style and a content object, so the null checks elsewhere pass before
// a text field assigns its own.
void VelmoEngine_TextEditState_ctor(Editor* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_TextEditState_ctor_Uses();
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    e->fieldStyle = VelmoEngine_GUIStyle_get_blank(nullptr);
    e->editContent = corvan::vm::NewObject<VelmoEngine_GUIContent>(uses.GUIContent);
    VelmoEngine_GUIContent_ctor(e->editContent, nullptr);
}

VelmoEngine_Rect VelmoEngine_TextEditState_LayoutRect(Editor* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->fieldRect; }

// ownsFocus remembers the last known state, so the gain and loss steps run only on a change and
// repeated calls do nothing. GainFocus and LoseFocus update the flag themselves.
void VelmoEngine_TextEditState_SyncFocus(Editor* receiver, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    const bool owner = VelmoEngine_GUIUtility_get_keyboardControl(nullptr) == e->ownerId;
    if (e->ownsFocus && !owner)
        VelmoEngine_TextEditState_LoseFocus(e, nullptr);
    else if (!e->ownsFocus && owner)
        VelmoEngine_TextEditState_GainFocus(e, nullptr);
}

ManagedStringHeader* VelmoEngine_TextEditState_get_EditText(Editor* receiver, const VmMethodRecord*) { return TextOf(corvan::vm::CodegenNullCheck(receiver)); }

void VelmoEngine_TextEditState_set_EditText(Editor* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    corvan::vm::CodegenNullCheck(e->editContent)->m_Text = value != nullptr ? value : corvan::vm::EmptyString();
    // The text is stored before the indices are held again, because the new one may be shorter: a
    // caret at 5 in "hello" becomes 2 once the text is "hi".
    SetCaret(e, e->caretIndex);
    SetAnchor(e, e->anchorIndex);
}

VelmoEngine_Rect VelmoEngine_TextEditState_get_FieldRect(Editor* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->fieldRect; }

void VelmoEngine_TextEditState_set_FieldRect(Editor* receiver, VelmoEngine_Rect value, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    // An unchanged rectangle costs no measuring and leaves a pending showCaret for the next scroll
    // update.
    if (VelmoEngine_Rect_op_Equality(e->fieldRect, value, nullptr))
        return;
    e->fieldRect = value;
    VelmoEngine_TextEditState_UpdateScroll(e, nullptr);
}

int32_t VelmoEngine_TextEditState_get_CaretIndex(Editor* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->caretIndex; }
void VelmoEngine_TextEditState_set_CaretIndex(Editor* receiver, int32_t value, const VmMethodRecord*) { SetCaret(corvan::vm::CodegenNullCheck(receiver), value); }
int32_t VelmoEngine_TextEditState_get_AnchorIndex(Editor* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->anchorIndex; }
void VelmoEngine_TextEditState_set_AnchorIndex(Editor* receiver, int32_t value, const VmMethodRecord*) { SetAnchor(corvan::vm::CodegenNullCheck(receiver), value); }

bool VelmoEngine_TextEditState_get_HasSelection(Editor* receiver, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    return e->caretIndex != e->anchorIndex;
}

void VelmoEngine_TextEditState_CheckFocus(Editor* receiver, const VmMethodRecord*) { VelmoEngine_TextEditState_SyncFocus(receiver, nullptr); }

void VelmoEngine_TextEditState_GainFocus(Editor* receiver, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    // A multi-line field starts with the caret at the top and nothing selected; a single-line
    // field starts with its whole text selected, so typing replaces it.
    if (e->isMultiline)
        SetBoth(e, 0);
    else
        VelmoEngine_TextEditState_RunCommand(e, VelmoEngine_EditCommand_SelectEverything, nullptr);
    e->ownsFocus = true;
    VelmoEngine_Input_set_imeCompositionMode(static_cast<VelmoEngine_IMECompositionMode>(1), nullptr);
}

// Scrolling goes back to the origin, so the field shows its beginning again. The caret and anchor
// keep their places until GainFocus sets them anew.
void VelmoEngine_TextEditState_LoseFocus(Editor* receiver, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    e->ownsFocus = false;
    e->viewOffset = VelmoEngine_Vector2{0.0f, 0.0f};
    VelmoEngine_Input_set_imeCompositionMode(static_cast<VelmoEngine_IMECompositionMode>(0), nullptr);
}

// The key map, once per process: the bindings every platform shares, then this platform family's (family 0).
void VelmoEngine_TextEditState_BuildKeyMap(const VmMethodRecord*)
{
    const auto u = VelmoEngine_TextEditState_BuildKeyMap_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_TextEditState_StaticFields>(u.TextEditState);
    // HandleKey calls this for every key, so the map is built by the first call and later ones
    // leave here.
    if (statics->keyMap != nullptr)
        return;
    auto* map = corvan::vm::NewObject<System_Collections_Generic_Dictionary_2_Object_Object>(u.System_Collections_Generic_Dictionary_2_VelmoEngine_Event_Object);
    System_Collections_Generic_Dictionary_2_Object_Object_ctor_0(map, nullptr);
    // keys and kCommands are matched by position, so an entry added to or removed from one needs
    // the same change in the other and in the count of 37. The ninth key, for example, goes with
    // command 36, and the two after it both go with 37.
    ManagedStringHeader* const keys[] = {u.String_VelmoEngine_left,u.String_VelmoEngine_right,u.String_VelmoEngine_up,u.String_VelmoEngine_down,u.String_VelmoEngine_left_26419eff,u.String_VelmoEngine_right_a82354b0,u.String_VelmoEngine_up_354104cf,u.String_VelmoEngine_down_d974300a,u.String_VelmoEngine_delete,u.String_VelmoEngine_backspace,u.String_VelmoEngine_backspace_0f6edbd1,u.String_VelmoEngine_home,u.String_VelmoEngine_end,u.String_VelmoEngine_left_984eba8c,u.String_VelmoEngine_right_9fcdc119,u.String_VelmoEngine_up_5bf50884,u.String_VelmoEngine_down_d618c5b1,u.String_VelmoEngine_left_92aec334,u.String_VelmoEngine_right_6146cae1,u.String_VelmoEngine_up_eb4a5cdc,u.String_VelmoEngine_down_aa76ffc9,u.String_VelmoEngine_left_1d35dec5,u.String_VelmoEngine_right_58f4bc1e,u.String_VelmoEngine_up_fffeea09,u.String_VelmoEngine_down_9edaddf0,u.String_VelmoEngine_home_2bd0d0cd,u.String_VelmoEngine_end_3a0dd35f,u.String_VelmoEngine_delete_412a3956,u.String_VelmoEngine_backspace_5a96d418,u.String_VelmoEngine_backspace_fffbcfd0,u.Str_a,u.Str_x,u.Str_c,u.Str_v,u.String_VelmoEngine_delete_89a27f6d,u.String_VelmoEngine_insert_47bbc4fc,u.String_VelmoEngine_insert_5b270b6b};
    static const int32_t kCommands[] = {0, 1, 2, 3, 18, 19, 20, 21, 36, 37, 37,
                                        10, 11, 12, 13, 15, 14, 17, 16, 15, 14, 32, 33, 34, 35, 28, 29, 39, 38, 40, 44, 41, 42, 43, 41, 42, 43};
    static_assert(sizeof(kCommands) / sizeof(kCommands[0]) == 37);
    for (size_t i = 0; i < 37; ++i)
    {
        int32_t command = kCommands[i];
        VelmoEngine_Event* key = VelmoEngine_Event_KeyboardEvent(keys[i], nullptr);
        // Setting an item overwrites an equal key instead of throwing as Add would, so if two
        // strings gave equal events the later binding would win.
        System_Collections_Generic_Dictionary_2_Object_Object_set_Item(map, &key->object, corvan::vm::BoxValue(u.System_Int32, &command), nullptr);
    }
    // Stored only after the loop has filled it, so a non-null keyMap is a complete one.
    statics->keyMap = reinterpret_cast<decltype(statics->keyMap)>(map);
}

// Returns whether the key is bound, not whether the text changed: the result of RunCommand is
// dropped, so a caret move or a deletion at the end of the text also counts as handled.
bool VelmoEngine_TextEditState_HandleKey(Editor* receiver, VelmoEngine_Event* e, const VmMethodRecord*)
{
    Editor* editor = corvan::vm::CodegenNullCheck(receiver);
    corvan::vm::CodegenNullCheck(e);
    VelmoEngine_TextEditState_BuildKeyMap(nullptr);
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_TextEditState_StaticFields>(VelmoEngine_TextEditState_BuildKeyMap_Uses().TextEditState);
    const VelmoEngine_EventModifiers saved = VelmoEngine_Event_get_modifiers(e, nullptr);
    // Modifier bit 32 is taken out for the lookup alone, so a key finds its binding whether or not
    // that bit is set. The event belongs to the caller, hence the saved value goes back before any
    // return and before the command runs.
    VelmoEngine_Event_set_modifiers(e, static_cast<VelmoEngine_EventModifiers>(int32_t(saved) & ~32), nullptr);
    CorvanObject* bound = nullptr;
    const bool found = System_Collections_Generic_Dictionary_2_Object_Object_TryGetValue(
        reinterpret_cast<System_Collections_Generic_Dictionary_2_Object_Object*>(statics->keyMap), &e->object, &bound, nullptr);
    VelmoEngine_Event_set_modifiers(e, saved, nullptr);
    if (!found || bound == nullptr)
        return false;
    const int32_t command = *static_cast<int32_t*>(corvan::vm::UnboxValuePointer(bound));
    VelmoEngine_TextEditState_RunCommand(editor, static_cast<VelmoEngine_EditCommand>(command), nullptr);
    return true;
}

// Returns true only from commands that edit the text; caret moves, selection changes and copying
// return false, as does an edit with nothing to do.
bool VelmoEngine_TextEditState_RunCommand(Editor* receiver, VelmoEngine_EditCommand command, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    // Raised even if the command leaves the caret where it is, so a key press brings a caret that
    // was scrolled out of sight back into view.
    e->showCaret = true;
    const int32_t length = Length(e);
    // The values from before the command. Many cases change the caret first and then still need
    // the old position, so these must not be replaced by reads of the fields.
    const int32_t caret = e->caretIndex, anchor = e->anchorIndex;
    switch (int32_t(command))
    {
        case 0: CaretLeft(e); break;
        case 1: CaretRight(e); break;
        // The first SetBoth is needed because IndexAbove measures from the caret: a selection is
        // left from its right end going up, and from its left end going down.
        case 2: SetBoth(e, Hi(e)); SetBoth(e, IndexAbove(e)); break;
        case 3: SetBoth(e, Lo(e)); SetBoth(e, IndexBelow(e)); break;
        case 4: SetBoth(e, LineStart(e, Lo(e))); break;
        case 5: SetBoth(e, LineEndFrom(e, Hi(e))); break;
        case 6: SetBoth(e, 0); break;
        case 7: SetBoth(e, length); break;
        case 10: SetBoth(e, VisualLineStart(e, Lo(e))); break;
        case 11: SetBoth(e, VisualLineEnd(e, Hi(e))); break;
        case 12: CaretWordLeft(e); break;
        case 13: CaretWordRight(e); break;
        case 14:
            SetCaret(e, Hi(e));
            // Searching from one past the caret lets a caret already on a line feed go on to the
            // next: in "ab\ncd" 0 goes to 2, and 2 goes to 5.
            if (e->caretIndex < length)
                SetBoth(e, LineEndFrom(e, e->caretIndex + 1));
            break;
        case 15:
            SetCaret(e, Lo(e));
            // Starting two back skips the line feed just before a caret at a line's start, which
            // then goes to the previous line: in "ab\ncd" 5 goes to 3, and 3 goes to 0.
            SetBoth(e, e->caretIndex > 1 ? LastLineFeedAtOrBefore(e, e->caretIndex - 2) + 1 : 0);
            break;
        case 16:
            // A selection is only collapsed to its right edge; the word step is taken when nothing
            // is selected. Command 17 does the same to the left.
            if (caret != anchor)
                CaretRight(e);
            else
                SetBoth(e, NextWordStart(e, caret));
            break;
        case 17:
            if (caret != anchor)
                CaretLeft(e);
            else
                SetBoth(e, PrevWordEnd(e, caret));
            break;
        case 18:
            // SelectWordAtCaret leaves the caret at the word's right end. Swapping the ends first
            // makes the selection grow to the left instead of shrinking: a word at 5 to 8 becomes
            // caret 5 and anchor 8, and the step then gives caret 4.
            if (e->unitJustSelected && anchor < caret)
            {
                SetCaret(e, anchor);
                SetAnchor(e, caret);
            }
            // The swap is offered once; later steps move the caret end as it stands.
            e->unitJustSelected = false;
            SetCaret(e, StepLeft(e, e->caretIndex));
            break;
        case 19:
            if (e->unitJustSelected && caret < anchor)
            {
                SetCaret(e, anchor);
                SetAnchor(e, caret);
            }
            e->unitJustSelected = false;
            SetCaret(e, StepRight(e, e->caretIndex));
            break;
        case 20: SetCaret(e, IndexAbove(e)); break;
        case 21: SetCaret(e, IndexBelow(e)); break;
        case 22: SetCaret(e, 0); break;
        case 23: SetCaret(e, length); break;
        case 26:
            // The selection grows to the left whichever way it was made. With anchor 4, caret 8
            // and a row starting at 0, the caret becomes 0 and the anchor 8, so what was selected
            // stays selected. Command 27 mirrors this to the right.
            if (caret < anchor)
                SetCaret(e, VisualLineStart(e, caret));
            else
            {
                SetCaret(e, VisualLineStart(e, anchor));
                SetAnchor(e, caret);
            }
            break;
        case 27:
            if (anchor >= caret)
            {
                SetCaret(e, VisualLineEnd(e, anchor));
                SetAnchor(e, caret);
            }
            else
                SetCaret(e, VisualLineEnd(e, caret));
            break;
        case 28: SetCaret(e, VisualLineStart(e, caret)); break;
        case 29: SetCaret(e, VisualLineEnd(e, caret)); break;
        case 30:
            // Collapsing onto the caret makes CaretWordLeft start from it instead of from the
            // selection's left end; the real anchor is put back afterwards.
            SetAnchor(e, caret);
            CaretWordLeft(e);
            SetAnchor(e, anchor);
            // A caret that began right of the anchor stops there and does not cross it: in "foo
            // bar" with anchor 5 and caret 7 the word start is 4, and the caret ends at 5. Command
            // 31 does the same in the other direction.
            if (anchor < caret)
                SetCaret(e, std::max(e->caretIndex, anchor));
            break;
        case 31:
            SetAnchor(e, caret);
            CaretWordRight(e);
            SetAnchor(e, anchor);
            if (caret < anchor)
                SetCaret(e, std::min(e->caretIndex, anchor));
            break;
        case 32: SetCaret(e, PrevWordEnd(e, caret)); break;
        case 33: SetCaret(e, NextWordStart(e, caret)); break;
        case 34:
            if (caret < 2)
                SetBoth(e, 0);
            else
            {
                SetCaret(e, LastLineFeedAtOrBefore(e, caret - 2) + 1);
                // Shrinking the selection stops at the anchor: in "ab\ncd" with anchor 4 and caret
                // 5 the line start is 3, so the caret is put on 4. A further press can then extend
                // past it.
                if (anchor < caret && e->caretIndex < anchor)
                    SetCaret(e, anchor);
            }
            break;
        case 35:
            if (caret < length)
            {
                SetCaret(e, LineEndFrom(e, caret + 1));
                // The same stop going forward: in "ab\ncd" with caret 0 and anchor 1 the line end
                // is 2, so the caret rests on 1.
                if (caret < anchor && anchor < e->caretIndex)
                    SetCaret(e, anchor);
            }
            break;
        case 36:
            // For each deleting command a selection is the whole target. Past this test the caret
            // and anchor are equal.
            if (DeleteSelected(e))
                return true;
            if (caret < length)
            {
                // Text after the caret goes, so the caret's index stays right and needs no
                // SetBoth. StepRight takes a surrogate pair out whole.
                RemoveRange(e, caret, StepRight(e, caret));
                return true;
            }
            return false;
        case 37:
            if (DeleteSelected(e))
                return true;
            if (caret > 0)
            {
                // Worked out before the removal, since StepLeft reads the units about to go; it is
                // then both the start of the range and the new caret.
                const int32_t to = StepLeft(e, caret);
                RemoveRange(e, to, caret);
                SetBoth(e, to);
                return true;
            }
            return false;
        case 38:
        {
            if (DeleteSelected(e))
                return true;
            // In "foo bar" with the caret at 7 this is 4, leaving "foo ". It equals the caret only
            // at the start of the text.
            const int32_t p = PrevWordEnd(e, caret);
            if (p == caret)
                return false;
            RemoveRange(e, p, caret);
            SetBoth(e, p);
            return true;
        }
        case 39:
            if (DeleteSelected(e))
                return true;
            if (caret < length)
            {
                // The white space after the word goes with it: "foo bar" with the caret at 0
                // becomes "bar".
                RemoveRange(e, caret, NextWordStart(e, caret));
                return true;
            }
            return false;
        case 40:
        {
            if (DeleteSelected(e))
                return true;
            const int32_t s = LineStart(e, caret);
            // At a line's start there is nothing to remove, and the line feed before it is kept,
            // so lines are not joined by this command.
            if (s == caret)
                return false;
            RemoveRange(e, s, caret);
            SetBoth(e, s);
            return true;
        }
        case 41:
            // Copying must come first, as the deletion takes away the text to be copied. Without a
            // selection neither step changes anything and the result is false.
            VelmoEngine_TextEditState_RunCommand(e, VelmoEngine_EditCommand_CopySelection, nullptr);
            return DeleteSelected(e);
        case 42:
            // An empty selection leaves the copy buffer's earlier content in place.
            if (caret != anchor)
            {
                const std::u16string selected = SelectedText(e);
                VelmoEngine_GUIUtility_set_systemCopyBuffer(corvan::vm::NewStringFromUtf16(selected.data(), int64_t(selected.size())), nullptr);
            }
            break;
        case 43:
        {
            ManagedStringHeader* pasted = VelmoEngine_GUIUtility_get_systemCopyBuffer(nullptr);
            // Leaves before ReplaceSelected, so pasting from an empty buffer does not delete the
            // selection.
            if (pasted == nullptr || corvan::vm::StringLength(pasted) == 0)
                return false;
            // A single-line field takes the text with its line breaks turned into spaces; a
            // multi-line field takes it as it is.
            if (!e->isMultiline)
                pasted = VelmoEngine_TextEditState_FlattenLines(pasted, nullptr);
            VelmoEngine_TextEditState_ReplaceSelected(e, pasted, nullptr);
            return true;
        }
        case 44:
            // The anchor, not the caret, goes to the end, so the caret that scrolling follows is
            // at the start of the text.
            SetCaret(e, 0);
            SetAnchor(e, length);
            break;
        case 45: SetAnchor(e, caret); break;
        // Numbers without a case, such as 8, 9, 24 and 25, end here: the number is logged and the
        // text is left alone. A new command needs a case above as well as a binding.
        default:
        {
            const auto uses = VelmoEngine_TextEditState_RunCommand_Uses();
            System_Int32 value{int32_t(command)};
            VelmoEngine_Debug_LogMessage(&System_String_Concat_String_String(uses.Str_The_text_editor_has_no_o, System_Int32_ToString(&value, nullptr), nullptr)->object,
                                         nullptr);
            return false;
        }
    }
    return false;
}

void VelmoEngine_TextEditState_MoveCaretToPoint(Editor* receiver, VelmoEngine_Vector2 point, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    VelmoEngine_Event* current = corvan::vm::CodegenNullCheck(VelmoEngine_Event_get_current(nullptr));
    // The point is relative to the visible field, so the scroll offset is added to reach the
    // laid-out text.
    SetAnchor(e, IndexAt(e, VelmoEngine_Vector2{point.x + e->viewOffset.x, point.y + e->viewOffset.y}));
    // Without modifier bit 1 the caret joins the anchor and any selection is dropped; with it the
    // caret stays and the text between the two is selected. The anchor is set first because its
    // held value is what the caret copies.
    if ((int32_t(VelmoEngine_Event_get_modifiers(current, nullptr)) & 1) == 0)
        SetCaret(e, e->anchorIndex);
}

void VelmoEngine_TextEditState_SelectToPoint(Editor* receiver, VelmoEngine_Vector2 point, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    int32_t p = IndexAt(e, VelmoEngine_Vector2{point.x + e->viewOffset.x, point.y + e->viewOffset.y});
    const int32_t length = Length(e), start = e->dragStartIndex;
    // A plain drag moves the caret alone; the anchor stays where the press put it.
    if (!e->dragWholeUnits)
    {
        SetCaret(e, p);
        return;
    }
    // Unit 0 drags by runs of one character class, any other value by paragraphs. Both ends are
    // set anew at each call, measured from dragStartIndex, so the unit the drag began in stays
    // selected when the pointer crosses it.
    if (e->dragUnit == 0)
    {
        if (p >= start)
        {
            // p may equal the length, where no character stands, so the last one is used instead.
            p = std::min(p, length - 1);
            SetCaret(e, ClassRunEnd(e, p, 1));
            // start is normally just after the unit selected first, so start - 1 lies inside it:
            // in "foo bar" with start 3 and p 5 the anchor is 0 and the caret 7. A start of 0
            // gives -1, which the setter holds to 0.
            SetAnchor(e, ClassRunEnd(e, start - 1, -1));
        }
        else
        {
            SetCaret(e, ClassRunEnd(e, p, -1));
            SetAnchor(e, ClassRunEnd(e, start, 1));
        }
        return;
    }
    if (p >= start)
    {
        SetCaret(e, p < length ? LineEndFrom(e, p) : length);
        // Going two back steps over the line feed that ends the first paragraph: in "ab\ncd" with
        // start 3 the anchor is 0.
        SetAnchor(e, LastLineFeedAtOrBefore(e, std::max(0, start - 2)) + 1);
    }
    else
    {
        SetCaret(e, p >= 1 ? LastLineFeedAtOrBefore(e, std::max(0, p - 2)) + 1 : 0);
        // Going backward, the anchor is the line feed at or before start: in "ab\ncd\nef" with
        // start 6 and p 4 the anchor is 5 and the caret 3, which selects "cd". Without a line feed
        // the -1 is raised to 0.
        SetAnchor(e, std::max(LastLineFeedAtOrBefore(e, start), 0));
    }
}

void VelmoEngine_TextEditState_SetWholeUnitDrag(Editor* receiver, bool on, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    e->dragWholeUnits = on;
    // Takes the caret as it is at this moment, so the first word or paragraph must be selected
    // before this call.
    e->dragStartIndex = e->caretIndex;
}

void VelmoEngine_TextEditState_SetDragUnit(Editor* receiver, uint8_t unit, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->dragUnit = unit; }

void VelmoEngine_TextEditState_SelectWordAtCaret(Editor* receiver, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    SetAnchor(e, e->caretIndex);
    const int32_t length = Length(e);
    if (length == 0)
        return;
    // A caret at the end of the text has no character under it, so the last one decides the run:
    // in "foo bar" caret 7 selects 4 to 7. Both values are read before SetCaret moves the caret.
    const int32_t caret = std::min(e->caretIndex, length - 1), anchor = std::min(e->anchorIndex, length - 1);
    SetCaret(e, ClassRunEnd(e, caret, 1));
    SetAnchor(e, ClassRunEnd(e, anchor, -1));
    // Tells commands 18 and 19 that the next extending step may choose which end to move.
    e->unitJustSelected = true;
}

void VelmoEngine_TextEditState_SelectParagraphAtCaret(Editor* receiver, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    if (e->caretIndex < Length(e))
        SetCaret(e, LineEndFrom(e, e->caretIndex) + 1);
    if (e->anchorIndex != 0)
        SetAnchor(e, LastLineFeedAtOrBefore(e, e->anchorIndex - 1) + 1);
}

// A typed unit takes the same path as pasted text, so it replaces the selection too.
void VelmoEngine_TextEditState_InsertChar(Editor* receiver, char16_t c, const VmMethodRecord*)
{
    VelmoEngine_TextEditState_ReplaceSelected(receiver, corvan::vm::NewStringFromUtf16(&c, 1), nullptr);
}

void VelmoEngine_TextEditState_ReplaceSelected(Editor* receiver, ManagedStringHeader* replacement, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    // Deleting comes before the text and caret are read: the deletion collapses the caret to the
    // gap, which is where the insertion belongs.
    DeleteSelected(e);
    std::u16string text = Units(e);
    const int32_t at = e->caretIndex;
    // A null or empty replacement inserts nothing, which leaves a plain deletion of the selection.
    const int32_t count = replacement != nullptr ? corvan::vm::StringLength(replacement) : 0;
    if (count > 0)
        text.insert(size_t(at), corvan::vm::StringChars(replacement), size_t(count));
    // The text must be stored before the caret moves, because SetBoth clamps to the stored length:
    // three characters added at the end would otherwise leave the caret in front of them.
    SetText(e, text);
    SetBoth(e, at + count);
}

bool VelmoEngine_TextEditState_DeleteSelected(Editor* receiver, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    if (e->caretIndex == e->anchorIndex)
        return false;
    // Both ends are taken before the removal, and the caret is set after it, so the indices are
    // held against the shortened text. The false above lets the deleting commands go on to their
    // own range.
    const int32_t lo = Lo(e), hi = Hi(e);
    RemoveRange(e, lo, hi);
    SetBoth(e, lo);
    return true;
}

ManagedStringHeader* VelmoEngine_TextEditState_FlattenLines(ManagedStringHeader* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_TextEditState_FlattenLines_Uses();
    if (value == nullptr)
        return corvan::vm::EmptyString();
    ManagedStringHeader* joined = System_String_Replace_String_String(reinterpret_cast<System_String*>(value), uses.String_VelmoEngine_x_7d7dfd96, uses.String_VelmoEngine_x_250c8f7f, nullptr);
    std::u16string units(corvan::vm::StringChars(joined), size_t(corvan::vm::StringLength(joined)));
    // Each remaining line feed or carriage return becomes one space. This runs after the string
    // replacement, which therefore still sees the breaks as they came in.
    std::replace(units.begin(), units.end(), u'\n', u' ');
    std::replace(units.begin(), units.end(), u'\r', u' ');
    return corvan::vm::NewStringFromUtf16(units.data(), int64_t(units.size()));
}

void VelmoEngine_TextEditState_UpdateScrollIfNeeded(Editor* receiver, VelmoEngine_Event* e, const VmMethodRecord*)
{
    const int32_t type = int32_t(VelmoEngine_Event_get_type(corvan::vm::CodegenNullCheck(e), nullptr));
    // Events of types 7 and 8 leave the offset alone and keep showCaret pending for a later event.
    if (type != 7 && type != 8)
        VelmoEngine_TextEditState_UpdateScroll(receiver, nullptr);
}

void VelmoEngine_TextEditState_UpdateScroll(Editor* receiver, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    VelmoEngine_GUIStyle* style = corvan::vm::CodegenNullCheck(e->fieldStyle);
    const VelmoEngine_Rect& field = e->fieldRect;
    // Measured in a rectangle at (0, 0), so the caret is in the same coordinates as viewOffset and
    // the two can be compared directly.
    e->caretPixel = VelmoEngine_GUIStyle_CaretPixelPosition(style, VelmoEngine_Rect{0.0f, 0.0f, field.m_Width, field.m_Height}, e->editContent,
                                                            e->caretIndex, nullptr);
    VelmoEngine_RectOffset* padding = VelmoEngine_GUIStyle_get_padding(style, nullptr);
    const float left = float(VelmoEngine_RectOffset_get_left(padding, nullptr)), top = float(VelmoEngine_RectOffset_get_top(padding, nullptr));
    const float bottom = float(VelmoEngine_RectOffset_get_bottom(padding, nullptr));
    const VelmoEngine_Rect r = VelmoEngine_RectOffset_Remove(padding, field, nullptr);
    const float contentWidth = VelmoEngine_GUIStyle_MeasureContent(style, e->editContent, nullptr).x;
    // The height is measured at the field's width, so wrapped rows count; the width above comes
    // from measuring the content without a given width.
    const float contentHeight = VelmoEngine_GUIStyle_MeasureHeightAt(style, e->editContent, field.m_Width, nullptr);
    VelmoEngine_Vector2 offset = e->viewOffset;
    const VelmoEngine_Vector2 caret = e->caretPixel;
    // Text narrower than the field needs no scrolling. Otherwise the offset moves just enough to
    // show the caret, and only if showCaret asks for it.
    if (contentWidth < field.m_Width)
        offset.x = 0.0f;
    else if (e->showCaret)
    {
        // With an inner width of 100 and the caret at 150, an offset of 0 becomes 50. Going back,
        // with a left padding of 3, offset 50 and caret 20, it becomes 17.
        if (caret.x + 1.0f > offset.x + r.m_Width)
            offset.x = caret.x - r.m_Width;
        if (caret.x < offset.x + left)
            offset.x = caret.x - left;
    }
    const float row = VelmoEngine_GUIStyle_get_rowHeight(style, nullptr);
    if (contentHeight < r.m_Height)
        offset.y = 0.0f;
    else if (e->showCaret)
    {
        // The caret's whole row must fit: with inner height 60, top padding 2, row 15 and caret y
        // 80, 95 exceeds 62, so the offset becomes 33.
        if (caret.y + row > offset.y + r.m_Height + top)
            offset.y = caret.y - r.m_Height - top + row;
        if (caret.y < offset.y + top)
            offset.y = caret.y - top;
    }
    // Pulls the view back when the text has become shorter and would leave blank space below: with
    // content height 100, inner height 60, paddings of 2 and offset 50, the offset becomes 36. The
    // result can fall below 0 when the text barely overflows, hence the clamp that follows.
    if (offset.y > 0.0f && contentHeight - offset.y < r.m_Height)
        offset.y = contentHeight - r.m_Height - top - bottom;
    offset.y = std::max(offset.y, 0.0f);
    e->viewOffset = offset;
    // The request is used up here; until the caret moves or a command runs, later updates do not
    // drag the view back to it.
    e->showCaret = false;
}

void VelmoEngine_TextEditState_CaretToTextStart(Editor* receiver, const VmMethodRecord*) { SetCaret(corvan::vm::CodegenNullCheck(receiver), 0); }

// string kept = editContent.text; string k = Input.compositionString; int at = caret;
// if (k.Length > 0) { editContent.text = text.Substring(0, min) + k + text.Substring(max); at = min + k.Length; } else editContent.text = text;
// caretPixel = style.CaretPixelPosition(new Rect(0, 0, w, h), editContent, at); the style's offsets moved by viewOffset;
// Input.compositionCursorPos = ...; style.DrawTextWithSelection(...); offsets and text put back.
void VelmoEngine_TextEditState_DrawWithCaret(Editor* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    Editor* e = corvan::vm::CodegenNullCheck(receiver);
    VelmoEngine_GUIStyle* style = corvan::vm::CodegenNullCheck(e->fieldStyle);
    VelmoEngine_GUIContent* content = corvan::vm::CodegenNullCheck(e->editContent);
    // The style and content measure and draw whatever m_Text holds, so the field is borrowed for
    // the drawn text and put back at the end; the edited text itself does not change.
    ManagedStringHeader* kept = content->m_Text;
    ManagedStringHeader* shown = text != nullptr ? text : corvan::vm::EmptyString();
    const int32_t length = int32_t(corvan::vm::StringLength(shown));
    // The editor's indices are held to its own text; the text drawn may be another: they are held to it too.
    const int32_t caret = std::clamp(e->caretIndex, 0, length), anchor = std::clamp(e->anchorIndex, 0, length);
    ManagedStringHeader* composition = VelmoEngine_Input_get_compositionString(nullptr);
    const int32_t compositionLength = composition != nullptr ? int32_t(corvan::vm::StringLength(composition)) : 0;
    int32_t at = caret;
    if (compositionLength > 0)
    {
        // The composition stands in for the selection: "abcd" with caret 3, anchor 1 and
        // composition "xy" is drawn as "axyd", with the caret at 3, after the composed part.
        const int32_t low = std::min(caret, anchor), high = std::max(caret, anchor);
        auto* s = reinterpret_cast<System_String*>(shown);
        content->m_Text = System_String_Concat_String_String_String(System_String_Substring_Int32_Int32(s, 0, low, nullptr), composition,
                                                                    System_String_Substring_Int32(s, high, nullptr), nullptr);
        at = low + compositionLength;
    }
    else
        content->m_Text = shown;
    const VelmoEngine_Rect field = e->fieldRect;
    // Must follow the swap of the text and use at, so that the caret is measured in the string
    // really shown.
    e->caretPixel = VelmoEngine_GUIStyle_CaretPixelPosition(style, VelmoEngine_Rect{0.0f, 0.0f, field.m_Width, field.m_Height}, content, at, nullptr);
    const VelmoEngine_Vector2 keptOffset = VelmoEngine_GUIStyle_get_contentOffset(style, nullptr);
    // Scrolling is done by shifting the style's content offset the opposite way; its old value is
    // kept because the style outlives this call.
    VelmoEngine_GUIStyle_set_contentOffset(style, VelmoEngine_Vector2{keptOffset.x - e->viewOffset.x, keptOffset.y - e->viewOffset.y}, nullptr);
    VelmoEngine_GUIStyle_set_clipOffset(style, e->viewOffset, nullptr);
    // The field's position is added and the scroll taken off, and one row height puts the point
    // below the caret's row: caret (40, 0), field at (10, 20), offset (5, 0) and row 15 give (45,
    // 35).
    VelmoEngine_Input_set_compositionCursorPos(
        VelmoEngine_Vector2{e->caretPixel.x + field.m_XMin - e->viewOffset.x,
                            e->caretPixel.y + field.m_YMin + VelmoEngine_GUIStyle_get_rowHeight(style, nullptr) - e->viewOffset.y},
        nullptr);
    if (compositionLength > 0)
        VelmoEngine_GUIStyle_DrawTextWithSelectionComposition(style, field, content, e->ownerId, std::min(caret, anchor), at, true, nullptr);
    else
        VelmoEngine_GUIStyle_DrawTextWithSelection(style, field, content, e->ownerId, caret, anchor, nullptr);
    VelmoEngine_GUIStyle_set_contentOffset(style, keptOffset, nullptr);
    // The clip offset is reset to zero and not to an earlier value, unlike the content offset.
    VelmoEngine_GUIStyle_set_clipOffset(style, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
    content->m_Text = kept;
}
