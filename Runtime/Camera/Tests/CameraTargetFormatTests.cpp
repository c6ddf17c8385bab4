// The colour format of a camera's intermediate and effect temporaries, by what the tier allows and the device renders.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Camera/CameraTargetFormat.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"

namespace
{
class CameraTargetFormatTest : public CameraTargetTestBase
{
protected:
    void SetUp() override
    {
        CameraTargetTestBase::SetUp();
        settings = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        SetGameManagerInSlot(kGraphicsSettingsSlot, settings);
    }
    void TearDown() override
    {
        SetGameManagerInSlot(kGraphicsSettingsSlot, nullptr);
        DeleteObjectNow(settings);
        CameraTargetTestBase::TearDown();
    }
    GraphicsSettings* settings = nullptr;
};

TEST_F(CameraTargetFormatTest, HDRNeedsTheTierAndARenderableFloatFormat)
{
    struct Case
    {
        bool tierHDR;
        int hdrMode;
        bool hdr;
        bool half;     // format 2 renderable
        bool rgb111110;  // format 22 renderable
        bool format8;  // format 8 renderable
        bool skip8;
        int32_t expected;
    };
    const Case cases[] = {
        {true, 0, true, true, true, true, true, 2},     // HDR: half float
        {true, 2, true, true, true, true, true, 22},    // mode 2: 11/11/10 float
        {true, 2, true, true, false, true, true, 2},    // mode 2 without 11/11/10: half float
        {true, 1, true, false, true, true, false, 8},   // no half float: no HDR format at all in mode 1
        {false, 0, true, true, true, true, false, 8},   // the tier refuses HDR
        {true, 0, false, true, true, true, false, 8},   // not asked
        {true, 0, false, true, true, true, true, 7},    // format 8 skipped: the default
        {true, 0, false, true, true, false, false, 7},  // format 8 not renderable
    };
    for (const Case& c : cases)
    {
        for (int tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
        {
            settings->GetTierSettings(tier).useHDR = c.tierHDR;
            settings->GetTierSettings(tier).hdrMode = c.hdrMode;
        }
        GraphicsCaps& caps = GraphicsCapsInstance();
        caps.supportsRenderTextureFormat[2] = c.half;
        caps.supportsRenderTextureFormat[22] = c.rgb111110;
        caps.supportsRenderTextureFormat[8] = c.format8;
        EXPECT_EQ(ChooseCameraTargetFormat(c.hdr, false, c.skip8), c.expected)
            << "tier " << c.tierHDR << " mode " << c.hdrMode << " hdr " << c.hdr << " half " << c.half << " 22 " << c.rgb111110 << " 8 "
            << c.format8 << " skip " << c.skip8;
    }
}

TEST_F(CameraTargetFormatTest, WithoutGraphicsSettingsThereIsNoHDR)
{
    SetGameManagerInSlot(kGraphicsSettingsSlot, nullptr);
    EXPECT_EQ(ChooseCameraTargetFormat(true, false, true), kRTFormatDefault);
}
}  // namespace
