// Method bodies of VelmoEngine.Font: the texture-rebuilt notifications the engine raises through
// InvokeTextureRebuilt_Internal, and the accessors of the event every font's rebuilds go to.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace
{
// A closed generic delegate instance is laid out as System.Delegate; the header states no base for it.
System_Delegate* AsDelegate(System_Action_1_VelmoEngine_Font* handler)
{
    return reinterpret_cast<System_Delegate*>(handler);
}

VelmoEngine_Font_StaticFields* FontStatics(VmClassRecord* font)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_Font_StaticFields>(font);
}
}  // namespace

// Font.anyFontTextureRebuilt?.Invoke(font); then font.textureRebuiltCallback?.Invoke() (a null font raises).
void VelmoEngine_Font_InvokeTextureRebuilt_Internal(VelmoEngine_Font* font, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Font_InvokeTextureRebuilt_Internal_Uses();
    if (auto* handlers = FontStatics(uses.Font)->anyFontTextureRebuilt)
        System_Action_1_Object_Invoke(reinterpret_cast<System_Action_1_Object*>(handlers), font != nullptr ? &font->object : nullptr, nullptr);
    if (VelmoEngine_Font_TextureRebuiltCallback* callback = corvan::vm::CodegenNullCheck(font)->textureRebuiltCallback)
        VelmoEngine_Font_TextureRebuiltCallback_Invoke(callback, nullptr);
}

// Subscriptions happen on the main thread only, so the field is updated without a compare-and-exchange; the chain
// keeps the handler type, so the cast back is checked.
void VelmoEngine_Font_add_anyFontTextureRebuilt(System_Action_1_VelmoEngine_Font* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Font_add_anyFontTextureRebuilt_Uses();
    System_Action_1_VelmoEngine_Font*& chain = FontStatics(uses.Font)->anyFontTextureRebuilt;
    chain = reinterpret_cast<System_Action_1_VelmoEngine_Font*>(corvan::vm::CastClass(
        reinterpret_cast<CorvanObject*>(System_Delegate_Combine(AsDelegate(chain), AsDelegate(value), nullptr)),
        uses.System_Action_1_VelmoEngine_Font));
}

void VelmoEngine_Font_remove_anyFontTextureRebuilt(System_Action_1_VelmoEngine_Font* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Font_remove_anyFontTextureRebuilt_Uses();
    System_Action_1_VelmoEngine_Font*& chain = FontStatics(uses.Font)->anyFontTextureRebuilt;
    chain = reinterpret_cast<System_Action_1_VelmoEngine_Font*>(corvan::vm::CastClass(
        reinterpret_cast<CorvanObject*>(System_Delegate_Remove(AsDelegate(chain), AsDelegate(value), nullptr)),
        uses.System_Action_1_VelmoEngine_Font));
}
