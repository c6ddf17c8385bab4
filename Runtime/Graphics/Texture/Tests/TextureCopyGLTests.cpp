// Texture copies on Mesa: the device texels after a region copy and a whole copy equal the readable texels the
// copies kept in step, texel for texel.
#include <GLES3/gl32.h>
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/GfxDevice/OpenGLES/TextureRecordGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureCopy.h"
#include "Runtime/Graphics/Texture/TextureImageData.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"

namespace
{
class TextureCopyGLTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        EnsureNativeClassesRegistered();
        TextureObjectMap::Create();
    }
    void TearDown() override
    {
        for (Texture2D* texture : made)
            DestroyObjectChecked(texture, false);
        GfxDeviceGLESTest::TearDown();
    }
    // An 8 x 8 readable RGBA32 texture whose texel bytes start at first and count up, uploaded.
    Texture2D* Uploaded(uint8_t first)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        made.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 1, 0));
        uint8_t* pixels = Cpu(*texture);
        for (int i = 0; i < 256; ++i)
            pixels[i] = uint8_t(first + i);
        texture->Apply(false, false);
        EXPECT_TRUE(texture->IsUploaded());
        return texture;
    }
    static uint8_t* Cpu(Texture2D& texture) { return const_cast<TextureImageData*>(texture.GetImageData())->ImagePixels(0); }
    // The device texture's level 0, read through a framebuffer, rows bottom-up as the readable copy holds them.
    std::vector<uint8_t> Device(Texture2D& texture)
    {
        const TextureRecordGLES* record = device->FindTextureRecord(texture.GetTextureID());
        EXPECT_NE(record, nullptr);
        std::vector<uint8_t> texels(256, 0);
        if (record == nullptr)
            return texels;
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record->glName, 0);
        glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return texels;
    }
    std::vector<Texture2D*> made;
};
}  // namespace

TEST_F(TextureCopyGLTest, DeviceTexelsFollowTheReadableOnesAfterRegionAndWholeCopies)
{
    Texture2D* source = Uploaded(0);
    Texture2D* destination = Uploaded(100);
    ASSERT_TRUE(CopyTextureRegion(source, 0, 0, 1, 2, 3, 2, destination, 0, 0, 4, 5));
    const std::vector<uint8_t> afterRegion = Device(*destination);
    EXPECT_EQ(memcmp(afterRegion.data(), Cpu(*destination), 256), 0);
    // The rectangle came from the source, the rest stayed the destination's.
    EXPECT_EQ(afterRegion[(5 * 8 + 4) * 4], Cpu(*source)[(2 * 8 + 1) * 4]);
    EXPECT_EQ(afterRegion[0], 100);

    Texture2D* other = Uploaded(50);
    ASSERT_TRUE(CopyTexture(source, other));
    const std::vector<uint8_t> afterWhole = Device(*other);
    EXPECT_EQ(memcmp(afterWhole.data(), Cpu(*source), 256), 0);
    EXPECT_EQ(memcmp(Cpu(*other), Cpu(*source), 256), 0);
}
