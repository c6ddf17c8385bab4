// Method bodies of VelmoEngine.RectOffset: the constructors make the offset's own record (or wrap a style's), the
// finaliser frees only an owned record, and Add and Remove pass the rectangle to their internal calls.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"

// public RectOffset() { Init(); }
void VelmoEngine_RectOffset_ctor_0(VelmoEngine_RectOffset* receiver, const VmMethodRecord*)
{
    VelmoEngine_RectOffset_Init(receiver, nullptr);
}

// public RectOffset(int left, int right, int top, int bottom) { Init(); this.left = left; ... }
void VelmoEngine_RectOffset_ctor_1(VelmoEngine_RectOffset* receiver, int32_t left, int32_t right, int32_t top, int32_t bottom, const VmMethodRecord*)
{
    VelmoEngine_RectOffset_Init(receiver, nullptr);
    VelmoEngine_RectOffset_set_left(receiver, left, nullptr);
    VelmoEngine_RectOffset_set_right(receiver, right, nullptr);
    VelmoEngine_RectOffset_set_top(receiver, top, nullptr);
    VelmoEngine_RectOffset_set_bottom(receiver, bottom, nullptr);
}

// internal RectOffset(object sourceStyle, IntPtr source) { m_SourceStyle = sourceStyle; m_Ptr = source; }
void VelmoEngine_RectOffset_ctor_Source(VelmoEngine_RectOffset* receiver, CorvanObject* sourceStyle, intptr_t source, const VmMethodRecord*)
{
    receiver->m_SourceStyle = sourceStyle;
    receiver->m_Ptr = source;
}

// ~RectOffset() { if (m_SourceStyle == null) Cleanup(); }
void VelmoEngine_RectOffset_Finalize(VelmoEngine_RectOffset* receiver, const VmMethodRecord*)
{
    corvan::vm::TryFinally(
        [receiver] {
            if (receiver->m_SourceStyle == nullptr)
                VelmoEngine_RectOffset_Cleanup(receiver, nullptr);
        },
        [receiver] { System_Object_Finalize(corvan::vm::AsBase<System_Object>(receiver), nullptr); });
}

// public Rect Add(Rect rect) { INTERNAL_CALL_Add(this, ref rect, out Rect result); return result; }
VelmoEngine_Rect VelmoEngine_RectOffset_Add(VelmoEngine_RectOffset* receiver, VelmoEngine_Rect rect, const VmMethodRecord*)
{
    VelmoEngine_Rect result{};
    VelmoEngine_RectOffset_INTERNAL_CALL_Add(receiver, &rect, &result, nullptr);
    return result;
}

// public Rect Remove(Rect rect) { INTERNAL_CALL_Remove(this, ref rect, out Rect result); return result; }
VelmoEngine_Rect VelmoEngine_RectOffset_Remove(VelmoEngine_RectOffset* receiver, VelmoEngine_Rect rect, const VmMethodRecord*)
{
    VelmoEngine_Rect result{};
    VelmoEngine_RectOffset_INTERNAL_CALL_Remove(receiver, &rect, &result, nullptr);
    return result;
}
