// Bodies of the graphic: colour, material and raycast switch; changes queue a rebuild, and the rebuild's render
// phase fills the shared vertex builder through OnPopulateMesh and hands the shared mesh to the canvas renderer.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace velmo_ui;

namespace
{
using Graphic = VelmoEngine_UI_Graphic;

// Holds what a drawable element looks like and turns changes into deferred rebuilds. A setter
// stores its value, a mark raises a dirty flag and queues the graphic with the rebuild registry,
// and RebuildForPhase later redoes only the flagged part, through GenerateMesh or ApplyMaterial,
// which feed the canvas renderer. The vertex builder, work mesh and white texture are static and
// shared between graphics, so their contents belong to whichever graphic was generated last.
// Enabling, disabling, reparenting and canvas changes keep the graphic table in step with the
// canvas the graphic belongs to.
bool IsActive(Graphic* graphic)
{
    return VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(graphic);
}
} // namespace

void VelmoEngine_UI_Graphic_ctor(Graphic* receiver, const VmMethodRecord*)
{
    // The defaults, opaque white and open to raycasts, are in place before the base constructor
    // runs. The receiver is not null-checked here.
    receiver->m_Color = VelmoEngine_Color{1.0f, 1.0f, 1.0f, 1.0f};
    receiver->m_RaycastTarget = true;
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
}

void VelmoEngine_UI_Graphic_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Graphic_cctor_Uses();
    auto* vertices = corvan::vm::NewObject<VelmoEngine_UI_VertexHelper>(uses.VertexHelper);
    VelmoEngine_UI_VertexHelper_ctor(vertices, nullptr);
    // One builder serves the graphics in turn. GenerateMesh and OnPopulateMesh_Mesh both refill
    // it, so nothing may rely on its vertices after another graphic has been populated.
    static_cast<VelmoEngine_UI_Graphic_StaticFields*>(uses.Graphic->static_data)->s_WorkVertices = vertices;
}

VelmoEngine_Color VelmoEngine_UI_Graphic_get_color(Graphic* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Color;
}

// The same colour queues nothing.
void VelmoEngine_UI_Graphic_set_color(Graphic* receiver, VelmoEngine_Color value, const VmMethodRecord*)
{
    const VelmoEngine_Color old = corvan::vm::CodegenNullCheck(receiver)->m_Color;
    // The comparison is exact, per channel. A NaN channel never equals itself, so such a colour
    // queues a rebuild each time it is set.
    if (old.r == value.r && old.g == value.g && old.b == value.b && old.a == value.a)
        return;
    // Stored even when the graphic is inactive and the mark below is dropped; the mesh built after
    // the next enable reads the new value.
    receiver->m_Color = value;
    VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(receiver);
}
bool VelmoEngine_UI_Graphic_get_raycastTarget(Graphic* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_RaycastTarget;
}
void VelmoEngine_UI_Graphic_set_raycastTarget(Graphic* receiver, bool value, const VmMethodRecord*)
{
    // No mark follows, because neither the mesh nor the material built here depends on the switch.
    corvan::vm::CodegenNullCheck(receiver)->m_RaycastTarget = value;
}
void VelmoEngine_UI_Graphic_MarkAllDirty(Graphic* receiver, const VmMethodRecord*)
{
    // Both marks go through their virtual slots, so a derived graphic that overrides one of them
    // still takes part.
    VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(receiver);
    VelmoEngine_UI_Graphic_MarkMaterialDirty_Virtual(receiver);
}

// An inactive graphic ignores marks.
void VelmoEngine_UI_Graphic_MarkVerticesDirty(Graphic* receiver, const VmMethodRecord*)
{
    // Dropping the mark loses nothing, since OnEnable marks both vertices and material again.
    if (!IsActive(receiver))
        return;
    // The flag goes up before the graphic is queued, because RebuildForPhase skips the mesh of a
    // queued graphic whose flag is down.
    receiver->m_VerticesDirty = true;
    VelmoEngine_UI_CanvasRebuildRegistry_TryQueueGraphicRebuild(corvan::vm::AsObject(receiver), nullptr);
}
void VelmoEngine_UI_Graphic_MarkMaterialDirty(Graphic* receiver, const VmMethodRecord*)
{
    if (!IsActive(receiver))
        return;
    receiver->m_MaterialDirty = true;
    VelmoEngine_UI_CanvasRebuildRegistry_TryQueueGraphicRebuild(corvan::vm::AsObject(receiver), nullptr);
}
VelmoEngine_Material* VelmoEngine_UI_Graphic_get_material(Graphic* receiver, const VmMethodRecord*)
{
    // A missing or destroyed material is replaced only in the answer; the field keeps what was
    // assigned.
    return IsAlive(corvan::vm::CodegenNullCheck(receiver)->m_Material) ? receiver->m_Material : VelmoEngine_Canvas_GetDefaultCanvasMaterial(nullptr);
}
void VelmoEngine_UI_Graphic_set_material(Graphic* receiver, VelmoEngine_Material* value, const VmMethodRecord*)
{
    // Compared with the stored field, not with the default that get_material substitutes, so
    // clearing a material that was never set queues nothing.
    if (SameObject(corvan::vm::CodegenNullCheck(receiver)->m_Material, value))
        return;
    receiver->m_Material = value;
    VelmoEngine_UI_Graphic_MarkMaterialDirty_Virtual(receiver);
}
// The engine's white texture, fetched by the first graphic enabled.
VelmoEngine_Texture* VelmoEngine_UI_Graphic_get_mainTexture(Graphic*, const VmMethodRecord*)
{
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_Graphic_StaticFields>(VelmoEngine_UI_Graphic_get_mainTexture_Uses().Graphic);
    // Only reads the shared slot: OnEnable fills it, and before that the answer is null.
    // ApplyMaterial asks through the virtual slot, so a derived graphic can supply its own
    // texture.
    return reinterpret_cast<VelmoEngine_Texture*>(statics->s_WhiteTexture);
}

// One material slot with the material after its modifiers, and the main texture.
void VelmoEngine_UI_Graphic_ApplyMaterial(Graphic* receiver, const VmMethodRecord*)
{
    if (!IsActive(receiver))
        return;
    VelmoEngine_CanvasRenderer* renderer = VelmoEngine_UI_Graphic_get_canvasRenderer(receiver, nullptr);
    // The slot count is set first, since the next call fills slot 0.
    VelmoEngine_CanvasRenderer_set_materialCount(renderer, 1, nullptr);
    VelmoEngine_CanvasRenderer_SetMaterial_0(renderer, VelmoEngine_UI_Graphic_get_materialForRendering_Virtual(receiver), 0, nullptr);
    VelmoEngine_CanvasRenderer_SetTexture(renderer, VelmoEngine_UI_Graphic_get_mainTexture_Virtual(receiver), nullptr);
}

// A culled graphic keeps both flags for a later pass.
void VelmoEngine_UI_Graphic_RebuildForPhase(Graphic* receiver, VelmoEngine_UI_RebuildPhase phase, const VmMethodRecord*)
{
    VelmoEngine_CanvasRenderer* renderer = VelmoEngine_UI_Graphic_get_canvasRenderer(receiver, nullptr);
    // The alive test stands first because the cull state is asked of the renderer itself. In
    // phases other than BeforeRender the call does nothing and leaves the flags as they are.
    if (!IsAlive(renderer) || VelmoEngine_CanvasRenderer_get_cull(renderer, nullptr) || phase != VelmoEngine_UI_RebuildPhase_BeforeRender)
        return;
    // The two parts are independent: a colour change raises only this flag, so the mesh is
    // regenerated and the material slot is left alone.
    if (receiver->m_VerticesDirty)
    {
        VelmoEngine_UI_Graphic_GenerateMesh(receiver, nullptr);
        // Cleared only after the mesh is done, so an error raised by a populate override or a mesh
        // modifier leaves the flag up for a later rebuild.
        receiver->m_VerticesDirty = false;
    }
    if (receiver->m_MaterialDirty)
    {
        VelmoEngine_UI_Graphic_ApplyMaterial_Virtual(receiver);
        receiver->m_MaterialDirty = false;
    }
}

// Both completion hooks are empty, as the graphic finishes its work inside RebuildForPhase.
void VelmoEngine_UI_Graphic_OnLayoutRebuildDone(Graphic*, const VmMethodRecord*) {}
void VelmoEngine_UI_Graphic_OnGraphicRebuildDone(Graphic*, const VmMethodRecord*) {}

VelmoEngine_Transform* VelmoEngine_UI_Graphic_RebuildElementTransform(Graphic* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(receiver), nullptr);
}

void VelmoEngine_UI_Graphic_OnFillVertexList(Graphic*, System_Collections_Generic_List_1_VelmoEngine_UIVertex*, const VmMethodRecord*) {}

void VelmoEngine_UI_Graphic_OnPopulateMesh_Mesh(Graphic* receiver, VelmoEngine_Mesh* m, const VmMethodRecord*)
{
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_Graphic_StaticFields>(VelmoEngine_UI_Graphic_OnPopulateMesh_Mesh_Uses().Graphic);
    // Fills a caller's mesh from the same virtual populate step that GenerateMesh uses, but
    // without running the mesh modifiers. The shared builder is overwritten on the way.
    VelmoEngine_UI_Graphic_OnPopulateMesh_VelmoEngine_UI_VertexHelper_Virtual(receiver, statics->s_WorkVertices);
    VelmoEngine_UI_VertexHelper_CopyToMesh(statics->s_WorkVertices, m, nullptr);
}

// One quad over the rectangle: bottom-left, top-left, top-right, bottom-right.
void VelmoEngine_UI_Graphic_OnPopulateMesh(Graphic* receiver, VelmoEngine_UI_VertexHelper* vh, const VmMethodRecord*)
{
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(VelmoEngine_UI_Graphic_get_rectTransform(receiver, nullptr), nullptr);
    const float x0 = r.m_XMin, y0 = r.m_YMin, x1 = r.m_XMin + r.m_Width, y1 = r.m_YMin + r.m_Height;
    const VelmoEngine_Color32 c = ToColor32(VelmoEngine_UI_Graphic_get_color_Virtual(receiver));
    // The shared builder may still hold another graphic's vertices, and the triangle indices 0 to
    // 3 below count from an empty builder.
    VelmoEngine_UI_VertexHelper_Clear(vh, nullptr);
    // Texture coordinates run from 0 to 1 across the quad, so the whole texture is stretched over
    // the rectangle whatever its size.
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{x0, y0, 0.0f}, c, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{x0, y1, 0.0f}, c, VelmoEngine_Vector2{0.0f, 1.0f}, nullptr);
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{x1, y1, 0.0f}, c, VelmoEngine_Vector2{1.0f, 1.0f}, nullptr);
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{x1, y0, 0.0f}, c, VelmoEngine_Vector2{1.0f, 0.0f}, nullptr);
    // The two triangles share the diagonal from bottom-left to top-right and wind the same way.
    // For a rect {-50, -20, 100, 40} the first is (-50, -20), (-50, 20), (50, 20) and the second
    // (50, 20), (50, -20), (-50, -20).
    VelmoEngine_UI_VertexHelper_AddTriangle(vh, 0, 1, 2, nullptr);
    VelmoEngine_UI_VertexHelper_AddTriangle(vh, 2, 3, 0, nullptr);
}

// A rect of negative width or height gives an empty mesh; zero is still populated.
void VelmoEngine_UI_Graphic_GenerateMesh(Graphic* receiver, const VmMethodRecord*)
{
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_Graphic_StaticFields>(VelmoEngine_UI_Graphic_GenerateMesh_Uses().Graphic);
    VelmoEngine_RectTransform* rect = VelmoEngine_UI_Graphic_get_rectTransform(receiver, nullptr);
    bool populate = false;
    if (IsAlive(rect))
    {
        const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(rect, nullptr);
        // A NaN width or height fails both comparisons and so gives the empty mesh too, as does a
        // missing or destroyed rect transform.
        populate = r.m_Width >= 0.0f && r.m_Height >= 0.0f;
    }
    // Without the clearing branch the previous graphic's vertices would be sent to this renderer.
    // The modifiers still run on the empty builder, and the resulting mesh still replaces the one
    // shown before.
    if (populate)
        VelmoEngine_UI_Graphic_OnPopulateMesh_VelmoEngine_UI_VertexHelper_Virtual(receiver, statics->s_WorkVertices);
    else
        VelmoEngine_UI_VertexHelper_Clear(statics->s_WorkVertices, nullptr);
    // Every mesh modifier of the object, enabled or not (each decides for itself), in component order; gathered into
    // a pooled list, so a graphic without modifiers allocates nothing here.
    PooledComponents modifiers;
    modifiers.Fill(GameObjectOf(receiver), TypeObjectOf(VelmoEngine_UI_Graphic_GenerateMesh_Uses().IMeshModifierType));
    // The modifiers work on the same builder in turn, so each one sees the vertices as the one
    // before it left them.
    for (int32_t i = 0; i < modifiers.Count(); ++i)
        VelmoEngine_UI_IMeshModifier_ModifyMesh_Interface(reinterpret_cast<CorvanObject*>(modifiers[i]), statics->s_WorkVertices);
    VelmoEngine_Mesh* mesh = VelmoEngine_UI_Graphic_get_sharedWorkMesh(nullptr);
    VelmoEngine_UI_VertexHelper_CopyToMesh(statics->s_WorkVertices, mesh, nullptr);
    VelmoEngine_CanvasRenderer_SetMesh(VelmoEngine_UI_Graphic_get_canvasRenderer(receiver, nullptr), mesh, nullptr);
}

// The material after every material modifier of the object, in the engine's component order: a mask's stencil
// variant, or the stencil test of the masks above.
VelmoEngine_Material* VelmoEngine_UI_Graphic_get_materialForRendering(Graphic* receiver, const VmMethodRecord*)
{
    VelmoEngine_Material* material = VelmoEngine_UI_Graphic_get_material_Virtual(receiver);
    ManagedArrayHeader* modifiers = ComponentsOf(GameObjectOf(receiver), TypeObjectOf(VelmoEngine_UI_Graphic_get_materialForRendering_Uses().IMaterialModifierType));
    const int32_t count = modifiers == nullptr ? 0 : static_cast<int32_t>(corvan::vm::ArrayLength(modifiers));
    // The result of one modifier is the input of the next: with modifiers A then B the renderer
    // gets B(A(material)). With none, the material passes through unchanged.
    for (int32_t i = 0; i < count; ++i)
        material = VelmoEngine_UI_IMaterialModifier_ModifyMaterial_Interface(
            reinterpret_cast<CorvanObject*>(static_cast<VelmoEngine_Component**>(ManagedArrayElements(modifiers))[i]), material);
    return material;
}

// The graphic's own filters come with masks and groups; until then only an active graphic takes hits.
int32_t VelmoEngine_UI_Graphic_get_depth(Graphic* receiver, const VmMethodRecord*)
{
    return VelmoEngine_CanvasRenderer_get_absoluteDepth(VelmoEngine_UI_Graphic_get_canvasRenderer(receiver, nullptr), nullptr);
}

VelmoEngine_RectTransform* VelmoEngine_UI_Graphic_get_rectTransform(Graphic* receiver, const VmMethodRecord*)
{
    // A plain null test: once found, the reference is kept for good, and GenerateMesh checks for
    // itself that it is still alive.
    if (corvan::vm::CodegenNullCheck(receiver)->m_RectTransform == nullptr)
        receiver->m_RectTransform = reinterpret_cast<VelmoEngine_RectTransform*>(VelmoEngine_Component_GetComponentOfType(
            reinterpret_cast<VelmoEngine_Component*>(receiver), TypeObjectOf(VelmoEngine_UI_Graphic_get_rectTransform_Uses().RectTransformType), nullptr));
    return receiver->m_RectTransform;
}

VelmoEngine_CanvasRenderer* VelmoEngine_UI_Graphic_get_canvasRenderer(Graphic* receiver, const VmMethodRecord*)
{
    // Tested for being alive, not just for null, so a destroyed renderer is looked up again. While
    // the object has none, each call repeats the search and may answer null, which is why
    // RebuildForPhase and OnDisable test the result.
    if (!IsAlive(corvan::vm::CodegenNullCheck(receiver)->m_CanvasRenderer))
    {
        receiver->m_CanvasRenderer = reinterpret_cast<VelmoEngine_CanvasRenderer*>(VelmoEngine_Component_GetComponentOfType(
            reinterpret_cast<VelmoEngine_Component*>(receiver), TypeObjectOf(VelmoEngine_UI_Graphic_get_canvasRenderer_Uses().CanvasRendererType), nullptr));
    }
    return receiver->m_CanvasRenderer;
}

VelmoEngine_Canvas* VelmoEngine_UI_Graphic_get_canvas(Graphic* receiver, const VmMethodRecord*)
{
    // The remembered canvas is used while it lives, even if it has since been disabled; only a
    // dead or missing one starts a search. The answer can still be null.
    if (!IsAlive(corvan::vm::CodegenNullCheck(receiver)->m_Canvas))
        VelmoEngine_UI_Graphic_FindCanvas(receiver, nullptr);
    return receiver->m_Canvas;
}

VelmoEngine_Mesh* VelmoEngine_UI_Graphic_get_sharedWorkMesh(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Graphic_get_sharedWorkMesh_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_Graphic_StaticFields>(uses.Graphic);
    // Created on first use, and created again if the engine has destroyed it, since the static
    // reference alone does not show that.
    if (!IsAlive(statics->s_WorkMesh))
    {
        auto* mesh = corvan::vm::NewObject<VelmoEngine_Mesh>(uses.Mesh);
        VelmoEngine_Mesh_ctor(mesh, nullptr);
        VelmoEngine_Object_set_name(reinterpret_cast<VelmoEngine_Object*>(mesh), corvan::vm::NewStringFromUtf8(literals::kWorkMeshName), nullptr);
        VelmoEngine_Object_set_hideFlags(reinterpret_cast<VelmoEngine_Object*>(mesh), static_cast<VelmoEngine_HideFlags>(61), nullptr);
        statics->s_WorkMesh = mesh;
    }
    return statics->s_WorkMesh;
}

// The nearest active and enabled canvas on the object or its parents; none found keeps the previous one.
void VelmoEngine_UI_Graphic_FindCanvas(Graphic* receiver, const VmMethodRecord*)
{
    ManagedArrayHeader* canvases = VelmoEngine_Component_GetComponentsInParentOfTypeIncluding(
        reinterpret_cast<VelmoEngine_Component*>(receiver), TypeObjectOf(VelmoEngine_UI_Graphic_FindCanvas_Uses().CanvasType), false, nullptr);
    const int32_t n = canvases == nullptr ? 0 : static_cast<int32_t>(corvan::vm::ArrayLength(canvases));
    // An empty answer clears the canvas, unlike an answer holding only disabled canvases, which
    // falls through the loop and leaves the field untouched. Callers that must not keep an old
    // canvas therefore null the field first.
    if (n == 0)
    {
        receiver->m_Canvas = nullptr;
        return;
    }
    for (int32_t i = 0; i < n; ++i)
    {
        auto* canvas = reinterpret_cast<VelmoEngine_Canvas*>(static_cast<VelmoEngine_Component**>(ManagedArrayElements(canvases))[i]);
        if (IsAlive(canvas) && IsActiveAndEnabled(canvas))
        {
            receiver->m_Canvas = canvas;
            return;
        }
    }
}

void VelmoEngine_UI_Graphic_OnEnable(Graphic* receiver, const VmMethodRecord*)
{
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_Graphic_StaticFields>(VelmoEngine_UI_Graphic_OnEnable_Uses().Graphic);
    if (!IsAlive(statics->s_WhiteTexture))
        statics->s_WhiteTexture = VelmoEngine_Texture2D_get_whiteTexture(nullptr);
    // Searched anew even when a canvas is remembered, because the hierarchy may have changed while
    // the graphic was disabled. It comes before the table entry, which is filed under the canvas
    // found.
    VelmoEngine_UI_Graphic_FindCanvas(receiver, nullptr);
    VelmoEngine_UI_GraphicTable_AddGraphic(VelmoEngine_UI_Graphic_get_canvas(receiver, nullptr), receiver, nullptr);
    VelmoEngine_UI_Graphic_MarkAllDirty_Virtual(receiver);
}

void VelmoEngine_UI_Graphic_OnDisable(Graphic* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_GraphicTable_RemoveGraphic(VelmoEngine_UI_Graphic_get_canvas(receiver, nullptr), receiver, nullptr);
    // Takes back a pending rebuild so that the disabled graphic is not rebuilt. The dirty flags
    // may stay up, as OnEnable raises them again anyway.
    VelmoEngine_UI_CanvasRebuildRegistry_Unqueue(corvan::vm::AsObject(receiver), nullptr);
    VelmoEngine_CanvasRenderer* renderer = VelmoEngine_UI_Graphic_get_canvasRenderer(receiver, nullptr);
    if (IsAlive(renderer))
        VelmoEngine_CanvasRenderer_Clear(renderer, nullptr);
}

// Only an active graphic takes marks; asking the behaviour rather than its object keeps a component a damaged scene
// left without an object from raising out of the engine's message.
void VelmoEngine_UI_Graphic_OnRectTransformDimensionsChange(Graphic* receiver, const VmMethodRecord*)
{
    // A new size touches only the vertices, which are computed from the rectangle; the material
    // does not depend on it.
    if (IsActive(receiver))
        VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(receiver);
}

void VelmoEngine_UI_Graphic_OnTransformParentChanged(Graphic* receiver, const VmMethodRecord*)
{
    // Uses the field and not get_canvas, whose search could answer with a canvas above the new
    // parent, while the entry to remove is under the old one. It runs before the active test, so
    // an inactive graphic leaves the table too.
    VelmoEngine_UI_GraphicTable_RemoveGraphic(receiver->m_Canvas, receiver, nullptr);
    // Cleared so that FindCanvas cannot leave the old parent's canvas in place when it meets only
    // disabled ones.
    receiver->m_Canvas = nullptr;
    if (!IsActive(receiver))
        return;
    VelmoEngine_UI_Graphic_FindCanvas(receiver, nullptr);
    VelmoEngine_UI_GraphicTable_AddGraphic(VelmoEngine_UI_Graphic_get_canvas(receiver, nullptr), receiver, nullptr);
    VelmoEngine_UI_Graphic_MarkAllDirty_Virtual(receiver);
}

void VelmoEngine_UI_Graphic_OnCanvasHierarchyChanged(Graphic* receiver, const VmMethodRecord*)
{
    // Saved before the field is cleared, since both the comparison and the removal below need the
    // canvas the graphic was filed under.
    VelmoEngine_Canvas* remembered = receiver->m_Canvas;
    receiver->m_Canvas = nullptr;
    if (!IsActive(receiver))
        return;
    VelmoEngine_UI_Graphic_FindCanvas(receiver, nullptr);
    // When the search ends at the same canvas the table entry stays as it is. Otherwise the
    // graphic leaves the old canvas before it joins the new one, so it is not listed under both.
    if (!SameObject(remembered, receiver->m_Canvas))
    {
        VelmoEngine_UI_GraphicTable_RemoveGraphic(remembered, receiver, nullptr);
        if (IsActive(receiver))
            VelmoEngine_UI_GraphicTable_AddGraphic(VelmoEngine_UI_Graphic_get_canvas(receiver, nullptr), receiver, nullptr);
    }
}
