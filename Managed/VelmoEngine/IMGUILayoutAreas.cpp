// Method bodies of automatic layout's fixed areas: a stack recorded among the floating stacks, sized exactly to the
// given rect and laid out on its own, whose children are placed from 0 inside a clip group over the rect.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Reflection.h"

using corvan::vm::CodegenNullCheck;

void VelmoEngine_GUIAutoLayout_BeginFixedArea(VelmoEngine_Rect screenRect, const VmMethodRecord*)
{
    VelmoEngine_GUIContent* none =
        corvan::vm::StaticFieldsOf<VelmoEngine_GUIContent_StaticFields>(VelmoEngine_GUIAutoLayout_BeginFixedArea_Uses().GUIContent)->none;
    VelmoEngine_GUIAutoLayout_BeginFixedArea_Styled(screenRect, none, VelmoEngine_GUIStyle_get_blank(nullptr), nullptr);
}

// GUILayoutStack stack = BeginFloatingStack(style, typeof(GUILayoutStack));
// if (Event.current.type == EventType.Layout) { stack.originAtZero = true; min and max sizes = the rect's;
//     stack.rect = Rect.MinMaxRect(screenRect.xMin, screenRect.yMin, stack.rect.xMax, stack.rect.yMax); }
// GUI.BeginGroup(stack.rect, content, style, Vector2.zero);
void VelmoEngine_GUIAutoLayout_BeginFixedArea_Styled(VelmoEngine_Rect screenRect, VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style,
                                                     const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    VmClassRecord* stackClass = VelmoEngine_GUIAutoLayout_BeginFixedArea_Styled_Uses().GUILayoutStack;
    VelmoEngine_GUILayoutStack* stack = VelmoEngine_GUILayoutUtility_BeginFloatingStack(
        style, reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(stackClass->byval_arg)), nullptr);
    VelmoEngine_GUILayoutItem* item = corvan::vm::AsBase<VelmoEngine_GUILayoutItem>(stack);
    if (VelmoEngine_Event_get_type(CodegenNullCheck(VelmoEngine_Event_get_current(nullptr)), nullptr) == VelmoEngine_EventType_Layout)
    {
        stack->originAtZero = true;
        item->minWidth = item->maxWidth = screenRect.m_Width;
        item->minHeight = item->maxHeight = screenRect.m_Height;
        // Only the corner survives: the area's root layout gives the stack its size.
        const float right = item->rect.m_XMin + item->rect.m_Width;
        const float bottom = item->rect.m_YMin + item->rect.m_Height;
        item->rect = VelmoEngine_Rect{screenRect.m_XMin, screenRect.m_YMin, right - screenRect.m_XMin, bottom - screenRect.m_YMin};
    }
    VelmoEngine_GUI_BeginGroup(item->rect, content, style, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
}

// The area is closed on every event, the used one included: a control inside the area that used the event must not
// leave the area's stack open and its clip pushed for the rest of the pass. An end without its begin finds an empty
// stack of open stacks, which the class library refuses.
void VelmoEngine_GUIAutoLayout_EndFixedArea(const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    const auto uses = VelmoEngine_GUIAutoLayout_EndFixedArea_Uses();
    VelmoEngine_GUILayoutCache* active = corvan::vm::StaticFieldsOf<VelmoEngine_GUILayoutUtility_StaticFields>(uses.GUILayoutUtility)->activeCache;
    System_Collections_Stack* open = CodegenNullCheck(active->openStacks);
    System_Collections_Stack_Pop_Virtual(open);
    active->topStack = reinterpret_cast<VelmoEngine_GUILayoutStack*>(
        corvan::vm::CodegenCastClassByDepth(System_Collections_Stack_Peek_Virtual(open), uses.GUILayoutStack));
    VelmoEngine_GUI_EndGroup(nullptr);
}
