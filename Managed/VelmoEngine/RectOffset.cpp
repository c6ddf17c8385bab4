// Method bodies of VelmoEngine.RectOffset: four edge offsets, in the object's own fields when it stands alone, in its
// style's record (the address in m_Ptr) when it is a style's border, margin, padding or overflow. A style's offset
// whose style has freed its record raises "GetRef" instead of reading it.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

namespace
{
// The record's layout: left, right, top, bottom.
struct OffsetRecord
{
    int32_t left, right, top, bottom;
};

// The four values, wherever they live.
struct Edges
{
    int32_t* left;
    int32_t* right;
    int32_t* top;
    int32_t* bottom;
};

Edges EdgesOf(VelmoEngine_RectOffset* receiver)
{
    corvan::vm::CodegenNullCheck(receiver);
    if (receiver->m_Ptr == 0)
        return {&receiver->m_Left, &receiver->m_Right, &receiver->m_Top, &receiver->m_Bottom};
    auto* style = reinterpret_cast<VelmoEngine_GUIStyle*>(receiver->m_SourceStyle);
    if (style == nullptr || style->m_Ptr == 0)
        corvan::vm::RaiseManagedException(corvan::vm::MakeNullReferenceException(u"GetRef", 6));
    auto* record = reinterpret_cast<OffsetRecord*>(receiver->m_Ptr);
    return {&record->left, &record->right, &record->top, &record->bottom};
}
} // namespace

void VelmoEngine_RectOffset_ctor_0(VelmoEngine_RectOffset*, const VmMethodRecord*)
{
}

void VelmoEngine_RectOffset_ctor_1(VelmoEngine_RectOffset* receiver, int32_t left, int32_t right, int32_t top, int32_t bottom, const VmMethodRecord*)
{
    receiver->m_Left = left;
    receiver->m_Right = right;
    receiver->m_Top = top;
    receiver->m_Bottom = bottom;
}

void VelmoEngine_RectOffset_ctor_Source(VelmoEngine_RectOffset* receiver, CorvanObject* sourceStyle, intptr_t source, const VmMethodRecord*)
{
    receiver->m_SourceStyle = sourceStyle;
    receiver->m_Ptr = source;
}

int32_t VelmoEngine_RectOffset_get_left(VelmoEngine_RectOffset* receiver, const VmMethodRecord*) { return *EdgesOf(receiver).left; }
void VelmoEngine_RectOffset_set_left(VelmoEngine_RectOffset* receiver, int32_t value, const VmMethodRecord*) { *EdgesOf(receiver).left = value; }
int32_t VelmoEngine_RectOffset_get_right(VelmoEngine_RectOffset* receiver, const VmMethodRecord*) { return *EdgesOf(receiver).right; }
void VelmoEngine_RectOffset_set_right(VelmoEngine_RectOffset* receiver, int32_t value, const VmMethodRecord*) { *EdgesOf(receiver).right = value; }
int32_t VelmoEngine_RectOffset_get_top(VelmoEngine_RectOffset* receiver, const VmMethodRecord*) { return *EdgesOf(receiver).top; }
void VelmoEngine_RectOffset_set_top(VelmoEngine_RectOffset* receiver, int32_t value, const VmMethodRecord*) { *EdgesOf(receiver).top = value; }
int32_t VelmoEngine_RectOffset_get_bottom(VelmoEngine_RectOffset* receiver, const VmMethodRecord*) { return *EdgesOf(receiver).bottom; }
void VelmoEngine_RectOffset_set_bottom(VelmoEngine_RectOffset* receiver, int32_t value, const VmMethodRecord*) { *EdgesOf(receiver).bottom = value; }

// left + right and top + bottom, wrapping as the managed sums do.
int32_t VelmoEngine_RectOffset_get_horizontal(VelmoEngine_RectOffset* receiver, const VmMethodRecord*)
{
    const Edges e = EdgesOf(receiver);
    return corvan::vm::WrappingAdd(*e.left, *e.right);
}
int32_t VelmoEngine_RectOffset_get_vertical(VelmoEngine_RectOffset* receiver, const VmMethodRecord*)
{
    const Edges e = EdgesOf(receiver);
    return corvan::vm::WrappingAdd(*e.top, *e.bottom);
}

// new Rect(rect.x - left, rect.y - top, rect.width + left + right, rect.height + top + bottom)
VelmoEngine_Rect VelmoEngine_RectOffset_Add(VelmoEngine_RectOffset* receiver, VelmoEngine_Rect rect, const VmMethodRecord*)
{
    const Edges e = EdgesOf(receiver);
    return VelmoEngine_Rect{rect.m_XMin - float(*e.left), rect.m_YMin - float(*e.top), rect.m_Width + float(*e.left) + float(*e.right),
                            rect.m_Height + float(*e.top) + float(*e.bottom)};
}

// new Rect(rect.x + left, rect.y + top, rect.width - left - right, rect.height - top - bottom)
VelmoEngine_Rect VelmoEngine_RectOffset_Remove(VelmoEngine_RectOffset* receiver, VelmoEngine_Rect rect, const VmMethodRecord*)
{
    const Edges e = EdgesOf(receiver);
    return VelmoEngine_Rect{rect.m_XMin + float(*e.left), rect.m_YMin + float(*e.top), rect.m_Width - float(*e.left) - float(*e.right),
                            rect.m_Height - float(*e.top) - float(*e.bottom)};
}
