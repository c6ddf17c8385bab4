// Method bodies of automatic layout's items and stacks: hints narrow an item's sizes; a stack measures its children
// along its axis (margins collapse to the larger facing one, spacers keep it) and across it, then shares out the
// space it is given. The two axes run the same code over the fields of each axis (LayoutAxis).
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

#include <algorithm>
#include <cmath>

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

namespace
{
using Item = VelmoEngine_GUILayoutItem;
using Stack = VelmoEngine_GUILayoutStack;
using ItemList = System_Collections_Generic_List_1_Object;

// The fields and style properties of one axis: x (width, left/right) or y (height, top/bottom).
struct LayoutAxis
{
    float Item::*min;
    float Item::*max;
    int32_t Item::*stretch;
    float VelmoEngine_Rect::*position;
    float VelmoEngine_Rect::*size;
    float Stack::*childrenMin;
    float Stack::*childrenMax;
    int32_t Stack::*stretchSum;
    // The width pass tests the flag height hints set, and the other way round.
    bool Stack::*otherAxisHintGiven;
    bool verticalStackRunsAlong;
    bool acrossAddsMargins;
    int32_t (*nearOf)(VelmoEngine_RectOffset*, const VmMethodRecord*);
    int32_t (*farOf)(VelmoEngine_RectOffset*, const VmMethodRecord*);
    void (*setNear)(VelmoEngine_RectOffset*, int32_t, const VmMethodRecord*);
    void (*setFar)(VelmoEngine_RectOffset*, int32_t, const VmMethodRecord*);
    float (*fixedOf)(VelmoEngine_GUIStyle*, const VmMethodRecord*);
    bool (*stretchesOf)(VelmoEngine_GUIStyle*, const VmMethodRecord*);
};

const LayoutAxis kWidthAxis{&Item::minWidth, &Item::maxWidth, &Item::stretchWidth, &VelmoEngine_Rect::m_XMin,
                            &VelmoEngine_Rect::m_Width, &Stack::childrenMinWidth, &Stack::childrenMaxWidth,
                            &Stack::stretchSumX, &Stack::heightHintGiven, false, true,
                            VelmoEngine_RectOffset_get_left, VelmoEngine_RectOffset_get_right,
                            VelmoEngine_RectOffset_set_left, VelmoEngine_RectOffset_set_right,
                            VelmoEngine_GUIStyle_get_fixedWidth, VelmoEngine_GUIStyle_get_stretchWidth};
const LayoutAxis kHeightAxis{&Item::minHeight, &Item::maxHeight, &Item::stretchHeight, &VelmoEngine_Rect::m_YMin,
                             &VelmoEngine_Rect::m_Height, &Stack::childrenMinHeight, &Stack::childrenMaxHeight,
                             &Stack::stretchSumY, &Stack::widthHintGiven, true, false,
                             VelmoEngine_RectOffset_get_top, VelmoEngine_RectOffset_get_bottom,
                             VelmoEngine_RectOffset_set_top, VelmoEngine_RectOffset_set_bottom,
                             VelmoEngine_GUIStyle_get_fixedHeight, VelmoEngine_GUIStyle_get_stretchHeight};

Item* AsItem(Stack* stack) { return AsBase<Item>(stack); }

ItemList* ItemsOf(Stack* stack) { return reinterpret_cast<ItemList*>(CodegenNullCheck(stack->items)); }

int32_t ItemCount(Stack* stack) { return System_Collections_Generic_List_1_Object_get_Count(ItemsOf(stack), nullptr); }

Item* ItemAt(Stack* stack, int32_t index)
{
    return reinterpret_cast<Item*>(System_Collections_Generic_List_1_Object_get_Item(ItemsOf(stack), index, nullptr));
}

VelmoEngine_GUIStyle* StyleOf(Item* item) { return CodegenNullCheck(item)->m_Style; }

bool IsBlank(Item* item) { return StyleOf(item) == VelmoEngine_GUIStyle_get_blank(nullptr); }

bool IsSpacer(Item* item) { return StyleOf(item) == VelmoEngine_GUILayoutUtility_get_spacerStyle(nullptr); }

bool RunsAlong(Stack* stack, const LayoutAxis& axis) { return stack->vertical == axis.verticalStackRunsAlong; }

float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }

// Halves go to the even neighbour, as placing on whole pixels asks.
float RoundHalfEven(float value) { return std::nearbyint(value); }

void Place(Item* child, const LayoutAxis& axis, float position, float size)
{
    if (axis.verticalStackRunsAlong)
        VelmoEngine_GUILayoutItem_PlaceVertically_Virtual(child, position, size);
    else
        VelmoEngine_GUILayoutItem_PlaceHorizontally_Virtual(child, position, size);
}

void Measure(Item* child, const LayoutAxis& axis)
{
    if (axis.verticalStackRunsAlong)
        VelmoEngine_GUILayoutItem_MeasureHeight_Virtual(child);
    else
        VelmoEngine_GUILayoutItem_MeasureWidth_Virtual(child);
}

struct OuterMargins
{
    float nearMargin = 0.0f;
    float farMargin = 0.0f;
};

// Children side by side across the axis: each needs its size plus its margins; the smallest margins pass outwards.
// The height pass leaves spacers out and adds no margins.
OuterMargins MeasureAcross(Stack* stack, const LayoutAxis& axis)
{
    OuterMargins outer;
    bool seen = false;
    for (int32_t i = 0, count = ItemCount(stack); i < count; ++i)
    {
        Item* child = ItemAt(stack, i);
        Measure(child, axis);
        VelmoEngine_RectOffset* margin = VelmoEngine_GUILayoutItem_GetMargin_Virtual(child);
        stack->*axis.stretchSum += child->*axis.stretch;
        if (IsSpacer(child))
            continue;
        const float nearMargin = float(axis.nearOf(margin, nullptr));
        const float farMargin = float(axis.farOf(margin, nullptr));
        const float added = axis.acrossAddsMargins ? nearMargin + farMargin : 0.0f;
        stack->*axis.childrenMin = std::max(stack->*axis.childrenMin, child->*axis.min + added);
        stack->*axis.childrenMax = std::max(stack->*axis.childrenMax, child->*axis.max + added);
        outer.nearMargin = seen ? std::min(outer.nearMargin, nearMargin) : nearMargin;
        outer.farMargin = seen ? std::min(outer.farMargin, farMargin) : farMargin;
        seen = true;
    }
    if (axis.acrossAddsMargins)
    {
        stack->*axis.childrenMin -= outer.nearMargin + outer.farMargin;
        stack->*axis.childrenMax -= outer.nearMargin + outer.farMargin;
    }
    return outer;
}

// Children one after another along the axis: facing margins collapse to the larger one; a spacer adds its size and
// leaves the margin before it to meet the next child's.
OuterMargins MeasureAlong(Stack* stack, const LayoutAxis& axis)
{
    OuterMargins outer;
    float previousFar = 0.0f;
    bool seen = false;
    for (int32_t i = 0, count = ItemCount(stack); i < count; ++i)
    {
        Item* child = ItemAt(stack, i);
        Measure(child, axis);
        VelmoEngine_RectOffset* margin = VelmoEngine_GUILayoutItem_GetMargin_Virtual(child);
        if (i == 0)
            outer.nearMargin = float(axis.nearOf(margin, nullptr));
        stack->*axis.stretchSum += child->*axis.stretch;
        if (IsSpacer(child))
        {
            stack->*axis.childrenMin += child->*axis.min;
            stack->*axis.childrenMax += child->*axis.max;
            continue;
        }
        const float gap = seen ? std::max(previousFar, float(axis.nearOf(margin, nullptr))) : 0.0f;
        stack->*axis.childrenMin += child->*axis.min + stack->spacing + gap;
        stack->*axis.childrenMax += child->*axis.max + stack->spacing + gap;
        previousFar = float(axis.farOf(margin, nullptr));
        seen = true;
    }
    stack->*axis.childrenMin -= stack->spacing;
    stack->*axis.childrenMax -= stack->spacing;
    outer.farMargin = previousFar;
    return outer;
}

void MeasureStack(Stack* stack, const LayoutAxis& axis)
{
    Item* self = AsItem(stack);
    VelmoEngine_GUIStyle* style = StyleOf(self);
    VelmoEngine_RectOffset* padding = VelmoEngine_GUIStyle_get_padding(style, nullptr);
    const float paddingNear = float(axis.nearOf(padding, nullptr));
    const float paddingFar = float(axis.farOf(padding, nullptr));
    if (ItemCount(stack) == 0)
    {
        self->*axis.min = self->*axis.max = paddingNear + paddingFar;
        return;
    }
    stack->*axis.childrenMin = 0.0f;
    stack->*axis.childrenMax = 0.0f;
    stack->*axis.stretchSum = 0;
    const OuterMargins outer = RunsAlong(stack, axis) ? MeasureAlong(stack, axis) : MeasureAcross(stack, axis);

    float near = 0.0f;
    float far = 0.0f;
    if (!IsBlank(self) || stack->*axis.otherAxisHintGiven)
    {
        near = std::max(paddingNear, outer.nearMargin);
        far = std::max(paddingFar, outer.farMargin);
    }
    else
    {
        // An unstyled stack hands its children's outer margins to its parent.
        axis.setNear(stack->collapsedMargin, int32_t(outer.nearMargin), nullptr);
        axis.setFar(stack->collapsedMargin, int32_t(outer.farMargin), nullptr);
    }
    self->*axis.min = std::max(self->*axis.min, stack->*axis.childrenMin + near + far);
    if (self->*axis.max == 0.0f)
    {
        self->*axis.stretch += stack->*axis.stretchSum + (axis.stretchesOf(style, nullptr) ? 1 : 0);
        self->*axis.max = stack->*axis.childrenMax + near + far;
    }
    else
    {
        self->*axis.stretch = 0;
    }
    self->*axis.max = std::max(self->*axis.max, self->*axis.min);
    const float fixed = axis.fixedOf(style, nullptr);
    if (fixed != 0.0f)
    {
        self->*axis.min = self->*axis.max = fixed;
        self->*axis.stretch = 0;
    }
}

float ChildSize(Item* child, const LayoutAxis& axis, float size)
{
    return child->*axis.stretch != 0 ? size : Clamp(size, child->*axis.min, child->*axis.max);
}

// Every child gets the stack's whole extent across the axis, less its margins (or the paddings, when larger).
void PlaceAcross(Stack* stack, const LayoutAxis& axis, float position, float size)
{
    Item* self = AsItem(stack);
    const bool blank = IsBlank(self);
    VelmoEngine_RectOffset* padding = VelmoEngine_GUIStyle_get_padding(StyleOf(self), nullptr);
    const float outerNear = float(axis.nearOf(stack->collapsedMargin, nullptr));
    const float outerFar = float(axis.farOf(stack->collapsedMargin, nullptr));
    for (int32_t i = 0, count = ItemCount(stack); i < count; ++i)
    {
        Item* child = ItemAt(stack, i);
        VelmoEngine_RectOffset* margin = VelmoEngine_GUILayoutItem_GetMargin_Virtual(child);
        const float nearMargin = float(axis.nearOf(margin, nullptr));
        const float farMargin = float(axis.farOf(margin, nullptr));
        if (blank)
        {
            const float start = position - outerNear;
            const float extent = size + outerNear + outerFar;
            Place(child, axis, start + nearMargin, ChildSize(child, axis, extent - nearMargin - farMargin));
        }
        else
        {
            const float near = std::max(nearMargin, float(axis.nearOf(padding, nullptr)));
            const float far = std::max(farMargin, float(axis.farOf(padding, nullptr)));
            Place(child, axis, position + near, ChildSize(child, axis, size - far - near));
        }
    }
}

// Along the axis every child is interpolated between its min and max by one common factor; what is left beyond the
// children's max goes to the stretching ones by weight. Positions and sizes land on whole pixels, the running
// position keeps the fractions.
void PlaceAlong(Stack* stack, const LayoutAxis& axis, float position, float size)
{
    Item* self = AsItem(stack);
    const int32_t count = ItemCount(stack);
    if (!IsBlank(self))
    {
        VelmoEngine_RectOffset* padding = VelmoEngine_GUIStyle_get_padding(StyleOf(self), nullptr);
        float near = float(axis.nearOf(padding, nullptr));
        float far = float(axis.farOf(padding, nullptr));
        if (count > 0)
        {
            near = std::max(near, float(axis.nearOf(VelmoEngine_GUILayoutItem_GetMargin_Virtual(ItemAt(stack, 0)), nullptr)));
            far = std::max(far, float(axis.farOf(VelmoEngine_GUILayoutItem_GetMargin_Virtual(ItemAt(stack, count - 1)), nullptr)));
        }
        position += near;
        size -= near + far;
    }
    const float available = size - stack->spacing * float(count - 1);
    const float childrenMin = stack->*axis.childrenMin;
    const float childrenMax = stack->*axis.childrenMax;
    const float t = childrenMin == childrenMax ? 0.0f : Clamp((available - childrenMin) / (childrenMax - childrenMin), 0.0f, 1.0f);
    const int32_t stretchSum = stack->*axis.stretchSum;
    const float extra = available > childrenMax && stretchSum >= 1 ? (available - childrenMax) / float(stretchSum) : 0.0f;
    float previousFar = 0.0f;
    bool seen = false;
    for (int32_t i = 0; i < count; ++i)
    {
        Item* child = ItemAt(stack, i);
        float childSize = child->*axis.min + (child->*axis.max - child->*axis.min) * t;
        if (!IsSpacer(child))
        {
            VelmoEngine_RectOffset* margin = VelmoEngine_GUILayoutItem_GetMargin_Virtual(child);
            const float nearMargin = seen ? float(axis.nearOf(margin, nullptr)) : 0.0f;
            position += std::max(previousFar, nearMargin);
            previousFar = float(axis.farOf(margin, nullptr));
            seen = true;
        }
        childSize += extra * float(child->*axis.stretch);
        Place(child, axis, RoundHalfEven(position), RoundHalfEven(childSize));
        position += childSize + stack->spacing;
    }
}

void PlaceStack(Stack* stack, const LayoutAxis& axis, float position, float size)
{
    Item* self = AsItem(stack);
    self->rect.*axis.position = position;
    self->rect.*axis.size = size;
    if (ItemCount(stack) == 0)
        return;
    if (stack->originAtZero)
        position = 0.0f;
    if (RunsAlong(stack, axis))
        PlaceAlong(stack, axis, position, size);
    else
        PlaceAcross(stack, axis, position, size);
}

float HintFloat(VelmoEngine_GUILayoutHint* hint, VmClassRecord* singleClass)
{
    return *corvan::vm::Unbox<float>(hint->value, singleClass);
}

int32_t HintInt(VelmoEngine_GUILayoutHint* hint, VmClassRecord* intClass)
{
    return *corvan::vm::Unbox<int32_t>(hint->value, intClass);
}

// What a hint does to one axis: a fixed size, a lower bound, an upper bound (which also ends stretching).
void Fix(float& min, float& max, int32_t& stretch, float value)
{
    min = max = value;
    stretch = 0;
}

void AtLeast(float& min, float& max, float value)
{
    min = value;
    max = std::max(max, value);
}

void AtMost(float& min, float& max, int32_t& stretch, float value)
{
    max = value;
    min = std::min(min, value);
    stretch = 0;
}

void StoreSizes(Item* item, float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    System_Object_ctor(AsBase<System_Object>(item), nullptr);
    item->rect = VelmoEngine_Rect{};
    item->minWidth = minWidth;
    item->maxWidth = maxWidth;
    item->minHeight = minHeight;
    item->maxHeight = maxHeight;
}

VelmoEngine_GUILayoutHint* HintAt(ManagedArrayHeader* hints, int32_t index)
{
    return corvan::vm::LoadArrayElement<VelmoEngine_GUILayoutHint*>(hints, index);
}
} // namespace

// --- Hints ----------------------------------------------------------------------------------------------------------

void VelmoEngine_GUILayoutHint_ctor(VelmoEngine_GUILayoutHint* receiver, VelmoEngine_GUILayoutHintKind kind, CorvanObject* value, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    receiver->kind = kind;
    receiver->value = value;
}

// --- Items ----------------------------------------------------------------------------------------------------------

void VelmoEngine_GUILayoutItem_ctor_Sizes(Item* receiver, float minWidth, float maxWidth, float minHeight, float maxHeight,
                                          VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    StoreSizes(receiver, minWidth, maxWidth, minHeight, maxHeight);
    VelmoEngine_GUILayoutItem_set_style(receiver, style != nullptr ? style : VelmoEngine_GUIStyle_get_blank(nullptr), nullptr);
}

// No null check here: a null style fails in TakeStyle.
void VelmoEngine_GUILayoutItem_ctor_Hints(Item* receiver, float minWidth, float maxWidth, float minHeight, float maxHeight,
                                          VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints, const VmMethodRecord*)
{
    StoreSizes(receiver, minWidth, maxWidth, minHeight, maxHeight);
    VelmoEngine_GUILayoutItem_set_style(receiver, style, nullptr);
    VelmoEngine_GUILayoutItem_ApplyHints_Virtual(receiver, hints);
}

VelmoEngine_GUIStyle* VelmoEngine_GUILayoutItem_get_style(Item* receiver, const VmMethodRecord*) { return receiver->m_Style; }

void VelmoEngine_GUILayoutItem_set_style(Item* receiver, VelmoEngine_GUIStyle* value, const VmMethodRecord*)
{
    receiver->m_Style = value;
    VelmoEngine_GUILayoutItem_TakeStyle_Virtual(receiver, value);
}

VelmoEngine_RectOffset* VelmoEngine_GUILayoutItem_GetMargin(Item* receiver, const VmMethodRecord*)
{
    return VelmoEngine_GUIStyle_get_margin(StyleOf(receiver), nullptr);
}

void VelmoEngine_GUILayoutItem_MeasureWidth(Item*, const VmMethodRecord*) {}

void VelmoEngine_GUILayoutItem_MeasureHeight(Item*, const VmMethodRecord*) {}

void VelmoEngine_GUILayoutItem_PlaceHorizontally(Item* receiver, float x, float width, const VmMethodRecord*)
{
    receiver->rect.m_XMin = x;
    receiver->rect.m_Width = width;
}

void VelmoEngine_GUILayoutItem_PlaceVertically(Item* receiver, float y, float height, const VmMethodRecord*)
{
    receiver->rect.m_YMin = y;
    receiver->rect.m_Height = height;
}

// A fixed size never stretches, whatever the style's stretch flag says.
void VelmoEngine_GUILayoutItem_TakeStyle(Item* receiver, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    CodegenNullCheck(style);
    receiver->stretchWidth = VelmoEngine_GUIStyle_get_fixedWidth(style, nullptr) == 0.0f && VelmoEngine_GUIStyle_get_stretchWidth(style, nullptr) ? 1 : 0;
    receiver->stretchHeight = VelmoEngine_GUIStyle_get_fixedHeight(style, nullptr) == 0.0f && VelmoEngine_GUIStyle_get_stretchHeight(style, nullptr) ? 1 : 0;
    receiver->m_Style = style;
}

void VelmoEngine_GUILayoutItem_ApplyHints(Item* receiver, ManagedArrayHeader* hints, const VmMethodRecord*)
{
    if (hints == nullptr)
        return;
    const auto uses = VelmoEngine_GUILayoutItem_ApplyHints_Uses();
    for (int32_t i = 0, count = int32_t(corvan::vm::ArrayLength(hints)); i < count; ++i)
    {
        VelmoEngine_GUILayoutHint* hint = CodegenNullCheck(HintAt(hints, i));
        switch (int32_t(hint->kind))
        {
        case 0: Fix(receiver->minWidth, receiver->maxWidth, receiver->stretchWidth, HintFloat(hint, uses.System_Single)); break;
        case 1: Fix(receiver->minHeight, receiver->maxHeight, receiver->stretchHeight, HintFloat(hint, uses.System_Single)); break;
        case 2: AtLeast(receiver->minWidth, receiver->maxWidth, HintFloat(hint, uses.System_Single)); break;
        case 3: AtMost(receiver->minWidth, receiver->maxWidth, receiver->stretchWidth, HintFloat(hint, uses.System_Single)); break;
        case 4: AtLeast(receiver->minHeight, receiver->maxHeight, HintFloat(hint, uses.System_Single)); break;
        case 5: AtMost(receiver->minHeight, receiver->maxHeight, receiver->stretchHeight, HintFloat(hint, uses.System_Single)); break;
        case 6: receiver->stretchWidth = HintInt(hint, uses.System_Int32); break;
        case 7: receiver->stretchHeight = HintInt(hint, uses.System_Int32); break;
        default: break;
        }
    }
    if (receiver->maxWidth != 0.0f && receiver->maxWidth < receiver->minWidth)
        receiver->maxWidth = receiver->minWidth;
    if (receiver->maxHeight != 0.0f && receiver->maxHeight < receiver->minHeight)
        receiver->maxHeight = receiver->minHeight;
}

// --- Stacks ---------------------------------------------------------------------------------------------------------

// The fields are set before the base constructor, which hands the stack its style through TakeStyle (virtually),
// and the stack's TakeStyle writes into collapsedMargin.
void VelmoEngine_GUILayoutStack_ctor(Stack* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutStack_ctor_Uses();
    auto* items = reinterpret_cast<ItemList*>(corvan::vm::AllocateManagedObject(uses.System_Collections_Generic_List_1_VelmoEngine_GUILayoutItem));
    System_Collections_Generic_List_1_Object_ctor_0(items, nullptr);
    receiver->items = reinterpret_cast<System_Collections_Generic_List_1_VelmoEngine_GUILayoutItem*>(items);
    receiver->vertical = true;
    receiver->originAtZero = false;
    receiver->spacing = 0.0f;
    receiver->isWindowRoot = false;
    receiver->windowId = -1;
    receiver->cursor = 0;
    receiver->stretchSumX = receiver->stretchSumY = 100;
    receiver->heightHintGiven = receiver->widthHintGiven = false;
    receiver->childrenMinWidth = receiver->childrenMaxWidth = 100.0f;
    receiver->childrenMinHeight = receiver->childrenMaxHeight = 100.0f;
    auto* margin = corvan::vm::NewObject<VelmoEngine_RectOffset>(uses.RectOffset);
    VelmoEngine_RectOffset_ctor_0(margin, nullptr);
    receiver->collapsedMargin = margin;
    VelmoEngine_GUILayoutItem_ctor_Sizes(AsItem(receiver), 0.0f, 0.0f, 0.0f, 0.0f, VelmoEngine_GUIStyle_get_blank(nullptr), nullptr);
}

void VelmoEngine_GUILayoutStack_Rewind(Stack* receiver, const VmMethodRecord*) { receiver->cursor = 0; }

void VelmoEngine_GUILayoutStack_Append(Stack* receiver, Item* item, const VmMethodRecord*)
{
    System_Collections_Generic_List_1_Object_Add(ItemsOf(receiver), &item->object, nullptr);
}

// Replay past the recorded entries means the GUI code took another branch than on the layout event.
Item* VelmoEngine_GUILayoutStack_TakeNext(Stack* receiver, const VmMethodRecord*)
{
    const int32_t count = ItemCount(receiver);
    if (receiver->cursor < count)
        return ItemAt(receiver, receiver->cursor++);
    const auto uses = VelmoEngine_GUILayoutStack_TakeNext_Uses();
    System_Int32 cursor{receiver->cursor};
    System_Int32 items{count};
    VelmoEngine_Event* current = VelmoEngine_Event_get_current(nullptr);
    System_Int32 eventType{current != nullptr ? int32_t(VelmoEngine_Event_get_rawType(current, nullptr)) : -1};
    ManagedStringHeader* parts[] = {uses.Str_Layout_replay_asked_for, System_Int32_ToString(&cursor, nullptr), uses.Str_of_a_stack_holding,
                                    System_Int32_ToString(&items, nullptr), uses.Str_entries_during_event_ty,
                                    System_Int32_ToString(&eventType, nullptr), uses.Str_the_GUI_code_took_anot};
    ManagedStringHeader* message = parts[0];
    for (size_t i = 1; i < std::size(parts); ++i)
        message = System_String_Concat_String_String(message, parts[i], nullptr);
    auto* exception = corvan::vm::NewObject<System_ArgumentException>(uses.ArgumentException);
    System_ArgumentException_ctor_Message(exception, message, nullptr);
    corvan::vm::CodegenRaiseException(&exception->object);
}

VelmoEngine_RectOffset* VelmoEngine_GUILayoutStack_GetMargin(Stack* receiver, const VmMethodRecord*) { return receiver->collapsedMargin; }

void VelmoEngine_GUILayoutStack_MeasureWidth(Stack* receiver, const VmMethodRecord*) { MeasureStack(receiver, kWidthAxis); }

void VelmoEngine_GUILayoutStack_MeasureHeight(Stack* receiver, const VmMethodRecord*) { MeasureStack(receiver, kHeightAxis); }

void VelmoEngine_GUILayoutStack_PlaceHorizontally(Stack* receiver, float x, float width, const VmMethodRecord*)
{
    PlaceStack(receiver, kWidthAxis, x, width);
}

void VelmoEngine_GUILayoutStack_PlaceVertically(Stack* receiver, float y, float height, const VmMethodRecord*)
{
    PlaceStack(receiver, kHeightAxis, y, height);
}

void VelmoEngine_GUILayoutStack_TakeStyle(Stack* receiver, VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    VelmoEngine_GUILayoutItem_TakeStyle(AsItem(receiver), style, nullptr);
    VelmoEngine_RectOffset* margin = VelmoEngine_GUIStyle_get_margin(style, nullptr);
    VelmoEngine_RectOffset* collapsed = CodegenNullCheck(receiver->collapsedMargin);
    VelmoEngine_RectOffset_set_left(collapsed, VelmoEngine_RectOffset_get_left(margin, nullptr), nullptr);
    VelmoEngine_RectOffset_set_right(collapsed, VelmoEngine_RectOffset_get_right(margin, nullptr), nullptr);
    VelmoEngine_RectOffset_set_top(collapsed, VelmoEngine_RectOffset_get_top(margin, nullptr), nullptr);
    VelmoEngine_RectOffset_set_bottom(collapsed, VelmoEngine_RectOffset_get_bottom(margin, nullptr), nullptr);
}

void VelmoEngine_GUILayoutStack_ApplyHints(Stack* receiver, ManagedArrayHeader* hints, const VmMethodRecord*)
{
    if (hints == nullptr)
        return;
    VelmoEngine_GUILayoutItem_ApplyHints(AsItem(receiver), hints, nullptr);
    const auto uses = VelmoEngine_GUILayoutStack_ApplyHints_Uses();
    for (int32_t i = 0, count = int32_t(corvan::vm::ArrayLength(hints)); i < count; ++i)
    {
        VelmoEngine_GUILayoutHint* hint = HintAt(hints, i);
        switch (int32_t(hint->kind))
        {
        case 0: case 2: case 3: receiver->widthHintGiven = true; break;
        case 1: case 4: case 5: receiver->heightHintGiven = true; break;
        case 13: receiver->spacing = float(HintInt(hint, uses.System_Int32)); break;
        default: break;
        }
    }
}

// static GUIStyle spacerStyle { get { s_SpacerStyle ??= new GUIStyle(); s_SpacerStyle.stretchWidth = false; return s_SpacerStyle; } }
VelmoEngine_GUIStyle* VelmoEngine_GUILayoutUtility_get_spacerStyle(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUILayoutUtility_get_spacerStyle_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_GUILayoutUtility_StaticFields>(uses.GUILayoutUtility);
    if (statics->s_SpacerStyle == nullptr)
    {
        auto* style = corvan::vm::NewObject<VelmoEngine_GUIStyle>(uses.GUIStyle);
        VelmoEngine_GUIStyle_ctor(style, nullptr);
        statics->s_SpacerStyle = style;
    }
    VelmoEngine_GUIStyle_set_stretchWidth(statics->s_SpacerStyle, false, nullptr);
    return statics->s_SpacerStyle;
}

// --- Scroll stacks --------------------------------------------------------------------------------------------------

namespace
{
using ScrollStack = VelmoEngine_GUIScrollStack;

Item* AsItem(ScrollStack* stack) { return AsBase<Item>(stack); }

Stack* AsStack(ScrollStack* stack) { return AsBase<Stack>(stack); }

float MarginLeftOf(VelmoEngine_GUIStyle* style)
{
    return float(VelmoEngine_RectOffset_get_left(VelmoEngine_GUIStyle_get_margin(CodegenNullCheck(style), nullptr), nullptr));
}

float MarginTopOf(VelmoEngine_GUIStyle* style)
{
    return float(VelmoEngine_RectOffset_get_top(VelmoEngine_GUIStyle_get_margin(CodegenNullCheck(style), nullptr), nullptr));
}

// Room the vertical bar takes from the width, and the horizontal bar from the height.
float VerticalBarWidth(ScrollStack* stack)
{
    return VelmoEngine_GUIStyle_get_fixedWidth(CodegenNullCheck(stack->verticalBarStyle), nullptr) + MarginLeftOf(stack->verticalBarStyle);
}

float HorizontalBarHeight(ScrollStack* stack)
{
    return VelmoEngine_GUIStyle_get_fixedHeight(CodegenNullCheck(stack->horizontalBarStyle), nullptr) + MarginTopOf(stack->horizontalBarStyle);
}

// The content is measured at its own size; on a scrolling axis the area asks for at most 32 pixels unless its own
// sizes were given.
void MeasureScrollAxis(ScrollStack* stack, const LayoutAxis& axis, bool scrolls, float& contentMin, float& contentMax, bool addBar)
{
    Item* self = AsItem(stack);
    const float givenMin = self->*axis.min;
    const float givenMax = self->*axis.max;
    if (scrolls)
        self->*axis.min = self->*axis.max = 0.0f;
    MeasureStack(AsStack(stack), axis);
    contentMin = self->*axis.min;
    contentMax = self->*axis.max;
    if (addBar && stack->showHorizontalBar)
    {
        self->*axis.min += HorizontalBarHeight(stack);
        self->*axis.max += HorizontalBarHeight(stack);
    }
    if (!scrolls)
        return;
    if (self->*axis.min > 32.0f)
        self->*axis.min = 32.0f;
    if (givenMin != 0.0f)
        self->*axis.min = givenMin;
    if (givenMax != 0.0f)
    {
        self->*axis.max = givenMax;
        self->*axis.stretch = 0;
    }
}
} // namespace

void VelmoEngine_GUIScrollStack_ctor(ScrollStack* receiver, const VmMethodRecord*)
{
    receiver->scrollHorizontally = true;
    receiver->scrollVertically = true;
    VelmoEngine_GUILayoutStack_ctor(AsStack(receiver), nullptr);
}

void VelmoEngine_GUIScrollStack_MeasureWidth(ScrollStack* receiver, const VmMethodRecord*)
{
    MeasureScrollAxis(receiver, kWidthAxis, receiver->scrollHorizontally, receiver->contentMinWidth, receiver->contentMaxWidth, false);
}

void VelmoEngine_GUIScrollStack_MeasureHeight(ScrollStack* receiver, const VmMethodRecord*)
{
    MeasureScrollAxis(receiver, kHeightAxis, receiver->scrollVertically, receiver->contentMinHeight, receiver->contentMaxHeight, true);
}

void VelmoEngine_GUIScrollStack_PlaceHorizontally(ScrollStack* receiver, float x, float width, const VmMethodRecord*)
{
    Item* self = AsItem(receiver);
    const float client = receiver->showVerticalBar ? width - VerticalBarWidth(receiver) : width;
    const bool overflows = receiver->scrollHorizontally && client < receiver->contentMinWidth;
    receiver->showHorizontalBar = overflows;
    if (receiver->scrollHorizontally)
    {
        self->minWidth = receiver->contentMinWidth;
        self->maxWidth = receiver->contentMaxWidth;
    }
    const float placed = overflows ? receiver->contentMinWidth : client;
    PlaceStack(AsStack(receiver), kWidthAxis, x, placed);
    self->rect.m_Width = width;
    receiver->viewWidth = placed;
}

void VelmoEngine_GUIScrollStack_PlaceVertically(ScrollStack* receiver, float y, float height, const VmMethodRecord*)
{
    Item* self = AsItem(receiver);
    const float available = receiver->showHorizontalBar ? height - HorizontalBarHeight(receiver) : height;
    if (receiver->scrollVertically && available < receiver->contentMinHeight)
    {
        if (!receiver->showHorizontalBar && !receiver->showVerticalBar)
        {
            // Room for the vertical bar narrows the content, which may reflow wrapped text.
            receiver->viewWidth = std::max(self->rect.m_Width - VerticalBarWidth(receiver), receiver->contentMinWidth);
            const float width = self->rect.m_Width;
            VelmoEngine_GUILayoutItem_PlaceHorizontally_Virtual(self, self->rect.m_XMin, receiver->viewWidth);
            VelmoEngine_GUILayoutItem_MeasureHeight_Virtual(self);
            self->rect.m_Width = width;
        }
        const float givenMin = self->minHeight;
        const float givenMax = self->maxHeight;
        self->minHeight = receiver->contentMinHeight;
        self->maxHeight = receiver->contentMaxHeight;
        PlaceStack(AsStack(receiver), kHeightAxis, y, receiver->contentMinHeight);
        self->minHeight = givenMin;
        self->maxHeight = givenMax;
        self->rect.m_Height = height;
        receiver->viewHeight = receiver->contentMinHeight;
        return;
    }
    if (receiver->scrollVertically)
    {
        self->minHeight = receiver->contentMinHeight;
        self->maxHeight = receiver->contentMaxHeight;
    }
    PlaceStack(AsStack(receiver), kHeightAxis, y, available);
    self->rect.m_Height = height;
    receiver->viewHeight = available;
}
