// Bodies of the image graphic: its properties (a changed sprite marks everything, the drawing settings the
// vertices), the repair of stored values, the material and texture it draws with, the layout sizes it reports, and
// the simple and sliced meshes.
#include "Managed/VelmoEngine.UI/Graphics/ImageGeometry.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <cmath>

using namespace velmo_ui;
using namespace velmo_ui::image;

namespace
{
// Drops the rectangle's origin; the callers need a sprite's width and height, not its place in the
// texture.
VelmoEngine_Vector2 SizeOf(VelmoEngine_Rect r)
{
    return VelmoEngine_Vector2{r.m_Width, r.m_Height};
}

// Changed drawing settings only move vertices.
template <typename T>
void SetAndMarkVertices(Image* image, T& field, T value)
{
    // Setting an equal value costs no mesh rebuild. The comparison is exact, also for floats, so
    // set_fillFraction clamps first: 1.5 set over a stored 1 becomes 1 and changes nothing.
    if (field == value)
        return;
    field = value;
    VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(AsGraphic(image));
}

// Axis 0 is the width, any other value the height. Both preferred size getters come through here,
// so the two cannot drift apart in their rules.
float PreferredSize(Image* image, int axis)
{
    VelmoEngine_Sprite* sprite = VelmoEngine_UI_ImageGraphic_get_displayedSprite(image, nullptr);
    // Without a living sprite there is nothing to measure, and the sprite calls below are not
    // reached.
    if (!IsAlive(sprite))
        return 0.0f;
    const float ppu = VelmoEngine_UI_ImageGraphic_get_pixelsPerUnit(image, nullptr);
    if (image->m_DrawMode == VelmoEngine_UI_ImageDrawMode_Sliced || image->m_DrawMode == VelmoEngine_UI_ImageDrawMode_Tiled)
    {
        // These modes can stretch or repeat the middle, so the least size the sprite allows is
        // enough, not its full size.
        const VelmoEngine_Vector2 min = VelmoEngine_Sprites_DataUtility_GetMinSize(sprite, nullptr);
        return SafeDivide(axis == 0 ? min.x : min.y, ppu);
    }
    const VelmoEngine_Vector2 size = SizeOf(VelmoEngine_Sprite_get_rect(sprite, nullptr));
    // Pixels become canvas units: a sprite 200 pixels wide with 2 pixels per unit prefers a width
    // of 100.
    return SafeDivide(axis == 0 ? size.x : size.y, ppu);
}
} // namespace

void VelmoEngine_UI_ImageGraphic_ctor(Image* receiver, const VmMethodRecord*)
{
    receiver->m_DrawMode = VelmoEngine_UI_ImageDrawMode_Simple;
    receiver->m_DrawCenter = true;
    receiver->m_FillKind = VelmoEngine_UI_ImageFillKind_Radial360;
    receiver->m_FillFraction = 1.0f;
    receiver->m_FillClockwise = true;
    receiver->m_FillStart = 0;
    // The base constructor runs after the defaults are stored, so whatever it calls on this object
    // already finds them in place.
    VelmoEngine_UI_MaskableGraphic_ctor(corvan::vm::AsBase<VelmoEngine_UI_MaskableGraphic>(receiver), nullptr);
}

VelmoEngine_Sprite* VelmoEngine_UI_ImageGraphic_get_sprite(Image* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Sprite;
}

// A new sprite changes sizes, texture and material as well as the vertices.
void VelmoEngine_UI_ImageGraphic_set_sprite(Image* receiver, VelmoEngine_Sprite* value, const VmMethodRecord*)
{
    // The null check on the receiver sits inside this first test, which is why the lines below use
    // the receiver unchecked.
    if (SameObject(corvan::vm::CodegenNullCheck(receiver)->m_Sprite, value))
        return;
    receiver->m_Sprite = value;
    VelmoEngine_UI_Graphic_MarkAllDirty_Virtual(AsGraphic(receiver));
}

// Returns what is displayed, not the raw swap field: with no swap sprite set, the caller gets the
// image's own sprite and not null.
VelmoEngine_Sprite* VelmoEngine_UI_ImageGraphic_get_swapSprite(Image* receiver, const VmMethodRecord*)
{
    return VelmoEngine_UI_ImageGraphic_get_displayedSprite(receiver, nullptr);
}

void VelmoEngine_UI_ImageGraphic_set_swapSprite(Image* receiver, VelmoEngine_Sprite* value, const VmMethodRecord*)
{
    // Compares with the raw field, not with the getter's result. Setting the swap to the image's
    // own sprite is therefore still stored and marks everything, and setting null brings the own
    // sprite back.
    if (SameObject(corvan::vm::CodegenNullCheck(receiver)->m_SwapSprite, value))
        return;
    receiver->m_SwapSprite = value;
    VelmoEngine_UI_Graphic_MarkAllDirty_Virtual(AsGraphic(receiver));
}

// A swap sprite whose engine object was destroyed counts as not set.
VelmoEngine_Sprite* VelmoEngine_UI_ImageGraphic_get_displayedSprite(Image* receiver, const VmMethodRecord*)
{
    // Only the swap sprite is tested here. The image's own sprite is returned as it is, possibly
    // null or destroyed, so callers that touch the result test it with IsAlive.
    return IsAlive(corvan::vm::CodegenNullCheck(receiver)->m_SwapSprite) ? receiver->m_SwapSprite : receiver->m_Sprite;
}

VelmoEngine_UI_ImageDrawMode VelmoEngine_UI_ImageGraphic_get_drawMode(Image* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_DrawMode;
}
void VelmoEngine_UI_ImageGraphic_set_drawMode(Image* receiver, VelmoEngine_UI_ImageDrawMode value, const VmMethodRecord*)
{
    SetAndMarkVertices(corvan::vm::CodegenNullCheck(receiver), receiver->m_DrawMode, value);
}
bool VelmoEngine_UI_ImageGraphic_get_keepAspect(Image* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_KeepAspect;
}
// OnPopulateMesh hands this setting to the simple and filled meshes only; a sliced image without
// borders falls back to the simple mesh with the setting off.
void VelmoEngine_UI_ImageGraphic_set_keepAspect(Image* receiver, bool value, const VmMethodRecord*)
{
    SetAndMarkVertices(corvan::vm::CodegenNullCheck(receiver), receiver->m_KeepAspect, value);
}
bool VelmoEngine_UI_ImageGraphic_get_drawCenter(Image* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_DrawCenter;
}
// In the sliced mesh, false drops the middle one of the nine cells and leaves a frame of eight.
void VelmoEngine_UI_ImageGraphic_set_drawCenter(Image* receiver, bool value, const VmMethodRecord*)
{
    SetAndMarkVertices(corvan::vm::CodegenNullCheck(receiver), receiver->m_DrawCenter, value);
}
VelmoEngine_UI_ImageFillKind VelmoEngine_UI_ImageGraphic_get_fillKind(Image* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_FillKind;
}

// A new kind starts from its first side or corner; the same kind keeps the start.
void VelmoEngine_UI_ImageGraphic_set_fillKind(Image* receiver, VelmoEngine_UI_ImageFillKind value, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->m_FillKind == value)
        return;
    receiver->m_FillKind = value;
    VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(AsGraphic(receiver));
    // The start is an index whose range depends on the kind, so an old value may not fit the new
    // one: 3 is valid for a radial fill but not for a horizontal one. 0 fits every kind.
    receiver->m_FillStart = 0;
}
float VelmoEngine_UI_ImageGraphic_get_fillFraction(Image* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_FillFraction;
}

// Stored clamped to 0..1; NaN is stored as 0.
void VelmoEngine_UI_ImageGraphic_set_fillFraction(Image* receiver, float value, const VmMethodRecord*)
{
    // The test is written as "greater than 0" so that NaN, which fails every comparison, falls
    // through to 0. For example -0.5 gives 0, 0.3 stays and 1.5 gives 1.
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    SetAndMarkVertices(corvan::vm::CodegenNullCheck(receiver), receiver->m_FillFraction, clamped);
}
bool VelmoEngine_UI_ImageGraphic_get_fillClockwise(Image* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_FillClockwise;
}
void VelmoEngine_UI_ImageGraphic_set_fillClockwise(Image* receiver, bool value, const VmMethodRecord*)
{
    SetAndMarkVertices(corvan::vm::CodegenNullCheck(receiver), receiver->m_FillClockwise, value);
}
// How the index is read depends on the fill kind: OnAfterDeserialize accepts 0 to 1 for horizontal
// and vertical fills and 0 to 3 for the others.
int32_t VelmoEngine_UI_ImageGraphic_get_fillStart(Image* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_FillStart;
}
void VelmoEngine_UI_ImageGraphic_set_fillStart(Image* receiver, int32_t value, const VmMethodRecord*)
{
    SetAndMarkVertices(corvan::vm::CodegenNullCheck(receiver), receiver->m_FillStart, value);
}
float VelmoEngine_UI_ImageGraphic_get_alphaHitTestMinimumThreshold(Image* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_AlphaHitTestMinimumThreshold;
}
// A plain store without a dirty mark: the texture, the material and the simple and sliced meshes
// do not depend on the threshold.
void VelmoEngine_UI_ImageGraphic_set_alphaHitTestMinimumThreshold(Image* receiver, float value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_AlphaHitTestMinimumThreshold = value;
}
// The same field seen from the other end: a stored minimum of 0.25 reads as 0.75 here, and setting
// 0.75 stores 0.25 again. There is no second field to keep in step.
float VelmoEngine_UI_ImageGraphic_get_eventAlphaThreshold(Image* receiver, const VmMethodRecord*)
{
    return 1.0f - corvan::vm::CodegenNullCheck(receiver)->m_AlphaHitTestMinimumThreshold;
}
void VelmoEngine_UI_ImageGraphic_set_eventAlphaThreshold(Image* receiver, float value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_AlphaHitTestMinimumThreshold = 1.0f - value;
}

// Sprite pixels per canvas unit: the sprite's own (100 without one) over the canvas's reference (100 without one).
float VelmoEngine_UI_ImageGraphic_get_pixelsPerUnit(Image* receiver, const VmMethodRecord*)
{
    VelmoEngine_Sprite* sprite = VelmoEngine_UI_ImageGraphic_get_displayedSprite(receiver, nullptr);
    const float spritePixels = IsAlive(sprite) ? VelmoEngine_Sprite_get_pixelsPerUnit(sprite, nullptr) : 100.0f;
    VelmoEngine_Canvas* canvas = VelmoEngine_UI_Graphic_get_canvas(AsGraphic(receiver), nullptr);
    const float reference = IsAlive(canvas) ? VelmoEngine_Canvas_get_referencePixelsPerUnit(canvas, nullptr) : 100.0f;
    // A sprite with 200 pixels per unit on a canvas with a reference of 100 gives 2, so a border
    // of 64 pixels takes 32 canvas units. The meshes and the preferred sizes divide by this value.
    return spritePixels / reference;
}

bool VelmoEngine_UI_ImageGraphic_get_hasSliceBorder(Image* receiver, const VmMethodRecord*)
{
    VelmoEngine_Sprite* sprite = VelmoEngine_UI_ImageGraphic_get_displayedSprite(receiver, nullptr);
    if (!IsAlive(sprite))
        return false;
    const VelmoEngine_Vector4 b = VelmoEngine_Sprite_get_border(sprite, nullptr);
    // Squares cannot cancel each other out, so one non-zero side is enough: (3, 0, 0, 0) gives 9.
    // BuildSlicedMesh uses the answer to choose between nine cells and one quad.
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0.0f;
}

// Nothing needs converting before saving; repairs to stored values are made on loading instead.
void VelmoEngine_UI_ImageGraphic_OnBeforeSerialize(Image*, const VmMethodRecord*)
{
}

// Loaded values reach the fields without passing the setters, so the limits are applied again
// here. The fields are written directly and nothing is marked dirty.
void VelmoEngine_UI_ImageGraphic_OnAfterDeserialize(Image* receiver, const VmMethodRecord*)
{
    Image* image = corvan::vm::CodegenNullCheck(receiver);
    const bool linear = image->m_FillKind == VelmoEngine_UI_ImageFillKind_Horizontal || image->m_FillKind == VelmoEngine_UI_ImageFillKind_Vertical;
    // Horizontal and vertical fills have two possible starts, the other kinds four. A stored 3
    // becomes 0 for a horizontal fill and stays 3 for Radial360.
    if (image->m_FillStart < 0 || image->m_FillStart > (linear ? 1 : 3))
        image->m_FillStart = 0;
    const float f = image->m_FillFraction;
    // The same clamp as in set_fillFraction, NaN to 0 included.
    image->m_FillFraction = f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;
}

// The set material; else the alpha-split material for a sprite with a separate alpha texture; else the default.
VelmoEngine_Material* VelmoEngine_UI_ImageGraphic_get_material(Image* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic* graphic = AsGraphic(corvan::vm::CodegenNullCheck(receiver));
    // A material that was set but has since been destroyed counts as not set, and the choice goes
    // on to the defaults.
    if (IsAlive(graphic->m_Material))
        return graphic->m_Material;
    VelmoEngine_Sprite* sprite = VelmoEngine_UI_ImageGraphic_get_displayedSprite(receiver, nullptr);
    // The sprite is tested first because its alpha texture can be asked for only while it is
    // alive.
    if (IsAlive(sprite) && IsAlive(VelmoEngine_Sprite_get_associatedAlphaSplitTexture(sprite, nullptr)))
        return VelmoEngine_UI_ImageGraphic_get_defaultAlphaSplitMaterial(nullptr);
    return VelmoEngine_Canvas_GetDefaultCanvasMaterial(nullptr);
}

VelmoEngine_Material* VelmoEngine_UI_ImageGraphic_get_defaultAlphaSplitMaterial(const VmMethodRecord*)
{
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_ImageGraphic_StaticFields>(VelmoEngine_UI_ImageGraphic_get_defaultAlphaSplitMaterial_Uses().ImageGraphic);
    // Fetched on first use and then shared by all images through the static field. Testing for
    // life rather than for null also fetches it again after the engine object was destroyed.
    if (!IsAlive(statics->s_AlphaSplitMaterial))
        statics->s_AlphaSplitMaterial = VelmoEngine_Canvas_GetETC1SupportedCanvasMaterial(nullptr);
    return statics->s_AlphaSplitMaterial;
}

// The sprite's texture; without a sprite the set material's main texture, else the base graphic's white texture.
VelmoEngine_Texture* VelmoEngine_UI_ImageGraphic_get_mainTexture(Image* receiver, const VmMethodRecord*)
{
    VelmoEngine_Sprite* sprite = VelmoEngine_UI_ImageGraphic_get_displayedSprite(receiver, nullptr);
    if (IsAlive(sprite))
        return corvan::vm::AsBase<VelmoEngine_Texture>(VelmoEngine_Sprite_get_texture(sprite, nullptr));
    // Reads the field, not get_material, so a default material does not count here; one that was
    // explicitly set does.
    VelmoEngine_Material* material = AsGraphic(receiver)->m_Material;
    if (IsAlive(material))
    {
        VelmoEngine_Texture* texture = VelmoEngine_Material_get_mainTexture(material, nullptr);
        if (IsAlive(texture))
            return texture;
    }
    // Calls the base body directly and not its _Virtual form, which could dispatch back to this
    // override.
    return VelmoEngine_UI_Graphic_get_mainTexture(AsGraphic(receiver), nullptr);
}

// Without a sprite no alpha texture; a sprite with a separate alpha texture gives it; any other sprite leaves the
// renderer's as it is.
void VelmoEngine_UI_ImageGraphic_ApplyMaterial(Image* receiver, const VmMethodRecord*)
{
    // The base applies its material and texture first; the code below adds the alpha texture
    // alone.
    VelmoEngine_UI_Graphic_ApplyMaterial(AsGraphic(receiver), nullptr);
    VelmoEngine_CanvasRenderer* renderer = VelmoEngine_UI_Graphic_get_canvasRenderer(AsGraphic(receiver), nullptr);
    VelmoEngine_Sprite* sprite = VelmoEngine_UI_ImageGraphic_get_displayedSprite(receiver, nullptr);
    if (!IsAlive(sprite))
    {
        // Clears what an earlier sprite may have left on the renderer, so its alpha does not carry
        // over to an image without a sprite.
        VelmoEngine_CanvasRenderer_SetAlphaTexture(renderer, nullptr, nullptr);
        return;
    }
    VelmoEngine_Texture2D* alpha = VelmoEngine_Sprite_get_associatedAlphaSplitTexture(sprite, nullptr);
    if (IsAlive(alpha))
        VelmoEngine_CanvasRenderer_SetAlphaTexture(renderer, corvan::vm::AsBase<VelmoEngine_Texture>(alpha), nullptr);
}

void VelmoEngine_UI_ImageGraphic_OnPopulateMesh(Image* receiver, VelmoEngine_UI_VertexHelper* vh, const VmMethodRecord*)
{
    // The mesh builders below read the sprite's texture coordinates without testing it, so this
    // test has to come first. Without a sprite the base graphic's mesh is used.
    if (!IsAlive(VelmoEngine_UI_ImageGraphic_get_displayedSprite(receiver, nullptr)))
    {
        VelmoEngine_UI_Graphic_OnPopulateMesh(AsGraphic(receiver), vh, nullptr);
        return;
    }
    switch (receiver->m_DrawMode)
    {
    case VelmoEngine_UI_ImageDrawMode_Sliced: VelmoEngine_UI_ImageGraphic_BuildSlicedMesh(receiver, vh, nullptr); break;
    case VelmoEngine_UI_ImageDrawMode_Tiled: VelmoEngine_UI_ImageGraphic_BuildTiledMesh(receiver, vh, nullptr); break;
    case VelmoEngine_UI_ImageDrawMode_Filled: VelmoEngine_UI_ImageGraphic_BuildFilledMesh(receiver, vh, receiver->m_KeepAspect, nullptr); break;
    // Takes the simple mode and also any value outside the known ones, so an odd stored mode still
    // draws a mesh.
    default: VelmoEngine_UI_ImageGraphic_BuildSimpleMesh(receiver, vh, receiver->m_KeepAspect, nullptr); break;
    }
}

// The rectangle drawn (xMin, yMin, xMax, yMax): transparent padding left empty in proportion, and with keepAspect
// the rectangle shrunk to the sprite's ratio about the pivot. Sizes rounding to 0 and a rectangle without height give
// insets and ratios of 0 rather than NaN.
VelmoEngine_Vector4 VelmoEngine_UI_ImageGraphic_ComputeDrawRect(Image* receiver, bool keepAspect, const VmMethodRecord*)
{
    VelmoEngine_Sprite* sprite = VelmoEngine_UI_ImageGraphic_get_displayedSprite(receiver, nullptr);
    const VelmoEngine_Vector4 padding = IsAlive(sprite) ? VelmoEngine_Sprites_DataUtility_GetPadding(sprite, nullptr) : VelmoEngine_Vector4{};
    // Without a sprite the size stays zero, which also turns off the ratio step below.
    const VelmoEngine_Vector2 size = IsAlive(sprite) ? SizeOf(VelmoEngine_Sprite_get_rect(sprite, nullptr)) : VelmoEngine_Vector2{};
    VelmoEngine_Rect r = RectOf(receiver);
    const float w = std::nearbyint(size.x), h = std::nearbyint(size.y);
    const float insetX = SafeDivide(padding.x, w), insetY = SafeDivide(padding.y, h);
    // The far insets are fractions measured from the near edge: a right padding of 20 on a width
    // of 100 gives 0.8. A width or height of 0 gives 1, so together with a near inset of 0 the
    // full rectangle is kept.
    const float insetZ = w != 0.0f ? SafeDivide(w - padding.z, w) : 1.0f, insetW = h != 0.0f ? SafeDivide(h - padding.w, h) : 1.0f;
    if (keepAspect && size.x * size.x + size.y * size.y > 0.0f)
    {
        const VelmoEngine_Vector2 pivot = VelmoEngine_RectTransform_get_pivot(VelmoEngine_UI_Graphic_get_rectTransform(AsGraphic(receiver), nullptr), nullptr);
        const float spriteRatio = SafeDivide(size.x, size.y), rectRatio = SafeDivide(r.m_Width, r.m_Height);
        // The sprite is relatively wider than the rectangle, so the width stays and the height
        // shrinks. A 100 by 50 sprite in a 100 by 100 rectangle has ratios 2 and 1: the height
        // becomes 50, and a pivot of 0.5 moves the bottom up by 25.
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.m_Height;
            r.m_Height = r.m_Width * SafeDivide(1.0f, spriteRatio);
            r.m_YMin += (oldHeight - r.m_Height) * pivot.y;
        }
        else
        {
            // The old width is kept because the freed space is shared out by the pivot. A 50 by
            // 100 sprite in a 100 by 100 rectangle becomes 50 wide; pivot 0 leaves it at the left
            // edge, pivot 1 moves it right by 50.
            const float oldWidth = r.m_Width;
            r.m_Width = r.m_Height * spriteRatio;
            r.m_XMin += (oldWidth - r.m_Width) * pivot.x;
        }
    }
    // The insets are applied last, to the possibly shrunk rectangle, so the padding keeps its
    // proportion to what is drawn.
    return VelmoEngine_Vector4{r.m_XMin + r.m_Width * insetX, r.m_YMin + r.m_Height * insetY, r.m_XMin + r.m_Width * insetZ,
                               r.m_YMin + r.m_Height * insetW};
}

// Borders follow the rectangle's snapping, and two borders wider than the rectangle shrink until they just meet.
VelmoEngine_Vector4 VelmoEngine_UI_ImageGraphic_FitBordersToRect(Image* receiver, VelmoEngine_Vector4 border, VelmoEngine_Rect rect, const VmMethodRecord*)
{
    // Read again to compare with the rectangle passed in. BuildSlicedMesh passes this same
    // rectangle, so the first ratio below is 1 there; it matters for a caller that passes an
    // adjusted one.
    const VelmoEngine_Rect unsnapped = RectOf(receiver);
    // The pointers let one loop serve both axes: x with z, then y with w. They point into the
    // by-value parameter, so the caller's border is untouched.
    float* low[2] = {&border.x, &border.y};
    float* high[2] = {&border.z, &border.w};
    const float sizes[2] = {rect.m_Width, rect.m_Height};
    const float unsnappedSizes[2] = {unsnapped.m_Width, unsnapped.m_Height};
    for (int axis = 0; axis < 2; ++axis)
    {
        // An axis without size has no ratio to follow, and the test avoids a division by 0.
        if (unsnappedSizes[axis] != 0.0f)
        {
            const float ratio = sizes[axis] / unsnappedSizes[axis];
            *low[axis] *= ratio;
            *high[axis] *= ratio;
        }
        const float combined = *low[axis] + *high[axis];
        // Borders of 30 and 50 in a width of 40 add up to 80, so both are halved to 15 and 25 and
        // meet exactly. Without this the inner edges would cross and the middle cells would turn
        // inside out.
        if (combined != 0.0f && combined > sizes[axis])
        {
            const float ratio = SafeDivide(sizes[axis], combined);
            *low[axis] *= ratio;
            *high[axis] *= ratio;
        }
    }
    return border;
}

void VelmoEngine_UI_ImageGraphic_BuildSimpleMesh(Image* receiver, VelmoEngine_UI_VertexHelper* vh, bool keepAspect, const VmMethodRecord*)
{
    const VelmoEngine_Vector4 v = VelmoEngine_UI_ImageGraphic_ComputeDrawRect(receiver, keepAspect, nullptr);
    // The outer coordinates cover the whole sprite. This needs a living sprite, which
    // OnPopulateMesh has tested before coming here.
    const VelmoEngine_Vector4 uv = VelmoEngine_Sprites_DataUtility_GetOuterUV(VelmoEngine_UI_ImageGraphic_get_displayedSprite(receiver, nullptr), nullptr);
    const VelmoEngine_Color32 c = ColorOf(receiver);
    // AppendQuad adds to whatever the helper holds, so older vertices must go first.
    VelmoEngine_UI_VertexHelper_Clear(vh, nullptr);
    AppendQuad(vh, VelmoEngine_Vector2{v.x, v.y}, VelmoEngine_Vector2{v.z, v.w}, c, VelmoEngine_Vector2{uv.x, uv.y}, VelmoEngine_Vector2{uv.z, uv.w});
}

// Nine cells in columns, left to right, each bottom to top; the centre is left out when it is not drawn. Padding is
// applied in canvas units here (unlike the simple mesh's proportional insets).
void VelmoEngine_UI_ImageGraphic_BuildSlicedMesh(Image* receiver, VelmoEngine_UI_VertexHelper* vh, const VmMethodRecord*)
{
    // Without borders there are no cells to tell apart, so one stretched quad does the work. The
    // aspect setting is deliberately passed as false, so the quad fills the rectangle as the nine
    // cells would.
    if (!VelmoEngine_UI_ImageGraphic_get_hasSliceBorder(receiver, nullptr))
    {
        VelmoEngine_UI_ImageGraphic_BuildSimpleMesh(receiver, vh, false, nullptr);
        return;
    }
    const SpriteGeometry g = SpriteGeometryOf(receiver);
    const VelmoEngine_Vector4 outer = g.outer, inner = g.inner, border = g.border;
    const VelmoEngine_Vector4 padding = VelmoEngine_Sprites_DataUtility_GetPadding(g.sprite, nullptr);
    const VelmoEngine_Rect r = g.rect;
    const float ppu = g.pixelsPerUnit;
    // Borders come in sprite pixels, so they are scaled to canvas units before being fitted to a
    // rectangle in the same units.
    const VelmoEngine_Vector4 b = VelmoEngine_UI_ImageGraphic_FitBordersToRect(receiver, Scaled(border, ppu), r, nullptr);
    const VelmoEngine_Vector4 p = Scaled(padding, ppu);
    // Four cut positions per axis, from the low edge to the high one. With a rectangle from 0 to
    // 100, borders of 10 and 20 and no padding, the x values are 0, 10, 80 and 100.
    const VelmoEngine_Vector2 corners[4] = {{p.x + r.m_XMin, p.y + r.m_YMin},
                                            {b.x + r.m_XMin, b.y + r.m_YMin},
                                            {r.m_Width - b.z + r.m_XMin, r.m_Height - b.w + r.m_YMin},
                                            {r.m_Width - p.z + r.m_XMin, r.m_Height - p.w + r.m_YMin}};
    // Must keep the same order as the corners: the loop uses one index for both, so each cell
    // shows the matching part of the sprite.
    const VelmoEngine_Vector2 uvs[4] = {{outer.x, outer.y}, {inner.x, inner.y}, {inner.z, inner.w}, {outer.z, outer.w}};
    const VelmoEngine_Color32 c = ColorOf(receiver);
    VelmoEngine_UI_VertexHelper_Clear(vh, nullptr);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
        {
            // Index 1 on both axes is the middle cell. Leaving it out gives 8 quads with 32
            // vertices instead of 9 with 36.
            if (!receiver->m_DrawCenter && x == 1 && y == 1)
                continue;
            // x and y index the cut positions independently, so four diagonal points describe the
            // whole grid. Neighbouring cells take their shared edge from the same entry and leave
            // no gap.
            AppendQuad(vh, VelmoEngine_Vector2{corners[x].x, corners[y].y}, VelmoEngine_Vector2{corners[x + 1].x, corners[y + 1].y}, c,
                       VelmoEngine_Vector2{uvs[x].x, uvs[y].y}, VelmoEngine_Vector2{uvs[x + 1].x, uvs[y + 1].y});
        }
}

// Nothing is worked out ahead or cached: the preferred size getters measure the sprite each time
// they are asked.
void VelmoEngine_UI_ImageGraphic_ComputeHorizontalSizes(Image*, const VmMethodRecord*)
{
}
void VelmoEngine_UI_ImageGraphic_ComputeVerticalSizes(Image*, const VmMethodRecord*)
{
}
// A fixed 0: neither the sprite nor its borders hold the image to a minimum size.
float VelmoEngine_UI_ImageGraphic_get_minWidth(Image*, const VmMethodRecord*)
{
    return 0.0f;
}
float VelmoEngine_UI_ImageGraphic_get_minHeight(Image*, const VmMethodRecord*)
{
    return 0.0f;
}
// A sliced or tiled image prefers its borders; the others their sprite's size.
float VelmoEngine_UI_ImageGraphic_get_preferredWidth(Image* receiver, const VmMethodRecord*)
{
    return PreferredSize(receiver, 0);
}
float VelmoEngine_UI_ImageGraphic_get_preferredHeight(Image* receiver, const VmMethodRecord*)
{
    return PreferredSize(receiver, 1);
}
// A constant, unlike the preferred sizes: neither the sprite nor the draw mode changes it.
float VelmoEngine_UI_ImageGraphic_get_flexibleWidth(Image*, const VmMethodRecord*)
{
    return -1.0f;
}
float VelmoEngine_UI_ImageGraphic_get_flexibleHeight(Image*, const VmMethodRecord*)
{
    return -1.0f;
}
int32_t VelmoEngine_UI_ImageGraphic_get_sizePriority(Image*, const VmMethodRecord*)
{
    return 0;
}
