// The video texture cache with Metal: a picture becomes a layer texture holding its rows (the picture's stride
// may be wider than its pixels), a texture given back is handed out again for the next picture of its size, and
// a cache without a device is refused with the platform's text.
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>
#include "Classes/Velmo/CVTextureCache.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKTexture.h"

namespace
{
// Follows one texture through creation, read-back, return and reuse, then changes the picture's
// size, and ends by checking that nothing created here is still alive.
TEST(VideoTextureCacheMetal, APictureSamplesItsBytesAndATextureGivenBackIsHandedOutAgain)
{
    // Taken before the device is made, so the final comparison covers the device too.
    const int32_t live = MTKLiveObjectTotal();
    MTKDevice* device = MTKDevice::CreateSystemDefaultDevice();
    if (device == nullptr)
        GTEST_SKIP() << "no Vulkan device";
    VideoTextureCache* cache = CreateVideoTextureCacheMetal(device);
    ASSERT_NE(cache, nullptr);
    MediaKit::MediaPixelBuffer picture;
    picture.width = 64;
    picture.height = 32;
    // 272 bytes a row, of which 256 are pixels.
    picture.stride = 64 * 4 + 16;  // rows padded, as pixel buffers are
    picture.bytes.resize(size_t(picture.stride) * 32);
    // The pattern repeats every 256 bytes, so the padding shifts it from row to row: row 0 starts
    // with 1 and row 1 with 113. A copy that ignored the stride would start row 1 with 1 again and
    // fail.
    for (size_t i = 0; i < picture.bytes.size(); ++i)
        picture.bytes[i] = uint8_t(i * 7 + 1);
    VideoCacheTexture* first = CreateTextureFromVideoImage(cache, &picture, 64, 32);
    ASSERT_NE(first, nullptr);
    MTKTexture* texture = GetMetalTextureFromCVTextureCache(first);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelFormat(), kMTKPixelFormatBGRA8Unorm);
    EXPECT_EQ(TextureHandleFromCVTextureCache(first), int64_t(reinterpret_cast<intptr_t>(texture)));
    std::vector<uint8_t> read(64 * 32 * 4);
    ASSERT_TRUE(texture->getBytes(read.data(), 64 * 4, MTKRegion::Make2D(0, 0, 64, 32), 0));
    // Compared row by row because the read-back is tightly packed while the picture is not; the
    // padding is left out.
    for (int y = 0; y < 32; ++y)
        ASSERT_EQ(0, memcmp(read.data() + size_t(y) * 64 * 4, picture.bytes.data() + size_t(y) * size_t(picture.stride), 64 * 4)) << "row " << y;

    ReleaseVideoCacheTexture(first);
    VideoCacheTexture* again = CreateTextureFromVideoImage(cache, &picture, 64, 32);
    EXPECT_EQ(again, first) << "the record comes back";
    EXPECT_EQ(GetMetalTextureFromCVTextureCache(again), texture) << "and so does the texture";
    ReleaseVideoCacheTexture(again);
    // Stride and bytes stay as they were, so a row is now 128 bytes of pixels and 144 of padding.
    picture.width = 32;
    VideoCacheTexture* other = CreateTextureFromVideoImage(cache, &picture, 32, 32);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GetMetalTextureFromCVTextureCache(other)->width(), 32u) << "another size gets a texture of its own";
    EXPECT_EQ(CreateTextureFromVideoImage(cache, &picture, 64, 32), nullptr) << "a size that is not the image's";
    ReleaseVideoCacheTexture(other);
    // Every texture has been given back by now; the next test covers the opposite order.
    ReleaseVideoTextureCache(cache);
    device->release();
    // The count may drop only some time after the releases return, so this polls for up to 200
    // waits of 5 ms, about a second.
    for (int i = 0; i < 200 && MTKLiveObjectTotal() != live; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(MTKLiveObjectTotal(), live) << "the cache's textures go with it";
}

// Releases the cache while one texture is idle in it and another is still out, to show that the
// one in use keeps what it needs.
TEST(VideoTextureCacheMetal, ACacheReleasedBeforeItsTexturesKeepsThemAndItsDeviceUntilTheLastIsGivenBack)
{
    const int32_t live = MTKLiveObjectTotal();
    MTKDevice* device = MTKDevice::CreateSystemDefaultDevice();
    if (device == nullptr)
        GTEST_SKIP() << "no Vulkan device";
    VideoTextureCache* cache = CreateVideoTextureCacheMetal(device);
    ASSERT_NE(cache, nullptr);
    device->release();  // the cache's reference is the device's last
    // The rows have no padding here, 64 bytes by 8 rows, so the whole read-back can be compared
    // with the picture in one go.
    MediaKit::MediaPixelBuffer picture{16, 8, 16 * 4, std::vector<uint8_t>(16 * 4 * 8)};
    for (size_t i = 0; i < picture.bytes.size(); ++i)
        picture.bytes[i] = uint8_t(i * 5 + 3);
    VideoCacheTexture* shown = CreateTextureFromVideoImage(cache, &picture, 16, 8);
    // Taken while the first is still out, so it has to be a second texture and not the first
    // handed out again.
    VideoCacheTexture* spare = CreateTextureFromVideoImage(cache, &picture, 16, 8);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(spare, nullptr);
    ReleaseVideoCacheTexture(spare);
    ReleaseVideoTextureCache(cache);
    // The texture still out reads back its picture on a device that is still there.
    MTKTexture* texture = GetMetalTextureFromCVTextureCache(shown);
    ASSERT_NE(texture, nullptr);
    std::vector<uint8_t> read(picture.bytes.size());
    ASSERT_TRUE(texture->getBytes(read.data(), 16 * 4, MTKRegion::Make2D(0, 0, 16, 8), 0));
    EXPECT_EQ(read, picture.bytes);
    // Shows that the release was really put off; without this, the final count would also pass if
    // everything had gone with the cache.
    EXPECT_GT(MTKLiveObjectTotal(), live);
    ReleaseVideoCacheTexture(shown);
    for (int i = 0; i < 200 && MTKLiveObjectTotal() != live; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(MTKLiveObjectTotal(), live) << "the last texture given back takes the cache and its device with it";
}

// Needs no device, so it has no skip and also runs on machines without Vulkan.
TEST(VideoTextureCacheMetal, WithoutADeviceTheCacheIsRefusedWithThePlatformsText)
{
    // Capturing has to start before the call that prints; the comparison below is exact, line end
    // included.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CreateVideoTextureCacheMetal(nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error at CVOpenGLESTextureCacheCreate: -6661\n");
}
}  // namespace
