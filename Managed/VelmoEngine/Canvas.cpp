// Method bodies of VelmoEngine.Canvas and CanvasRenderer: the willRenderCanvases event the engine raises once per frame,
// and the by-value forms of the renderer's internal calls.
#include "Managed/VelmoEngine/DelegateChains.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Object.h"

namespace
{
using WillRender = VelmoEngine_Canvas_WillRenderCanvases;

VelmoEngine_Canvas_StaticFields* CanvasStatics(VmClassRecord* canvas)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_Canvas_StaticFields>(canvas);
}
} // namespace

void VelmoEngine_Canvas_SendWillRenderCanvases(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Canvas_SendWillRenderCanvases_Uses();
    if (WillRender* handlers = CanvasStatics(uses.Canvas)->willRenderCanvases)
        VelmoEngine_Canvas_WillRenderCanvases_Invoke(handlers, nullptr);
}

void VelmoEngine_Canvas_add_willRenderCanvases(WillRender* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Canvas_add_willRenderCanvases_Uses();
    WillRender*& chain = CanvasStatics(uses.Canvas)->willRenderCanvases;
    chain = velmo_engine::Rechained(chain, value, uses.WillRenderCanvases, true);
}

void VelmoEngine_Canvas_remove_willRenderCanvases(WillRender* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Canvas_remove_willRenderCanvases_Uses();
    WillRender*& chain = CanvasStatics(uses.Canvas)->willRenderCanvases;
    chain = velmo_engine::Rechained(chain, value, uses.WillRenderCanvases, false);
}

void VelmoEngine_CanvasRenderer_SetColor(VelmoEngine_CanvasRenderer* receiver, VelmoEngine_Color color, const VmMethodRecord*)
{
    VelmoEngine_CanvasRenderer_INTERNAL_CALL_SetColor(receiver, &color, nullptr);
}

VelmoEngine_Color VelmoEngine_CanvasRenderer_GetColor(VelmoEngine_CanvasRenderer* receiver, const VmMethodRecord*)
{
    VelmoEngine_Color value{};
    VelmoEngine_CanvasRenderer_INTERNAL_CALL_GetColor(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_CanvasRenderer_EnableRectClipping(VelmoEngine_CanvasRenderer* receiver, VelmoEngine_Rect rect, const VmMethodRecord*)
{
    VelmoEngine_CanvasRenderer_INTERNAL_CALL_EnableRectClipping(receiver, &rect, nullptr);
}

void VelmoEngine_CanvasRenderer_SetMaterialWithTexture(VelmoEngine_CanvasRenderer* receiver, VelmoEngine_Material* material,
                                                       VelmoEngine_Texture* texture, const VmMethodRecord*)
{
    if (VelmoEngine_CanvasRenderer_get_materialCount(receiver, nullptr) < 1)
        VelmoEngine_CanvasRenderer_set_materialCount(receiver, 1, nullptr);
    VelmoEngine_CanvasRenderer_SetMaterial_0(receiver, material, 0, nullptr);
    VelmoEngine_CanvasRenderer_SetTexture(receiver, texture, nullptr);
}
