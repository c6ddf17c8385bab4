// Method bodies of the laid-out controls: each reserves one rect for its content (recorded with the content's size on
// the layout event, replayed on every other event) and hands it to the control of the same kind; the scroll area is a
// scroll stack whose placed rect and content size open a scroll view; and the hint factories.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <algorithm>

namespace
{
constexpr int32_t kLayoutEvent = VelmoEngine_EventType_Layout;
constexpr int32_t kUsedEvent = VelmoEngine_EventType_Used;

// Takes the class record from the caller, so each method passes the GUILayoutUtility record out of
// its own Uses() and no lookup happens here.
VelmoEngine_GUILayoutUtility_StaticFields* LayoutStatics(VmClassRecord* utility)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_GUILayoutUtility_StaticFields>(utility);
}

// The current event is null-checked on each call, so callers can compare the result at once and
// need no check of their own.
int32_t CurrentEventType()
{
    return VelmoEngine_Event_get_type(corvan::vm::CodegenNullCheck(VelmoEngine_Event_get_current(nullptr)), nullptr);
}

VelmoEngine_GUISkin* Skin() { return corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr)); }

// The value arrives already boxed, and its boxed type has to suit the kind: ReserveContentRect
// unboxes WidthAtMost and HeightAtMost as Single, so a size boxed as Int32 would not fit there.
VelmoEngine_GUILayoutHint* NewHint(VmClassRecord* hintClass, VelmoEngine_GUILayoutHintKind kind, CorvanObject* value)
{
    auto* hint = corvan::vm::NewObject<VelmoEngine_GUILayoutHint>(hintClass);
    VelmoEngine_GUILayoutHint_ctor(hint, kind, value, nullptr);
    return hint;
}

VelmoEngine_GUILayoutHint* SizeHint(VmClassRecord* hintClass, VmClassRecord* singleClass, VelmoEngine_GUILayoutHintKind kind, float size)
{
    return NewHint(hintClass, kind, corvan::vm::BoxValue(singleClass, &size));
}

// A stretch flag travels as a boxed Int32 of 1 or 0, not as a Boolean, in line with the integer
// stretchWidth and stretchHeight fields that BeginScrollArea sets.
VelmoEngine_GUILayoutHint* StretchHint(VmClassRecord* hintClass, VmClassRecord* intClass, VelmoEngine_GUILayoutHintKind kind, bool stretch)
{
    int32_t value = stretch ? 1 : 0;
    return NewHint(hintClass, kind, corvan::vm::BoxValue(intClass, &value));
}
} // namespace

// Used event: the placeholder. Layout event: a wrapped-text item when the style's height depends on its width, else an
// item sized for the content (a WidthAtMost or HeightAtMost hint caps the measured size), the placeholder. Other events: the next recorded item's rect.
VelmoEngine_Rect VelmoEngine_GUILayoutUtility_ReserveContentRect(VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints,
                                                                 const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    const auto uses = VelmoEngine_GUILayoutUtility_ReserveContentRect_Uses();
    auto* statics = LayoutStatics(uses.GUILayoutUtility);
    const int32_t type = CurrentEventType();
    // Leaves before TakeNext, so a used event does not move the stack's cursor and needs neither a
    // recorded item nor a style.
    if (type == kUsedEvent)
        return statics->placeholderRect;
    VelmoEngine_GUILayoutCache* active = statics->activeCache;
    // Replay goes by order alone: the second control asked for here gets the second item appended
    // on the layout event. Callers must therefore make the same reservations in the same order on
    // both events. Content, style and hints are not looked at on this path.
    if (type != kLayoutEvent)
        return VelmoEngine_GUILayoutStack_TakeNext(corvan::vm::CodegenNullCheck(active->topStack), nullptr)->rect;
    // Such a style has no height until a width is known, and the width is not settled while items
    // are still being recorded. The item therefore keeps style, content and hints instead of a
    // size measured here.
    if (VelmoEngine_GUIStyle_get_heightDependsOnWidth(corvan::vm::CodegenNullCheck(style), nullptr))
    {
        auto* wrapped = corvan::vm::NewObject<VelmoEngine_GUIWrappedTextItem>(uses.GUIWrappedTextItem);
        VelmoEngine_GUIWrappedTextItem_ctor(wrapped, style, content, hints, nullptr);
        VelmoEngine_GUILayoutStack_Append(corvan::vm::CodegenNullCheck(active->topStack), corvan::vm::AsBase<VelmoEngine_GUILayoutItem>(wrapped), nullptr);
        // The real rect does not exist until the recorded stacks have been laid out, so the layout
        // event has nothing better to give. Callers must not take this value for the control's
        // position.
        return statics->placeholderRect;
    }
    // Zero stands for "no cap". A WidthAtMost or HeightAtMost hint of zero or less therefore
    // leaves the measured size alone in this method, though the hint still reaches the item's
    // constructor.
    VelmoEngine_Vector2 limit{0.0f, 0.0f};
    const int32_t count = hints != nullptr ? corvan::vm::ArrayLength(hints) : 0;
    // A later hint of the same kind overwrites an earlier one: WidthAtMost 100 followed by
    // WidthAtMost 80 caps at 80, and so does 80 after a larger or a smaller value. A null array
    // counts as empty.
    for (int32_t i = 0; i < count; ++i)
    {
        // Null entries are allowed in the array and passed over. Kinds other than the two caps are
        // ignored in this loop and left to the item's constructor, which gets the whole array.
        auto* hint = corvan::vm::LoadArrayElement<VelmoEngine_GUILayoutHint*>(hints, i);
        if (hint == nullptr)
            continue;
        if (hint->kind == VelmoEngine_GUILayoutHintKind_WidthAtMost)
            limit.x = *corvan::vm::Unbox<float>(hint->value, uses.System_Single);
        else if (hint->kind == VelmoEngine_GUILayoutHintKind_HeightAtMost)
            limit.y = *corvan::vm::Unbox<float>(hint->value, uses.System_Single);
    }
    // Measured first and capped after: content of 140 x 20 with a WidthAtMost of 100 becomes 100 x
    // 20. The height is not measured again for the narrower width; styles whose height depends on
    // it have already left through the wrapped-text branch.
    VelmoEngine_Vector2 size = VelmoEngine_GUIStyle_MeasureContent(corvan::vm::CodegenNullCheck(style), content, nullptr);
    if (limit.x > 0.0f)
        size.x = std::min(size.x, limit.x);
    if (limit.y > 0.0f)
        size.y = std::min(size.y, limit.y);
    auto* item = corvan::vm::NewObject<VelmoEngine_GUILayoutItem>(uses.GUILayoutItem);
    // Each measured size is passed twice, as lower and upper bound, so the item starts out with no
    // slack and whatever flexibility it has comes from the style and the hints.
    VelmoEngine_GUILayoutItem_ctor_Hints(item, size.x, size.x, size.y, size.y, style, hints, nullptr);
    VelmoEngine_GUILayoutStack_Append(corvan::vm::CodegenNullCheck(active->topStack), item, nullptr);
    return statics->placeholderRect;
}

// The same content and style serve for the reservation and for the control, so the space fits what
// is drawn. The control is called on the layout event too, where it receives the placeholder rect.
void VelmoEngine_GUIAutoLayout_LayoutLabel(ManagedStringHeader* text, ManagedArrayHeader* hints, const VmMethodRecord*)
{
    VelmoEngine_GUIStyle* style = VelmoEngine_GUISkin_get_label(Skin(), nullptr);
    VelmoEngine_GUIContent* content = VelmoEngine_GUIContent_TempFromText(text, nullptr);
    VelmoEngine_GUI_LabelControl(VelmoEngine_GUILayoutUtility_ReserveContentRect(content, style, hints, nullptr), content, style, nullptr);
}

// Unlike LayoutLabel, the style comes from the caller and the skin is not consulted.
void VelmoEngine_GUIAutoLayout_LayoutBox(ManagedStringHeader* text, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints, const VmMethodRecord*)
{
    VelmoEngine_GUIContent* content = VelmoEngine_GUIContent_TempFromText(text, nullptr);
    VelmoEngine_GUI_BoxControl(VelmoEngine_GUILayoutUtility_ReserveContentRect(content, style, hints, nullptr), content, style, nullptr);
}

// Supplies the skin's button style and leaves the reservation to the styled form, so that one
// button reserves one rect and not two.
bool VelmoEngine_GUIAutoLayout_LayoutButton(ManagedStringHeader* text, ManagedArrayHeader* hints, const VmMethodRecord*)
{
    return VelmoEngine_GUIAutoLayout_LayoutButton_Styled(VelmoEngine_GUIContent_TempFromText(text, nullptr),
                                                         VelmoEngine_GUISkin_get_button(Skin(), nullptr), hints, nullptr);
}

bool VelmoEngine_GUIAutoLayout_LayoutButton_Styled(VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints,
                                                   const VmMethodRecord*)
{
    return VelmoEngine_GUI_ButtonControl(VelmoEngine_GUILayoutUtility_ReserveContentRect(content, style, hints, nullptr), content, style, nullptr);
}

// The result is the toggle's state after this event. The caller has to keep it and pass it back as
// value next time, since nothing is stored here.
bool VelmoEngine_GUIAutoLayout_LayoutToggle(bool value, ManagedStringHeader* text, ManagedArrayHeader* hints, const VmMethodRecord*)
{
    return VelmoEngine_GUIAutoLayout_LayoutToggle_Styled(value, VelmoEngine_GUIContent_TempFromText(text, nullptr),
                                                         VelmoEngine_GUISkin_get_toggle(Skin(), nullptr), hints, nullptr);
}

bool VelmoEngine_GUIAutoLayout_LayoutToggle_Styled(bool value, VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints,
                                                   const VmMethodRecord*)
{
    return VelmoEngine_GUI_ToggleControl(VelmoEngine_GUILayoutUtility_ReserveContentRect(content, style, hints, nullptr), value, content, style, nullptr);
}

// GUI.WindowControl(id, screenRect, new GUILayoutWindowAdapter(func, screenRect, hints, currentSkin.window).DoWindow,
//                   GUIContent.Temp(text), currentSkin.window)
VelmoEngine_Rect VelmoEngine_GUIAutoLayout_LayoutWindow(int32_t id, VelmoEngine_Rect screenRect, VelmoEngine_GUI_WindowFunction* func,
                                                        ManagedStringHeader* text, ManagedArrayHeader* hints, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    const auto uses = VelmoEngine_GUIAutoLayout_LayoutWindow_Uses();
    // One style is used twice: the adapter puts it on the window's root stack for layout, and
    // WindowControl gets it for the window itself.
    VelmoEngine_GUIStyle* style = VelmoEngine_GUISkin_get_window(Skin(), nullptr);
    // A window function is invoked with a window id and nothing else, so the rect, hints, style
    // and the caller's function have to travel in an object that DoWindow can read later.
    auto* adapter = corvan::vm::NewObject<VelmoEngine_GUILayoutWindowAdapter>(uses.GUILayoutWindowAdapter);
    VelmoEngine_GUILayoutWindowAdapter_ctor(adapter, func, screenRect, hints, style, nullptr);
    auto* bound = corvan::vm::NewObject<VelmoEngine_GUI_WindowFunction>(uses.WindowFunction);
    // Binds DoWindow to this adapter through its method record. WindowControl thus calls DoWindow,
    // which prepares the layout stack before it calls the caller's function.
    VelmoEngine_GUI_WindowFunction_ctor(bound, corvan::vm::AsObject(adapter), reinterpret_cast<intptr_t>(uses.GUILayoutWindowAdapter_DoWindow), nullptr);
    return VelmoEngine_GUI_WindowControl(id, screenRect, bound, VelmoEngine_GUIContent_TempFromText(text, nullptr), style, nullptr);
}

// Keeps the arguments as they come. A null func is accepted here and meets its null check in
// DoWindow; null hints are allowed and mean that none are applied.
void VelmoEngine_GUILayoutWindowAdapter_ctor(VelmoEngine_GUILayoutWindowAdapter* receiver, VelmoEngine_GUI_WindowFunction* func, VelmoEngine_Rect screenRect,
                                             ManagedArrayHeader* hints, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    receiver->func = func;
    receiver->screenRect = screenRect;
    receiver->hints = hints;
    receiver->style = style;
}

// The style is set last, so its stretch flags win over stretch hints.
void VelmoEngine_GUILayoutWindowAdapter_DoWindow(VelmoEngine_GUILayoutWindowAdapter* receiver, int32_t windowId, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutWindowAdapter_DoWindow_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_GUILayoutUtility_StaticFields>(uses.GUILayoutUtility);
    // The top stack of the active cache is taken as the window's root. No stack is begun or ended
    // here, so the cache for this window must already be active when the function runs.
    VelmoEngine_GUILayoutStack* top = statics->activeCache->topStack;
    const auto type = VelmoEngine_Event_get_type(corvan::vm::CodegenNullCheck(VelmoEngine_Event_get_current(nullptr)), nullptr);
    // The layout event sets up the root for recording. Other events rewind it, so that the first
    // TakeNext in the window's function gets the first recorded item again.
    if (type == VelmoEngine_EventType_Layout)
    {
        VelmoEngine_GUILayoutItem* root = corvan::vm::AsBase<VelmoEngine_GUILayoutItem>(corvan::vm::CodegenNullCheck(top));
        top->originAtZero = true;
        // The window's given rect is the starting point, and hints and style are applied on top of
        // it, so this must come before them.
        root->rect = receiver->screenRect;
        if (receiver->hints != nullptr)
            VelmoEngine_GUILayoutItem_ApplyHints_Virtual(root, receiver->hints);
        top->isWindowRoot = true;
        top->windowId = windowId;
        VelmoEngine_GUILayoutItem_set_style(root, receiver->style, nullptr);
    }
    else
        VelmoEngine_GUILayoutStack_Rewind(corvan::vm::CodegenNullCheck(top), nullptr);
    // Runs on every event and after the root is ready: the controls inside append their items to
    // this stack or take them from it.
    VelmoEngine_GUI_WindowFunction_Invoke(corvan::vm::CodegenNullCheck(receiver->func), windowId, nullptr);
}

// The slider's track is measured without content, so its height is the track style's fixed height.
float VelmoEngine_GUIAutoLayout_LayoutHorizontalSlider(float value, float leftValue, float rightValue, ManagedArrayHeader* hints, const VmMethodRecord*)
{
    // Fetched once so that the track and the thumb come from the same skin.
    VelmoEngine_GUISkin* skin = Skin();
    VelmoEngine_GUIStyle* track = VelmoEngine_GUISkin_get_horizontalSlider(skin, nullptr);
    VelmoEngine_GUIContent* none =
        corvan::vm::StaticFieldsOf<VelmoEngine_GUIContent_StaticFields>(VelmoEngine_GUIAutoLayout_LayoutHorizontalSlider_Uses().GUIContent)->none;
    // Just the track takes part in the layout. The thumb's style goes to the slider control alone
    // and has no effect on the reserved size.
    const VelmoEngine_Rect rect = VelmoEngine_GUILayoutUtility_ReserveContentRect(none, track, hints, nullptr);
    return VelmoEngine_GUI_SliderControl(rect, value, 0.0f, leftValue, rightValue, track, VelmoEngine_GUISkin_get_horizontalSliderThumb(skin, nullptr),
                                         true, 0, nullptr);
}

VelmoEngine_Vector2 VelmoEngine_GUIAutoLayout_BeginScrollArea(VelmoEngine_Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                              VelmoEngine_GUIStyle* horizontalScrollbar, VelmoEngine_GUIStyle* verticalScrollbar,
                                                              VelmoEngine_GUIStyle* background, ManagedArrayHeader* hints, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    VmClassRecord* scrollStackClass = VelmoEngine_GUIAutoLayout_BeginScrollArea_Uses().GUIScrollStack;
    // Called on every event, because the stack's placed rect and view size are needed below even
    // when nothing is being recorded.
    VelmoEngine_GUILayoutStack* begun = VelmoEngine_GUILayoutUtility_BeginStack(
        background, nullptr, reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(scrollStackClass->byval_arg)), nullptr);
    // BeginStack returns the base stack type, so the cast checks that it really is a scroll stack
    // before the scroll fields are touched.
    auto* stack = reinterpret_cast<VelmoEngine_GUIScrollStack*>(corvan::vm::CastClass(&begun->object, scrollStackClass));
    // Settings are written while recording and stay on the stack for the events that follow;
    // viewWidth and viewHeight are not set here but read further down.
    if (CurrentEventType() == kLayoutEvent)
    {
        // The children count from 0, which matches the view rect handed to OpenScrollView, whose
        // corner is also 0, 0.
        stack->originAtZero = true;
        stack->vertical = true;
        // Stretching both ways is the default and has to be set before the hints are applied. Set
        // afterwards, it would overwrite a hint such as StretchHeightHint(false) with 1.
        stack->stretchWidth = 1;
        stack->stretchHeight = 1;
        // The stack receives the same bar styles and flags as OpenScrollView below, so both work
        // from the same scrollbars.
        stack->horizontalBarStyle = horizontalScrollbar;
        stack->verticalBarStyle = verticalScrollbar;
        stack->showVerticalBar = alwaysShowVertical;
        stack->showHorizontalBar = alwaysShowHorizontal;
        VelmoEngine_GUILayoutItem_ApplyHints_Virtual(stack, hints);
    }
    // The stack's rect is the visible window and the view size is what scrolls inside it: a stack
    // placed at 200 x 100 with a view of 180 x 400 opens on the rect 0, 0, 180, 400. The returned
    // position must be passed back on the next call, as it is not kept here.
    return VelmoEngine_GUI_OpenScrollView(stack->rect, scrollPosition, VelmoEngine_Rect{0.0f, 0.0f, stack->viewWidth, stack->viewHeight},
                                          alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background, nullptr);
}

// Takes bars and background from the current skin and forces neither bar to show.
VelmoEngine_Vector2 VelmoEngine_GUIAutoLayout_BeginScrollArea_Skinned(VelmoEngine_Vector2 scrollPosition, ManagedArrayHeader* hints, const VmMethodRecord*)
{
    VelmoEngine_GUISkin* skin = Skin();
    return VelmoEngine_GUIAutoLayout_BeginScrollArea(scrollPosition, false, false, VelmoEngine_GUISkin_get_horizontalScrollbar(skin, nullptr),
                                                     VelmoEngine_GUISkin_get_verticalScrollbar(skin, nullptr),
                                                     VelmoEngine_GUISkin_get_scrollView(skin, nullptr), hints, nullptr);
}

// Closes both things that BeginScrollArea opened, the layout stack and the scroll view. There is
// no test of the event type, so the two stay paired with their begin on every event, a used one
// included.
void VelmoEngine_GUIAutoLayout_EndScrollArea(const VmMethodRecord*)
{
    VelmoEngine_GUILayoutUtility_EndStack(nullptr);
    VelmoEngine_GUI_CloseScrollView(true, nullptr);
}

// The size factories differ in the kind alone, and each boxes its float as Single. A fixed width
// is not looked at by ReserveContentRect itself and takes effect through the item that receives
// the hints.
VelmoEngine_GUILayoutHint* VelmoEngine_GUIAutoLayout_FixedWidthHint(float width, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIAutoLayout_FixedWidthHint_Uses();
    return SizeHint(uses.GUILayoutHint, uses.System_Single, VelmoEngine_GUILayoutHintKind_WidthFixed, width);
}

VelmoEngine_GUILayoutHint* VelmoEngine_GUIAutoLayout_FixedHeightHint(float height, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIAutoLayout_FixedHeightHint_Uses();
    return SizeHint(uses.GUILayoutHint, uses.System_Single, VelmoEngine_GUILayoutHintKind_HeightFixed, height);
}

VelmoEngine_GUILayoutHint* VelmoEngine_GUIAutoLayout_MinWidthHint(float width, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIAutoLayout_MinWidthHint_Uses();
    return SizeHint(uses.GUILayoutHint, uses.System_Single, VelmoEngine_GUILayoutHintKind_WidthAtLeast, width);
}

// This kind is used twice: ReserveContentRect caps the measured width with it, and the item's
// constructor gets it along with the other hints.
VelmoEngine_GUILayoutHint* VelmoEngine_GUIAutoLayout_MaxWidthHint(float width, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIAutoLayout_MaxWidthHint_Uses();
    return SizeHint(uses.GUILayoutHint, uses.System_Single, VelmoEngine_GUILayoutHintKind_WidthAtMost, width);
}

VelmoEngine_GUILayoutHint* VelmoEngine_GUIAutoLayout_MinHeightHint(float height, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIAutoLayout_MinHeightHint_Uses();
    return SizeHint(uses.GUILayoutHint, uses.System_Single, VelmoEngine_GUILayoutHintKind_HeightAtLeast, height);
}

// False still makes a hint, one that carries 0. That differs from leaving the hint out, which
// keeps whatever stretch value was set before.
VelmoEngine_GUILayoutHint* VelmoEngine_GUIAutoLayout_StretchWidthHint(bool stretch, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIAutoLayout_StretchWidthHint_Uses();
    return StretchHint(uses.GUILayoutHint, uses.System_Int32, VelmoEngine_GUILayoutHintKind_WidthStretch, stretch);
}

VelmoEngine_GUILayoutHint* VelmoEngine_GUIAutoLayout_StretchHeightHint(bool stretch, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIAutoLayout_StretchHeightHint_Uses();
    return StretchHint(uses.GUILayoutHint, uses.System_Int32, VelmoEngine_GUILayoutHintKind_HeightStretch, stretch);
}

// int id = GUIUtility.GetControlID(FocusType.Keyboard); content = the text (and the composition while focused);
// rect = ReserveContentRect(content, style, hints); content.text = text; RunTextField(rect, id, content, ...); return content.text;
ManagedStringHeader* VelmoEngine_GUIAutoLayout_LayoutTextEntry(ManagedStringHeader* text, int32_t maxLength, bool multiline, VelmoEngine_GUIStyle* style,
                                                              ManagedArrayHeader* hints, const VmMethodRecord*)
{
    // Asked for on every event and ahead of any branch, so the sequence of ids does not depend on
    // the event type; the focus test below also needs it.
    const int32_t id = VelmoEngine_GUIUtility_GetControlID(0, VelmoEngine_FocusType_KeyboardFocus, nullptr);
    ManagedStringHeader* measured = text;
    // While the field has keyboard focus, text still being composed counts towards the size: "ab"
    // with a composition of "c" is measured as "abc", so the field has room for it.
    if (VelmoEngine_GUIUtility_get_keyboardControl(nullptr) == id)
        measured = System_String_Concat_String_String(text, VelmoEngine_Input_get_compositionString(nullptr), nullptr);
    VelmoEngine_GUIContent* content = VelmoEngine_GUIContent_TempFromText(measured, nullptr);
    const VelmoEngine_Rect rect = VelmoEngine_GUILayoutUtility_ReserveContentRect(content, style, hints, nullptr);
    // Puts the plain text back once the size is reserved. Otherwise the composition would be taken
    // for part of the text and could end up in the returned string.
    content->m_Text = text;
    // Edits come back through content, whose text is read right after the call. Note that
    // multiline goes before maxLength here, the reverse of this method's own order; a bool and an
    // int swapped by mistake would convert silently.
    VelmoEngine_GUI_RunTextField(rect, id, content, multiline, maxLength, style, nullptr);
    return content->m_Text;
}

// Differs from LayoutTextArea in the multiline flag alone; both pass -1 as the maximum length.
ManagedStringHeader* VelmoEngine_GUIAutoLayout_LayoutTextField(ManagedStringHeader* text, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints,
                                                              const VmMethodRecord*)
{
    return VelmoEngine_GUIAutoLayout_LayoutTextEntry(text, -1, false, style, hints, nullptr);
}

ManagedStringHeader* VelmoEngine_GUIAutoLayout_LayoutTextArea(ManagedStringHeader* text, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints,
                                                             const VmMethodRecord*)
{
    return VelmoEngine_GUIAutoLayout_LayoutTextEntry(text, -1, true, style, hints, nullptr);
}

// Buttons measured in their variants (the style itself for one button); margins from the first's left, the larger of
// each two facing margins, the last's right; ReserveFixedRect(widest x count + margins, tallest, style, hints).
int32_t VelmoEngine_GUIAutoLayout_LayoutToolbar_Contents(int32_t selected, ManagedArrayHeader* contents, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints,
                                                         const VmMethodRecord*)
{
    // Checked up front, so a null style is caught even for an empty toolbar, where the measuring
    // loop would not run.
    corvan::vm::CodegenNullCheck(style);
    VelmoEngine_GUIStyle *first = nullptr, *middle = nullptr, *last = nullptr;
    VelmoEngine_GUI_FindStyleVariants(style, &first, &middle, &last, nullptr);
    const int32_t count = contents != nullptr ? corvan::vm::ArrayLength(contents) : 0;
    // The test for a single button has to come first, or a lone button would be given the first
    // variant. Two buttons use first and last; four use first, middle, middle, last.
    const auto variant = [&](int32_t i) { return count == 1 ? style : i == 0 ? first : i == count - 1 ? last : middle; };
    const auto margin = [](VelmoEngine_GUIStyle* s) { return VelmoEngine_GUIStyle_get_margin(s, nullptr); };
    float widest = 0.0f, tallest = 0.0f;
    // The outer left margin is added once, before the loop. With no buttons the sum stays 0.
    float margins = count > 0 ? float(VelmoEngine_RectOffset_get_left(margin(variant(0)), nullptr)) : 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const VelmoEngine_Vector2 size =
            VelmoEngine_GUIStyle_MeasureContent(variant(i), corvan::vm::LoadArrayElement<VelmoEngine_GUIContent*>(contents, i), nullptr);
        // The widest button sets the width for all of them, so the row has room for buttons of
        // equal width.
        widest = std::max(widest, size.x);
        tallest = std::max(tallest, size.y);
        const int32_t right = VelmoEngine_RectOffset_get_right(margin(variant(i)), nullptr);
        // Facing margins overlap instead of adding up. With left/right margins of 4/2, 3/3 and 2/4
        // the sum is 4 + 3 + 3 + 4 = 14. The test on i + 1 keeps the last button from asking for a
        // neighbour.
        margins += float(i + 1 < count ? std::max(right, VelmoEngine_RectOffset_get_left(margin(variant(i + 1)), nullptr)) : right);
    }
    // Three buttons with a widest of 50 and margins of 14 reserve 164. An empty toolbar still
    // reserves a rect, from 0 x 0, so the order of reservations does not depend on the count.
    const VelmoEngine_Rect rect = VelmoEngine_GUILayoutUtility_ReserveFixedRect(widest * float(count) + margins, tallest, style, hints, nullptr);
    // Returns the index the row control reports; the caller keeps it and passes it back as
    // selected.
    return VelmoEngine_GUI_ButtonRowControl(rect, selected, contents, style, nullptr);
}

int32_t VelmoEngine_GUIAutoLayout_LayoutToolbar_Texts(int32_t selected, ManagedArrayHeader* texts, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints,
                                                      const VmMethodRecord*)
{
    return VelmoEngine_GUIAutoLayout_LayoutToolbar_Contents(selected, VelmoEngine_GUIContent_TempArray(texts, nullptr), style, hints, nullptr);
}
