// Method bodies of VelmoEngine.GUIStyle and VelmoEngine.GUIStyleState: the constructor makes the native style its
// internal calls keep; after a read the font is taken again from the native style (without starting a load: reads may
// run on the loading thread); the states are cached objects over the style's record; measures and drawing pass the
// native style to their internal calls.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

#include <cmath>

// Keeps managed handles over a native GUI style and its parts, and forwards measuring and drawing
// to internal calls with the style's native pointer. State and offset wrappers are made on first
// use and cached in two arrays on the style; they point at records the style supplies, so setters
// copy values and leave the cached object in place. Text drawing works in layers: the control's
// active and focus flags are worked out first, then mouse hover and the colours from the current
// skin's settings, and one internal call ends it. Those layers need a current event.
void VelmoEngine_GUIStyle_ctor(VelmoEngine_GUIStyle* receiver, const VmMethodRecord*)
{
    VelmoEngine_GUIStyle_Init(receiver, nullptr);
}

void VelmoEngine_GUIStyle_InternalOnAfterDeserialize(VelmoEngine_GUIStyle* receiver, const VmMethodRecord*)
{
    receiver->m_FontInternal = VelmoEngine_GUIStyle_GetFontInternalDuringLoadingThread(receiver, nullptr);
}

// --- States: one cached object per index over the style's own record ------------------------------------------------

VelmoEngine_GUIStyleState* VelmoEngine_GUIStyle_GetStyleState(VelmoEngine_GUIStyle* receiver, int32_t index, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIStyle_GetStyleState_Uses();
    corvan::vm::CodegenNullCheck(receiver);
    // The array is made on the first request, so a style whose states nobody reads has none. Its
    // eight slots set the range of index: 0 to 7, the numbers the accessors below pass.
    if (receiver->m_States == nullptr)
        receiver->m_States = corvan::vm::CodegenNewVector(uses.GUIStyleState_Array, 8);
    // A filled slot is returned as it is, so get_hover called twice gives the same object, and a
    // change made through one reference shows through the other.
    VelmoEngine_GUIStyleState* cached = corvan::vm::LoadArrayElement<VelmoEngine_GUIStyleState*>(receiver->m_States, index);
    if (cached != nullptr)
        return cached;
    // The internal call writes the address of the state's record here. The record belongs to the
    // style, which is why the wrapper is built with ctor_Source and not with the plain
    // constructor: Finalize would clean up the record of a state that has no source style.
    intptr_t record = 0;
    VelmoEngine_GUIStyle_INTERNAL_CALL_GetStyleStatePtr(receiver, index, &record, nullptr);
    auto* state = corvan::vm::NewObject<VelmoEngine_GUIStyleState>(uses.GUIStyleState);
    VelmoEngine_GUIStyleState_ctor_Source(state, receiver, record, nullptr);
    corvan::vm::StoreArrayReference(receiver->m_States, index, state);
    return state;
}

// The given state's values are copied into this style's state; the cached object already stands for that state.
void VelmoEngine_GUIStyle_SetStyleState(VelmoEngine_GUIStyle* receiver, int32_t index, VelmoEngine_GUIStyleState* value, const VmMethodRecord*)
{
    // A null value is caught by the check before AssignStyleState runs. The cache is not touched
    // here, so references to this style's state that callers already hold go on standing for it.
    VelmoEngine_GUIStyle_AssignStyleState(receiver, index, corvan::vm::CodegenNullCheck(value)->m_Ptr, nullptr);
}

// Each use writes a getter and a setter that differ only in name and index. The getter may build
// and cache the wrapper; the setter does not, as SetStyleState goes straight to the native style.
#define VELMO_GUISTYLE_STATE_ACCESSORS(Name, Index)                                                                          \
    VelmoEngine_GUIStyleState* VelmoEngine_GUIStyle_get_##Name(VelmoEngine_GUIStyle* receiver, const VmMethodRecord*)     \
    {                                                                                                                      \
        return VelmoEngine_GUIStyle_GetStyleState(receiver, Index, nullptr);                                               \
    }                                                                                                                      \
    void VelmoEngine_GUIStyle_set_##Name(VelmoEngine_GUIStyle* receiver, VelmoEngine_GUIStyleState* value, const VmMethodRecord*) \
    {                                                                                                                      \
        VelmoEngine_GUIStyle_SetStyleState(receiver, Index, value, nullptr);                                               \
    }
// The index picks both the slot in m_States and the native record, so it must be unique to its
// name: two names with one index would share a single state.
VELMO_GUISTYLE_STATE_ACCESSORS(normal, 0)
VELMO_GUISTYLE_STATE_ACCESSORS(hover, 1)
VELMO_GUISTYLE_STATE_ACCESSORS(active, 2)
VELMO_GUISTYLE_STATE_ACCESSORS(focused, 3)
VELMO_GUISTYLE_STATE_ACCESSORS(onNormal, 4)
VELMO_GUISTYLE_STATE_ACCESSORS(onHover, 5)
VELMO_GUISTYLE_STATE_ACCESSORS(onActive, 6)
VELMO_GUISTYLE_STATE_ACCESSORS(onFocused, 7)
#undef VELMO_GUISTYLE_STATE_ACCESSORS

// --- Font and offsets -----------------------------------------------------------------------------------------------

VelmoEngine_Font* VelmoEngine_GUIStyle_get_font(VelmoEngine_GUIStyle* receiver, const VmMethodRecord*)
{
    return VelmoEngine_GUIStyle_GetFontInternal(receiver, nullptr);
}

void VelmoEngine_GUIStyle_set_font(VelmoEngine_GUIStyle* receiver, VelmoEngine_Font* value, const VmMethodRecord*)
{
    // Both copies are written: get_font reads the native one, and m_FontInternal is the managed
    // reference to the same font. Leaving one out would let them disagree.
    VelmoEngine_GUIStyle_SetFontInternal(receiver, value, nullptr);
    receiver->m_FontInternal = value;
}

VelmoEngine_Vector2 VelmoEngine_GUIStyle_get_contentOffset(VelmoEngine_GUIStyle* receiver, const VmMethodRecord*)
{
    // The vector comes back through a pointer, so a local receives it. The caller gets a copy, and
    // changing its x or y does nothing to the style until set_contentOffset is called.
    VelmoEngine_Vector2 value{};
    VelmoEngine_GUIStyle_INTERNAL_get_contentOffset(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_GUIStyle_set_contentOffset(VelmoEngine_GUIStyle* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_GUIStyle_INTERNAL_set_contentOffset(receiver, &value, nullptr);
}

VelmoEngine_Vector2 VelmoEngine_GUIStyle_get_clipOffset(VelmoEngine_GUIStyle* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector2 value{};
    VelmoEngine_GUIStyle_INTERNAL_get_clipOffset(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_GUIStyle_set_clipOffset(VelmoEngine_GUIStyle* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_GUIStyle_INTERNAL_set_clipOffset(receiver, &value, nullptr);
}

VelmoEngine_RectOffset* VelmoEngine_GUIStyle_GetRectOffset(VelmoEngine_GUIStyle* receiver, int32_t index, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIStyle_GetRectOffset_Uses();
    corvan::vm::CodegenNullCheck(receiver);
    // Same scheme as the states, with four slots, so index runs from 0 to 3.
    if (receiver->m_Offsets == nullptr)
        receiver->m_Offsets = corvan::vm::CodegenNewVector(uses.RectOffset_Array, 4);
    if (auto* cached = corvan::vm::LoadArrayElement<VelmoEngine_RectOffset*>(receiver->m_Offsets, index))
        return cached;
    intptr_t record = 0;
    VelmoEngine_GUIStyle_INTERNAL_CALL_GetRectOffsetPtr(receiver, index, &record, nullptr);
    auto* offset = corvan::vm::NewObject<VelmoEngine_RectOffset>(uses.RectOffset);
    VelmoEngine_RectOffset_ctor_Source(offset, corvan::vm::AsObject(receiver), record, nullptr);
    corvan::vm::StoreArrayReference(receiver->m_Offsets, index, offset);
    return offset;
}

// The given offset's values are copied into this style's; the cached object already stands for that offset.
void VelmoEngine_GUIStyle_SetRectOffset(VelmoEngine_GUIStyle* receiver, int32_t index, VelmoEngine_RectOffset* value, const VmMethodRecord*)
{
    // Fetched first, so the wrapper is created if this is its first use, and a null receiver stops
    // there.
    VelmoEngine_RectOffset* own = VelmoEngine_GUIStyle_GetRectOffset(receiver, index, nullptr);
    corvan::vm::CodegenNullCheck(value);
    // A null value has been caught by now, so the offset is not left half changed. The sides are
    // copied one by one, and a value taken from another style stays separate from this one.
    // Assigning a style's own offset back to it writes each side over itself.
    VelmoEngine_RectOffset_set_left(own, VelmoEngine_RectOffset_get_left(value, nullptr), nullptr);
    VelmoEngine_RectOffset_set_right(own, VelmoEngine_RectOffset_get_right(value, nullptr), nullptr);
    VelmoEngine_RectOffset_set_top(own, VelmoEngine_RectOffset_get_top(value, nullptr), nullptr);
    VelmoEngine_RectOffset_set_bottom(own, VelmoEngine_RectOffset_get_bottom(value, nullptr), nullptr);
}

#define VELMO_GUISTYLE_OFFSET_ACCESSORS(Name, Index)                                                                         \
    VelmoEngine_RectOffset* VelmoEngine_GUIStyle_get_##Name(VelmoEngine_GUIStyle* receiver, const VmMethodRecord*)        \
    {                                                                                                                      \
        return VelmoEngine_GUIStyle_GetRectOffset(receiver, Index, nullptr);                                               \
    }                                                                                                                      \
    void VelmoEngine_GUIStyle_set_##Name(VelmoEngine_GUIStyle* receiver, VelmoEngine_RectOffset* value, const VmMethodRecord*) \
    {                                                                                                                      \
        VelmoEngine_GUIStyle_SetRectOffset(receiver, Index, value, nullptr);                                               \
    }
VELMO_GUISTYLE_OFFSET_ACCESSORS(border, 0)
VELMO_GUISTYLE_OFFSET_ACCESSORS(margin, 1)
VELMO_GUISTYLE_OFFSET_ACCESSORS(padding, 2)
VELMO_GUISTYLE_OFFSET_ACCESSORS(overflow, 3)
#undef VELMO_GUISTYLE_OFFSET_ACCESSORS

// --- Derived values, measures and drawing ---------------------------------------------------------------------------

// Rounded to the nearest integer, halves to the even one (12.5 is 12, 13.5 is 14).
float VelmoEngine_GUIStyle_get_rowHeight(VelmoEngine_GUIStyle* receiver, const VmMethodRecord*)
{
    // nearbyint follows the floating-point rounding mode in force; the halves-to-even results hold
    // for the default mode.
    return std::nearbyint(VelmoEngine_GUIStyle_Internal_GetLineHeight(corvan::vm::CodegenNullCheck(receiver)->m_Ptr, nullptr));
}

bool VelmoEngine_GUIStyle_get_heightDependsOnWidth(VelmoEngine_GUIStyle* receiver, const VmMethodRecord*)
{
    // A fixedHeight other than 0 settles the answer as false, and the later tests are then not
    // made. With fixedHeight 0, wrapping on and imagePosition 0 the result is true: a narrower
    // width can wrap the text onto more lines and so need more height.
    return VelmoEngine_GUIStyle_get_fixedHeight(receiver, nullptr) == 0.0f && VelmoEngine_GUIStyle_get_wordWrap(receiver, nullptr) &&
           VelmoEngine_GUIStyle_get_imagePosition(receiver, nullptr) != 2;
}

VelmoEngine_Vector2 VelmoEngine_GUIStyle_ScreenSizeFor(VelmoEngine_GUIStyle* receiver, VelmoEngine_Vector2 contentSize, const VmMethodRecord*)
{
    VelmoEngine_RectOffset* padding = VelmoEngine_GUIStyle_get_padding(receiver, nullptr);
    const float fixedWidth = VelmoEngine_GUIStyle_get_fixedWidth(receiver, nullptr);
    const float fixedHeight = VelmoEngine_GUIStyle_get_fixedHeight(receiver, nullptr);
    VelmoEngine_Vector2 size{};
    // Here 0 means no fixed width. A content width of 50.2 with 4 on each side makes 58.2 and is
    // rounded up to 59, so the content does not lose a fraction of a pixel. A fixedWidth of 120 is
    // returned as it is, with neither padding nor rounding.
    size.x = fixedWidth != 0.0f ? fixedWidth
                                : std::ceil(contentSize.x + float(VelmoEngine_RectOffset_get_left(padding, nullptr)) +
                                            float(VelmoEngine_RectOffset_get_right(padding, nullptr)));
    size.y = fixedHeight != 0.0f ? fixedHeight
                                 : std::ceil(contentSize.y + float(VelmoEngine_RectOffset_get_top(padding, nullptr)) +
                                             float(VelmoEngine_RectOffset_get_bottom(padding, nullptr)));
    return size;
}

VelmoEngine_Vector2 VelmoEngine_GUIStyle_MeasureContent(VelmoEngine_GUIStyle* receiver, VelmoEngine_GUIContent* content, const VmMethodRecord*)
{
    VelmoEngine_Vector2 size{};
    // The receiver is checked before m_Ptr is read from it, as in the calls below that take the
    // native pointer. content is handed over as it comes, with no check here.
    VelmoEngine_GUIStyle_Internal_CalcSize(corvan::vm::CodegenNullCheck(receiver)->m_Ptr, content, &size, nullptr);
    return size;
}

float VelmoEngine_GUIStyle_MeasureHeightAt(VelmoEngine_GUIStyle* receiver, VelmoEngine_GUIContent* content, float width, const VmMethodRecord*)
{
    return VelmoEngine_GUIStyle_Internal_CalcHeight(corvan::vm::CodegenNullCheck(receiver)->m_Ptr, content, width, nullptr);
}

void VelmoEngine_GUIStyle_MeasureWidthRange(VelmoEngine_GUIStyle* receiver, VelmoEngine_GUIContent* content, float* minWidth, float* maxWidth,
                                            const VmMethodRecord*)
{
    VelmoEngine_GUIStyle_Internal_CalcMinMaxWidth(corvan::vm::CodegenNullCheck(receiver)->m_Ptr, content, minWidth, maxWidth, nullptr);
}

VelmoEngine_Vector2 VelmoEngine_GUIStyle_CaretPixelPosition(VelmoEngine_GUIStyle* receiver, VelmoEngine_Rect position, VelmoEngine_GUIContent* content,
                                                             int32_t cursorStringIndex, const VmMethodRecord*)
{
    VelmoEngine_Vector2 at{};
    VelmoEngine_GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(corvan::vm::CodegenNullCheck(receiver)->m_Ptr, &position, content, cursorStringIndex, &at, nullptr);
    return at;
}

int32_t VelmoEngine_GUIStyle_CaretIndexAt(VelmoEngine_GUIStyle* receiver, VelmoEngine_Rect position, VelmoEngine_GUIContent* content,
                                          VelmoEngine_Vector2 cursorPixelPosition, const VmMethodRecord*)
{
    return VelmoEngine_GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(corvan::vm::CodegenNullCheck(receiver)->m_Ptr, &position, content,
                                                                            &cursorPixelPosition, nullptr);
}

void VelmoEngine_GUIStyle_DrawControl(VelmoEngine_GUIStyle* receiver, VelmoEngine_Rect position, VelmoEngine_GUIContent* content,
                                      int32_t controlID, bool on, const VmMethodRecord*)
{
    VelmoEngine_GUIStyle_INTERNAL_CALL_Internal_Draw2(corvan::vm::CodegenNullCheck(receiver)->m_Ptr, &position, content, controlID, on, nullptr);
}

void VelmoEngine_GUIStyle_DrawPrefixLabel(VelmoEngine_GUIStyle* receiver, VelmoEngine_Rect position, VelmoEngine_GUIContent* content,
                                          int32_t controlID, bool on, const VmMethodRecord*)
{
    VelmoEngine_GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel(corvan::vm::CodegenNullCheck(receiver)->m_Ptr, &position, content, controlID, on, nullptr);
}

void VelmoEngine_GUIStyle_DrawContent(VelmoEngine_GUIStyle* receiver, VelmoEngine_Rect position, VelmoEngine_GUIContent* content, bool isHover, bool isActive,
                                      bool on, bool hasKeyboardFocus, const VmMethodRecord*)
{
    // The flags go on in the order hover, active, on, keyboard focus. All four are plain bools, so
    // a swapped pair would still compile and would draw the wrong look.
    VelmoEngine_GUIStyle_INTERNAL_CALL_Internal_DrawStates(corvan::vm::CodegenNullCheck(receiver)->m_Ptr, &position, content, isHover, isActive, on,
                                                           hasKeyboardFocus, nullptr);
}

// --- GUIStyleState --------------------------------------------------------------------------------------------------

void VelmoEngine_GUIStyleState_ctor(VelmoEngine_GUIStyleState* receiver, const VmMethodRecord*)
{
    // m_SourceStyle is left unset here, which marks the state as owner of its record and makes
    // Finalize clean it up.
    VelmoEngine_GUIStyleState_Init(receiver, nullptr);
}

void VelmoEngine_GUIStyleState_ctor_Source(VelmoEngine_GUIStyleState* receiver, VelmoEngine_GUIStyle* sourceStyle, intptr_t source,
                                           const VmMethodRecord*)
{
    // A non-null source style marks the record as borrowed, and Finalize then skips Cleanup. The
    // reference also keeps the style reachable for as long as somebody holds the state, since
    // m_Ptr is of use only while the style's record exists.
    receiver->m_SourceStyle = sourceStyle;
    receiver->m_Ptr = source;
}

// A state of a style leaves its record to the style.
void VelmoEngine_GUIStyleState_Finalize(VelmoEngine_GUIStyleState* receiver, const VmMethodRecord*)
{
    // The base finalizer sits in the second lambda so that it runs even when Cleanup throws.
    corvan::vm::TryFinally(
        [receiver] {
            // Cleaning up a borrowed record would take it from a style that may still be drawing
            // with it.
            if (receiver->m_SourceStyle == nullptr)
                VelmoEngine_GUIStyleState_Cleanup(receiver, nullptr);
        },
        [receiver] { System_Object_Finalize(corvan::vm::AsBase<System_Object>(receiver), nullptr); });
}

VelmoEngine_Texture2D* VelmoEngine_GUIStyleState_get_background(VelmoEngine_GUIStyleState* receiver, const VmMethodRecord*)
{
    return VelmoEngine_GUIStyleState_GetBackgroundInternal(receiver, nullptr);
}

void VelmoEngine_GUIStyleState_set_background(VelmoEngine_GUIStyleState* receiver, VelmoEngine_Texture2D* value, const VmMethodRecord*)
{
    VelmoEngine_GUIStyleState_SetBackgroundInternal(receiver, value, nullptr);
    receiver->m_Background = value;
}

VelmoEngine_Color VelmoEngine_GUIStyleState_get_textColor(VelmoEngine_GUIStyleState* receiver, const VmMethodRecord*)
{
    VelmoEngine_Color value{};
    VelmoEngine_GUIStyleState_INTERNAL_get_textColor(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_GUIStyleState_set_textColor(VelmoEngine_GUIStyleState* receiver, VelmoEngine_Color value, const VmMethodRecord*)
{
    VelmoEngine_GUIStyleState_INTERNAL_set_textColor(receiver, &value, nullptr);
}

// static GUIStyle blank => s_Blank ?? (s_Blank = new GUIStyle());
VelmoEngine_GUIStyle* VelmoEngine_GUIStyle_get_blank(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIStyle_get_blank_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_GUIStyle_StaticFields>(uses.GUIStyle);
    // Built on the first call and shared from then on, so a caller that changes the returned style
    // changes it for everyone who asks for the blank one.
    if (statics->s_Blank == nullptr)
    {
        auto* style = corvan::vm::NewObject<VelmoEngine_GUIStyle>(uses.GUIStyle);
        VelmoEngine_GUIStyle_ctor(style, nullptr);
        statics->s_Blank = style;
    }
    return statics->s_Blank;
}

// --- Text with its editing marks -------------------------------------------------------------------------------------

// GUISkin skin = GUI.skin; return skin != null ? skin.settings : new GUISettings();
VelmoEngine_GUISettings* VelmoEngine_GUIStyle_CurrentSettings(const VmMethodRecord*)
{
    // Falls through to the default in two cases: there is no current skin, or the skin has no
    // settings. Callers can therefore use the result without a null test, as CaretColour does.
    if (VelmoEngine_GUISkin* skin = VelmoEngine_GUI_get_currentSkin(nullptr))
        if (VelmoEngine_GUISettings* settings = VelmoEngine_GUISkin_get_settings(skin, nullptr))
            return settings;
    // A new object is made on each such call and kept nowhere, so values written to it do not
    // reach the next caller.
    auto* made = corvan::vm::NewObject<VelmoEngine_GUISettings>(VelmoEngine_GUIStyle_CurrentSettings_Uses().GUISettings);
    VelmoEngine_GUISettings_ctor(made, nullptr);
    return made;
}

// float speed = GUI.skin.settings.caretBlinkRate; float phase = (Time.realtimeSinceStartup - Internal_GetCursorFlashOffset()) % speed;
// return speed == 0 || phase / speed < 0.5f ? GUI.skin.settings.caretColor : new Color(0, 0, 0, 0);
VelmoEngine_Color VelmoEngine_GUIStyle_CaretColour(const VmMethodRecord*)
{
    VelmoEngine_GUISettings* settings = VelmoEngine_GUIStyle_CurrentSettings(nullptr);
    const float speed = VelmoEngine_GUISettings_get_caretBlinkRate(settings, nullptr);
    // fmod gives the time into the current blink. With a rate of 1 and 3.3 seconds since the
    // offset the phase is 0.3 and the caret shows; at 3.7 seconds it is 0.7 and the caret is
    // hidden.
    const float phase = std::fmod(VelmoEngine_Time_get_realtimeSinceStartup(nullptr) - VelmoEngine_GUIStyle_Internal_GetCursorFlashOffset(nullptr), speed);
    // The test for 0 has to stay: fmod by 0 gives NaN, and a less-than comparison with NaN is
    // false, so a caret with rate 0 would be hidden for good instead of steady.
    if (speed == 0.0f || phase / speed < 0.5f)
        return VelmoEngine_GUISettings_get_caretColor(settings, nullptr);
    // Hidden means alpha 0, so callers still make their draw call and need no separate case.
    return VelmoEngine_Color{0, 0, 0, 0};
}

// if (Event.current.type != EventType.Repaint) return; Color caret = CaretColour(); Internal_DrawCursor(m_Ptr, position, content, character, caret);
void VelmoEngine_GUIStyle_DrawCaret(VelmoEngine_GUIStyle* receiver, VelmoEngine_Rect position, VelmoEngine_GUIContent* content, int32_t, int32_t character,
                                    const VmMethodRecord*)
{
    // Checked at the start because m_Ptr is read only at the end; a null receiver would otherwise
    // go unnoticed on events other than a repaint.
    corvan::vm::CodegenNullCheck(receiver);
    // Other event types return before the blink is worked out, so a control may call this on every
    // event. A current event must exist, or the null check stops the call.
    if (VelmoEngine_Event_get_type(corvan::vm::CodegenNullCheck(VelmoEngine_Event_get_current(nullptr)), nullptr) != VelmoEngine_EventType_Repaint)
        return;
    VelmoEngine_Color caret = VelmoEngine_GUIStyle_CaretColour(nullptr);
    VelmoEngine_GUIStyle_INTERNAL_CALL_Internal_DrawCursor(receiver->m_Ptr, &position, content, character, &caret, nullptr);
}

// The explicit form: hover from the current event's mouse, the skin's caret and highlight colours, on false.
void VelmoEngine_GUIStyle_DrawTextWithSelectionStates(VelmoEngine_GUIStyle* receiver, VelmoEngine_Rect position, VelmoEngine_GUIContent* content, bool isActive,
                                                      bool hasKeyboardFocus, int32_t first, int32_t last, bool composition, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    VelmoEngine_Event* current = corvan::vm::CodegenNullCheck(VelmoEngine_Event_get_current(nullptr));
    const VelmoEngine_Vector2 mouse = VelmoEngine_Event_get_mousePosition(current, nullptr);
    // Left and top edges count as inside, right and bottom do not: with m_XMin 10 and m_Width 100,
    // x = 10 can hover and x = 110 cannot. Two controls that share an edge therefore do not both
    // hover on it.
    const bool hover = mouse.x >= position.m_XMin && mouse.x < position.m_XMin + position.m_Width && mouse.y >= position.m_YMin &&
                       mouse.y < position.m_YMin + position.m_Height;
    // This is the blinking colour, so text drawn in the off half of a blink gets a transparent
    // caret but keeps its selection colour.
    VelmoEngine_Color caret = VelmoEngine_GUIStyle_CaretColour(nullptr);
    VelmoEngine_Color selection = VelmoEngine_GUISettings_get_highlightColor(VelmoEngine_GUIStyle_CurrentSettings(nullptr), nullptr);
    VelmoEngine_GUIStyle_INTERNAL_CALL_Internal_DrawWithTextSelection(receiver->m_Ptr, &position, content, first, last, &caret, &selection, hover, isActive, false,
                                                                     hasKeyboardFocus, composition, nullptr);
}

// active = controlID == GUIUtility.hotControl; focus = controlID == GUIUtility.keyboardControl (and drawKeyboardFocus, never cleared here).
void VelmoEngine_GUIStyle_DrawTextWithSelectionComposition(VelmoEngine_GUIStyle* receiver, VelmoEngine_Rect position, VelmoEngine_GUIContent* content,
                                                           int32_t controlID, int32_t first, int32_t last, bool composition, const VmMethodRecord*)
{
    // The two flags are independent: with controlID 7, hotControl 0 and keyboardControl 7, the
    // control has focus but is not active.
    const bool active = controlID == VelmoEngine_GUIUtility_get_hotControl(nullptr);
    const bool focus = controlID == VelmoEngine_GUIUtility_get_keyboardControl(nullptr);
    VelmoEngine_GUIStyle_DrawTextWithSelectionStates(receiver, position, content, active, focus, first, last, composition, nullptr);
}

void VelmoEngine_GUIStyle_DrawTextWithSelection(VelmoEngine_GUIStyle* receiver, VelmoEngine_Rect position, VelmoEngine_GUIContent* content, int32_t controlID,
                                                int32_t first, int32_t last, const VmMethodRecord*)
{
    VelmoEngine_GUIStyle_DrawTextWithSelectionComposition(receiver, position, content, controlID, first, last, false, nullptr);
}

// --- Conversion from a name and the text form -----------------------------------------------------------------------

VelmoEngine_GUIStyle* VelmoEngine_GUIStyle_op_Implicit(ManagedStringHeader* str, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIStyle_op_Implicit_Uses();
    VelmoEngine_GUISkin* active = corvan::vm::StaticFieldsOf<VelmoEngine_GUISkin_StaticFields>(uses.GUISkin)->activeSkin;
    // Without an active skin the error is logged and a fallback style is returned, so a conversion
    // from text inside a larger expression does not end in an exception here.
    if (active == nullptr)
    {
        VelmoEngine_Debug_LogErrorMessage(&uses.Str_There_is_no_active_GUISk->object, nullptr);
        return VelmoEngine_GUISkin_get_fallbackStyle(nullptr);
    }
    return VelmoEngine_GUISkin_StyleByName(active, str, nullptr);
}

ManagedStringHeader* VelmoEngine_GUIStyle_ToString(VelmoEngine_GUIStyle* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIStyle_ToString_Uses();
    // The name is asked for on every call and the text is not cached, so it follows a rename.
    return System_String_Concat_String_String_String(uses.Str_GUIStyle, VelmoEngine_GUIStyle_get_name(receiver, nullptr), uses.Str_x, nullptr);
}
