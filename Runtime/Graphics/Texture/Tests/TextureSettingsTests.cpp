/*
 * Checks how texture settings become the sampler description a device receives. Each device test
 * builds a CapsScope to choose the capabilities, then calls Apply, which sends the settings to a
 * fresh recording device and returns the description it recorded. Capabilities and anisotropy
 * limits are shared by the whole process, so CapsScope puts both back when a test ends. The
 * consistency test needs no device, as it changes the settings object itself.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/Tests/TextureRecordingDevice.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"

namespace
{
struct CapsScope
{
    CapsScope(int npot, bool mirrorOnce)
    {
        saved = GraphicsCapsInstance();
        GraphicsCapsInstance().npotSupport = npot;
        GraphicsCapsInstance().hasMirrorOnce = mirrorOnce;
        // Saves the limits without setting new ones, so a test that depends on them must call
        // SetAnisoLimits itself.
        TextureSettings::GetAnisoLimits(minAniso, maxAniso);
    }
    ~CapsScope()
    {
        GraphicsCapsInstance() = saved;
        TextureSettings::SetAnisoLimits(minAniso, maxAniso);
    }
    GraphicsCaps saved;
    int32_t minAniso, maxAniso;
};

GfxSamplerDesc Apply(const GLTextureSettings& s, bool mips, int dimension = 2, bool npot = false)
{
    ScopedTextureDevice scope;
    TextureSettings::ApplyToDevice(s, 5, dimension, mips, 0, 2, npot);
    EXPECT_EQ(scope.device.params.size(), 1u);
    // EXPECT_EQ does not stop the function, so an empty record yields a default description
    // instead of indexing past the end.
    return scope.device.params.empty() ? GfxSamplerDesc() : scope.device.params[0].desc;
}
}  // namespace

TEST(TextureSettings, AnisotropyFollowsTheLimitsAndTheStoredFilter)
{
    CapsScope caps(2, true);
    GLTextureSettings s;
    s.m_FilterMode = 2;
    s.m_Aniso = 9;
    struct Case { int32_t minimum, maximum; bool mips; int32_t filter, aniso; };
    // The stored anisotropy is 9: a maximum of 4 lowers it to 4, a minimum of 12 raises it to 12.
    // Without mips, filter 2 reaches the device as 1 while anisotropy stays 9.
    const Case cases[] = {{1, 16, true, 2, 9}, {1, 4, true, 2, 4}, {12, 16, true, 2, 12}, {1, 16, false, 1, 9}};
    for (const Case& c : cases)
    {
        TextureSettings::SetAnisoLimits(c.minimum, c.maximum);
        GfxSamplerDesc d = Apply(s, c.mips);
        EXPECT_EQ(d.filter, c.filter);
        EXPECT_EQ(d.anisotropy, c.aniso) << c.minimum << " " << c.maximum;
    }
    s.m_FilterMode = 0;
    s.m_Aniso = 16;
    // The limits are still 1 to 16 from the last case, so the drop from 16 to 1 comes from filter
    // mode 0.
    EXPECT_EQ(Apply(s, true).anisotropy, 1);
}

TEST(TextureSettings, WrapsAreClampedOnCopiesAndNpotTexturesClampOnRestrictedDevices)
{
    CapsScope caps(1, true);
    GLTextureSettings s;
    s.m_WrapU = 7;
    s.m_WrapV = -2;
    GfxSamplerDesc d = Apply(s, false);
    EXPECT_EQ(d.wrapU, 3);
    EXPECT_EQ(d.wrapV, 0);
    // The clamp from 7 to 3 was made on the way to the device; the stored setting keeps its value.
    EXPECT_EQ(s.m_WrapU, 7);

    s.m_WrapU = s.m_WrapV = s.m_WrapW = 0;
    d = Apply(s, false, 2, true);
    EXPECT_EQ(d.wrapU, 1);
    EXPECT_EQ(d.wrapW, 1);
    // The same settings under dimension 4 keep wrap 0, so the forced clamp depends on the
    // dimension as well as on the size.
    d = Apply(s, false, 4, true);
    EXPECT_EQ(d.wrapU, 0);
}

TEST(TextureSettings, MirrorOnceBecomesMirrorWithoutDeviceSupport)
{
    CapsScope caps(2, false);
    GLTextureSettings s;
    s.m_WrapU = 3;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    GfxSamplerDesc d = Apply(s, false);
    // Both streams are joined so the check holds whichever one the warning is written to; fetching
    // them also ends the capture.
    std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.wrapU, 2);
    EXPECT_NE(out.find("Using mirror once wrap mode which is not supported by the platform."), std::string::npos);
}

TEST(TextureSettings, ConsistencyClampsFilterAndWrapsOnly)
{
    GLTextureSettings s;
    s.m_FilterMode = 7;
    s.m_WrapU = -1;
    s.m_Aniso = 99;
    s.CheckConsistency();
    EXPECT_EQ(s.m_FilterMode, 2);
    EXPECT_EQ(s.m_WrapU, 0);
    EXPECT_EQ(s.m_Aniso, 99);
}

TEST(TextureSettings, OutOfRangeLimitsAreKept)
{
    // Present for its destructor, which restores the limits this test changes.
    CapsScope caps(2, true);
    TextureSettings::SetAnisoLimits(0, 20);
    int32_t minimum, maximum;
    TextureSettings::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 20);
}
