/*
 * Carries calls from managed code to native sprites and sprite renderers. Each bound function
 * first turns the managed wrapper into its native object, then reads or changes that object;
 * structs travel through pointers, while numbers, flags and wrappers are returned directly. The
 * functions are reachable only through the table in RegisterSpriteInternalCalls, which
 * InstallSpriteBindings hands over as a registrar. No state is kept here between calls, apart from
 * that constant table.
 */
#include "Runtime/SpriteBindings/SpriteBindings.h"
#include <cmath>
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"

namespace
{
// Keeps a null object away from ScriptingWrapperForObject, so a sprite without a texture reads as
// null in managed code.
ScriptingObjectPtr WrapperOrNull(Object* object)
{
    return object != nullptr ? ScriptingWrapperForObject(object) : nullptr;
}

// Managed rects are outside input: a rect that starts before the texture, is empty or not a number is refused with
// the same message as one that runs past the texture's edge (one that ends on the edge fits).
bool FitsTexture(const SpriteRect& rect, const Texture2D& texture)
{
    const float values[] = {rect.x, rect.y, rect.width, rect.height};
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    // On a 64x64 texture a rect with x 32 and width 32 ends at 64 and fits; a width of 33 ends at
    // 65 and is refused. Width and height must be above zero, while x and y may be zero.
    return rect.x >= 0.0f && rect.y >= 0.0f && rect.width > 0.0f && rect.height > 0.0f &&
           rect.x + rect.width <= float(texture.GetDataWidth()) && rect.y + rect.height <= float(texture.GetDataHeight());
}

// Makes a registered Sprite from part of a texture and returns its wrapper. The arguments are
// checked before Produce, so a refused call leaves no half-made sprite behind.
ScriptingObjectPtr SpriteCreate(ScriptingObjectPtr textureWrapper, const SpriteRect* rectIn, const Vector2f* pivotIn, float pixelsPerUnit,
                                uint32_t extrude, int32_t meshType, const Vector4f* borderIn)
{
    Texture2D* texture = NativeOrNull<Texture2D>(textureWrapper);
    // A missing texture is answered with null, not an exception, and this comes before the other
    // arguments are looked at.
    if (texture == nullptr)
        return nullptr;
    const SpriteRect& rect = ValueOrRaise(rectIn);
    const Vector2f& pivot = ValueOrRaise(pivotIn);
    const Vector4f& border = ValueOrRaise(borderIn);
    if (!FitsTexture(rect, *texture))
        RaiseArgumentException("Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.", rect.x, rect.y, rect.width, rect.height,
                               texture->GetDataWidth(), texture->GetDataHeight());
    // Written as a negated comparison so that NaN is refused along with zero and negative values:
    // NaN > 0 is false.
    if (!(pixelsPerUnit > 0.0f))
        RaiseArgumentException("PixelToUnits must be set to a positive non-zero value.");
    Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::GetTypeRecordStatic(), 0, kMemSprites, ObjectCreationMode::Register));
    // Initialize works on an object that already has its defaults and has been through PostLoad.
    // The second PostLoad comes after it, so that it runs with the texture, rect and border in
    // place.
    sprite->RestoreDefaults();
    sprite->PostLoad(4);
    // The mesh type arrives as a plain integer; whatever is not kSpriteMeshTypeTight is taken as a
    // full rectangle, so an unknown value never reaches Initialize.
    sprite->Initialize(texture, rect, pivot, pixelsPerUnit, extrude, border, meshType == kSpriteMeshTypeTight ? kSpriteMeshTypeTight : kSpriteMeshTypeFullRect);
    sprite->PostLoad(4);
    return ScriptingWrapperForObject(sprite);
}

// The rect goes out through a pointer, and the sprite is resolved before that pointer is checked,
// so a bad sprite is reported first. The other getters with an out pointer keep the same order.
void SpriteGetRect(ScriptingObjectPtr self, SpriteRect* out)
{
    const Sprite& sprite = NativeOrRaise<Sprite>(self);
    ValueOrRaise(out) = sprite.GetRect();
}

float SpriteGetPixelsPerUnit(ScriptingObjectPtr self)
{
    return NativeOrRaise<Sprite>(self).GetPixelsToUnits();
}

ScriptingObjectPtr SpriteGetTexture(ScriptingObjectPtr self)
{
    return WrapperOrNull(NativeOrRaise<Sprite>(self).GetRenderData().texture);
}

ScriptingObjectPtr SpriteGetAssociatedAlphaSplitTexture(ScriptingObjectPtr self)
{
    return WrapperOrNull(NativeOrRaise<Sprite>(self).GetRenderData().alphaTexture);
}

// Bit 1 of the settings: packed as a rectangle, the only packing whose texture rect means anything.
const uint32_t kSpriteSettingRectanglePacked = 0x2;

// Gives the sprite's rect as held in its render data, which SpriteGetRect does not read directly.
void SpriteGetTextureRect(ScriptingObjectPtr self, SpriteRect* out)
{
    const SpriteRenderData& data = NativeOrRaise<Sprite>(self).GetRenderData();
    // Raises only when the packed bit is set and the rectangle bit is clear. An unpacked sprite
    // passes whatever its rectangle bit says, and so does a packed one with 0x2 set. The test
    // stands before the write, so a refused call leaves out untouched.
    if ((data.settingsRaw & kSpriteSettingPacked) != 0 && (data.settingsRaw & kSpriteSettingRectanglePacked) == 0)
        RaiseVelmoException("Sprite is not rectangle-packed. TextureRect is invalid.");
    ValueOrRaise(out) = data.textureRect;
}

bool SpriteGetPacked(ScriptingObjectPtr self)
{
    return NativeOrRaise<Sprite>(self).GetRenderData().IsPacked();
}

void SpriteGetBorder(ScriptingObjectPtr self, Vector4f* out)
{
    const Sprite& sprite = NativeOrRaise<Sprite>(self);
    ValueOrRaise(out) = sprite.GetBorder();
}

ScriptingObjectPtr SpriteRendererGetSprite(ScriptingObjectPtr self)
{
    const SpriteRenderer& renderer = NativeOrRaise<SpriteRenderer>(self);
    // The renderer hands out its sprite as an instance ID, not a pointer, so the wrapper is found
    // by ID.
    return ScriptingWrapperForInstanceID(renderer.GetSpriteInstanceID());
}

void SpriteRendererSetSprite(ScriptingObjectPtr self, ScriptingObjectPtr spriteWrapper)
{
    SpriteRenderer& renderer = NativeOrRaise<SpriteRenderer>(self);
    // Null is allowed for the sprite, unlike for the renderer: it is stored as instance ID 0,
    // which clears the renderer's sprite.
    Sprite* sprite = NativeOrNull<Sprite>(spriteWrapper);
    renderer.SetSprite(sprite != nullptr ? sprite->GetInstanceID() : 0);
}

void SpriteRendererGetColor(ScriptingObjectPtr self, ColorRGBAf* out)
{
    const SpriteRenderer& renderer = NativeOrRaise<SpriteRenderer>(self);
    ValueOrRaise(out) = renderer.GetColor();
}

void SpriteRendererSetColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    SpriteRenderer& renderer = NativeOrRaise<SpriteRenderer>(self);
    // A null colour raises before SetColor is entered, so the renderer keeps its old colour.
    renderer.SetColor(ValueOrRaise(color));
}

void SpriteRendererSetMaskInteraction(ScriptingObjectPtr self, int32_t interaction)
{
    // The integer is passed on as it came; no range is checked at this level.
    NativeOrRaise<SpriteRenderer>(self).SetMaskInteraction(interaction);
}

// The DataUtility calls take the sprite as an ordinary argument, yet a wrapper without a native
// sprite raises here just as it does for the Sprite getters.
void DataUtilityGetInnerUV(ScriptingObjectPtr spriteWrapper, Vector4f* out)
{
    const Sprite& sprite = NativeOrRaise<Sprite>(spriteWrapper);
    ValueOrRaise(out) = sprite.GetInnerUV();
}

void DataUtilityGetOuterUV(ScriptingObjectPtr spriteWrapper, Vector4f* out)
{
    const Sprite& sprite = NativeOrRaise<Sprite>(spriteWrapper);
    ValueOrRaise(out) = sprite.GetOuterUV();
}

void DataUtilityGetPadding(ScriptingObjectPtr spriteWrapper, Vector4f* out)
{
    const Sprite& sprite = NativeOrRaise<Sprite>(spriteWrapper);
    ValueOrRaise(out) = sprite.GetPadding();
}

// Borders are (left, bottom, right, top): the least size keeps both borders of each axis whole.
void DataUtilityGetMinSize(ScriptingObjectPtr spriteWrapper, Vector2f* out)
{
    const Vector4f& border = NativeOrRaise<Sprite>(spriteWrapper).GetBorder();
    // A border of (4, 6, 8, 10) gives 4 + 8 = 12 wide and 6 + 10 = 16 high; a sprite without
    // borders gives (0, 0).
    ValueOrRaise(out) = Vector2f(border.x + border.z, border.y + border.w);
}

void RegisterSpriteInternalCalls()
{
    // Each row ties a managed method's full name to its function. The names are matched as text,
    // so renaming either side means changing the row too, and a new function in this namespace
    // stays out of managed code's reach until it has one.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Sprite::INTERNAL_CALL_Create", corvan::vm::InternalCallOf<&SpriteCreate>()},
        {"VelmoEngine.Sprite::INTERNAL_get_rect", corvan::vm::InternalCallOf<&SpriteGetRect>()},
        {"VelmoEngine.Sprite::get_pixelsPerUnit", corvan::vm::InternalCallOf<&SpriteGetPixelsPerUnit>()},
        {"VelmoEngine.Sprite::get_texture", corvan::vm::InternalCallOf<&SpriteGetTexture>()},
        {"VelmoEngine.Sprite::get_associatedAlphaSplitTexture", corvan::vm::InternalCallOf<&SpriteGetAssociatedAlphaSplitTexture>()},
        {"VelmoEngine.Sprite::INTERNAL_get_textureRect", corvan::vm::InternalCallOf<&SpriteGetTextureRect>()},
        {"VelmoEngine.Sprite::get_packed", corvan::vm::InternalCallOf<&SpriteGetPacked>()},
        {"VelmoEngine.Sprite::INTERNAL_get_border", corvan::vm::InternalCallOf<&SpriteGetBorder>()},
        {"VelmoEngine.SpriteRenderer::GetSprite_INTERNAL", corvan::vm::InternalCallOf<&SpriteRendererGetSprite>()},
        {"VelmoEngine.SpriteRenderer::SetSprite_INTERNAL", corvan::vm::InternalCallOf<&SpriteRendererSetSprite>()},
        {"VelmoEngine.SpriteRenderer::INTERNAL_get_color", corvan::vm::InternalCallOf<&SpriteRendererGetColor>()},
        {"VelmoEngine.SpriteRenderer::INTERNAL_set_color", corvan::vm::InternalCallOf<&SpriteRendererSetColor>()},
        {"VelmoEngine.SpriteRenderer::set_maskInteraction", corvan::vm::InternalCallOf<&SpriteRendererSetMaskInteraction>()},
        {"VelmoEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV", corvan::vm::InternalCallOf<&DataUtilityGetInnerUV>()},
        {"VelmoEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV", corvan::vm::InternalCallOf<&DataUtilityGetOuterUV>()},
        {"VelmoEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding", corvan::vm::InternalCallOf<&DataUtilityGetPadding>()},
        {"VelmoEngine.Sprites.DataUtility::Internal_GetMinSize", corvan::vm::InternalCallOf<&DataUtilityGetMinSize>()},
    };
    RegisterInternalCalls(kCalls);
}
} // namespace

// Only queues the registrar; the table is registered when that function is run. The answer of
// AddInternalCallRegistrar is passed on, so the caller must look at it to learn of a failure.
bool InstallSpriteBindings()
{
    return AddInternalCallRegistrar(&RegisterSpriteInternalCalls);
}
