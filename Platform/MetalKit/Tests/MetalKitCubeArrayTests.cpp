// Cube-array textures: arrayLength cubes of six faces, each face a slice of its own (slice 6 * cube + face) with its
// own chain, seen whole as a cube array or a cube at a time; refused on a device without them.
#include <cstdint>
#include <vector>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"

namespace
{
using metalkit_test::DeviceTest;

MTKTextureSettings CubeArraySettings(uint32_t side, uint32_t levels, uint32_t cubes)
{
    MTKTextureSettings settings;
    settings.textureType = kMTKTextureTypeCubeArray;
    settings.width = settings.height = side;
    settings.mipmapLevelCount = levels;
    settings.arrayLength = cubes;
    return settings;
}

// Every texel of a level of a slice: the slice and level in one byte, so a face read from the wrong place shows.
uint8_t Mark(uint32_t slice, uint32_t level)
{
    return uint8_t(slice * 8 + level + 1);
}

void FillEverySlice(MTKTexture* texture)
{
    for (uint32_t slice = 0; slice < texture->sliceCount(); ++slice)
        for (uint32_t level = 0; level < texture->mipmapLevelCount(); ++level)
        {
            const uint32_t side = texture->levelWidth(level);
            const std::vector<uint8_t> bytes(size_t(side) * side * 4, Mark(slice, level));
            EXPECT_TRUE(texture->replaceRegion(MTKRegion::Make2D(0, 0, side, side), level, slice, bytes.data(), side * 4));
        }
}

// A 4x4 cube texture (null when refused) and its one cube seen as a cube array (null when refused).
MTKTexture* CubeSeenAsCubeArray(MTKDevice* device, MTKTexture*& cube)
{
    MTKTextureSettings settings = CubeArraySettings(4, 1, 1);
    settings.textureType = kMTKTextureTypeCube;
    cube = MTKTexture::Create(device, settings);
    return cube != nullptr ? cube->newTextureView(kMTKPixelFormatRGBA8Unorm, kMTKTextureTypeCubeArray, 0, 1, 0, 6) : nullptr;
}

std::vector<uint8_t> Read(const MTKTexture* texture, uint32_t level, uint32_t slice)
{
    const uint32_t side = texture->levelWidth(level);
    std::vector<uint8_t> bytes(size_t(side) * side * 4);
    EXPECT_TRUE(texture->getBytes(bytes.data(), side * 4, MTKRegion::Make2D(0, 0, side, side), level, slice));
    return bytes;
}

class MetalKitCubeArrays : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        if (device != nullptr && !device->supportsCubeArrayTextures())
            GTEST_SKIP() << "the Vulkan device has no cube-array images";
    }
};

TEST_F(MetalKitCubeArrays, EachFaceOfEachCubeKeepsItsOwnLevels)
{
    MTKTexture* texture = MTKTexture::Create(device, CubeArraySettings(8, 3, 3));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->textureType(), kMTKTextureTypeCubeArray);
    EXPECT_EQ(texture->arrayLength(), 3u);
    EXPECT_EQ(texture->sliceCount(), 18u);
    EXPECT_NE(texture->sampledView(), VK_NULL_HANDLE) << "a cube-array view of the whole image";
    FillEverySlice(texture);
    for (uint32_t slice = 0; slice < 18; ++slice)
        for (uint32_t level = 0; level < 3; ++level)
        {
            const uint32_t side = 8 >> level;
            EXPECT_EQ(Read(texture, level, slice), std::vector<uint8_t>(size_t(side) * side * 4, Mark(slice, level)))
                << "cube " << slice / 6 << " face " << slice % 6 << " level " << level;
        }
    // Past the last cube's last face is outside the texture.
    uint8_t texel[4] = {};
    const int32_t errors = NewErrors();
    EXPECT_FALSE(texture->getBytes(texel, 4, MTKRegion::Make2D(0, 0, 1, 1), 0, 18));
    EXPECT_EQ(NewErrors(), errors + 1);
    texture->release();
}

TEST_F(MetalKitCubeArrays, ViewsTakeWholeCubesOrOneFace)
{
    MTKTexture* texture = MTKTexture::Create(device, CubeArraySettings(4, 2, 3));
    ASSERT_NE(texture, nullptr);
    FillEverySlice(texture);
    struct Row
    {
        const char* what;
        MTKTextureType type;
        uint32_t slice, sliceCount;
        bool made;
        uint32_t arrayLength;
    } rows[] = {
        {"the last two cubes as a cube array", kMTKTextureTypeCubeArray, 6, 12, true, 2},
        {"the middle cube as a cube", kMTKTextureTypeCube, 6, 6, true, 1},
        {"one face as a 2D image", kMTKTextureType2D, 13, 1, true, 1},
        {"the faces as a 2D array", kMTKTextureType2DArray, 0, 18, true, 18},
        {"seven faces as a cube array", kMTKTextureTypeCubeArray, 0, 7, false, 0},
        {"a cube past the last one", kMTKTextureTypeCube, 14, 6, false, 0},
    };
    for (const Row& row : rows)
    {
        const int32_t errors = NewErrors();
        MTKTexture* view = texture->newTextureView(kMTKPixelFormatRGBA8Unorm, row.type, 0, 2, row.slice, row.sliceCount);
        EXPECT_EQ(view != nullptr, row.made) << row.what;
        EXPECT_EQ(NewErrors(), errors + (row.made ? 0 : 1)) << row.what;
        if (view == nullptr)
            continue;
        EXPECT_EQ(view->arrayLength(), row.arrayLength) << row.what;
        EXPECT_EQ(view->sliceCount(), row.sliceCount) << row.what;
        EXPECT_NE(view->sampledView(), VK_NULL_HANDLE) << row.what;
        for (uint32_t slice = 0; slice < row.sliceCount; ++slice)
            EXPECT_EQ(Read(view, 1, slice), std::vector<uint8_t>(2 * 2 * 4, Mark(row.slice + slice, 1))) << row.what << ", slice " << slice;
        view->release();
    }
    // A cube texture's one cube is a cube array of length 1.
    MTKTexture* single = nullptr;
    MTKTexture* asArray = CubeSeenAsCubeArray(device, single);
    EXPECT_NE(single, nullptr);
    ASSERT_NE(asArray, nullptr);
    EXPECT_EQ(asArray->arrayLength(), 1u);
    asArray->release();
    MTKReleaseAndClear(single);
    texture->release();
}

TEST_F(MetalKitCubeArrays, DescriptorsNoCubeArrayCanHaveAreRefused)
{
    struct Row
    {
        const char* what;
        uint32_t width, height, cubes;
    } rows[] = {
        {"faces that are not square", 8, 4, 2},
        {"no cubes", 8, 8, 0},
    };
    for (const Row& row : rows)
    {
        MTKTextureSettings settings = CubeArraySettings(row.width, 1, row.cubes);
        settings.height = row.height;
        const int32_t errors = NewErrors();
        MTKTexture* texture = MTKTexture::Create(device, settings);
        EXPECT_EQ(texture, nullptr) << row.what;
        MTKReleaseAndClear(texture);
        EXPECT_EQ(NewErrors(), errors + 1) << row.what << ": a validation error";
    }
}

// A device without cube-array images (played by the profile) makes none, and says so naming the format and type.
class MetalKitWithoutCubeArrays : public DeviceTest
{
protected:
    MTKDeviceProfile Profile() const override { return metalkit_test::ProfileWithoutCubeArrays(); }
};

TEST_F(MetalKitWithoutCubeArrays, CubeArrayTexturesAndViewsAreRefused)
{
    EXPECT_FALSE(device->supportsCubeArrayTextures());
    int32_t errors = NewErrors();
    MTKTexture* texture = MTKTexture::Create(device, CubeArraySettings(4, 1, 2));
    EXPECT_EQ(texture, nullptr);
    MTKReleaseAndClear(texture);
    EXPECT_EQ(NewErrors(), ++errors);
    EXPECT_NE(MTKLastValidationError().find("no cube-array textures (format 70, type 6)"), std::string::npos) << MTKLastValidationError();
    // Cubes are still made, but not seen as a cube array.
    MTKTexture* single = nullptr;
    MTKTexture* view = CubeSeenAsCubeArray(device, single);
    EXPECT_NE(single, nullptr);
    EXPECT_EQ(view, nullptr);
    MTKReleaseAndClear(view);
    EXPECT_EQ(NewErrors(), ++errors);
    MTKReleaseAndClear(single);
}
}
