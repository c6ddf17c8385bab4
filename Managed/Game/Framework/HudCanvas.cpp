// Bodies of Game.HudCanvas: quads for the HUD's canvas renderers and the willRenderCanvases line.
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

namespace
{
using StartUses = decltype(Game_HudCanvas_Start_Uses());

// On start, walks the transforms below the canvas, gives canvas renderers a four-cornered mesh, a
// material and a colour picked by object name, then stores and prints how many renderers it met.
// The canvas's own transform is handed down the recursion unchanged, because clipping is expressed
// in its space. Last, a static handler is added to willRenderCanvases; it prints once, guarded by
// a static flag that all canvases share.
std::string NameOf(VelmoEngine_Transform* transform)
{
    ManagedStringHeader* name = VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(transform), nullptr);
    return name != nullptr ? corvan::vm::StringToUtf8(name) : std::string();
}

// The colour of each drawn element by its name: the bar orange, the faded square blue (drawn at half alpha by its
// group), the clipped square green.
VelmoEngine_Color ColourOf(const std::string& name)
{
    // Names are matched whole and with case, so "bar" would not be orange.
    if (name == "Bar")
        return VelmoEngine_Color{0.9f, 0.3f, 0.1f, 1.0f};
    if (name == "Square")
        return VelmoEngine_Color{0.0f, 0.0f, 1.0f, 1.0f};
    // Any other name ends up green too, including the empty string NameOf gives for a null name.
    return VelmoEngine_Color{0.0f, 1.0f, 0.0f, 1.0f};
}

// A quad over the renderer's rectangle (in its own transform's space), white, with the default material.
void GiveQuad(const StartUses& uses, VelmoEngine_Transform* canvasTransform, VelmoEngine_Transform* transform, VelmoEngine_CanvasRenderer* renderer)
{
    auto* rectTransform = reinterpret_cast<VelmoEngine_RectTransform*>(
        VelmoEngine_Component_GetComponentOfType(corvan::vm::AsBase<VelmoEngine_Component>(transform), game::framework::TypeObjectOf(uses.RectTransformType), nullptr));
    // Without a live RectTransform there is no rectangle to cover, so the renderer is left as it
    // was.
    if (!game::framework::IsAlive(rectTransform))
        return;
    const VelmoEngine_Rect rect = VelmoEngine_RectTransform_get_rect(rectTransform, nullptr);
    // The rectangle holds its lowest corner and a size, so the far corner is a sum: an m_XMin of
    // -50 with a width of 100 gives x0 = -50 and x1 = 50.
    const float x0 = rect.m_XMin, y0 = rect.m_YMin, x1 = rect.m_XMin + rect.m_Width, y1 = rect.m_YMin + rect.m_Height;

    ManagedArrayHeader* vertices = corvan::vm::CodegenNewVector(uses.Vector3_Array, 4);
    auto* v = static_cast<VelmoEngine_Vector3*>(ManagedArrayElements(vertices));
    // Corners run bottom left, top left, top right, bottom right. The texture coordinates and the
    // triangle indices below rely on this order, so change all three together.
    v[0] = {x0, y0, 0.0f};
    v[1] = {x0, y1, 0.0f};
    v[2] = {x1, y1, 0.0f};
    v[3] = {x1, y0, 0.0f};
    ManagedArrayHeader* uv = corvan::vm::CodegenNewVector(uses.Vector2_Array, 4);
    auto* u = static_cast<VelmoEngine_Vector2*>(ManagedArrayElements(uv));
    u[0] = {0.0f, 0.0f};
    u[1] = {0.0f, 1.0f};
    u[2] = {1.0f, 1.0f};
    u[3] = {1.0f, 0.0f};
    ManagedArrayHeader* colours = corvan::vm::CodegenNewVector(uses.Color32_Array, 4);
    auto* c = static_cast<VelmoEngine_Color32*>(ManagedArrayElements(colours));
    // The vertices stay white; the element's own colour is set on the renderer further down.
    for (int i = 0; i < 4; ++i)
        c[i] = {255, 255, 255, 255};
    ManagedArrayHeader* triangles = corvan::vm::CodegenNewVector(uses.System_Int32_Array, 6);
    auto* t = static_cast<int32_t*>(ManagedArrayElements(triangles));
    // Two triangles sharing the diagonal from corner 0 to corner 2: 0, 1, 2 is the upper left half
    // and 0, 2, 3 the lower right. Both turn the same way, so they face the same side.
    const int32_t order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        t[i] = order[i];

    auto* mesh = corvan::vm::NewObject<VelmoEngine_Mesh>(uses.Mesh);
    VelmoEngine_Mesh_ctor(mesh, nullptr);
    // Vertices go in first, since the coordinates and colours are matched to them by index and the
    // triangles refer to them.
    VelmoEngine_Mesh_set_vertices(mesh, vertices, nullptr);
    VelmoEngine_Mesh_set_uv(mesh, uv, nullptr);
    VelmoEngine_Mesh_set_colors32(mesh, colours, nullptr);
    VelmoEngine_Mesh_set_triangles(mesh, triangles, nullptr);
    VelmoEngine_CanvasRenderer_SetMesh(renderer, mesh, nullptr);
    VelmoEngine_CanvasRenderer_SetMaterialWithTexture(renderer, VelmoEngine_Canvas_GetDefaultCanvasMaterial(nullptr), nullptr, nullptr);
    const std::string name = NameOf(transform);
    VelmoEngine_CanvasRenderer_SetColor(renderer, ColourOf(name), nullptr);
    if (name == "Clipped")
    {
        // The left half of the rectangle, in the canvas's space.
        const VelmoEngine_Vector3 at = VelmoEngine_Transform_InverseTransformPoint(canvasTransform, VelmoEngine_Transform_get_position(transform, nullptr), nullptr);
        VelmoEngine_Rect clip{};
        // The position is already in canvas space, while x0 and y0 are offsets in the element's
        // own space. Adding them relies on the element being neither scaled nor rotated relative
        // to the canvas. With at.x = 200, x0 = -50 and a width of 100, the clip runs from 150 to
        // 200.
        clip.m_XMin = at.x + x0;
        clip.m_YMin = at.y + y0;
        clip.m_Width = rect.m_Width * 0.5f;
        clip.m_Height = rect.m_Height;
        VelmoEngine_CanvasRenderer_EnableRectClipping(renderer, clip, nullptr);
    }
}

// Every canvas renderer below the transform, depth first.
int32_t GiveQuads(const StartUses& uses, VelmoEngine_Transform* canvasTransform, VelmoEngine_Transform* transform)
{
    int32_t count = 0;
    // Only children are looked at, so a renderer on the starting transform itself gets nothing.
    const int32_t children = VelmoEngine_Transform_get_childCount(transform, nullptr);
    for (int32_t i = 0; i < children; ++i)
    {
        VelmoEngine_Transform* child = VelmoEngine_Transform_GetChild(transform, i, nullptr);
        auto* renderer = reinterpret_cast<VelmoEngine_CanvasRenderer*>(VelmoEngine_Component_GetComponentOfType(
            corvan::vm::AsBase<VelmoEngine_Component>(child), game::framework::TypeObjectOf(uses.CanvasRendererType), nullptr));
        if (game::framework::IsAlive(renderer))
        {
            GiveQuad(uses, canvasTransform, child, renderer);
            count = corvan::vm::WrappingAdd(count, 1);
        }
        // Descends whether or not the child has a renderer, so elements under plain grouping
        // objects are reached too. The recursion ends at transforms without children.
        count = corvan::vm::WrappingAdd(count, GiveQuads(uses, canvasTransform, child));
    }
    return count;
}
} // namespace

void Game_HudCanvas_Start(Game_HudCanvas* receiver, const VmMethodRecord*)
{
    const auto uses = Game_HudCanvas_Start_Uses();
    VelmoEngine_Transform* own = VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(corvan::vm::CodegenNullCheck(receiver)), nullptr);
    // The same transform is passed twice: once as the space for clipping, once as the start of the
    // walk.
    receiver->quads = GiveQuads(uses, own, own);
    auto* handler = corvan::vm::NewObject<VelmoEngine_Canvas_WillRenderCanvases>(uses.WillRenderCanvases);
    // The target is null because the handler is static, so the delegate keeps no reference to this
    // canvas.
    VelmoEngine_Canvas_WillRenderCanvases_ctor(handler, nullptr, reinterpret_cast<intptr_t>(uses.HudCanvas_HearWillRenderCanvases), nullptr);
    VelmoEngine_Canvas_add_willRenderCanvases(handler, nullptr);
    System_Console_WriteLine_String(
        corvan::vm::NewStringFromUtf8(("HUD canvas gave quads to " + std::to_string(receiver->quads) + " canvas renderers").c_str()), nullptr);
}

void Game_HudCanvas_HearWillRenderCanvases(const VmMethodRecord*)
{
    auto* statics = corvan::vm::StaticFieldsOf<Game_HudCanvas_StaticFields>(Game_HudCanvas_HearWillRenderCanvases_Uses().HudCanvas);
    // The flag belongs to the class: once one call has printed, later calls return here, whichever
    // canvas added the handler.
    if (statics->s_Heard)
        return;
    statics->s_Heard = true;
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8("HUD canvas heard willRenderCanvases"), nullptr);
}
