// Method bodies of VelmoEngine.GUIContent and VelmoEngine.GUIClip: contents made, copied and filled as the shared
// temporaries; the clip calls forwarded to their internal calls.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace
{
// Builds GUI contents and keeps three reusable ones, plus a constant one, in the class's static
// fields. The static constructor creates them, the Temp methods overwrite one and return it, and
// ClearTemps empties them. A returned temporary is therefore valid only until the next call that
// fills the same slot, and callers must use it at once. The clip methods keep no state and turn
// by-value arguments into pointers for the internal calls.
VelmoEngine_GUIContent_StaticFields* ContentStatics(VmClassRecord* contentClass)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_GUIContent_StaticFields>(contentClass);
}

// Allocation and construction are separate steps, so the constructor must be run by hand before
// the object is used.
VelmoEngine_GUIContent* NewContent(VmClassRecord* contentClass)
{
    auto* content = corvan::vm::NewObject<VelmoEngine_GUIContent>(contentClass);
    VelmoEngine_GUIContent_ctor(content, nullptr);
    return content;
}
} // namespace

// Text and tooltip start as the same string literal, not null; only the image starts null.
void VelmoEngine_GUIContent_ctor(VelmoEngine_GUIContent* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIContent_ctor_Uses();
    receiver->m_Text = uses.Str_x;
    receiver->m_Image = nullptr;
    receiver->m_Tooltip = uses.Str_x;
}

// Goes through the full constructor with no image and the literal as tooltip. A null text is
// stored as null and is not replaced by the literal.
void VelmoEngine_GUIContent_ctor_Text(VelmoEngine_GUIContent* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    VelmoEngine_GUIContent_ctor_TextImageTooltip(receiver, text, nullptr, VelmoEngine_GUIContent_ctor_Text_Uses().Str_x, nullptr);
}

void VelmoEngine_GUIContent_ctor_TextImageTooltip(VelmoEngine_GUIContent* receiver, ManagedStringHeader* text, VelmoEngine_Texture* image,
                                                  ManagedStringHeader* tooltip, const VmMethodRecord*)
{
    receiver->m_Text = text;
    receiver->m_Image = image;
    receiver->m_Tooltip = tooltip;
}

// The copy is shallow: both contents refer to the same strings and texture afterwards, but later
// setter calls on one do not affect the other.
void VelmoEngine_GUIContent_ctor_Copy(VelmoEngine_GUIContent* receiver, VelmoEngine_GUIContent* src, const VmMethodRecord*)
{
    // Checked before the first write, so a null source raises with the receiver still untouched.
    corvan::vm::CodegenNullCheck(src);
    receiver->m_Text = src->m_Text;
    receiver->m_Image = src->m_Image;
    receiver->m_Tooltip = src->m_Tooltip;
}

void VelmoEngine_GUIContent_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIContent_cctor_Uses();
    auto* statics = static_cast<VelmoEngine_GUIContent_StaticFields*>(uses.GUIContent->static_data);
    // Each slot needs its own object: a text temporary and an image temporary can then be in use
    // together without overwriting each other.
    statics->tempText = NewContent(uses.GUIContent);
    statics->tempImage = NewContent(uses.GUIContent);
    statics->tempTextImage = NewContent(uses.GUIContent);
    // Controls without a caption share this one object, so a write to it would show up in all of
    // them.
    auto* none = corvan::vm::NewObject<VelmoEngine_GUIContent>(uses.GUIContent);
    VelmoEngine_GUIContent_ctor_Text(none, uses.Str_x, nullptr);
    statics->none = none;
}

// The accessors check the receiver and raise on null, then hand over the stored reference itself;
// the result can be null, for example after ClearTemps.
ManagedStringHeader* VelmoEngine_GUIContent_get_text(VelmoEngine_GUIContent* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Text;
}
void VelmoEngine_GUIContent_set_text(VelmoEngine_GUIContent* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_Text = value;
}
VelmoEngine_Texture* VelmoEngine_GUIContent_get_image(VelmoEngine_GUIContent* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Image;
}
void VelmoEngine_GUIContent_set_image(VelmoEngine_GUIContent* receiver, VelmoEngine_Texture* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_Image = value;
}
ManagedStringHeader* VelmoEngine_GUIContent_get_tooltip(VelmoEngine_GUIContent* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Tooltip;
}
void VelmoEngine_GUIContent_set_tooltip(VelmoEngine_GUIContent* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_Tooltip = value;
}

// Calling this with "A" and then with "B" returns the same object twice, and both references now
// read "B". Two texts needed at the same time must use TempArray or contents of their own.
VelmoEngine_GUIContent* VelmoEngine_GUIContent_TempFromText(ManagedStringHeader* text, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIContent_TempFromText_Uses();
    VelmoEngine_GUIContent* temp = ContentStatics(uses.GUIContent)->tempText;
    temp->m_Text = text;
    // Reset on each use, or a tooltip that an earlier user set on the shared object would appear
    // on this control.
    temp->m_Tooltip = uses.Str_x;
    return temp;
}

// Works on a different slot from the text form, and leaves that slot's text as it was.
VelmoEngine_GUIContent* VelmoEngine_GUIContent_TempFromImage(VelmoEngine_Texture* image, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIContent_TempFromImage_Uses();
    VelmoEngine_GUIContent* temp = ContentStatics(uses.GUIContent)->tempImage;
    temp->m_Image = image;
    temp->m_Tooltip = uses.Str_x;
    return temp;
}

// Makes a new content for each text, because all elements must stay distinct while the array is in
// use. Null texts raise, and an empty array gives an empty array.
ManagedArrayHeader* VelmoEngine_GUIContent_TempArray(ManagedArrayHeader* texts, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIContent_TempArray_Uses();
    const int32_t count = static_cast<int32_t>(corvan::vm::ArrayLength(corvan::vm::CodegenNullCheck(texts)));
    ManagedArrayHeader* contents = corvan::vm::CodegenNewVector(uses.GUIContent_Array, count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* content = corvan::vm::NewObject<VelmoEngine_GUIContent>(uses.GUIContent);
        VelmoEngine_GUIContent_ctor_Text(content, corvan::vm::LoadArrayElement<ManagedStringHeader*>(texts, i), nullptr);
        corvan::vm::StoreArrayReference(contents, i, content);
    }
    return contents;
}

// Drops the strings and the image so that the long-lived static objects do not keep them from
// being collected. The objects themselves stay in place, so a temporary still held by a caller
// remains readable but has lost its text or image.
void VelmoEngine_GUIContent_ClearTemps(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIContent_ClearTemps_Uses();
    VelmoEngine_GUIContent_StaticFields* statics = ContentStatics(uses.GUIContent);
    statics->tempText->m_Text = nullptr;
    statics->tempText->m_Tooltip = uses.Str_x;
    statics->tempImage->m_Image = nullptr;
    statics->tempImage->m_Tooltip = uses.Str_x;
    statics->tempTextImage->m_Text = nullptr;
    statics->tempTextImage->m_Image = nullptr;
}

// The pointers refer to this call's own parameter copies, so they are good only until it returns.
void VelmoEngine_GUIClip_PushClip(VelmoEngine_Rect screenRect, VelmoEngine_Vector2 scrollOffset, VelmoEngine_Vector2 renderOffset,
                                  bool resetOffset, const VmMethodRecord*)
{
    VelmoEngine_GUIClip_INTERNAL_CALL_Internal_Push(&screenRect, &scrollOffset, &renderOffset, resetOffset, nullptr);
}

// Each push needs one matching pop, as in the button grid's repaint, or later drawing stays inside
// the old clip.
void VelmoEngine_GUIClip_PopClip(const VmMethodRecord*)
{
    VelmoEngine_GUIClip_Internal_Pop(nullptr);
}
