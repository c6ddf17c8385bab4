// Method bodies of VelmoEngine.GUI's native controls: each checks that a GUI pass runs, wraps a text in the shared
// temporary content and hands the style's native record to its internal call.
#include "VelmoEngine.gen.h"
#include "Managed/VelmoEngine/IMGUIStatics.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

#include <algorithm>
#include <cmath>

namespace
{
using velmo_engine::GUIStatics;
using velmo_engine::UtilityStatics;

// Implements the controls in layers: the skin-style forms pick a style from the current skin, the
// text forms wrap the string in the shared temporary content, and the content forms do the work.
// Some of those pass straight to an internal call, while the box and the repeat button handle
// events here by control id and hot control. The current skin, the id hints and the scrollbar
// timing live in GUI's static fields, and skin changes go through ApplySkin. Window delegates run
// between a skin switch and its restoration. The last part computes button rects and hit tests for
// the button grid.
intptr_t NativeStyle(VelmoEngine_GUIStyle* style) { return corvan::vm::CodegenNullCheck(style)->m_Ptr; }

// The current skin, checked to be set: a style-less control without a skin raises instead of drawing with nothing.
VelmoEngine_GUISkin* SkinForStyles() { return corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr)); }
} // namespace

// Can return null when no skin has been applied yet; callers that need a style go through a null
// check.
VelmoEngine_GUISkin* VelmoEngine_GUI_get_currentSkin(const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    return GUIStatics(VelmoEngine_GUI_get_currentSkin_Uses().GUI)->currentSkin;
}

// Null is accepted and selects the default skin, because ApplySkin replaces it before comparing.
void VelmoEngine_GUI_set_currentSkin(VelmoEngine_GUISkin* value, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    VelmoEngine_GUI_ApplySkin(value, nullptr);
}

// if (!skin) skin = GUIUtility.GetDefaultSkin(); if (skin != currentSkin) { currentSkin = skin; skin?.Activate(); }
// A skin is activated when it becomes current, so its switch callback runs once per change, not per pass.
void VelmoEngine_GUI_ApplySkin(VelmoEngine_GUISkin* skin, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUI_ApplySkin_Uses();
    // The test is the engine object's own conversion to bool and not a pointer comparison. The
    // result of the default lookup is not assumed to be set, hence the separate null check before
    // activation.
    if (!VelmoEngine_Object_op_Implicit(corvan::vm::AsBase<VelmoEngine_Object>(skin), nullptr))
        skin = VelmoEngine_GUIUtility_Internal_GetDefaultSkin(UtilityStatics(uses.GUIUtility)->s_SkinMode, nullptr);
    VelmoEngine_GUI_StaticFields* statics = GUIStatics(uses.GUI);
    // Compared by reference after the default has been filled in, so applying null while the
    // default skin is current does nothing.
    if (skin == statics->currentSkin)
        return;
    // Stored before activation, so code run by the activation already sees the new skin, and a
    // nested call with the same skin returns early instead of recursing.
    statics->currentSkin = skin;
    if (skin != nullptr)
        VelmoEngine_GUISkin_Activate(skin, nullptr);
}

// Each kind's hint is the hash of its name, so ids of different kinds do not collide.
void VelmoEngine_GUI_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUI_cctor_Uses();
    auto* statics = static_cast<VelmoEngine_GUI_StaticFields*>(uses.GUI->static_data);
    statics->scrollbarStep = 10.0f;
    statics->boxHint = System_String_GetHashCode(reinterpret_cast<System_String*>(uses.Str_Box), nullptr);
    statics->repeatButtonHint = System_String_GetHashCode(reinterpret_cast<System_String*>(uses.Str_repeatButton), nullptr);
    statics->toggleHint = System_String_GetHashCode(reinterpret_cast<System_String*>(uses.Str_Toggle), nullptr);
    statics->buttonGridHint = System_String_GetHashCode(reinterpret_cast<System_String*>(uses.Str_ButtonGrid), nullptr);
    statics->sliderHint = System_String_GetHashCode(reinterpret_cast<System_String*>(uses.Str_Slider), nullptr);
    statics->groupHint = System_String_GetHashCode(reinterpret_cast<System_String*>(uses.Str_BeginGroup), nullptr);
    statics->scrollViewHint = System_String_GetHashCode(reinterpret_cast<System_String*>(uses.Str_scrollView), nullptr);
    // The stack is allocated and then constructed explicitly; it must exist before the first
    // scroll view uses it.
    statics->scrollViewStack = corvan::vm::NewObject<System_Collections_Stack>(uses.Stack);
    System_Collections_Stack_ctor(statics->scrollViewStack, nullptr);
    // Starting at the present moment means a later comparison with the clock finds the step
    // already due.
    statics->nextStepTime = System_DateTime_get_Now(nullptr);
    statics->touchFieldId = -1;
}

// The internal call takes an address, and the by-value parameter provides one for the length of
// the call.
void VelmoEngine_GUI_set_contentColor(VelmoEngine_Color value, const VmMethodRecord*)
{
    VelmoEngine_GUI_INTERNAL_set_contentColor(&value, nullptr);
}

// Takes no control id on this side. A null style raises in NativeStyle before the internal call is
// made.
void VelmoEngine_GUI_LabelControl(VelmoEngine_Rect position, VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    VelmoEngine_GUI_INTERNAL_CALL_DoLabel(&position, content, NativeStyle(style), nullptr);
}

// int id = GUIUtility.GetControlID(boxHint, FocusType.Passive); if (Event.current.type == EventType.Repaint) style.DrawControl(...);
void VelmoEngine_GUI_BoxControl(VelmoEngine_Rect position, VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    // The id is requested on every event, not just on repaint, so that each pass asks for the same
    // ids in the same order. Moving this below the event test would shift the ids of the controls
    // that follow.
    const int32_t id = VelmoEngine_GUIUtility_GetControlID(GUIStatics(VelmoEngine_GUI_BoxControl_Uses().GUI)->boxHint,
                                                           VelmoEngine_FocusType_Passive, nullptr);
    VelmoEngine_Event* current = VelmoEngine_Event_get_current(nullptr);
    // Layout and input events end here: a box draws and never uses an event.
    if (VelmoEngine_Event_get_type(corvan::vm::CodegenNullCheck(current), nullptr) == VelmoEngine_EventType_Repaint)
        VelmoEngine_GUIStyle_DrawControl(style, position, content, id, false, nullptr);
}

// Pressing, releasing and drawing are all left to the internal call, whose result is returned as
// it is.
bool VelmoEngine_GUI_ButtonControl(VelmoEngine_Rect position, VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    return VelmoEngine_GUI_INTERNAL_CALL_DoButton(&position, content, NativeStyle(style), nullptr);
}

// A held repeat button answers true on every repaint while the pointer is inside, and once more on a release inside;
// the press and the release are used, a release elsewhere only lets go of the hot control.
bool VelmoEngine_GUI_RepeatButtonControl(VelmoEngine_Rect position, VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style,
                                         VelmoEngine_FocusType focusType, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    const int32_t id = VelmoEngine_GUIUtility_GetControlID_Rect(GUIStatics(VelmoEngine_GUI_RepeatButtonControl_Uses().GUI)->repeatButtonHint,
                                                                focusType, position, nullptr);
    VelmoEngine_Event* current = corvan::vm::CodegenNullCheck(VelmoEngine_Event_get_current(nullptr));
    // Worked out once, before the switch, because press, release and repaint all need it.
    const bool inside = VelmoEngine_Rect_ContainsPoint(&position, VelmoEngine_Event_get_mousePosition(current, nullptr), nullptr);
    switch (VelmoEngine_Event_GetTypeForControl(current, id, nullptr))
    {
        // A press answers false even though it is accepted; the first true comes with the next
        // repaint, once this id is hot.
        case VelmoEngine_EventType_MouseDown:
            if (inside)
            {
                VelmoEngine_GUIUtility_set_hotControl(id, nullptr);
                VelmoEngine_Event_Use(current, nullptr);
            }
            return false;
        case VelmoEngine_EventType_MouseUp:
            // A release that belongs to another control is left unused, so its owner can still
            // react to it.
            if (VelmoEngine_GUIUtility_get_hotControl(nullptr) != id)
                return false;
            // The hot control is cleared wherever the pointer is. Skipping this for a release
            // outside would leave the button held.
            VelmoEngine_GUIUtility_set_hotControl(0, nullptr);
            VelmoEngine_Event_Use(current, nullptr);
            return inside;
        case VelmoEngine_EventType_Repaint:
            // Drawn before the answer is computed, so the button appears whether or not it is
            // held.
            VelmoEngine_GUIStyle_DrawControl(style, position, content, id, false, nullptr);
            return id == VelmoEngine_GUIUtility_get_hotControl(nullptr) && inside;
        default:
            return false;
    }
}

// if (!RepeatButtonControl(position, GUIContent.none, style, FocusType.Passive)) return false;
// bool first = activeScrollbarId != scrollbarId; activeScrollbarId = scrollbarId;
// if (first) { nextStepTime = DateTime.Now.AddMilliseconds(250); return true; }
// if (DateTime.Now >= nextStepTime) { nextStepTime = DateTime.Now.AddMilliseconds(30); return true; } return false;
bool VelmoEngine_GUI_ScrollbarArrowButton(int32_t scrollbarId, VelmoEngine_Rect position, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUI_ScrollbarArrowButton_Uses();
    // The shared caption-less content: an arrow has no text, and using this avoids touching the
    // text temporary.
    VelmoEngine_GUIContent* none = corvan::vm::StaticFieldsOf<VelmoEngine_GUIContent_StaticFields>(uses.GUIContent)->none;
    if (!VelmoEngine_GUI_RepeatButtonControl(position, none, style, VelmoEngine_FocusType_Passive, nullptr))
        return false;
    VelmoEngine_GUI_StaticFields* statics = GUIStatics(uses.GUI);
    // Must be read before the next line overwrites the id, or no press would ever count as the
    // first.
    const bool first = statics->activeScrollbarId != scrollbarId;
    statics->activeScrollbarId = scrollbarId;
    // One reading serves both the comparison and the new deadline, so the two cannot disagree.
    System_DateTime now = System_DateTime_get_Now(nullptr);
    if (first)
    {
        // A first step at 1000 ms sets the deadline to 1250. Repaints before that answer false,
        // one at 1260 steps and sets 1290, and so on. The longer first delay lets a short click
        // move by a single step.
        statics->nextStepTime = System_DateTime_AddMilliseconds(&now, 250.0, nullptr);
        return true;
    }
    // An early repaint leaves the deadline alone; pushing it forward here would keep a fast
    // repaint rate from ever stepping.
    if (!System_DateTime_op_GreaterThanOrEqual(now, statics->nextStepTime, nullptr))
        return false;
    // Counted from now and not from the old deadline, so a slow frame gives one step and no burst
    // of catch-up steps.
    statics->nextStepTime = System_DateTime_AddMilliseconds(&now, 30.0, nullptr);
    return true;
}

bool VelmoEngine_GUI_ToggleControl(VelmoEngine_Rect position, bool value, VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style,
                                   const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    // Unlike the box, the id is requested with the rect, and it is then handed to the internal
    // call, which returns the toggle's new value.
    const int32_t id = VelmoEngine_GUIUtility_GetControlID_Rect(GUIStatics(VelmoEngine_GUI_ToggleControl_Uses().GUI)->toggleHint,
                                                                VelmoEngine_FocusType_Native, position, nullptr);
    return VelmoEngine_GUI_INTERNAL_CALL_DoToggle(&position, id, value, content, NativeStyle(style), nullptr);
}

// The text sits in the shared temporary only for this call. The content form must finish with it
// before another text control is drawn.
void VelmoEngine_GUI_Label(VelmoEngine_Rect position, ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUI_LabelControl(position, VelmoEngine_GUIContent_TempFromText(text, nullptr), style, nullptr);
}

void VelmoEngine_GUI_Box(VelmoEngine_Rect position, ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUI_BoxControl(position, VelmoEngine_GUIContent_TempFromText(text, nullptr), style, nullptr);
}

// The temporary is refilled on each call, so a caption may change from pass to pass without a new
// content being allocated.
bool VelmoEngine_GUI_Button(VelmoEngine_Rect position, ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    return VelmoEngine_GUI_ButtonControl(position, VelmoEngine_GUIContent_TempFromText(text, nullptr), style, nullptr);
}

bool VelmoEngine_GUI_Toggle(VelmoEngine_Rect position, bool value, ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    return VelmoEngine_GUI_ToggleControl(position, value, VelmoEngine_GUIContent_TempFromText(text, nullptr), style, nullptr);
}

// The style is looked up on each call, so a skin change takes effect at the next control. Outside
// a GUI pass or without a skin this raises before the text is wrapped.
void VelmoEngine_GUI_Label_SkinStyle(VelmoEngine_Rect position, ManagedStringHeader* text, const VmMethodRecord*)
{
    VelmoEngine_GUI_Label(position, text, VelmoEngine_GUISkin_get_label(SkinForStyles(), nullptr), nullptr);
}

void VelmoEngine_GUI_Box_SkinStyle(VelmoEngine_Rect position, ManagedStringHeader* text, const VmMethodRecord*)
{
    VelmoEngine_GUI_Box(position, text, VelmoEngine_GUISkin_get_box(SkinForStyles(), nullptr), nullptr);
}

bool VelmoEngine_GUI_Button_SkinStyle(VelmoEngine_Rect position, ManagedStringHeader* text, const VmMethodRecord*)
{
    return VelmoEngine_GUI_Button(position, text, VelmoEngine_GUISkin_get_button(SkinForStyles(), nullptr), nullptr);
}

// The value is passed through unchanged; the caller has to store the result, as no toggle state is
// kept here.
bool VelmoEngine_GUI_Toggle_SkinStyle(VelmoEngine_Rect position, bool value, ManagedStringHeader* text, const VmMethodRecord*)
{
    return VelmoEngine_GUI_Toggle(position, value, text, VelmoEngine_GUISkin_get_toggle(SkinForStyles(), nullptr), nullptr);
}

// return Internal_DoWindow(id, GUIUtility.s_OriginalID, clientRect, func, title, style, currentSkin, true);
VelmoEngine_Rect VelmoEngine_GUI_WindowControl(int32_t id, VelmoEngine_Rect clientRect, VelmoEngine_GUI_WindowFunction* func,
                                               VelmoEngine_GUIContent* title, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    const int32_t owner = UtilityStatics(VelmoEngine_GUI_WindowControl_Uses().GUIUtility)->s_OriginalID;
    // Filled by the internal call through the pointer passed below; this is the rect the caller
    // should keep for the next pass.
    VelmoEngine_Rect result{};
    // The skin goes along as a plain object. CallWindowDelegate takes one in the same form and
    // casts it back, and a null skin is allowed.
    VelmoEngine_GUISkin* skin = GUIStatics(VelmoEngine_GUI_WindowControl_Uses().GUI)->currentSkin;
    VelmoEngine_GUI_INTERNAL_CALL_Internal_DoWindow(id, owner, &clientRect, func, title, style, corvan::vm::AsObject(skin), true, &result,
                                                    nullptr);
    return result;
}

// Differs from the ordinary window in taking a string, which it wraps itself, and in calling the
// modal internal call, which has no extra flag.
VelmoEngine_Rect VelmoEngine_GUI_ModalWindowControl(int32_t id, VelmoEngine_Rect clientRect, VelmoEngine_GUI_WindowFunction* func,
                                                    ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    VelmoEngine_GUIContent* content = VelmoEngine_GUIContent_TempFromText(text, nullptr);
    const int32_t owner = UtilityStatics(VelmoEngine_GUI_ModalWindowControl_Uses().GUIUtility)->s_OriginalID;
    VelmoEngine_Rect result{};
    VelmoEngine_GUISkin* skin = GUIStatics(VelmoEngine_GUI_ModalWindowControl_Uses().GUI)->currentSkin;
    VelmoEngine_GUI_INTERNAL_CALL_Internal_DoModalWindow(id, owner, &clientRect, func, content, style, corvan::vm::AsObject(skin), &result,
                                                         nullptr);
    return result;
}

// Wraps the title before the GUI pass is checked; the check itself happens in WindowControl.
VelmoEngine_Rect VelmoEngine_GUI_Window(int32_t id, VelmoEngine_Rect clientRect, VelmoEngine_GUI_WindowFunction* func,
                                        ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    return VelmoEngine_GUI_WindowControl(id, clientRect, func, VelmoEngine_GUIContent_TempFromText(text, nullptr), style, nullptr);
}

VelmoEngine_Rect VelmoEngine_GUI_ModalWindow(int32_t id, VelmoEngine_Rect clientRect, VelmoEngine_GUI_WindowFunction* func,
                                             ManagedStringHeader* text, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    return VelmoEngine_GUI_ModalWindowControl(id, clientRect, func, text, style, nullptr);
}

// GUILayoutUtility.SelectCache(id, true); GUISkin saved = currentSkin;
// if (layout) BeginWindowLayout(id, style, forceRect != 0 ? new[] { FixedWidthHint(width), FixedHeightHint(height) } : null);
// else BeginWindowLayout(id, GUIStyle.blank, null);
// ApplySkin(skin as GUISkin); try { func(id); if (layout) GUILayoutUtility.RunLayout(); } finally { ApplySkin(saved); }
void VelmoEngine_GUI_CallWindowDelegate(VelmoEngine_GUI_WindowFunction* func, int32_t id, int32_t, CorvanObject* skin, int32_t forceRect, float width,
                                        float height, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUI_CallWindowDelegate_Uses();
    // The window's own layout cache must be selected before its layout begins, or the entries
    // would go to whichever cache was selected before.
    VelmoEngine_GUILayoutUtility_SelectCache(id, true, nullptr);
    // Read directly from the field, so it may be null; restoring null later selects the default
    // skin.
    VelmoEngine_GUISkin* saved = GUIStatics(VelmoEngine_GUI_ApplySkin_Uses().GUI)->currentSkin;
    // Remembered in a local because the delegate can use the event, which changes its type.
    // Reading it again afterwards could skip the layout run for a layout that was begun.
    const bool layout = VelmoEngine_Event_get_type(corvan::vm::CodegenNullCheck(VelmoEngine_Event_get_current(nullptr)), nullptr) == VelmoEngine_EventType_Layout;
    if (layout)
    {
        ManagedArrayHeader* hints = nullptr;
        // Without a forced rect the hints stay null and the window's content decides its size.
        if (forceRect != 0)
        {
            // Both hints are needed to pin the size: width at index 0, height at index 1.
            hints = corvan::vm::CodegenNewVector(uses.GUILayoutHint_Array, 2);
            corvan::vm::StoreArrayReference(hints, 0, &VelmoEngine_GUIAutoLayout_FixedWidthHint(width, nullptr)->object);
            corvan::vm::StoreArrayReference(hints, 1, &VelmoEngine_GUIAutoLayout_FixedHeightHint(height, nullptr)->object);
        }
        VelmoEngine_GUILayoutUtility_BeginWindowLayout(id, style, hints, nullptr);
    }
    else
        VelmoEngine_GUILayoutUtility_BeginWindowLayout(id, VelmoEngine_GUIStyle_get_blank(nullptr), nullptr, nullptr);
    // Gives null for a null skin or for an object of another type, and ApplySkin then falls back
    // to the default skin.
    auto* windowSkin = reinterpret_cast<VelmoEngine_GUISkin*>(corvan::vm::IsInstSealed(skin, uses.GUISkin));
    VelmoEngine_GUI_ApplySkin(windowSkin, nullptr);
    // The saved skin comes back even when the delegate throws; otherwise the window's skin would
    // leak into the controls drawn after it.
    corvan::vm::TryFinally(
        [&] {
            // A null delegate raises inside the protected part, so the skin is still restored. The
            // layout run is skipped whenever the delegate throws.
            VelmoEngine_GUI_WindowFunction_Invoke(corvan::vm::CodegenNullCheck(func), id, nullptr);
            if (layout)
                VelmoEngine_GUILayoutUtility_RunLayout(nullptr);
        },
        [&] { VelmoEngine_GUI_ApplySkin(saved, nullptr); });
}

// --- Button grid geometry -------------------------------------------------------------------------------------------

namespace
{
// The edge getter is passed as a function pointer, so one helper serves all four sides.
int32_t MarginOf(VelmoEngine_GUIStyle* style, int32_t (*edge)(VelmoEngine_RectOffset*, const VmMethodRecord*))
{
    return edge(VelmoEngine_GUIStyle_get_margin(style, nullptr), nullptr);
}
} // namespace

// The space between the buttons of a row: the larger of each two facing margins.
int32_t VelmoEngine_GUI_RowSpacingTotal(int32_t xCount, VelmoEngine_GUIStyle* first, VelmoEngine_GUIStyle* middle, VelmoEngine_GUIStyle* last,
                                        const VmMethodRecord*)
{
    // A single column has no inner gap, and the formula for three or more would count a negative
    // number of them.
    if (xCount < 2)
        return 0;
    // With two columns the first button meets the last directly, so the middle style plays no
    // part.
    if (xCount == 2)
        return std::max(MarginOf(first, VelmoEngine_RectOffset_get_right), MarginOf(last, VelmoEngine_RectOffset_get_left));
    // The gap between two middle buttons, where one's right margin faces the next one's left.
    const int32_t inner = std::max(MarginOf(middle, VelmoEngine_RectOffset_get_left), MarginOf(middle, VelmoEngine_RectOffset_get_right));
    // Five columns have four gaps: first to middle, two between middles (5 - 3), and middle to
    // last. With every margin at 4 that is 4 + 2 * 4 + 4 = 16. Three columns have no
    // middle-to-middle gap.
    return std::max(MarginOf(first, VelmoEngine_RectOffset_get_right), MarginOf(middle, VelmoEngine_RectOffset_get_left)) +
           inner * (xCount - 3) + std::max(MarginOf(middle, VelmoEngine_RectOffset_get_right), MarginOf(last, VelmoEngine_RectOffset_get_left));
}

// Row by row from the rect's corner; each button's x and width land on whole pixels (halves to even), the gaps are
// the larger facing margins, the row gap the larger of the style's top and bottom margins.
ManagedArrayHeader* VelmoEngine_GUI_GridButtonRects(VelmoEngine_Rect rect, int32_t count, int32_t xCount, float width, float height,
                                                    VelmoEngine_GUIStyle* style, VelmoEngine_GUIStyle* first, VelmoEngine_GUIStyle* middle,
                                                    VelmoEngine_GUIStyle* last, bool borders, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUI_GridButtonRects_Uses();
    // A negative count is treated as zero: the array is empty and the loop below does not run.
    ManagedArrayHeader* rects = corvan::vm::CodegenNewVector(uses.Rect_Array, count < 0 ? 0 : count);
    const int32_t rowGap = std::max(MarginOf(style, VelmoEngine_RectOffset_get_top), MarginOf(style, VelmoEngine_RectOffset_get_bottom));
    float x = rect.m_XMin;
    float y = rect.m_YMin;
    VelmoEngine_GUIStyle* current = count < 2 ? style : first;
    // The grid control refuses fewer than one button a row before it gets here; this never divides by zero.
    const int32_t perRow = xCount < 1 ? 1 : xCount;
    for (int32_t i = 0; i < count; ++i)
    {
        VelmoEngine_Rect button{x, y, width, height};
        // With borders each rect grows by the style's margins before rounding, so the step to the
        // next button grows too. The grid control passes false.
        if (borders)
            button = VelmoEngine_RectOffset_Add(VelmoEngine_GUIStyle_get_margin(current, nullptr), button, nullptr);
        // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
        const float left = std::nearbyint(button.m_XMin);
        // The right edge is rounded and the width follows from it. An x of 10.4 with a width of
        // 50.3 gives edges 10 and 61, so 51 wide. This must run before the next line, since it
        // needs the unrounded x.
        button.m_Width = std::nearbyint(button.m_XMin + button.m_Width) - left;
        button.m_XMin = left;
        corvan::vm::StoreArrayElement<VelmoEngine_Rect>(rects, i, button);
        // The next button is the last one when two steps reach the count: with 4 buttons that
        // holds at index 2.
        VelmoEngine_GUIStyle* next = i + 2 == count ? last : middle;
        if ((i + 1) % perRow != 0)
            x += button.m_Width + float(std::max(MarginOf(current, VelmoEngine_RectOffset_get_right), MarginOf(next, VelmoEngine_RectOffset_get_left)));
        else
        {
            // A full row sends x back to the unrounded left edge. Only x and width are rounded, so
            // y keeps its fractions.
            x = rect.m_XMin;
            y += height + float(rowGap);
        }
    }
    return rects;
}

// The first rect holding the point; else, when nearest, the rect nearest to it (ties keep the lower index); else -1.
int32_t VelmoEngine_GUI_GridButtonAt(ManagedArrayHeader* rects, VelmoEngine_Vector2 point, bool nearest, const VmMethodRecord*)
{
    // Null rects raise, while an empty array falls through to -1.
    const int32_t count = static_cast<int32_t>(corvan::vm::ArrayLength(corvan::vm::CodegenNullCheck(rects)));
    for (int32_t i = 0; i < count; ++i)
    {
        VelmoEngine_Rect r = corvan::vm::LoadArrayElement<VelmoEngine_Rect>(rects, i);
        // Where rects overlap the lowest index wins, because the search stops at the first hit.
        if (VelmoEngine_Rect_ContainsPoint(&r, point, nullptr))
            return i;
    }
    // Without the nearest option a point in a gap gives -1, which the grid's press test relies on
    // to reject it.
    if (!nearest || count == 0)
        return -1;
    // Also the limit of the search: a rect must be closer than this to be found, and if none is,
    // the answer stays -1.
    float best = 10000000.0f;
    int32_t found = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const VelmoEngine_Rect r = corvan::vm::LoadArrayElement<VelmoEngine_Rect>(rects, i);
        // Clamped into the rect by hand: a rect of negative size must not make the clamp undefined.
        const float cx = std::max(r.m_XMin, std::min(point.x, r.m_XMin + r.m_Width));
        const float cy = std::max(r.m_YMin, std::min(point.y, r.m_YMin + r.m_Height));
        // Measured from the point to its closest spot in the rect. For a rect from (10, 0) to (60,
        // 20) and the point (70, 50) that spot is (60, 20), so the distance is the length of (10,
        // 30), about 31.6.
        const float distance = std::hypot(point.x - cx, point.y - cy);
        // The strict comparison is what keeps the lower index on a tie.
        if (distance < best)
        {
            best = distance;
            found = i;
        }
    }
    return found;
}
