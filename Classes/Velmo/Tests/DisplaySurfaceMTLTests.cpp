/*
 * Runs the display surface on a device and checks which textures it holds at each point of a
 * frame. The fixture builds a 16 by 8 surface, and its teardown compares the number of live
 * objects with the number before the test, so anything left unreleased fails it. Tests that draw
 * through the engine make the surface the main display, create the engine device, clear, present,
 * then poll for the presented texture and read its bytes. They put the main display and the
 * graphics caps, both process-wide, back at their end. Each test skips when no device can be made.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include "Classes/Velmo/CVTextureCache.h"
#include "Classes/Velmo/DisplaySurfaceMTL.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKDrawable.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/RenderSurfaceMetal.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
class MetalSurface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Counted before the pool is opened and before anything is made, so the test has to bring
        // the total back to exactly this number.
        m_Live = MTKLiveObjectTotal();
        m_Pool = MTKAutoreleasePoolPush();
    }
    void TearDown() override
    {
        // This runs after a skipped test too, when both pointers may still be null. The surface
        // goes before the device it was created from, and the pool is popped last so that
        // autoreleased objects are gone before the count.
        DestroyDisplaySurfaceMTL(surface);
        surface = nullptr;
        MTKReleaseAndClear(device);
        MTKAutoreleasePoolPop(m_Pool);
        // Objects can be let go a little after the last release, when a frame completes late. The
        // loop allows 200 waits of 5 ms, one second in all, before the count is judged.
        for (int i = 0; i < 200 && MTKLiveObjectTotal() != m_Live; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(MTKLiveObjectTotal(), m_Live);
    }
    // False means no device could be made, and the caller must skip before touching surface, which
    // is then still null.
    bool Make(const MTKDeviceProfile& profile, RenderingSurfaceParams params)
    {
        device = MTKDevice::CreateSystemDefaultDevice(profile);
        if (device == nullptr)
            return false;
        ProbeMetalFeatures(*device);
        surface = CreateDisplaySurfaceMTL(device, 16, 8, params);
        BuildSystemBuffersMTL(surface);
        BuildTargetBuffersMTL(surface);
        BuildDepthBufferMTL(surface);
        // The engine handles come last because they are made over the buffers that the steps
        // before have set up.
        BuildEngineSurfacesMTL(surface);
        return true;
    }
    // A width of 0 asks for no size of its own: Params(1) gives a surface without a separate
    // colour target, while a width of 8 differs from the system's 16 and so gives one.
    static RenderingSurfaceParams Params(int samples, int srgb = 0, int width = 0, int textureCache = 0)
    {
        return RenderingSurfaceParams{samples, width, 0, srgb, 0, textureCache};
    }
    // Waits for the layer's presented texture (the frame completed); null after a second.
    MTKTexture* WaitForPresented()
    {
        MTKTexture* presented = nullptr;
        for (int i = 0; i < 200 && presented == nullptr; ++i)
        {
            // The caller has to release the texture it gets, or the live count in TearDown stays
            // too high.
            presented = surface->layer->newPresentedTexture();
            if (presented == nullptr)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return presented;
    }

    MTKDevice* device = nullptr;
    VelmoDisplaySurfaceMTL* surface = nullptr;

private:
    int32_t m_Live = 0;
    void* m_Pool = nullptr;
};

TEST_F(MetalSurface, SampleCountsTheDeviceLacksBecomeFour)
{
    struct Case
    {
        const char* name;
        bool responds;
        int requested;
        int expected;
    };
    // The two cases without the query show that the profile's bits do not count then: 2 has its
    // bit set below and still becomes 4.
    const Case cases[] = {
        {"8 on a device without 8", true, 8, 4},
        {"2 without the sample-count query", false, 2, 4},
        {"4 without the sample-count query", false, 4, 4},
        {"1 is no multisampling", true, 1, 1},
    };
    for (const Case& c : cases)
    {
        MTKDeviceProfile profile;
        profile.respondsToSampleCountQuery = c.responds;
        // Bit n stands for n samples, so this mask holds 1, 2 and 4. A request for 8 finds no bit
        // and falls back to 4.
        profile.sampleCounts = (1ull << 1) | (1ull << 2) | (1ull << 4);
        // The local named layer holds a device, a new one for each case, released at the end of
        // the turn so that the live count comes out even.
        MTKDevice* layer = MTKDevice::CreateSystemDefaultDevice(profile);
        if (layer == nullptr)
            GTEST_SKIP() << "no Vulkan device";
        EXPECT_EQ(MetalSupportedSampleCount(*layer, c.requested), c.expected) << c.name;
        layer->release();
    }
    MTKDeviceProfile profile;
    // The same fallback through the whole surface: 8 is requested, only 1 and 4 are offered, and
    // colour and depth must both come out with 4.
    profile.sampleCounts = (1ull << 1) | (1ull << 4);
    if (!Make(profile, Params(8)))
        GTEST_SKIP() << "no Vulkan device";
    ASSERT_NE(surface->targetAAColorRT, nullptr);
    EXPECT_EQ(surface->targetAAColorRT->sampleCount(), 4u);
    EXPECT_STREQ(surface->targetAAColorRT->label(), "targetAAColorRT");
    // Metal wants the attachments of a pass to share one sample count, so depth has to follow the
    // colour buffer's fallback.
    EXPECT_EQ(surface->depthRB->sampleCount(), 4u);
}

TEST_F(MetalSurface, SrgbUsesFormat81ForTheLayerAndTheTarget)
{
    // One sample, sRGB on, and a width of 8 against the system's 16, so that a separate target
    // exists whose format can be checked beside the layer's.
    if (!Make(MTKDeviceProfile(), Params(1, 1, 8)))
        GTEST_SKIP() << "no Vulkan device";
    EXPECT_EQ(surface->colorFormat, 81u);
    EXPECT_EQ(surface->layer->pixelFormat(), kMTKPixelFormatBGRA8Unorm_sRGB);
    ASSERT_NE(surface->targetColorRT, nullptr) << "a target of another size than the system's";
    EXPECT_EQ(surface->targetColorRT->pixelFormat(), kMTKPixelFormatBGRA8Unorm_sRGB);
    EXPECT_STREQ(surface->targetColorRT->label(), "targetColorRT");
}

TEST_F(MetalSurface, WithoutATargetTheEngineHandleIsMadeAgainOverEachFramesTexture)
{
    if (!Make(MTKDeviceProfile(), Params(1)))
        GTEST_SKIP() << "no Vulkan device";
    EXPECT_EQ(surface->colorFormat, 80u);
    // Kept across the frame calls: the handle must stay the same object while the texture inside
    // it changes, so a pointer held elsewhere remains good.
    RenderSurfaceMetal* engine = static_cast<RenderSurfaceMetal*>(surface->engineColorBuffer);
    BeginSurfaceFrameMTL(surface);
    EXPECT_EQ(surface->engineColorBuffer, engine) << "made again in place";
    // No drawable has been taken yet, so the placeholder stands in until FetchDrawableMTL supplies
    // the frame's texture.
    EXPECT_EQ(engine->texture, surface->placeholderColorRT);
    EXPECT_EQ(engine->displayLink, surface->fetchLink);
    MTKTexture* shown = FetchDrawableMTL(surface);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(surface->systemColorRB, shown);
    EndSurfaceFrameMTL(surface);
    EXPECT_EQ(surface->drawable, nullptr);
    EXPECT_EQ(surface->systemColorRB, nullptr);
    // A second frame has to start from the placeholder again. A handle still naming the first
    // frame's texture would refer to a drawable already given up.
    BeginSurfaceFrameMTL(surface);
    EXPECT_EQ(engine->texture, surface->placeholderColorRT);
    EndSurfaceFrameMTL(surface);
}

TEST_F(MetalSurface, TheDeviceFetchesTheDrawableAtItsFirstBackBufferPassAndDropsItAtFrameEnd)
{
    if (!Make(MTKDeviceProfile(), Params(1)))
        GTEST_SKIP() << "no Vulkan device";
    ResetGraphicsCaps();
    // The link is set before the device is created, and cleared again before TearDown destroys the
    // surface it was taken from.
    SetMainMetalDisplay(surface->fetchLink);
    GfxDeviceMetal* metal = GfxDeviceMetal::Create();
    ASSERT_NE(metal, nullptr);
    metal->BeginFrame();
    EXPECT_EQ(surface->drawable, nullptr) << "not at frame start";
    // BeginFrame alone takes no drawable. This clear is the first pass into the back buffer, and
    // that makes the device fetch one.
    metal->Clear(1, ColorRGBAf{1, 0, 0, 1}, 1.0f, 0);
    EXPECT_NE(surface->drawable, nullptr) << "fetched by the first pass";
    metal->PresentFrame();
    EXPECT_EQ(surface->drawable, nullptr) << "dropped at the frame's end";
    MTKTexture* presented = nullptr;
    // Presentation completes asynchronously, so the texture is polled for, at most 200 times with
    // 5 ms between.
    for (int i = 0; i < 200 && presented == nullptr; ++i)
    {
        presented = surface->layer->newPresentedTexture();
        if (presented == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(presented, nullptr);
    uint8_t pixel[4] = {};
    EXPECT_TRUE(presented->getBytes(pixel, 4, MTKRegion::Make2D(3, 3, 1, 1), 0));
    EXPECT_EQ(pixel[2], 255) << "red (BGRA)";
    presented->release();
    VELMO_DELETE(metal, kMemGfxDevice);
    SetMainMetalDisplay(nullptr);
    ResetGraphicsCaps();
}

// With an off-screen target of another size the engine draws there; presenting copies it into the drawable
// through the final blit (without it the drawable would show nothing the engine drew).
TEST_F(MetalSurface, AnOffscreenTargetIsDrawnIntoTheDrawableWhenTheFrameIsPresented)
{
    if (!Make(MTKDeviceProfile(), Params(1, 0, 8)))
        GTEST_SKIP() << "no Vulkan device";
    ASSERT_NE(surface->targetColorRT, nullptr);
    ResetGraphicsCaps();
    SetMainMetalDisplay(surface->fetchLink);
    GfxDeviceMetal* metal = GfxDeviceMetal::Create();
    ASSERT_NE(metal, nullptr);
    metal->BeginFrame();
    metal->Clear(1, ColorRGBAf{0, 1, 0, 1}, 1.0f, 0);
    metal->EndFrame();
    metal->PresentFrame();
    MTKTexture* presented = nullptr;
    for (int i = 0; i < 200 && presented == nullptr; ++i)
    {
        presented = surface->layer->newPresentedTexture();
        if (presented == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(presented, nullptr);
    EXPECT_EQ(presented->width(), 16u) << "the drawable, not the 8-wide target";
    // Column 15 proves the stretch: an unscaled copy of the 8-wide target would reach only columns
    // 0 to 7. Row 4 lies inside the 8 rows of the drawable.
    for (uint32_t x : {0u, 7u, 15u})
    {
        uint8_t pixel[4] = {};
        EXPECT_TRUE(presented->getBytes(pixel, 4, MTKRegion::Make2D(x, 4, 1, 1), 0));
        EXPECT_EQ(pixel[1], 255) << "green across the whole drawable, x " << x;
        EXPECT_EQ(pixel[2], 0) << "x " << x;
    }
    presented->release();
    VELMO_DELETE(metal, kMemGfxDevice);
    SetMainMetalDisplay(nullptr);
    ResetGraphicsCaps();
}

// A texture-cache target is a cache texture over a pixel buffer: what the engine renders there reaches the pixel
// buffer's bytes once the frame completes, and the drawable shows it too.
TEST_F(MetalSurface, ATextureCacheTargetRendersIntoItsPixelBuffer)
{
    // With a width of 0 it is the texture cache flag that calls for a target, where Params(1)
    // alone has none. sRGB is requested too, to show that the cache's plain format wins.
    if (!Make(MTKDeviceProfile(), Params(1, 1, 0, 1)))
        GTEST_SKIP() << "no Vulkan device";
    ASSERT_NE(surface->cvTextureCache, nullptr);
    ASSERT_NE(surface->cvTextureCacheTexture, nullptr);
    const VideoPixelBuffer* pixels = static_cast<const VideoPixelBuffer*>(surface->cvPixelBuffer);
    ASSERT_NE(pixels, nullptr);
    ASSERT_NE(surface->targetColorRT, nullptr) << "a target at the system size, for the cache";
    EXPECT_EQ(surface->targetColorRT, GetMetalTextureFromCVTextureCache(static_cast<VideoCacheTexture*>(surface->cvTextureCacheTexture)));
    EXPECT_EQ(surface->targetColorRT->pixelFormat(), kMTKPixelFormatBGRA8Unorm) << "the cache's format, sRGB asked or not";
    EXPECT_STREQ(surface->targetColorRT->label(), "targetColorRT");
    ASSERT_EQ(pixels->width, 16);
    ASSERT_EQ(pixels->height, 8);
    ResetGraphicsCaps();
    SetMainMetalDisplay(surface->fetchLink);
    GfxDeviceMetal* metal = GfxDeviceMetal::Create();
    ASSERT_NE(metal, nullptr);
    metal->BeginFrame();
    // Blue at 0.5 is 127.5 of 255, so 127 and 128 both pass below. An sRGB target would store
    // about 188, so the byte also confirms the plain format.
    metal->Clear(1, ColorRGBAf{1.0f, 0.0f, 0.5f, 1.0f}, 1.0f, 0);
    metal->EndFrame();
    metal->PresentFrame();
    // The pixel buffer is read only after the presented texture has arrived, because by then the
    // frame has completed and its bytes are written.
    MTKTexture* presented = WaitForPresented();
    ASSERT_NE(presented, nullptr);
    uint8_t shown[4] = {};
    EXPECT_TRUE(presented->getBytes(shown, 4, MTKRegion::Make2D(5, 5, 1, 1), 0));
    presented->release();
    EXPECT_EQ(shown[2], 255) << "the drawable shows the target";
    const uint8_t* base = pixels->BaseAddress();
    ASSERT_NE(base, nullptr);
    int wrong = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Rows are stepped by bytesPerRow, since a row may be padded beyond its 16 pixels of 4
            // bytes, which make 64.
            const uint8_t* p = base + size_t(y) * pixels->bytesPerRow + size_t(x) * 4;
            // BGRA bytes of (1, 0, 0.5, 1).
            if (p[0] < 127 || p[0] > 128 || p[1] != 0 || p[2] != 255 || p[3] != 255)
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "every pixel of the pixel buffer holds the clear colour";
    VELMO_DELETE(metal, kMemGfxDevice);
    SetMainMetalDisplay(nullptr);
    ResetGraphicsCaps();
    // The pointer in pixels must not be used past this call, which gives up the pixel buffer and
    // clears the surface's fields.
    ReleaseTargetBuffersMTL(surface);
    EXPECT_EQ(surface->cvPixelBuffer, nullptr);
    EXPECT_EQ(surface->cvTextureCache, nullptr);
}
}

namespace
{
// The display's colour handles are external surfaces, described before any device exists; the device gives the
// engine's one a texture id when it first registers what it shows, the handle keeps it when it is made again, and the frame's drawable is
// what the id names once the first pass takes it. The depth handle stays an ordinary depth surface.
TEST_F(MetalSurface, TheColourHandlesAreExternalSurfacesWhoseIdNamesTheDrawable)
{
    if (!Make(MTKDeviceProfile(), Params(1, 1)))
        GTEST_SKIP() << "no Vulkan device";
    for (RenderSurfaceBase* color : {surface->engineColorBuffer, surface->systemColorBuffer})
    {
        EXPECT_NE(color->flags & kMetalSurfaceExternal, 0u);
        EXPECT_NE(color->flags & kMetalSurfaceSRGB, 0u) << "the display's sRGB setting";
        EXPECT_TRUE(color->colorSurface);
        EXPECT_TRUE(color->backBuffer);
        EXPECT_EQ(color->textureID, 0) << "no device has seen it yet";
    }
    for (RenderSurfaceBase* depth : {surface->engineDepthBuffer, surface->systemDepthBuffer})
        EXPECT_EQ(depth->flags & kMetalSurfaceExternal, 0u);
    ResetGraphicsCaps();
    SetMainMetalDisplay(surface->fetchLink);
    GfxDeviceMetal* metal = GfxDeviceMetal::Create();
    ASSERT_NE(metal, nullptr);
    // Learnt in frame 0 and compared in both frames, so it has to live outside the loop.
    int32_t id = 0;
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        metal->BeginFrame();
        if (frame == 0)
            id = surface->engineColorBuffer->textureID;
        EXPECT_NE(id, 0) << "given by the device with the first texture it registers";
        EXPECT_EQ(surface->engineColorBuffer->textureID, id);
        metal->Clear(1, ColorRGBAf{1, 0, 0, 1}, 1.0f, 0);
        ASSERT_NE(surface->drawable, nullptr);
        // The lookup comes after the clear because the id names the drawable's texture only from
        // the first pass on.
        ASSERT_NE(metal->FindTexture(id), nullptr);
        EXPECT_EQ(metal->FindTexture(id)->texture, surface->drawable->texture());
        metal->EndFrame();
        metal->PresentFrame();
        // Making the handles again between the frames must carry the id over, so that frame 1
        // finds the same entry in the device.
        BuildEngineSurfacesMTL(surface);
        EXPECT_EQ(surface->engineColorBuffer->textureID, id) << "kept when the handle is made again";
    }
    VELMO_DELETE(metal, kMemGfxDevice);
    SetMainMetalDisplay(nullptr);
    ResetGraphicsCaps();
}
}
