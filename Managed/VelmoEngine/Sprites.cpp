// Method bodies of VelmoEngine.Sprite, SpriteRenderer and Sprites.DataUtility: the by-value forms of their internal
// calls, each over a local the engine fills, and sprite creation with its defaults.
#include "VelmoEngine.gen.h"

// One hundred pixels to the unit, no extrusion, a tight mesh and no border.
VelmoEngine_Sprite* VelmoEngine_Sprite_Create(VelmoEngine_Texture2D* texture, VelmoEngine_Rect rect, VelmoEngine_Vector2 pivot, const VmMethodRecord*)
{
    // The internal call takes the border by address, so the zero vector needs a local of its own
    // rather than a temporary.
    VelmoEngine_Vector4 border = VelmoEngine_Vector4_GetZero(nullptr);
    // rect and pivot are this function's own copies, so their addresses hold only until the call
    // returns. At 100 pixels to the unit, a rect 200 wide and 50 high makes a sprite 2 units by
    // 0.5.
    return VelmoEngine_Sprite_INTERNAL_CALL_Create(texture, &rect, &pivot, 100.0f, 0u, VelmoEngine_SpriteMeshType_Tight, &border, nullptr);
}

VelmoEngine_Rect VelmoEngine_Sprite_get_rect(VelmoEngine_Sprite* receiver, const VmMethodRecord*)
{
    // Zeroed first, so a call that writes nothing gives an empty rectangle instead of stack
    // garbage. The other getters here that fill a local rely on the same.
    VelmoEngine_Rect value{};
    VelmoEngine_Sprite_INTERNAL_get_rect(receiver, &value, nullptr);
    return value;
}

VelmoEngine_Rect VelmoEngine_Sprite_get_textureRect(VelmoEngine_Sprite* receiver, const VmMethodRecord*)
{
    VelmoEngine_Rect value{};
    VelmoEngine_Sprite_INTERNAL_get_textureRect(receiver, &value, nullptr);
    return value;
}

VelmoEngine_Vector4 VelmoEngine_Sprite_get_border(VelmoEngine_Sprite* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector4 value{};
    VelmoEngine_Sprite_INTERNAL_get_border(receiver, &value, nullptr);
    return value;
}

VelmoEngine_Sprite* VelmoEngine_SpriteRenderer_get_sprite(VelmoEngine_SpriteRenderer* receiver, const VmMethodRecord*)
{
    // The result is a reference, so it is returned directly, with no local for the engine to fill.
    return VelmoEngine_SpriteRenderer_GetSprite_INTERNAL(receiver, nullptr);
}

void VelmoEngine_SpriteRenderer_set_sprite(VelmoEngine_SpriteRenderer* receiver, VelmoEngine_Sprite* value, const VmMethodRecord*)
{
    VelmoEngine_SpriteRenderer_SetSprite_INTERNAL(receiver, value, nullptr);
}

VelmoEngine_Color VelmoEngine_SpriteRenderer_get_color(VelmoEngine_SpriteRenderer* receiver, const VmMethodRecord*)
{
    VelmoEngine_Color value{};
    VelmoEngine_SpriteRenderer_INTERNAL_get_color(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_SpriteRenderer_set_color(VelmoEngine_SpriteRenderer* receiver, VelmoEngine_Color value, const VmMethodRecord*)
{
    // The internal setter wants an address; it gets that of the by-value parameter, so the
    // caller's own colour can't be changed through it.
    VelmoEngine_SpriteRenderer_INTERNAL_set_color(receiver, &value, nullptr);
}

VelmoEngine_Vector4 VelmoEngine_Sprites_DataUtility_GetInnerUV(VelmoEngine_Sprite* sprite, const VmMethodRecord*)
{
    // The four DataUtility readers pass the sprite on unchecked; a null sprite is left to the
    // internal call to deal with.
    VelmoEngine_Vector4 value{};
    VelmoEngine_Sprites_DataUtility_INTERNAL_CALL_GetInnerUV(sprite, &value, nullptr);
    return value;
}

VelmoEngine_Vector4 VelmoEngine_Sprites_DataUtility_GetOuterUV(VelmoEngine_Sprite* sprite, const VmMethodRecord*)
{
    VelmoEngine_Vector4 value{};
    VelmoEngine_Sprites_DataUtility_INTERNAL_CALL_GetOuterUV(sprite, &value, nullptr);
    return value;
}

VelmoEngine_Vector4 VelmoEngine_Sprites_DataUtility_GetPadding(VelmoEngine_Sprite* sprite, const VmMethodRecord*)
{
    VelmoEngine_Vector4 value{};
    VelmoEngine_Sprites_DataUtility_INTERNAL_CALL_GetPadding(sprite, &value, nullptr);
    return value;
}

VelmoEngine_Vector2 VelmoEngine_Sprites_DataUtility_GetMinSize(VelmoEngine_Sprite* sprite, const VmMethodRecord*)
{
    // Two floats here, not four: the local must have the type the internal call writes through the
    // pointer.
    VelmoEngine_Vector2 value{};
    VelmoEngine_Sprites_DataUtility_Internal_GetMinSize(sprite, &value, nullptr);
    return value;
}
