// Method bodies of VelmoEngine.RectOffset: four edge offsets kept in managed fields.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"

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

int32_t VelmoEngine_RectOffset_get_left(VelmoEngine_RectOffset* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_Left; }
void VelmoEngine_RectOffset_set_left(VelmoEngine_RectOffset* receiver, int32_t value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_Left = value; }
int32_t VelmoEngine_RectOffset_get_right(VelmoEngine_RectOffset* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_Right; }
void VelmoEngine_RectOffset_set_right(VelmoEngine_RectOffset* receiver, int32_t value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_Right = value; }
int32_t VelmoEngine_RectOffset_get_top(VelmoEngine_RectOffset* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_Top; }
void VelmoEngine_RectOffset_set_top(VelmoEngine_RectOffset* receiver, int32_t value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_Top = value; }
int32_t VelmoEngine_RectOffset_get_bottom(VelmoEngine_RectOffset* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_Bottom; }
void VelmoEngine_RectOffset_set_bottom(VelmoEngine_RectOffset* receiver, int32_t value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_Bottom = value; }

// left + right and top + bottom, wrapping as the managed sums do.
int32_t VelmoEngine_RectOffset_get_horizontal(VelmoEngine_RectOffset* receiver, const VmMethodRecord*)
{
    return corvan::vm::WrappingAdd(corvan::vm::CodegenNullCheck(receiver)->m_Left, receiver->m_Right);
}
int32_t VelmoEngine_RectOffset_get_vertical(VelmoEngine_RectOffset* receiver, const VmMethodRecord*)
{
    return corvan::vm::WrappingAdd(corvan::vm::CodegenNullCheck(receiver)->m_Top, receiver->m_Bottom);
}
