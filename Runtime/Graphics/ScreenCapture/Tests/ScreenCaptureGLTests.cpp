// End to end on Mesa: a screenshot of a frame the OpenGL ES device drew (cleared, then a textured quad
// in part of it) reaches its PNG file through the device's read-back, top row first, equal to the frame.
#include <gtest/gtest.h>
#include <png.h>
#include <filesystem>
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/ScreenCapture/ScreenCapture.h"

namespace
{
void TargetSize(int32_t& width, int32_t& height)
{
    width = height = kTarget;
}

typedef GfxDeviceGLESTest ScreenCaptureGLTest;

TEST_F(ScreenCaptureGLTest, ScreenshotOfADrawnFrameIsTheFrameTopRowFirst)
{
    char pattern[] = "/tmp/velmo-gl-shots-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    SetDocumentsDirectory(core::string(folder.c_str()));
    // The screen's size is the target's; the pixels come through the default read-back, the device's.
    const ScreenCaptureSource source = {&TargetSize, nullptr};
    SetScreenCaptureSource(&source);
    InitializeScreenCaptureModule();

    const int32_t texture = MakeTexture();
    MakeTargetAndStates();
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = MakeProgram(info);
    ASSERT_NE(program, nullptr);
    Bind(program, Stream(program->GetParams(), texture));
    DrawTexturedQuad(info.channelMask);
    std::vector<uint8_t> frame(kTarget * kTarget * 4);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, kTarget, kTarget, frame.data()));

    RequestScreenshot("frame.png", 1);
    CaptureScreenshotNow();
    ASSERT_TRUE(WaitForScreenshotWrite());
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (folder + "/frame.png").c_str()));
    ASSERT_EQ(image.width, png_uint_32(kTarget));
    ASSERT_EQ(image.height, png_uint_32(kTarget));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    int wrong = 0;
    for (int row = 0; row < kTarget; ++row)
        for (int x = 0; x < kTarget; ++x)
        {
            const uint8_t* framePixel = &frame[size_t(4 * ((kTarget - 1 - row) * kTarget + x))];
            if (std::memcmp(&rgb[size_t(3 * (row * kTarget + x))], framePixel, 3) != 0 && wrong++ < 4)
                ADD_FAILURE() << "file row " << row << " pixel " << x << " differs from the frame";
        }
    EXPECT_EQ(wrong, 0);
    // The frame is not uniform: the quad's first texel sits in the file's row 63 - 16.
    EXPECT_EQ(rgb[size_t(3 * ((kTarget - 1 - kViewport.y) * kTarget + kViewport.x)) + 1], texels[1]);

    CleanupScreenCaptureModule();
    SetScreenCaptureSource(nullptr);
    device->DestroyGpuProgram(program);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    device->DeleteTexture(texture);
    std::filesystem::remove_all(folder);
}
}  // namespace
