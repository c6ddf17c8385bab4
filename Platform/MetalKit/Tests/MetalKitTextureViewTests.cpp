// Texture views (one image of a cube or a level range, reading and writing the parent's image where it lies) and
// mipmap generation (each level the box average of the one above).
#include <cstring>
#include <vector>
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"

namespace
{
using metalkit_test::DeviceTest;

// These tests hold plain pointers and release them by hand, because the order of release is part
// of what the view test checks. Whatever Make, newTextureView and the other new calls give back
// has to be released before the test ends, or TearDown finds it alive.
class MetalKitTextureViews : public DeviceTest
{
protected:
    // side serves as width and height, and as depth for a 3D texture. A cube keeps arrayLength 1,
    // since its six faces come with the type and are addressed as slices 0 to 5.
    MTKTexture* Make(MTKTextureType type, uint32_t side, uint32_t levels, uint32_t arrayLength = 1,
                     MTKPixelFormat format = kMTKPixelFormatRGBA8Unorm, uint32_t extraUsage = 0)
    {
        MTKTextureSettings settings;
        settings.textureType = type;
        settings.width = side;
        settings.height = side;
        settings.depth = type == kMTKTextureType3D ? side : 1;
        settings.mipmapLevelCount = levels;
        settings.arrayLength = arrayLength;
        settings.pixelFormat = format;
        settings.usage = kMTKTextureUsageShaderRead | kMTKTextureUsageRenderTarget | extraUsage;
        return MTKTexture::Create(device, settings);
    }
    // The size comes from the texture's own level, so a view is read by its own numbering: level 0
    // of a view may be level 2 of its parent. The 4 bytes a texel hold for every format read
    // through here, R32Float included.
    static std::vector<uint8_t> Read(const MTKTexture* texture, uint32_t level, uint32_t slice)
    {
        const uint32_t w = texture->levelWidth(level), h = texture->levelHeight(level);
        std::vector<uint8_t> bytes(size_t(w) * h * 4);
        EXPECT_TRUE(texture->getBytes(bytes.data(), w * 4, MTKRegion::Make2D(0, 0, w, h), level, slice));
        return bytes;
    }
    // Every byte gets the same value, so a comparison shows which image was written and does not
    // depend on channel order.
    static void Fill(MTKTexture* texture, uint32_t level, uint32_t slice, uint8_t value)
    {
        const uint32_t w = texture->levelWidth(level), h = texture->levelHeight(level);
        const std::vector<uint8_t> bytes(size_t(w) * h * 4, value);
        EXPECT_TRUE(texture->replaceRegion(MTKRegion::Make2D(0, 0, w, h), level, slice, bytes.data(), w * 4));
    }
};

TEST_F(MetalKitTextureViews, AViewReadsAndWritesTheImageItNames)
{
    MTKTexture* cube = Make(kMTKTextureTypeCube, 8, 4);
    ASSERT_NE(cube, nullptr);
    // The value tells face and level apart: face 3, level 2 holds 3 * 16 + 2 = 50. No two of the
    // 24 images share a value, so a view onto the wrong one cannot pass.
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t level = 0; level < 4; ++level)
            Fill(cube, level, face, uint8_t(face * 16 + level));
    // The numbers are first level 2, one level, first slice 3, one slice. Level 2 of a side of 8
    // is 8 >> 2 = 2 texels wide, which is the width expected below.
    MTKTexture* view = cube->newTextureView(kMTKPixelFormatRGBA8Unorm, kMTKTextureType2D, 2, 1, 3, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->width(), 2u);
    EXPECT_EQ(view->mipmapLevelCount(), 1u);
    EXPECT_EQ(view->sliceCount(), 1u);
    EXPECT_EQ(Read(view, 0, 0), std::vector<uint8_t>(2 * 2 * 4, 3 * 16 + 2)) << "face 3, level 2";
    // A view of a view starts where its parent starts.
    MTKTexture* levels = cube->newTextureView(kMTKPixelFormatRGBA8Unorm, kMTKTextureType2DArray, 1, 3, 4, 2);
    ASSERT_NE(levels, nullptr);
    // The offsets add up: levels starts at level 1 and slice 4, and this view skips one more of
    // each, so it shows level 2 of face 5, filled with 5 * 16 + 2 = 82.
    MTKTexture* inner = levels->newTextureView(kMTKPixelFormatRGBA8Unorm, kMTKTextureType2D, 1, 1, 1, 1);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Read(inner, 0, 0), std::vector<uint8_t>(2 * 2 * 4, 5 * 16 + 2)) << "face 4 + 1, level 1 + 1";
    // The fill values above go up to 5 * 16 + 3 = 83, so 0xEE can only come from this write.
    Fill(inner, 0, 0, 0xEE);
    EXPECT_EQ(Read(cube, 2, 5), std::vector<uint8_t>(2 * 2 * 4, 0xEE)) << "a write lands in the parent's image";
    EXPECT_EQ(Read(cube, 2, 4), std::vector<uint8_t>(2 * 2 * 4, 4 * 16 + 2)) << "and nowhere else";
    // The parent lives while a view does.
    cube->release();
    levels->release();
    // The test has dropped its own references to the cube and to the middle view, so this read
    // works only if the remaining views keep the image alive.
    EXPECT_EQ(Read(inner, 0, 0), std::vector<uint8_t>(2 * 2 * 4, 0xEE));
    inner->release();
    view->release();
    EXPECT_EQ(NewErrors(), 0);
}

TEST_F(MetalKitTextureViews, ViewsTheImageCannotGiveAreRefused)
{
    MTKTexture* flat = Make(kMTKTextureType2D, 8, 4);
    MTKTexture* volume = Make(kMTKTextureType3D, 8, 1);
    // Six square slices, as many as a cube has faces, yet a cube view of them is expected to be
    // refused.
    MTKTexture* array = Make(kMTKTextureType2DArray, 8, 1, 6);
    // Has the usage that permits other formats, so the rows using it fail on texel size and not on
    // the missing usage: R8 has 1 byte and RGBA16Float 8, against the 4 of RGBA8.
    MTKTexture* mutableFlat = Make(kMTKTextureType2D, 8, 1, 1, kMTKPixelFormatRGBA8Unorm, kMTKTextureUsagePixelFormatView);
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(mutableFlat, nullptr);
    struct Row
    {
        const char* what;
        MTKTexture* texture;
        MTKPixelFormat format;
        MTKTextureType type;
        // Handed to newTextureView in this order. The row with level 3 and count 2 would need
        // level 4, while flat has levels 0 to 3.
        uint32_t level, levelCount, slice, sliceCount;
    } rows[] = {
        {"another pixel format without the view usage", flat, kMTKPixelFormatBGRA8Unorm, kMTKTextureType2D, 0, 1, 0, 1},
        {"a format of another texel size", mutableFlat, kMTKPixelFormatR8Unorm, kMTKTextureType2D, 0, 1, 0, 1},
        {"a format of twice the texel size", mutableFlat, kMTKPixelFormatRGBA16Float, kMTKTextureType2D, 0, 1, 0, 1},
        {"levels past the chain", flat, kMTKPixelFormatRGBA8Unorm, kMTKTextureType2D, 3, 2, 0, 1},
        {"no levels", flat, kMTKPixelFormatRGBA8Unorm, kMTKTextureType2D, 0, 0, 0, 1},
        {"a slice a 2D texture lacks", flat, kMTKPixelFormatRGBA8Unorm, kMTKTextureType2D, 0, 1, 1, 1},
        {"two slices as one 2D image", array, kMTKPixelFormatRGBA8Unorm, kMTKTextureType2D, 0, 1, 0, 2},
        {"a cube of an array", array, kMTKPixelFormatRGBA8Unorm, kMTKTextureTypeCube, 0, 1, 0, 6},
        {"a plane of a volume", volume, kMTKPixelFormatRGBA8Unorm, kMTKTextureType2D, 0, 1, 0, 1},
    };
    // Raised by one per row in the loop, so each refusal must report exactly one error, neither
    // silent nor doubled.
    int32_t errors = NewErrors();
    for (const Row& row : rows)
    {
        MTKTexture* view = row.texture->newTextureView(row.format, row.type, row.level, row.levelCount, row.slice, row.sliceCount);
        EXPECT_EQ(view, nullptr) << row.what;
        // Null when the row passes. If a view was made after all, letting it go here keeps the
        // failure from also showing up as an object outliving the test.
        MTKReleaseAndClear(view);
        EXPECT_EQ(NewErrors(), ++errors) << row.what << ": a validation error";
    }
    flat->release();
    volume->release();
    array->release();
    mutableFlat->release();
}

// A texture made with the pixel-format-view usage is seen in another format of its texel size: the view's texels
// are the image's bytes unchanged, and a blit copy from a texture of the view's format lands in the image.
TEST_F(MetalKitTextureViews, AViewOfAnotherFormatOfOneSizeReadsAndCopiesTheSameBytes)
{
    // Only the target is seen through other formats, so it alone carries the view usage; the
    // source is used in its own format.
    MTKTexture* target = Make(kMTKTextureType2D, 4, 2, 1, kMTKPixelFormatRGBA8Unorm, kMTKTextureUsagePixelFormatView);
    MTKTexture* source = Make(kMTKTextureType2D, 4, 2, 1, kMTKPixelFormatBGRA8Unorm);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(source, nullptr);
    std::vector<uint8_t> pattern(4 * 4 * 4);
    // Steps of 7 modulo 256 do not repeat within 64 bytes, so a swapped channel, a shifted row or
    // a changed value would show.
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i * 7 + 3);
    ASSERT_TRUE(target->replaceRegion(MTKRegion::Make2D(0, 0, 4, 4), 0, 0, pattern.data(), 4 * 4));
    struct Row
    {
        MTKPixelFormat format;
        const char* what;
    } rows[] = {{kMTKPixelFormatBGRA8Unorm, "swapped channels"}, {kMTKPixelFormatRGBA8Unorm_sRGB, "sRGB"}, {kMTKPixelFormatR32Float, "one float"}};
    for (const Row& row : rows)
    {
        EXPECT_TRUE(target->viewableAs(row.format)) << row.what;
        // Covers both levels and the single slice, so level numbers in the view equal those in the
        // target.
        MTKTexture* view = target->newTextureView(row.format, kMTKTextureType2D, 0, 2, 0, 1);
        ASSERT_NE(view, nullptr) << row.what;
        EXPECT_EQ(view->pixelFormat(), row.format);
        // getBytes through the view gives stored bytes: no channel swap for BGRA and no sRGB
        // conversion.
        EXPECT_EQ(Read(view, 0, 0), pattern) << row.what << ": the same bytes";
        view->release();
    }
    // Level 1 of the source, copied through a view in its format into level 1 of the target.
    std::vector<uint8_t> small(2 * 2 * 4);
    for (size_t i = 0; i < small.size(); ++i)
        small[i] = uint8_t(200 - i);
    ASSERT_TRUE(source->replaceRegion(MTKRegion::Make2D(0, 0, 2, 2), 1, 0, small.data(), 2 * 4));
    // The view gives both sides of the copy the same format, BGRA8, although the target itself is
    // RGBA8.
    MTKTexture* view = target->newTextureView(kMTKPixelFormatBGRA8Unorm, kMTKTextureType2D, 0, 2, 0, 1);
    ASSERT_NE(view, nullptr);
    MTKCommandQueue* queue = device->newCommandQueue();
    MTKCommandBuffer* commands = queue->newCommandBuffer();
    MTKBlitCommandEncoder* blit = commands->newBlitCommandEncoder();
    // Slice comes before level on both sides: slice 0, level 1. Level 1 of a 4x4 texture is 2x2,
    // so this copies the whole level.
    blit->copyFromTexture(source, 0, 1, MTKOrigin{0, 0, 0}, MTKSize{2, 2, 1}, view, 0, 1, MTKOrigin{0, 0, 0});
    blit->endEncoding();
    commands->commit();
    // The reads below are made by the CPU, so the copy has to be finished first.
    commands->waitUntilCompleted();
    // Read through the target and not the view, which shows that the bytes reached the shared
    // image.
    EXPECT_EQ(Read(target, 1, 0), small) << "the copy lands in the target's level";
    EXPECT_EQ(Read(target, 0, 0), pattern) << "and nowhere else";
    blit->release();
    commands->release();
    queue->release();
    view->release();
    target->release();
    source->release();
    EXPECT_EQ(NewErrors(), 0);
}

TEST_F(MetalKitTextureViews, GeneratedLevelsAverageTheLevelAboveOnEverySlice)
{
    MTKTexture* cube = Make(kMTKTextureTypeCube, 8, 4);
    ASSERT_NE(cube, nullptr);
    // Level 0 of each face: columns alternating 0 and 2 * value, so every level below averages to value.
    for (uint32_t face = 0; face < 6; ++face)
    {
        std::vector<uint8_t> bytes(8 * 8 * 4);
        // i / 4 is the texel's number, and with 8 texels a row its parity is that of its column.
        // Face 5 has the value 10 + 5 * 20 = 110 and stores 220, which still fits a byte; a 2x2
        // box then averages (0 + 220 + 0 + 220) / 4 = 110. Taking a single texel instead of the
        // average would give 0 or 220.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = (i / 4) % 2 == 0 ? 0 : uint8_t(2 * (10 + face * 20));
        ASSERT_TRUE(cube->replaceRegion(MTKRegion::Make2D(0, 0, 8, 8), 0, face, bytes.data(), 8 * 4));
    }
    MTKCommandQueue* queue = device->newCommandQueue();
    MTKCommandBuffer* commands = queue->newCommandBuffer();
    MTKBlitCommandEncoder* blit = commands->newBlitCommandEncoder();
    blit->generateMipmapsForTexture(cube);
    blit->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    // A different value per face shows a slice that was skipped or filled from another one. Level
    // 0 is left out because it is the input.
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t level = 1; level < 4; ++level)
        {
            const std::vector<uint8_t> bytes = Read(cube, level, face);
            // The tolerance of 1 leaves room for rounding in the filter.
            for (uint8_t value : bytes)
                ASSERT_NEAR(int(value), int(10 + face * 20), 1) << "face " << face << " level " << level;
        }
    EXPECT_EQ(NewErrors(), 0);

    // What has no levels to make, or cannot be filtered, is refused.
    MTKTexture* single = Make(kMTKTextureType2D, 8, 1);
    // Two levels are asked for, so there is one to fill and the refusal has to come from the
    // block-compressed format, not from a missing level as with single.
    MTKTextureSettings compressed;
    compressed.pixelFormat = kMTKPixelFormatBC1_RGBA;
    compressed.width = compressed.height = 8;
    compressed.mipmapLevelCount = 2;
    MTKTexture* blocks = MTKTexture::Create(device, compressed);
    // The first command buffer has been committed and takes no more encoders, so the refused calls
    // need one of their own.
    MTKCommandBuffer* more = queue->newCommandBuffer();
    MTKBlitCommandEncoder* refused = more->newBlitCommandEncoder();
    refused->generateMipmapsForTexture(single);
    refused->generateMipmapsForTexture(blocks);
    refused->generateMipmapsForTexture(nullptr);
    refused->endEncoding();
    more->commit();
    more->waitUntilCompleted();
    EXPECT_EQ(NewErrors(), blocks != nullptr ? 3 : 2);
    blit->release();
    refused->release();
    commands->release();
    more->release();
    // The test allows for this texture not being made, so it goes through the helper and not
    // through a call on the pointer.
    MTKReleaseAndClear(blocks);
    single->release();
    cube->release();
    queue->release();
}
// Several writes in one copy: each lands in its level and slice; one bad write and none is made.
TEST_F(MetalKitTextureViews, RegionWritesInOneCopyLandEachInItsImageOrNoneDoes)
{
    MTKTexture* cube = Make(kMTKTextureTypeCube, 8, 2);
    ASSERT_NE(cube, nullptr);
    // Sized for the whole of level 0 (8x8) and of level 1 (4x4). The writes below hold bare
    // pointers into these vectors, so both have to live through each replaceRegions call.
    const std::vector<uint8_t> a(8 * 8 * 4, 0x11), b(4 * 4 * 4, 0x22);
    MTKTexture::RegionWrite writes[2];
    writes[0].region = MTKRegion::Make2D(0, 0, 8, 8);
    // The level is not set for this write and stays at its default, which the read of level 0
    // below relies on.
    writes[0].slice = 5;
    writes[0].bytes = a.data();
    writes[0].bytesPerRow = 8 * 4;
    writes[1].region = MTKRegion::Make2D(0, 0, 4, 4);
    writes[1].level = 1;
    writes[1].slice = 2;
    writes[1].bytes = b.data();
    writes[1].bytesPerRow = 4 * 4;
    ASSERT_TRUE(cube->replaceRegions(writes, 2));
    EXPECT_EQ(Read(cube, 0, 5), a);
    EXPECT_EQ(Read(cube, 1, 2), b);
    EXPECT_EQ(NewErrors(), 0);

    // Gives face 0 known contents that differ from the 0x11 of the good write, so that write would
    // be seen if it landed.
    Fill(cube, 0, 0, 0);
    writes[0].slice = 0;
    writes[1].region = MTKRegion::Make2D(2, 2, 4, 4);  // leaves the 4x4 level
    // The bad region reaches 2 + 4 = 6 in a level 4 texels wide. The good write stands before it
    // in the list, so every write has to be checked before the first one is made.
    EXPECT_FALSE(cube->replaceRegions(writes, 2));
    // One error for the whole call, and the first in this test.
    EXPECT_EQ(NewErrors(), 1);
    EXPECT_EQ(Read(cube, 0, 0), std::vector<uint8_t>(8 * 8 * 4, 0)) << "the good write was not made either";
    cube->release();
}
}  // namespace
