// Method bodies of VelmoEngine.Canvas and CanvasRenderer: the willRenderCanvases event the engine raises once per frame,
// and the by-value forms of the renderer's internal calls.
#include "Managed/VelmoEngine/DelegateChains.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Object.h"

namespace
{
using WillRender = VelmoEngine_Canvas_WillRenderCanvases;

// Keeps the canvas event's delegate chain in a static field and adapts renderer calls to their
// internal forms. Adding or removing a handler computes a new chain and stores it back in that
// field; raising the event reads the field and invokes what it finds. The renderer methods pass
// structs by address and make sure a material slot exists before filling it. The vertex stream
// methods turn typed lists into plain object pointers, since the internal calls take them in that
// form.
VelmoEngine_Canvas_StaticFields* CanvasStatics(VmClassRecord* canvas)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_Canvas_StaticFields>(canvas);
}
} // namespace

void VelmoEngine_Canvas_SendWillRenderCanvases(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Canvas_SendWillRenderCanvases_Uses();
    // The field is read once into a local, so the chain tested is the chain invoked. A handler
    // that subscribes or unsubscribes while running replaces the field and leaves this round's
    // chain alone. With no handlers the field is null and nothing is called.
    if (WillRender* handlers = CanvasStatics(uses.Canvas)->willRenderCanvases)
        VelmoEngine_Canvas_WillRenderCanvases_Invoke(handlers, nullptr);
}

void VelmoEngine_Canvas_add_willRenderCanvases(WillRender* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Canvas_add_willRenderCanvases_Uses();
    // A reference to the static field itself. As a plain pointer copy, the assignment below would
    // change only the local and the subscription would be lost.
    WillRender*& chain = CanvasStatics(uses.Canvas)->willRenderCanvases;
    // The last argument picks the direction: true adds value to the chain, false takes it out. The
    // result must be stored back, because delegates are immutable and combining them gives a new
    // one.
    chain = velmo_engine::Rechained(chain, value, uses.WillRenderCanvases, true);
}

void VelmoEngine_Canvas_remove_willRenderCanvases(WillRender* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Canvas_remove_willRenderCanvases_Uses();
    WillRender*& chain = CanvasStatics(uses.Canvas)->willRenderCanvases;
    // Taking out the last handler leaves no chain, the case that the null test in
    // SendWillRenderCanvases covers.
    chain = velmo_engine::Rechained(chain, value, uses.WillRenderCanvases, false);
}

void VelmoEngine_CanvasRenderer_SetColor(VelmoEngine_CanvasRenderer* receiver, VelmoEngine_Color color, const VmMethodRecord*)
{
    VelmoEngine_CanvasRenderer_INTERNAL_CALL_SetColor(receiver, &color, nullptr);
}

VelmoEngine_Color VelmoEngine_CanvasRenderer_GetColor(VelmoEngine_CanvasRenderer* receiver, const VmMethodRecord*)
{
    // Zeroed first, so without a write from the call the caller sees transparent black.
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
    // Slot 0 is written next, so at least one slot has to exist. The count is only ever raised: 0
    // becomes 1, while a renderer with 3 slots keeps its 3.
    if (VelmoEngine_CanvasRenderer_get_materialCount(receiver, nullptr) < 1)
        VelmoEngine_CanvasRenderer_set_materialCount(receiver, 1, nullptr);
    // The 0 is the slot index. Material and texture are both handed on untested, so a null reaches
    // the internal calls as it is.
    VelmoEngine_CanvasRenderer_SetMaterial_0(receiver, material, 0, nullptr);
    VelmoEngine_CanvasRenderer_SetTexture(receiver, texture, nullptr);
}

// The vertex lists of the UI package, one per vertex channel and back (the list calls are the engine's).
namespace
{
using VertexList = System_Collections_Generic_List_1_VelmoEngine_UIVertex;
using Vector3List = System_Collections_Generic_List_1_VelmoEngine_Vector3;
using Color32List = System_Collections_Generic_List_1_VelmoEngine_Color32;
using Vector2List = System_Collections_Generic_List_1_VelmoEngine_Vector2;
using Vector4List = System_Collections_Generic_List_1_VelmoEngine_Vector4;
using IndexList = System_Collections_Generic_List_1_Int32;

// Changes only the pointer's type: no copy, no type check, and null stays null. It relies on a
// managed list beginning with the common object part, at the same address.
template <typename List>
CorvanObject* AsObject(List* list)
{
    return reinterpret_cast<CorvanObject*>(list);
}
} // namespace

void VelmoEngine_CanvasRenderer_SplitUIVertexStreams(VertexList* vertices, Vector3List* positions, Color32List* colors, Vector2List* uv0,
                                                     Vector2List* uv1, Vector2List* uv2, Vector2List* uv3, Vector3List* normals,
                                                     Vector4List* tangents, IndexList* indices, const VmMethodRecord*)
{
    // Fills the eight channel lists through the method below, so both split entry points share one
    // argument mapping.
    VelmoEngine_CanvasRenderer_SplitUIVertexChannels(vertices, positions, colors, uv0, uv1, uv2, uv3, normals, tangents, nullptr);
    // Indices take a second pass over the same vertex list, so vertices must stay unchanged
    // between the two calls.
    VelmoEngine_CanvasRenderer_SplitIndicesStreamsInternal(AsObject(vertices), AsObject(indices), nullptr);
}

void VelmoEngine_CanvasRenderer_SplitUIVertexChannels(VertexList* vertices, Vector3List* positions, Color32List* colors, Vector2List* uv0,
                                                      Vector2List* uv1, Vector2List* uv2, Vector2List* uv3, Vector3List* normals,
                                                      Vector4List* tangents, const VmMethodRecord*)
{
    // After AsObject all nine arguments have the same type, so their position alone tells uv0 from
    // uv3 or normals from positions. The compiler can't catch a swap here.
    VelmoEngine_CanvasRenderer_SplitUIVertexStreamsInternal(AsObject(vertices), AsObject(positions), AsObject(colors), AsObject(uv0), AsObject(uv1),
                                                            AsObject(uv2), AsObject(uv3), AsObject(normals), AsObject(tangents), nullptr);
}

void VelmoEngine_CanvasRenderer_CreateUIVertexStream(VertexList* vertices, Vector3List* positions, Color32List* colors, Vector2List* uv0,
                                                     Vector2List* uv1, Vector2List* uv2, Vector2List* uv3, Vector3List* normals,
                                                     Vector4List* tangents, IndexList* indices, const VmMethodRecord*)
{
    // The reverse direction: the eight channels and the indices are the sources and vertices is
    // the list to be built. Unlike the split, one internal call takes the indices along with the
    // channels.
    VelmoEngine_CanvasRenderer_CreateUIVertexStreamInternal(AsObject(vertices), AsObject(positions), AsObject(colors), AsObject(uv0), AsObject(uv1),
                                                            AsObject(uv2), AsObject(uv3), AsObject(normals), AsObject(tangents), AsObject(indices),
                                                            nullptr);
}
