// Uploads of block formats Mesa cannot sample (PVRTC): decoded in software to the first sampled format of
// the fallback chain, with the console warning; data that cannot be decoded uploads nothing.
#include <GLES3/gl32.h>
#include <algorithm>
#include "Runtime/GfxDevice/OpenGLES/TextureRecordGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/Image/PVRTCDecoder.h"

namespace
{
typedef GfxDeviceGLESTest TextureFallbackUploadGLTest;

const uint32_t kPVRTC4UNorm = 110, kRGBA8UNorm = 8;

// A PVRTC 4 bpp level whose every block is opaque colour A (r5, g5, b4) at weight 0.
std::vector<uint8_t> SolidPVRTC(int side, uint32_t r, uint32_t g, uint32_t b)
{
    std::vector<uint8_t> blocks(PVRTCImageBytes(side, side, false));
    const uint32_t colour = 0x8000u | (r << 10) | (g << 5) | (b << 1);
    for (size_t i = 0; i < blocks.size(); i += 8)
        for (int k = 0; k < 4; ++k)
            blocks[i + 4 + size_t(k)] = uint8_t(colour >> (8 * k));
    return blocks;
}

// Texel (x, y) of level 0 of a 2D texture of the device, read through a framebuffer.
std::vector<uint8_t> ReadTexel(uint32_t glName, int x, int y)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glName, 0);
    std::vector<uint8_t> texel(4, 0);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return texel;
}
}  // namespace

TEST_F(TextureFallbackUploadGLTest, PVRTCIsDecodedToRGBA8WithTheWarningAndSampledAsDecoded)
{
    ASSERT_EQ(GraphicsCapsInstance().formatCaps[kPVRTC4UNorm] & kFormatUsageSampled, 0u) << "Mesa samples no PVRTC";
    // 16 x 16 with its whole chain down to 1 x 1: the small levels still store a 2 x 2 block grid.
    std::vector<uint8_t> data;
    for (int side = 16; side >= 1; side /= 2)
    {
        const std::vector<uint8_t> level = SolidPVRTC(side, 31, 16, 0);
        data.insert(data.end(), level.begin(), level.end());
    }
    const int32_t id = device->CreateTextureID();
    GfxTextureUpload upload;
    upload.data = data.data();
    upload.dataSize = data.size();
    upload.width = upload.height = 16;
    upload.mipCount = 5;
    upload.format = kPVRTC4UNorm;
    LogCapture::Console().clear();
    device->UploadTexture2D(id, upload);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const size_t warnings = size_t(std::count(LogCapture::Console().begin(), LogCapture::Console().end(),
                                              std::string("Warning: RGBA Compressed PVRTC 4BPP UNorm is not supported on this device, the "
                                                          "texture is decompressed\n")));
    EXPECT_EQ(warnings, 1u) << (LogCapture::Console().empty() ? std::string("no line") : LogCapture::Console().back());
    const TextureRecordGLES* record = device->FindTextureRecord(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->format, kRGBA8UNorm);
    // Colour A: red 31, green 16 widened to 8 bits, blue 0.
    EXPECT_EQ(ReadTexel(record->glName, 7, 9), (std::vector<uint8_t>{255, 132, 0, 255}));
    device->DeleteTexture(id);
}

TEST_F(TextureFallbackUploadGLTest, PVRTCThatCannotBeDecodedUploadsNothing)
{
    // 12 x 12 is not a power of two: the decoder refuses it, so nothing reaches the device.
    const std::vector<uint8_t> data(4096, 0x11);
    const int32_t id = device->CreateTextureID();
    GfxTextureUpload upload;
    upload.data = data.data();
    upload.dataSize = data.size();
    upload.width = upload.height = 12;
    upload.format = kPVRTC4UNorm;
    LogCapture::Log().clear();
    device->UploadTexture2D(id, upload);
    EXPECT_EQ(device->FindTextureRecord(id), nullptr);
    ASSERT_FALSE(LogCapture::Log().empty());
    EXPECT_NE(LogCapture::Log().back().find("could not be decompressed"), std::string::npos) << LogCapture::Log().back();
}
