/*
 * Fills a GraphicsCaps record from made-up device profiles and checks which fields follow the
 * profile and which are fixed. A CapsCase is turned into a profile by ProfileOf, a layer device is
 * created from it, and FillMetalGraphicsCaps reads that device. The expected values are computed
 * from the case's own OS number and feature bits, so a new row needs no expectations of its own.
 * The second test takes the fixture's layer device instead.
 */
#include <gtest/gtest.h>
#include "Platform/MetalKit/MTKDevice.h"
#include "Runtime/GfxDevice/Metal/MetalCaps.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"

namespace
{
// One row of the profile table. The name is printed with a failing check, since the rows share one
// loop.
struct CapsCase
{
    const char* name;
    uint32_t os;  // major * 10000 + minor * 100 + patch
    uint32_t featureSets;
    bool respondsToSampleCount;
    uint64_t sampleCounts;
};

// Splits the packed OS number back into its parts: 90305 gives 9, 305 % 100... that is 903 % 100 =
// 3, and 5. The memory is 3000 MB, written in bytes by the shift of 20.
MTKDeviceProfile ProfileOf(const CapsCase& c)
{
    MTKDeviceProfile profile;
    profile.name = "Layer Test GPU";
    profile.osMajor = c.os / 10000;
    profile.osMinor = c.os / 100 % 100;
    profile.osPatch = c.os % 100;
    profile.featureSets = c.featureSets;
    profile.respondsToSampleCountQuery = c.respondsToSampleCount;
    profile.sampleCounts = c.sampleCounts;
    profile.physicalMemory = 3000ull << 20;
    return profile;
}

class MetalCaps : public metal_device_test::MetalDeviceTest
{
protected:
    bool MakesDevice() const override { return false; }
};

// Bit n stands for n samples, so this mask offers 1 and 4.
const uint64_t kOneAndFour = (1ull << 1) | (1ull << 4);

TEST_F(MetalCaps, TheProfileDecidesTheMetalFlags)
{
    const CapsCase cases[] = {
        {"8.0.2 swaps stencil faces", 80002, 0xFF, true, kOneAndFour},
        {"8.1.0 does not", 80100, 0xFF, true, kOneAndFour},
        {"9.3.5 has no memoryless textures", 90305, 0xFF, true, kOneAndFour},
        {"10.0.0 has them", 100000, 0xFF, true, kOneAndFour},
        {"no family 2", 100000, 0xFF & ~(1u << 1), true, kOneAndFour},
        {"family 2 only", 100000, 1u << 1, true, kOneAndFour},
        {"no sample-count selector", 100000, 0xFF, false, kOneAndFour},
    };
    for (const CapsCase& c : cases)
    {
        // Each row gets a layer device of its own, released at the end of the loop body.
        MTKDevice* layer = MTKDevice::CreateSystemDefaultDevice(ProfileOf(c));
        ASSERT_NE(layer, nullptr);
        GraphicsCaps caps;
        metal_device_test::Console().clear();
        FillMetalGraphicsCaps(caps, *layer);
        EXPECT_EQ(metal_device_test::Console(), "Initializing Metal device caps: Layer Test GPU\n") << c.name;
        EXPECT_EQ(caps.metal.swapStencilFacesWhenFlipped, c.os < 80100) << c.name;
        EXPECT_EQ(caps.hasMemorylessRenderTextures, c.os >= 100000) << c.name;
        // The bit numbers of the feature sets that matter here are 1, 4 and 7. The row with 0xFF
        // has them all, the row with 1 << 1 just the first.
        const bool family2 = (c.featureSets & (1u << 1)) != 0;
        const bool family3 = (c.featureSets & (1u << 4)) != 0;
        const bool family3v2 = (c.featureSets & (1u << 7)) != 0;
        EXPECT_EQ(caps.metal.isGPUFamily2, family2) << c.name;
        // The twelve formats 48 to 59 follow family 2 together. Their neighbours 47 and 60 are
        // checked below because they keep their value in every row, which pins both ends of the
        // range.
        for (int format = 48; format <= 59; ++format)
            EXPECT_EQ(caps.supportsTextureFormat[format], family2) << c.name << " format " << format;
        EXPECT_TRUE(caps.supportsTextureFormat[47]) << c.name;
        EXPECT_FALSE(caps.supportsTextureFormat[60]) << c.name;
        EXPECT_EQ(caps.metal.hasStoreAndMultisampleResolve, family3v2) << c.name;
        EXPECT_EQ(caps.metal.hasIndirectDraw, family3) << c.name;
        // True just for the "family 2 only" row, the one with neither bit 4 nor bit 7.
        EXPECT_EQ(caps.metal.clearMSAAContinuationOnUnbind, !family3 && !family3v2) << c.name;
        // A device that cannot be asked gets bits 1 to 32 set, meaning no sample count in that
        // range is ruled out.
        const uint64_t expectedMask = c.respondsToSampleCount ? kOneAndFour : 0x1FFFFFFFEull;
        for (uint64_t mask : caps.msaaSampleCountMasks)
            ASSERT_EQ(mask, expectedMask) << c.name;
        // 3000 MB rounds up to 4096, a quarter of it.
        EXPECT_FLOAT_EQ(caps.videoMemoryMB, 1024.0f) << c.name;
        layer->release();
    }
    // The validation error of asking the selector of a device without it must not happen.
}

TEST_F(MetalCaps, TheFixedValuesOfTheRecord)
{
    GraphicsCaps caps;
    FillMetalGraphicsCaps(caps, *layerDevice);
    EXPECT_EQ(caps.vendorString, "Apple");
    EXPECT_EQ(caps.versionString, "Metal");
    EXPECT_EQ(caps.shaderCaps, 0xcff7u);
    EXPECT_TRUE(caps.usesReversedZ);
    EXPECT_FALSE(caps.usesOpenGLProjection);
    EXPECT_EQ(caps.maxTextureSize, 4096);
    EXPECT_EQ(caps.maxRenderTargets, 4);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[20]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[21]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[25]);
    EXPECT_EQ(caps.metalLimits[0], 15);
    EXPECT_EQ(caps.metalLimits[1], 14);
    EXPECT_EQ(caps.metalLimits[12], 15);
    EXPECT_EQ(caps.copyTextureSupport, 31);
    EXPECT_FALSE(caps.textureFlag12);
}
}
