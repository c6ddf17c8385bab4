// Bodies of the image graphic's native size and alpha hit test: a screen point taken into the sprite's pixels
// (stretched for simple and filled images, through the borders for sliced and tiled ones) and the texel's alpha read.
// A texture whose pixels cannot be read logs the reason and counts the point as a hit; every division is guarded.
#include "Managed/VelmoEngine.UI/Graphics/ImageGeometry.h"
#include "Managed/VelmoEngine.UI/Layout/RectTransformGeometry.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"

#include <cmath>

using namespace velmo_ui;
using namespace velmo_ui::image;

namespace
{
constexpr const char* kUnreadableBefore = "The alpha hit test of an image needs a readable texture (";
constexpr const char* kUnreadableAfter = "); the point counts as a hit.";

float SizeOnAxis(VelmoEngine_Rect r, int axis)
{
    return axis == 0 ? r.m_Width : r.m_Height;
}

// Turns v into its fraction of the way from a to b, held to 0..1, so a point slightly outside the
// span lands on its nearer end.
float InverseLerp01(float a, float b, float v)
{
    // A centre squeezed to nothing by its borders gives equal ends; without this test the division
    // would be zero by zero.
    if (a == b)
        return 0.0f;
    const float t = (v - a) / (b - a);
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
} // namespace

void VelmoEngine_UI_ImageGraphic_SnapToNativeSize(Image* receiver, const VmMethodRecord*)
{
    VelmoEngine_Sprite* sprite = VelmoEngine_UI_ImageGraphic_get_displayedSprite(receiver, nullptr);
    if (!IsAlive(sprite))
        return;
    // The size is the sprite's pixels over the pixels per unit: 200 pixels at 2 per unit become
    // 100 units.
    const float ppu = VelmoEngine_UI_ImageGraphic_get_pixelsPerUnit(receiver, nullptr);
    const VelmoEngine_Rect r = VelmoEngine_Sprite_get_rect(sprite, nullptr);
    VelmoEngine_RectTransform* rect = VelmoEngine_UI_Graphic_get_rectTransform(AsGraphic(receiver), nullptr);
    // The anchors are brought together first, because the size delta equals the size only when
    // they coincide; with stretched anchors it would be added to the span between them.
    VelmoEngine_RectTransform_set_anchorMax(rect, VelmoEngine_RectTransform_get_anchorMin(rect, nullptr), nullptr);
    VelmoEngine_RectTransform_set_sizeDelta(rect, VelmoEngine_Vector2{SafeDivide(r.m_Width, ppu), SafeDivide(r.m_Height, ppu)}, nullptr);
    VelmoEngine_UI_Graphic_MarkAllDirty_Virtual(AsGraphic(receiver));
}

// A point relative to the drawn rectangle's lower-left corner, in the sprite's pixels: through the borders for sliced
// and tiled images (a tiled centre repeats), stretched otherwise.
VelmoEngine_Vector2 VelmoEngine_UI_ImageGraphic_MapToSpriteTexel(Image* receiver, VelmoEngine_Vector2 local, VelmoEngine_Rect rect, const VmMethodRecord*)
{
    VelmoEngine_Sprite* sprite = VelmoEngine_UI_ImageGraphic_get_displayedSprite(receiver, nullptr);
    const VelmoEngine_Rect sr = VelmoEngine_Sprite_get_rect(sprite, nullptr);
    const VelmoEngine_UI_ImageDrawMode mode = receiver->m_DrawMode;
    // Plain proportion with no borders involved: x = 50 in a rectangle 100 wide, over a sprite 32
    // pixels wide, gives pixel 16.
    if (mode == VelmoEngine_UI_ImageDrawMode_Simple || mode == VelmoEngine_UI_ImageDrawMode_Filled)
        return VelmoEngine_Vector2{SafeDivide(local.x * sr.m_Width, rect.m_Width), SafeDivide(local.y * sr.m_Height, rect.m_Height)};
    const VelmoEngine_Vector4 border = VelmoEngine_Sprite_get_border(sprite, nullptr);
    const float ppu = VelmoEngine_UI_ImageGraphic_get_pixelsPerUnit(receiver, nullptr);
    // Two sets of borders are needed from here on. The fitted ones are measured in the drawn
    // rectangle and decide which zone the point is in; the sprite's own, in pixels, say where that
    // zone lies in the sprite.
    const VelmoEngine_Vector4 b = VelmoEngine_UI_ImageGraphic_FitBordersToRect(
        receiver, VelmoEngine_Vector4{SafeDivide(border.x, ppu), SafeDivide(border.y, ppu), SafeDivide(border.z, ppu), SafeDivide(border.w, ppu)}, rect, nullptr);
    const float borderLow[2] = {border.x, border.y}, borderHigh[2] = {border.z, border.w};
    const float fittedLow[2] = {b.x, b.y}, fittedHigh[2] = {b.z, b.w};
    float point[2] = {local.x, local.y};
    for (int axis = 0; axis < 2; ++axis)
    {
        const float size = SizeOnAxis(rect, axis), spriteSize = SizeOnAxis(sr, axis);
        float& p = point[axis];
        // The low border is tested before the high one, so where the two meet the point belongs to
        // the low side. Its coordinate is already counted from that edge and stays as it is.
        if (p <= fittedLow[axis])
            continue;
        if (size - p <= fittedHigh[axis])
        {
            // Keeps the distance to the high edge: with size 100 and a sprite of 32, p = 95
            // becomes 95 - 68 = 27, still 5 from the end.
            p -= size - spriteSize;
            continue;
        }
        if (mode == VelmoEngine_UI_ImageDrawMode_Sliced)
        {
            // The centre is stretched between the borders. With size 100, sprite 32 and borders of
            // 8 in both measures, p = 50 gives k = 42 / 84 = 0.5 and so pixel 16 of the centre's
            // 8..24.
            const float k = InverseLerp01(fittedLow[axis], size - fittedHigh[axis], p);
            p = Lerp01(borderLow[axis], spriteSize - borderHigh[axis], k);
        }
        else
        {
            // Length of one repeat, in sprite pixels. With the same numbers it is 16: p = 50
            // becomes 42 past the border, 10 after two whole repeats are taken off, and 18 once
            // the low border is added back.
            const float length = spriteSize - borderLow[axis] - borderHigh[axis];
            p -= fittedLow[axis];
            // Borders that use up the whole sprite leave no centre to repeat; the point then rests
            // on the end of the low border instead of dividing by zero.
            if (length > 0.0f)
            {
                p = p - std::floor(p / length) * length;
                // Rounding in the line above can leave p a little outside the repeat, so it is
                // held within it.
                p = p < 0.0f ? 0.0f : (p > length ? length : p);
            }
            else
                p = 0.0f;
            p += borderLow[axis];
        }
    }
    return VelmoEngine_Vector2{point[0], point[1]};
}

// A threshold of 0 or below takes the whole rectangle, one above 1 nothing; otherwise the texel's alpha decides.
bool VelmoEngine_UI_ImageGraphic_AcceptsRaycastAt(Image* receiver, VelmoEngine_Vector2 screenPoint, VelmoEngine_Camera* eventCamera, const VmMethodRecord*)
{
    const float threshold = corvan::vm::CodegenNullCheck(receiver)->m_AlphaHitTestMinimumThreshold;
    // Written as a negation so that a NaN threshold also takes the whole rectangle.
    if (!(threshold > 0.0f))
        return true;
    if (threshold > 1.0f)
        return false;
    VelmoEngine_Sprite* sprite = VelmoEngine_UI_ImageGraphic_get_displayedSprite(receiver, nullptr);
    if (!IsAlive(sprite))
        return true;
    VelmoEngine_RectTransform* rectTransform = VelmoEngine_UI_Graphic_get_rectTransform(AsGraphic(receiver), nullptr);
    VelmoEngine_Vector2 local;
    // A point that cannot be brought into the rectangle's plane is a miss, unlike a missing sprite
    // or texture, which counts as a hit.
    if (!geometry::ScreenPointToLocalPointInRectangle(rectTransform, screenPoint, eventCamera, &local))
        return false;
    const VelmoEngine_Rect r = RectOf(receiver);
    const VelmoEngine_Vector2 pivot = VelmoEngine_RectTransform_get_pivot(rectTransform, nullptr);
    // The local point is measured from the pivot, while the mapping below expects the lower-left
    // corner. With pivot 0.5 and width 100, local x = -50 becomes 0.
    local.x += pivot.x * r.m_Width;
    local.y += pivot.y * r.m_Height;
    local = VelmoEngine_UI_ImageGraphic_MapToSpriteTexel(receiver, local, r, nullptr);
    const VelmoEngine_Rect tr = VelmoEngine_Sprite_get_textureRect(sprite, nullptr);
    VelmoEngine_Texture2D* texture = VelmoEngine_Sprite_get_texture(sprite, nullptr);
    if (!IsAlive(texture))
        return true;
    auto* asTexture = corvan::vm::AsBase<VelmoEngine_Texture>(texture);
    const float width = float(VelmoEngine_Texture_Internal_GetWidth(asTexture, nullptr));
    const float height = float(VelmoEngine_Texture_Internal_GetHeight(asTexture, nullptr));
    // The pixel becomes a fraction of the sprite's area in the texture, then a place in the whole
    // texture. For an area starting at 64 and 32 wide in a texture of 256, pixel 16 gives 0.5,
    // then 80, then u = 0.3125.
    const float u = SafeDivide(Lerp01(tr.m_XMin, tr.m_XMin + tr.m_Width, SafeDivide(local.x, tr.m_Width)), width);
    const float v = SafeDivide(Lerp01(tr.m_YMin, tr.m_YMin + tr.m_Height, SafeDivide(local.y, tr.m_Height)), height);
    bool hit = true;
    corvan::vm::TryCatch(
        [&] {
            VelmoEngine_Color texel{};
            VelmoEngine_Texture2D_INTERNAL_CALL_GetPixelBilinear(texture, u, v, &texel, nullptr);
            // Equality counts, so a threshold of exactly 1 still accepts a fully opaque texel.
            // When the read throws, this assignment is never reached.
            hit = texel.a >= threshold;
        },
        VelmoEngine_UI_ImageGraphic_AcceptsRaycastAt_Uses().VelmoException,
        [&](CorvanObject* error) {
            ManagedStringHeader* message = System_Exception_get_Message_Virtual(reinterpret_cast<System_Exception*>(error));
            LogError(std::string(kUnreadableBefore) + (message != nullptr ? corvan::vm::StringToUtf8(message) : std::string()) + kUnreadableAfter);
            hit = true;
        });
    return hit;
}
