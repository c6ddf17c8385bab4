/*
 * Builds and binds the stencil test that clips sprites to masks, and packs sprite colours for
 * vertices; the comparisons chosen at creation only work with the reference given at binding.
 */
#include "Runtime/Graphics/Texture/SpriteRendering.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
const uint8_t kCompareLessEqual = 4;
const uint8_t kCompareGreater = 5;
}  // namespace

DeviceStencilState* CreateSpriteMaskStencilState(GfxDevice& device, int32_t interaction)
{
    GfxStencilState state;
    switch (interaction)
    {
    case kSpriteMaskInteractionNone:
        break;
    case kSpriteMaskInteractionVisibleInside:
    case kSpriteMaskInteractionVisibleOutside:
        state.enabled = true;
        // Sprites only test the stencil; writing would alter the mask values that later sprites
        // compare against.
        state.writeMask = 0;
        // The reference is the left operand: over stencil 0, 1 <= 0 hides an inside sprite and 1 >
        // 0 shows an outside one.
        state.funcFront = state.funcBack = interaction == kSpriteMaskInteractionVisibleInside ? kCompareLessEqual : kCompareGreater;
        break;
    default:
        return nullptr;
    }
    return device.CreateStencilState(state);
}

void SetSpriteMaskStencilState(GfxDevice& device, const DeviceStencilState* state)
{
    device.SetStencilState(state, 1);
}

ColorRGBA32 SpriteColorToRGBA32(const ColorRGBAf& color)
{
    if (GetActiveColorSpace() != 1)
        return PackColorToRGBA32(color);
    // Converting before packing avoids rounding to 8 bits twice.
    return PackColorToRGBA32(ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a));
}
