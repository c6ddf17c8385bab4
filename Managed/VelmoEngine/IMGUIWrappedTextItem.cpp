// Method bodies of the wrapped-text layout item: across the axis it asks between the style's narrowest and widest
// widths for its content; its height is measured at the width it was placed with, so wrapped lines get their room.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Object.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

// base(0, 0, 0, 0, style) { this.content = new GUIContent(content); ApplyHints(hints); hintMinHeight = minHeight; hintMaxHeight = maxHeight; }
void VelmoEngine_GUIWrappedTextItem_ctor(VelmoEngine_GUIWrappedTextItem* receiver, VelmoEngine_GUIStyle* style, VelmoEngine_GUIContent* content,
                                         ManagedArrayHeader* hints, const VmMethodRecord*)
{
    VelmoEngine_GUILayoutItem* item = AsBase<VelmoEngine_GUILayoutItem>(receiver);
    VelmoEngine_GUILayoutItem_ctor_Sizes(item, 0.0f, 0.0f, 0.0f, 0.0f, style, nullptr);
    auto* copy = corvan::vm::NewObject<VelmoEngine_GUIContent>(VelmoEngine_GUIWrappedTextItem_ctor_Uses().GUIContent);
    VelmoEngine_GUIContent_ctor_Copy(copy, content, nullptr);
    receiver->content = copy;
    VelmoEngine_GUILayoutItem_ApplyHints_Virtual(item, hints);
    receiver->hintMinHeight = item->minHeight;
    receiver->hintMaxHeight = item->maxHeight;
}

// Sizes the hints gave are kept; only the missing ones come from the style.
void VelmoEngine_GUIWrappedTextItem_MeasureWidth(VelmoEngine_GUIWrappedTextItem* receiver, const VmMethodRecord*)
{
    VelmoEngine_GUILayoutItem* item = AsBase<VelmoEngine_GUILayoutItem>(receiver);
    if (item->minWidth != 0.0f && item->maxWidth != 0.0f)
        return;
    float minWidth = 0.0f;
    float maxWidth = 0.0f;
    VelmoEngine_GUIStyle_MeasureWidthRange(CodegenNullCheck(item->m_Style), receiver->content, &minWidth, &maxWidth, nullptr);
    if (item->minWidth == 0.0f)
        item->minWidth = minWidth;
    if (item->maxWidth == 0.0f)
        item->maxWidth = maxWidth;
}

// Runs after the horizontal placement: the height is the style's for the placed width.
void VelmoEngine_GUIWrappedTextItem_MeasureHeight(VelmoEngine_GUIWrappedTextItem* receiver, const VmMethodRecord*)
{
    VelmoEngine_GUILayoutItem* item = AsBase<VelmoEngine_GUILayoutItem>(receiver);
    if (receiver->hintMinHeight != 0.0f && receiver->hintMaxHeight != 0.0f)
        return;
    const float height = VelmoEngine_GUIStyle_MeasureHeightAt(CodegenNullCheck(item->m_Style), receiver->content, item->rect.m_Width, nullptr);
    item->minHeight = receiver->hintMinHeight != 0.0f ? receiver->hintMinHeight : height;
    item->maxHeight = receiver->hintMaxHeight != 0.0f ? receiver->hintMaxHeight : height;
}
