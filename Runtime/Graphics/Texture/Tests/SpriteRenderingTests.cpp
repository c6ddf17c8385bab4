/*
 * Checks the stencil states made for sprite masks through a device that records them, and the
 * packing of sprite colours in both colour spaces.
 */
#include <gtest/gtest.h>
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Graphics/Texture/SpriteRendering.h"
#include "Runtime/Graphics/Texture/Tests/TextureRecordingDevice.h"

namespace
{
class StencilRecordingDevice : public TextureRecordingDevice
{
public:
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override
    {
        states.push_back(state);
        // The handle is the address of the stored element, so it goes stale if the vector grows.
        // The test reserves room for eight states first for this reason.
        return reinterpret_cast<DeviceStencilState*>(&states.back());
    }
    void SetStencilState(const DeviceStencilState* state, int reference) override
    {
        lastState = state;
        lastReference = reference;
    }
    std::vector<GfxStencilState> states = std::vector<GfxStencilState>();
    const DeviceStencilState* lastState = nullptr;
    int lastReference = -1;
};

// Kept at namespace scope so that the captureless query in the colour test can read it.
int32_t s_ColorSpace = 0;
}  // namespace

TEST(SpriteRendering, MaskInteractionsMakeTheirStencilStates)
{
    StencilRecordingDevice device;
    device.states.reserve(8);
    // Only 0, 1 and 2 make a state; 3 returns null without reaching the device.
    EXPECT_EQ(CreateSpriteMaskStencilState(device, 3), nullptr);
    EXPECT_EQ(device.states.size(), 0u);
    ASSERT_NE(CreateSpriteMaskStencilState(device, 0), nullptr);
    EXPECT_FALSE(device.states[0].enabled);
    EXPECT_EQ(device.states[0].funcFront, 8);
    DeviceStencilState* inside = CreateSpriteMaskStencilState(device, 1);
    EXPECT_TRUE(device.states[1].enabled);
    EXPECT_EQ(device.states[1].writeMask, 0);
    EXPECT_EQ(device.states[1].funcBack, 4);
    CreateSpriteMaskStencilState(device, 2);
    EXPECT_EQ(device.states[2].funcFront, 5);
    SetSpriteMaskStencilState(device, inside);
    EXPECT_EQ(device.lastState, inside);
    EXPECT_EQ(device.lastReference, 1);
}

TEST(SpriteRendering, ColoursPackInThePlayersColourSpace)
{
    SetActiveColorSpaceQuery([] { return s_ColorSpace; });
    s_ColorSpace = 1;
    // In this mode 0.5 goes through the sRGB curve to about 0.214, which is 55 of 255. Alpha is
    // not converted: 127.5 rounds to 128.
    EXPECT_EQ(SpriteColorToRGBA32(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f)), ColorRGBA32(55, 55, 55, 128));
    // The 2.0 is clamped to 255 and does not wrap around.
    EXPECT_EQ(SpriteColorToRGBA32(ColorRGBAf(2.0f, 0.0f, 1.0f, 1.0f)), ColorRGBA32(255, 0, 255, 255));
    s_ColorSpace = 0;
    EXPECT_EQ(SpriteColorToRGBA32(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f)), ColorRGBA32(128, 128, 128, 128));
    // The query is global, so it is removed before other tests run.
    SetActiveColorSpaceQuery(nullptr);
}
