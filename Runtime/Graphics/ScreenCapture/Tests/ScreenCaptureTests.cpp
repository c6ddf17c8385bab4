/*
 * Drives the screenshot module with a fake screen and a fake read-back whose pixels carry their
 * own coordinates and the number of the read-back, so a decoded PNG tells where and in which pass
 * each pixel was taken. The static variables steer the fakes and log their calls; CaptureScope
 * resets the screen, read-back and camera logs and installs the fakes at the start of each test. A
 * test requests a screenshot, captures, waits for the write and only then looks at the file.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/ScreenCapture/ScreenCapture.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
int32_t s_ScreenW = 6, s_ScreenH = 4;
bool s_ReadbackFails = false;
int s_Readbacks = 0;
// Read-backs are numbered from 1, so -1 matches none and lets them all succeed.
int s_FailReadbackNumber = -1;

void FakeScreenSize(int32_t& w, int32_t& h)
{
    w = s_ScreenW;
    h = s_ScreenH;
}

// Pixel (x, y) from the bottom: (x, y, readback number, 255).
bool FakeReadback(int32_t, int32_t, int32_t w, int32_t h, uint8_t* rgba)
{
    // Counted before the failure check, so a read-back that fails uses up a number too.
    ++s_Readbacks;
    if (s_ReadbackFails || s_Readbacks == s_FailReadbackNumber)
        return false;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            // Rows are packed at w * 4 bytes with row 0 at the bottom. For w = 6, pixel (2, 3)
            // starts at byte (3 * 6 + 2) * 4 = 80.
            uint8_t* p = rgba + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(s_Readbacks);
            p[3] = 255;
        }
    return true;
}

std::vector<std::pair<float, float>> s_Offsets;
std::vector<std::string> s_CameraCalls;
float s_BiasDuringRender = 0.0f;
// Set only around a capture; while it is null the render hook leaves s_BiasDuringRender alone.
Texture2D* s_WatchedTexture = nullptr;

// The hooks move no camera; they log their calls so that a test can check the order and the
// offsets.
const SuperSizeCameraHooks kFakeCameras = {
    [] { s_CameraCalls.push_back("save"); },
    [](float dx, float dy) { s_Offsets.emplace_back(dx, dy); },
    [] {
        s_CameraCalls.push_back("render");
        if (s_WatchedTexture != nullptr)
            s_BiasDuringRender = s_WatchedTexture->GetSettings().m_MipBias;
    },
    [] { s_CameraCalls.push_back("restore"); },
};

// Gives a test its own documents folder and known fake state, and takes both the source and the
// hooks away again. The camera hooks are not installed here: a test that wants them sets them
// itself.
struct CaptureScope
{
    CaptureScope()
    {
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/velmo-shots-XXXXXX";
        folder = mkdtemp(pattern);
        SetDocumentsDirectory(core::string(folder.c_str()));
        const ScreenCaptureSource source = {&FakeScreenSize, &FakeReadback};
        SetScreenCaptureSource(&source);
        s_ScreenW = 6;
        s_ScreenH = 4;
        s_ReadbackFails = false;
        s_Readbacks = 0;
        s_FailReadbackNumber = -1;
        s_Offsets.clear();
        s_CameraCalls.clear();
    }
    ~CaptureScope()
    {
        // The wait comes first, so that the folder is not removed while a file is still being
        // written into it.
        WaitForScreenshotWrite();
        SetScreenCaptureSource(nullptr);
        SetSuperSizeCameraHooks(nullptr);
        std::string command = "rm -rf '" + folder + "'";
        (void)std::system(command.c_str());
    }
    std::string File(const char* name) const { return folder + "/" + name; }
    std::string folder;
    TextureCapsScope caps;
};

// Decodes a file to packed RGB rows, top row first. On return image.format tells only whether the
// file had an alpha channel; false means the file could not be opened or decoded.
bool ReadPng(const std::string& path, png_image& image, std::vector<uint8_t>& rgb)
{
    // libpng's simplified interface expects a zeroed structure with the version set before the
    // read begins.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The file's own format has to be noted here, because the next assignment replaces it with the
    // layout wanted for the decoded pixels.
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    return ok;
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}
}  // namespace

TEST(ScreenCapture, WritesAnRgbPngOfTheScreenTopRowFirst)
{
    CaptureScope scope;
    RequestScreenshot("a.png", 1);
    EXPECT_TRUE(IsScreenshotRequested());
    CaptureScreenshotNow();
    EXPECT_FALSE(IsScreenshotRequested());
    ASSERT_TRUE(WaitForScreenshotWrite());
    png_image image;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPng(scope.File("a.png"), image, rgb));
    EXPECT_EQ(image.width, 6u);
    EXPECT_EQ(image.height, 4u);
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    // The file's first row is the screen's top row (read back last).
    EXPECT_EQ(rgb[1], 3);
    // Pixel 2 of file row 3, the last row: byte (3 * 6 + 2) * 3 = 60 holds x = 2 and byte 61 holds
    // y = 0, the bottom of the screen.
    EXPECT_EQ(rgb[(3 * 6 + 2) * 3 + 0], 2);
    EXPECT_EQ(rgb[(3 * 6 + 2) * 3 + 1], 0);
}

TEST(ScreenCapture, SuperSizeIsClampedAndTheLastRequestWins)
{
    CaptureScope scope;
    s_ScreenW = 4;
    s_ScreenH = 2;
    RequestScreenshot("first.png", -3);
    RequestScreenshot("second.png", 40);
    CaptureScreenshotNow();
    ASSERT_TRUE(WaitForScreenshotWrite());
    // The second request replaces the first instead of queueing behind it, so the first name never
    // becomes a file.
    EXPECT_FALSE(Exists(scope.File("first.png")));
    png_image image;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPng(scope.File("second.png"), image, rgb));
    EXPECT_EQ(image.width, 64u);  // 16 x 4
    // The factor 40 is limited to 16, and each of the 16 x 16 tiles takes one read-back: 256.
    EXPECT_EQ(s_Readbacks, 256);

    // A factor below 1 ends up as 1, so the picture keeps the screen's width of 4.
    RequestScreenshot("small.png", -3);
    CaptureScreenshotNow();
    ASSERT_TRUE(WaitForScreenshotWrite());
    ASSERT_TRUE(ReadPng(scope.File("small.png"), image, rgb));
    EXPECT_EQ(image.width, 4u);
}

TEST(ScreenCapture, SuperSizedTilesShiftTheCamerasAndRestoreEverything)
{
    CaptureScope scope;
    s_ScreenW = 100;
    s_ScreenH = 50;
    SetSuperSizeCameraHooks(&kFakeCameras);
    TexturePtr texture = MakeTexture2D();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, kTextureCreateMipMaps, 1, -1, 0));
    texture->GetSettingsForWrite().m_MipBias = 0.25f;
    s_WatchedTexture = texture.get();
    RequestScreenshot("big.png", 2);
    CaptureScreenshotNow();
    // Cleared as soon as the capture is over, so that no later render hook reads a texture that is
    // gone.
    s_WatchedTexture = nullptr;
    ASSERT_TRUE(WaitForScreenshotWrite());
    // With factor 2 the offsets step by 1/2, x first and then y, and end at (0, 0).
    const std::vector<std::pair<float, float>> expected = {{-0.5f, -0.5f}, {0.0f, -0.5f}, {-0.5f, 0.0f}, {0.0f, 0.0f}};
    EXPECT_EQ(s_Offsets, expected);
    EXPECT_EQ(s_CameraCalls.front(), "save");
    EXPECT_EQ(s_CameraCalls.back(), "restore");
    // The bias is lowered by 2 while the tiles render, and the next check finds the texture's own
    // 0.25 back in place.
    EXPECT_FLOAT_EQ(s_BiasDuringRender, 0.25f - 2.0f);
    EXPECT_FLOAT_EQ(texture->GetSettings().m_MipBias, 0.25f);
    png_image image;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPng(scope.File("big.png"), image, rgb));
    EXPECT_EQ(image.width, 200u);
    EXPECT_EQ(image.height, 100u);
    // Bottom-left 2x2 block of the picture: tiles 1..4 interleaved (the file's last row is y 0).
    const size_t bottom = static_cast<size_t>(99) * 200 * 3;
    // Byte 2 of a pixel is the read-back number. In file row 99 (y 0) pixels 0 and 1 come from
    // read-backs 1 and 2, and row 98 (y 1) starts with read-back 3.
    EXPECT_EQ(rgb[bottom + 2], 1);
    EXPECT_EQ(rgb[bottom + 3 + 2], 2);
    EXPECT_EQ(rgb[static_cast<size_t>(98) * 200 * 3 + 2], 3);
}

TEST(ScreenCapture, FailuresDropTheRequestWithAnError)
{
    CaptureScope scope;
    struct Case { const char* what; int32_t w, h, superSize; bool failAll; int failNumber; };
    // The second case fails only the third of four tiles, so a partly filled picture must not be
    // written either. The third asks for a picture 3000 x 16 = 48000 pixels wide.
    const Case cases[] = {
        {"read-back", 6, 4, 0, true, -1},
        {"one tile", 6, 4, 2, false, 3},
        {"too large", 3000, 10, 16, false, -1},
    };
    for (const Case& c : cases)
    {
        s_ScreenW = c.w;
        s_ScreenH = c.h;
        s_ReadbackFails = c.failAll;
        s_FailReadbackNumber = c.failNumber;
        s_Readbacks = 0;
        // A new recorder for each case, so the message of an earlier case cannot satisfy this one.
        LogRecorder log;
        RequestScreenshot("x.png", c.superSize);
        CaptureScreenshotNow();
        WaitForScreenshotWrite();
        EXPECT_TRUE(log.Contains("Failed to capture screen shot")) << c.what;
        EXPECT_FALSE(IsScreenshotRequested()) << c.what;
        EXPECT_FALSE(Exists(scope.File("x.png"))) << c.what;
    }
}

TEST(ScreenCapture, NamesThatLeaveTheDocumentsFolderAreRefused)
{
    CaptureScope scope;
    LogRecorder log;
    RequestScreenshot("../escape.png", 0);
    // This name enters a folder before it climbs out, so looking at the start of the name alone
    // would not catch it.
    RequestScreenshot("shots/../../escape.png", 0);
    EXPECT_FALSE(IsScreenshotRequested());
    EXPECT_EQ(log.Count("is refused"), 2u);
    // A leading slash is not refused: the name is taken inside the documents folder.
    RequestScreenshot("/rooted.png", 0);
    CaptureScreenshotNow();
    EXPECT_TRUE(WaitForScreenshotWrite());
    EXPECT_TRUE(Exists(scope.File("rooted.png")));
}

TEST(ScreenCapture, TheLoopSlotCapturesOnlyOnTheMetalDevice)
{
    CaptureScope scope;
    ScopedTextureDevice device;
    InitializeScreenCaptureModule();
    EXPECT_NE(GetScreenshotCapturer(), nullptr);
    EXPECT_EQ(GetPlayerLoopSlots().slots[kSlotScreenCaptureUpdate], &ScreenCaptureLoopHook);
    SetShouldRenderThisFrame(true);
    RequestScreenshot("slot.png", 0);
    // With renderer 11 the hook must leave the request pending; the same request is then served
    // once the renderer is 16.
    device.device.SetRenderer(11);
    ScreenCaptureLoopHook();
    EXPECT_TRUE(GetScreenshotCapturer()->IsRequested());
    device.device.SetRenderer(16);
    ScreenCaptureLoopHook();
    EXPECT_FALSE(IsScreenshotRequested());
    EXPECT_TRUE(WaitForScreenshotWrite());
    CleanupScreenCaptureModule();
    EXPECT_EQ(GetScreenshotCapturer(), nullptr);
    EXPECT_EQ(GetPlayerLoopSlots().slots[kSlotScreenCaptureUpdate], nullptr);
}
