// Bodies of VelmoEngine.UI.RawImage: a texture, or the part of it its texture-coordinate rectangle chooses, drawn as
// one quad over the rectangle; without a texture the graphic's white texture is tinted.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include <cmath>

using namespace velmo_ui;
using corvan::vm::CodegenNullCheck;
using Raw = VelmoEngine_UI_RawImage;

namespace
{
VelmoEngine_UI_Graphic* AsGraphic(Raw* raw)
{
    return corvan::vm::AsBase<VelmoEngine_UI_Graphic>(raw);
}
} // namespace

void VelmoEngine_UI_RawImage_ctor(Raw* receiver, const VmMethodRecord*)
{
    // The default area is the whole texture. It is set before the base constructor runs.
    receiver->m_UvArea = VelmoEngine_Rect{0.0f, 0.0f, 1.0f, 1.0f};
    VelmoEngine_UI_MaskableGraphic_ctor(corvan::vm::AsBase<VelmoEngine_UI_MaskableGraphic>(receiver), nullptr);
}

VelmoEngine_Texture* VelmoEngine_UI_RawImage_get_texture(Raw* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Texture; }
void VelmoEngine_UI_RawImage_set_texture(Raw* receiver, VelmoEngine_Texture* value, const VmMethodRecord*)
{
    // Setting the same texture again returns before anything is marked dirty, so it costs no
    // rebuild. This line also holds the method's only null check of the receiver; the lines below
    // rely on it.
    if (SameObject(CodegenNullCheck(receiver)->m_Texture, value))
        return;
    receiver->m_Texture = value;
    // The vertices are marked as well as the material, because the mesh scales its texture
    // coordinates by the texture's size and texel size.
    VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(AsGraphic(receiver));
    VelmoEngine_UI_Graphic_MarkMaterialDirty_Virtual(AsGraphic(receiver));
}

VelmoEngine_Rect VelmoEngine_UI_RawImage_get_uvArea(Raw* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_UvArea; }
void VelmoEngine_UI_RawImage_set_uvArea(Raw* receiver, VelmoEngine_Rect value, const VmMethodRecord*)
{
    // This is a reference to the field, not a copy, so the comparison has to be finished before
    // the field is overwritten below.
    const VelmoEngine_Rect& old = CodegenNullCheck(receiver)->m_UvArea;
    // The comparison is exact, so even a tiny change rebuilds the mesh, and a rectangle holding
    // NaN never counts as unchanged.
    if (old.m_XMin == value.m_XMin && old.m_YMin == value.m_YMin && old.m_Width == value.m_Width && old.m_Height == value.m_Height)
        return;
    receiver->m_UvArea = value;
    // The texture stays the same, so the material is left alone.
    VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(AsGraphic(receiver));
}

// The graphic's own answer covers the material's texture and the white texture.
VelmoEngine_Texture* VelmoEngine_UI_RawImage_get_mainTexture(Raw* receiver, const VmMethodRecord*)
{
    if (IsAlive(CodegenNullCheck(receiver)->m_Texture))
        return receiver->m_Texture;
    return VelmoEngine_UI_Graphic_get_mainTexture(AsGraphic(receiver), nullptr);
}

void VelmoEngine_UI_RawImage_SnapToNativeSize(Raw* receiver, const VmMethodRecord*)
{
    // Asks through the virtual getter, so the size comes from the texture actually drawn, fallback
    // included, and not just from the field.
    VelmoEngine_Texture* texture = VelmoEngine_UI_Graphic_get_mainTexture_Virtual(AsGraphic(receiver));
    if (!IsAlive(texture))
        return;
    // Only the chosen part counts: a texture 256 wide with an area 0.5 wide gives 128. Halves go
    // to the even number in the default rounding mode, so 2.5 becomes 2. No pixels-per-unit
    // division follows.
    const float w = std::nearbyint(float(VelmoEngine_Texture_Internal_GetWidth(texture, nullptr)) * receiver->m_UvArea.m_Width);
    const float h = std::nearbyint(float(VelmoEngine_Texture_Internal_GetHeight(texture, nullptr)) * receiver->m_UvArea.m_Height);
    VelmoEngine_RectTransform* rect = VelmoEngine_UI_Graphic_get_rectTransform(AsGraphic(receiver), nullptr);
    // The anchors must coincide before the size delta is set, or it would be added to the span
    // between them.
    VelmoEngine_RectTransform_set_anchorMax(rect, VelmoEngine_RectTransform_get_anchorMin(rect, nullptr), nullptr);
    VelmoEngine_RectTransform_set_sizeDelta(rect, VelmoEngine_Vector2{w, h}, nullptr);
}

// Texture coordinates scaled by the texel size times the size (1 for ordinary textures); a quad of four vertices.
void VelmoEngine_UI_RawImage_OnPopulateMesh(Raw* receiver, VelmoEngine_UI_VertexHelper* vh, const VmMethodRecord*)
{
    // Clearing comes first because the triangles below name vertices 0 to 3, which are this quad's
    // only in an empty helper.
    VelmoEngine_UI_VertexHelper_Clear(vh, nullptr);
    VelmoEngine_Texture* texture = VelmoEngine_UI_Graphic_get_mainTexture_Virtual(AsGraphic(receiver));
    float sx = 1.0f, sy = 1.0f;
    if (IsAlive(texture))
    {
        VelmoEngine_Vector2 texel{};
        VelmoEngine_Texture_INTERNAL_get_texelSize(texture, &texel, nullptr);
        // Width times texel width is 1 when the texel is 1 / width, as in 256 * (1 / 256); another
        // texel size scales the coordinates accordingly.
        sx = float(VelmoEngine_Texture_Internal_GetWidth(texture, nullptr)) * texel.x;
        sy = float(VelmoEngine_Texture_Internal_GetHeight(texture, nullptr)) * texel.y;
        // One unusable factor resets both, so the quad never mixes a scaled axis with a replaced
        // one.
        if (!std::isfinite(sx) || !std::isfinite(sy))
            sx = sy = 1.0f;
    }
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(VelmoEngine_UI_Graphic_get_rectTransform(AsGraphic(receiver), nullptr), nullptr);
    const VelmoEngine_Color32 c = ToColor32(VelmoEngine_UI_Graphic_get_color_Virtual(AsGraphic(receiver)));
    const VelmoEngine_Rect& uv = receiver->m_UvArea;
    // The area stores a start and a size, so the far edge is their sum: start 0.25 and width 0.5
    // run from 0.25 to 0.75 before scaling. A negative width mirrors the picture.
    const float u0 = uv.m_XMin * sx, v0 = uv.m_YMin * sy, u1 = (uv.m_XMin + uv.m_Width) * sx, v1 = (uv.m_YMin + uv.m_Height) * sy;
    const float x0 = r.m_XMin, y0 = r.m_YMin, x1 = r.m_XMin + r.m_Width, y1 = r.m_YMin + r.m_Height;
    // The corners go lower left, upper left, upper right, lower right. Both triangles depend on
    // this order, sharing the diagonal from vertex 0 to vertex 2 and winding the same way.
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{x0, y0, 0.0f}, c, VelmoEngine_Vector2{u0, v0}, nullptr);
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{x0, y1, 0.0f}, c, VelmoEngine_Vector2{u0, v1}, nullptr);
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{x1, y1, 0.0f}, c, VelmoEngine_Vector2{u1, v1}, nullptr);
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{x1, y0, 0.0f}, c, VelmoEngine_Vector2{u1, v0}, nullptr);
    VelmoEngine_UI_VertexHelper_AddTriangle(vh, 0, 1, 2, nullptr);
    VelmoEngine_UI_VertexHelper_AddTriangle(vh, 2, 3, 0, nullptr);
}
