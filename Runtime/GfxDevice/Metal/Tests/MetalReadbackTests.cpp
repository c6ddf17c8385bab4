// Reading pixels back on the Metal device: rows come in the engine's order (bottom first) from the rectangle
// counted from the bottom; a multisampled surface reads its resolved pixels; memoryless surfaces and rectangles
// outside the surface are refused with the destination untouched; a read mid-frame lets the frame go on.
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/Metal/MetalRenderSurfaces.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureFormat.h"

namespace
{
using metal_device_test::Console;
using metal_device_test::MetalDeviceTest;

// A distinct colour per pixel: red x, green y (top row 0, as the texture stores it), blue 7, alpha 255.
std::vector<uint8_t> PatternBGRA(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> bytes(width * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t* p = &bytes[(y * width + x) * 4];
            p[0] = 7;
            p[1] = uint8_t(y);
            p[2] = uint8_t(x);
            p[3] = 255;
        }
    return bytes;
}

class MetalReadback : public MetalDeviceTest
{
protected:
    RenderSurfaceMetal* Color(int width, int height, int samples, uint32_t flags = 0)
    {
        return static_cast<RenderSurfaceMetal*>(device->CreateRenderColorSurface(0, width, height, samples, 1, 2, 0, flags));
    }
    void Bind(RenderSurfaceMetal* color)
    {
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
    }
    void Destroy(RenderSurfaceMetal* surface)
    {
        RenderSurfaceHandle handle = surface;
        device->DestroyRenderSurface(handle);
    }
};

TEST_F(MetalReadback, TheBackBufferReadsBottomUpAndTheFrameGoesOnAfterTheRead)
{
    device->BeginFrame();
    device->Clear(1, ColorRGBAf{0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 0);
    std::vector<uint8_t> rgba(kWidth * kHeight * 4, 0);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, rgba.data()));
    for (size_t i = 0; i < rgba.size(); i += 4)
        ASSERT_EQ((std::vector<uint8_t>{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]}), (std::vector<uint8_t>{0, 0, 255, 255})) << i / 4;

    // The GPU is idle now: put a pattern into the drawable and read the bottom-left 2x2.
    MTKTexture* back = device->GetBackBufferColorSurface() != nullptr ? static_cast<RenderSurfaceMetal*>(device->GetBackBufferColorSurface())->texture : nullptr;
    ASSERT_NE(back, nullptr);
    const std::vector<uint8_t> pattern = PatternBGRA(kWidth, kHeight);
    ASSERT_TRUE(back->replaceRegion(MTKRegion::Make2D(0, 0, kWidth, kHeight), 0, 0, pattern.data(), kWidth * 4));
    uint8_t corner[2 * 2 * 4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 2, 2, corner));
    // Row 0 of the result is the texture's bottom row (y = kHeight - 1), in RGBA.
    const uint8_t expected[] = {0, kHeight - 1, 7, 255, 1, kHeight - 1, 7, 255, 0, kHeight - 2, 7, 255, 1, kHeight - 2, 7, 255};
    EXPECT_EQ(0, memcmp(corner, expected, sizeof(expected)));

    // Draws after the read land in the frame.
    device->Clear(1, ColorRGBAf{0.0f, 1.0f, 0.0f, 1.0f}, 1.0f, 0);
    const std::vector<uint8_t> shown = PresentAndRead();
    ASSERT_EQ(shown.size(), size_t(kWidth * kHeight * 4));
    EXPECT_EQ(shown[1], 255);
    EXPECT_EQ(shown[2], 0);
}

TEST_F(MetalReadback, AMultisampledSurfaceReadsItsResolvedPixels)
{
    RenderSurfaceMetal* surface = Color(4, 4, 4);
    ASSERT_NE(surface->resolveTexture, nullptr);
    device->BeginFrame();
    Bind(surface);
    device->Clear(1, ColorRGBAf{1.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0);
    Image image(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(image.pixels[i * 4], 255) << "red at pixel " << i;
    image.FreePixels();
    PresentAndRead();
    Destroy(surface);
}

TEST_F(MetalReadback, RefusedReadsLeaveTheDestinationUntouched)
{
    struct Row
    {
        const char* what;
        int left, bottom, width, height, destX, destY;
        bool memoryless;
    };
    const Row rows[] = {
        {"memoryless", 0, 0, 2, 2, 0, 0, true},      {"past the right", 3, 0, 2, 2, 0, 0, false}, {"past the top", 0, 3, 2, 2, 0, 0, false},
        {"negative", -1, 0, 2, 2, 0, 0, false},      {"empty", 0, 0, 0, 2, 0, 0, false},          {"past the image", 0, 0, 2, 2, 3, 0, false},
        {"huge", 0, 0, 1 << 30, 1 << 30, 0, 0, false},
    };
    device->BeginFrame();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        RenderSurfaceMetal* surface = Color(4, 4, 1, row.memoryless ? uint32_t(kMetalSurfaceMemoryless) : 0u);
        Bind(surface);
        Image image(4, 4, kTexFormatRGBA32);
        memset(image.pixels, 0xAB, size_t(image.rowBytes) * 4);
        EXPECT_FALSE(device->ReadbackImage(image, row.left, row.bottom, row.width, row.height, row.destX, row.destY));
        for (int i = 0; i < image.rowBytes * 4; ++i)
            ASSERT_EQ(image.pixels[i], 0xAB) << "byte " << i;
        image.FreePixels();
        device->SetRenderTargets(RenderTargetSetup{});
        Destroy(surface);
    }
    PresentAndRead();
}

TEST_F(MetalReadback, GrabCopiesARectangleOfTheActiveSurfaceIntoAnotherSurfacesTexture)
{
    RenderSurfaceMetal* target = Color(2, 2, 1);
    // R32Float: no engine image has its layout, so no grab converts into it.
    RenderSurfaceMetal* otherFormat = static_cast<RenderSurfaceMetal*>(device->CreateRenderColorSurface(0, 2, 2, 1, 1, 2, 14, 0));
    ASSERT_NE(target->texture, nullptr);
    ASSERT_NE(otherFormat->texture, nullptr);
    const uint8_t marker[4] = {9, 9, 9, 9};
    std::vector<uint8_t> untouched(2 * 2 * 4);
    for (size_t i = 0; i < untouched.size(); ++i)
        untouched[i] = marker[i % 4];
    ASSERT_TRUE(target->texture->replaceRegion(MTKRegion::Make2D(0, 0, 2, 2), 0, 0, untouched.data(), 8));

    device->BeginFrame();
    uint8_t sink[4];
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 1, 1, sink));  // the drawable is taken and the GPU idle
    MTKTexture* back = static_cast<RenderSurfaceMetal*>(device->GetBackBufferColorSurface())->texture;
    const std::vector<uint8_t> pattern = PatternBGRA(kWidth, kHeight);
    ASSERT_TRUE(back->replaceRegion(MTKRegion::Make2D(0, 0, kWidth, kHeight), 0, 0, pattern.data(), kWidth * 4));

    // Refused: outside the source, larger than the target, a format no image holds. Nothing reaches the target.
    Console().clear();
    device->GrabIntoRenderTexture(target, nullptr, kWidth - 1, 0, 2, 2);
    device->GrabIntoRenderTexture(target, nullptr, 0, 0, 3, 2);
    device->GrabIntoRenderTexture(otherFormat, nullptr, 0, 0, 2, 2);
    EXPECT_NE(Console().find("leaves the"), std::string::npos) << Console();
    EXPECT_NE(Console().find("is not supported"), std::string::npos) << Console();
    std::vector<uint8_t> got(2 * 2 * 4);
    PresentAndRead();
    ASSERT_TRUE(target->texture->getBytes(got.data(), 8, MTKRegion::Make2D(0, 0, 2, 2), 0));
    EXPECT_EQ(got, untouched);

    device->BeginFrame();
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 1, 1, sink));
    back = static_cast<RenderSurfaceMetal*>(device->GetBackBufferColorSurface())->texture;
    ASSERT_TRUE(back->replaceRegion(MTKRegion::Make2D(0, 0, kWidth, kHeight), 0, 0, pattern.data(), kWidth * 4));
    // (1, 0) in the engine's orientation is the bottom rows of the texture, x 1 and 2.
    device->GrabIntoRenderTexture(target, nullptr, 1, 0, 2, 2);
    PresentAndRead();
    ASSERT_TRUE(target->texture->getBytes(got.data(), 8, MTKRegion::Make2D(0, 0, 2, 2), 0));
    const uint8_t expected[] = {7, kHeight - 2, 1, 255, 7, kHeight - 2, 2, 255, 7, kHeight - 1, 1, 255, 7, kHeight - 1, 2, 255};
    EXPECT_EQ(0, memcmp(got.data(), expected, sizeof(expected)));
    Destroy(target);
    Destroy(otherFormat);
}

// A target of another format (RGBAHalf here) gets the rectangle converted: the GPU is waited for, the pixels read
// back, converted and written into the target at (0, 0); the frame goes on and later draws still land.
TEST_F(MetalReadback, AGrabIntoAnotherFormatConvertsThePixels)
{
    // The runtime's start-up fills the half-float tables; this test has no start-up.
    InitializeHalfConversionTable();
    RenderSurfaceMetal* target = static_cast<RenderSurfaceMetal*>(device->CreateRenderColorSurface(0, 2, 2, 1, 1, 2, 2, 0));
    ASSERT_NE(target->texture, nullptr);
    ASSERT_EQ(target->texture->pixelFormat(), kMTKPixelFormatRGBA16Float);
    device->BeginFrame();
    uint8_t sink[4];
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 1, 1, sink));
    MTKTexture* back = static_cast<RenderSurfaceMetal*>(device->GetBackBufferColorSurface())->texture;
    const std::vector<uint8_t> pattern = PatternBGRA(kWidth, kHeight);
    ASSERT_TRUE(back->replaceRegion(MTKRegion::Make2D(0, 0, kWidth, kHeight), 0, 0, pattern.data(), kWidth * 4));
    Console().clear();
    device->GrabIntoRenderTexture(target, nullptr, 3, 2, 2, 2);
    EXPECT_EQ(Console(), "");
    // The frame goes on after the read: the back buffer still takes a clear.
    device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    const std::vector<uint8_t> shown = PresentAndRead();
    ASSERT_EQ(shown.size(), size_t(kWidth * kHeight * 4));
    EXPECT_EQ(shown[1], 255) << "the clear after the grab landed";

    uint16_t halves[2 * 2 * 4];
    ASSERT_TRUE(target->texture->getBytes(halves, 2 * 8, MTKRegion::Make2D(0, 0, 2, 2), 0));
    // Texture row 0 of the target is the rectangle's top row: texture row kHeight - 2 - 2 of the source.
    for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t column = 0; column < 2; ++column)
        {
            SCOPED_TRACE(testing::Message() << "target pixel " << column << ", " << row);
            const uint16_t* p = &halves[(row * 2 + column) * 4];
            const uint32_t sourceRow = kHeight - 2 - 2 + row, sourceColumn = 3 + column;
            EXPECT_NEAR(HalfToFloat(p[0]), sourceColumn / 255.0f, 0.002f);
            EXPECT_NEAR(HalfToFloat(p[1]), sourceRow / 255.0f, 0.002f);
            EXPECT_NEAR(HalfToFloat(p[2]), 7 / 255.0f, 0.002f);
            EXPECT_NEAR(HalfToFloat(p[3]), 1.0f, 0.002f);
        }
    Destroy(target);
}
}
