#include "Runtime/Graphics/Texture/SpriteRendering.h"
#include <cmath>
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
const uint8_t kCompareLessEqual = 4;
const uint8_t kCompareGreater = 5;

float GammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 2.2f);
}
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
        state.writeMask = 0;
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
    return PackColorToRGBA32(ColorRGBAf(GammaToLinear(color.r), GammaToLinear(color.g), GammaToLinear(color.b), color.a));
}
