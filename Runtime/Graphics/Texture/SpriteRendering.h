// Two services of the sprite renderers: the stencil states that show a sprite only inside or only
// outside sprite masks, and a sprite's colour packed for its vertices in the player's colour space.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"

class GfxDevice;
struct DeviceStencilState;

enum SpriteMaskInteraction
{
    kSpriteMaskInteractionNone = 0,
    kSpriteMaskInteractionVisibleInside = 1,
    kSpriteMaskInteractionVisibleOutside = 2,
};

// The device's shared state object, or null for an interaction outside 0..2.
DeviceStencilState* CreateSpriteMaskStencilState(GfxDevice& device, int32_t interaction);
// Makes the state current with reference 1 (masks write at least 1).
void SetSpriteMaskStencilState(GfxDevice& device, const DeviceStencilState* state);
// In a linear project the colour channels go from sRGB to linear first; alpha stays.
ColorRGBA32 SpriteColorToRGBA32(const ColorRGBAf& color);
