// Uploads of block formats Mesa cannot sample (PVRTC): decoded in software to the first sampled format of
// the fallback chain, with the console warning; data that cannot be decoded uploads nothing. And the
// layouts of cube, array and cube-array data: every face or layer holds its whole chain in turn.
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

// Texel (x, y) of a level of a texture of the device (a cube face or an array layer), read through a framebuffer.
std::vector<uint8_t> ReadTexel(uint32_t glName, int x, int y, GLenum target = GL_TEXTURE_2D, int level = 0, int layer = -1)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (layer >= 0)
        glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, glName, level, layer);
    else
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, glName, level);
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

TEST_F(TextureFallbackUploadGLTest, CubeArrayAndCubeArrayDataHoldEachFaceOrLayerWithItsWholeChain)
{
    // 4 x 4 RGBA8 with 3 levels; texel bytes (face or layer * 20, level * 80, 7, 255).
    auto chains = [](int faces) {
        std::vector<uint8_t> data;
        for (int face = 0; face < faces; ++face)
            for (int level = 0, side = 4; level < 3; ++level, side /= 2)
                for (int i = 0; i < side * side; ++i)
                    data.insert(data.end(), {uint8_t(face * 20), uint8_t(level * 80), 7, 255});
        return data;
    };
    struct Case
    {
        int dimension, depth, faces;
        GLenum target;
    };
    const Case cases[] = {{4, 6, 6, GL_TEXTURE_CUBE_MAP}, {5, 3, 3, GL_TEXTURE_2D_ARRAY}, {6, 2, 12, GL_TEXTURE_CUBE_MAP_ARRAY}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dimension " << c.dimension);
        const std::vector<uint8_t> data = chains(c.faces);
        const int32_t id = device->CreateTextureID();
        GfxTextureUpload upload;
        upload.data = data.data();
        upload.dataSize = data.size();
        upload.width = upload.height = 4;
        upload.depth = c.depth;
        upload.mipCount = 3;
        upload.dimension = c.dimension;
        upload.format = kRGBA8UNorm;
        if (c.dimension == 4)
            device->UploadTextureCube(id, upload);
        else if (c.dimension == 5)
            device->UploadTexture2DArray(id, upload);
        else
            device->UploadTextureCubeArray(id, upload);
        const TextureRecordGLES* record = device->FindTextureRecord(id);
        ASSERT_NE(record, nullptr);
        for (int face = 0; face < c.faces; ++face)
            for (int level = 0; level < 3; ++level)
            {
                const std::vector<uint8_t> texel = c.dimension == 4 ? ReadTexel(record->glName, 0, 0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), level)
                                                                    : ReadTexel(record->glName, 0, 0, c.target, level, face);
                EXPECT_EQ(texel, (std::vector<uint8_t>{uint8_t(face * 20), uint8_t(level * 80), 7, 255})) << "face " << face << " level " << level;
            }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        device->DeleteTexture(id);
    }
}

// BGR and BGRA uploads are stored as RGB and RGBA where swizzles exist: the texture samples red and blue back in
// place through its swizzle; other formats keep the identity.
TEST_F(TextureFallbackUploadGLTest, BlueFirstUploadsSampleThroughTheirSwizzle)
{
    ASSERT_TRUE(GraphicsCapsInstance().gles.hasTextureSwizzle);
    const struct
    {
        uint32_t format;
        int bytesPerTexel;
        GLint red, blue, alpha;
    } cases[] = {
        {66, 4, GL_BLUE, GL_RED, GL_ALPHA},  // BGRA8 UNorm
        {65, 3, GL_BLUE, GL_RED, GL_ONE},    // BGR8 UNorm
        {kRGBA8UNorm, 4, GL_RED, GL_BLUE, GL_ALPHA},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> data(size_t(4 * 4 * c.bytesPerTexel), 0x40);
        const int32_t id = device->CreateTextureID();
        GfxTextureUpload upload;
        upload.data = data.data();
        upload.dataSize = data.size();
        upload.width = upload.height = 4;
        upload.mipCount = 1;
        upload.format = c.format;
        device->UploadTexture2D(id, upload);
        const TextureRecordGLES* record = device->FindTextureRecord(id);
        ASSERT_NE(record, nullptr) << c.format;
        glBindTexture(GL_TEXTURE_2D, record->glName);
        GLint red = 0, blue = 0, alpha = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, &red);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, &blue);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, &alpha);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(red, c.red) << c.format;
        EXPECT_EQ(blue, c.blue) << c.format;
        EXPECT_EQ(alpha, c.alpha) << c.format;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.format;
        device->DeleteTexture(id);
    }
}
