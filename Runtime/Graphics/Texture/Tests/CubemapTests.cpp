// Cubemap: creation rules, six faces whatever is asked, the cube upload with clamped wraps, mip rebuilds,
// and the stored form with its source-texture references.
#include <gtest/gtest.h>
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

namespace
{
struct CubemapDeleter
{
    // Objects made by Object::Produce are torn down through the project's own destroy call and not
    // by delete, so the smart pointer carries this deleter.
    void operator()(Cubemap* cube) const { DestroyObjectChecked(cube, false); }
};
typedef std::unique_ptr<Cubemap, CubemapDeleter> CubemapPtr;

// Native classes have to be registered before Produce can build one from its type record. The
// static_cast holds because the record passed in is Cubemap's own. The result has no image data
// until InitTexture succeeds.
CubemapPtr MakeCubemap()
{
    EnsureNativeClassesRegistered();
    return CubemapPtr(static_cast<Cubemap*>(Object::Produce(Cubemap::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register)));
}
}  // namespace

TEST(Cubemap, CreationNeedsSquareFacesAndEnoughNonPowerOfTwoSupport)
{
    // The npot field is the support level handed to the caps scope, and error doubles as the
    // expected outcome.
    struct Case
    {
        int npot, width, height, mips;
        const char* error;  // null: created
    };
    // Reading the 48 x 48 rows together gives the rule: level 1 accepts one mip but refuses seven,
    // and level 0 refuses even one. The 64 x 64 row shows that level 0 does not limit power-of-two
    // sizes. The first row has full support, so only its unequal sides can fail it.
    const Case cases[] = {
        {2, 64, 32, 1, "Cubemap faces must be square"},
        {1, 48, 48, 1, nullptr},
        {1, 48, 48, 7, "NPOT Cubemaps are not supported"},
        {0, 48, 48, 1, "NPOT Cubemaps are not supported"},
        {0, 64, 64, 7, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " mips " << c.mips << " npot " << c.npot);
        TextureCapsScope caps(c.npot);
        // A new recorder for each row keeps a message from an earlier row from satisfying this
        // one.
        LogRecorder log;
        CubemapPtr cube = MakeCubemap();
        // The mip flag goes in only when more than one level is wanted, and the image count asked
        // for is 1, so the six found below cannot come from the request.
        const bool created = cube->InitTexture(c.width, c.height, kTexFormatRGBA32, c.mips > 1 ? uint32_t(kTextureCreateMipMaps) : 0u, 1, c.mips, 0);
        EXPECT_EQ(created, c.error == nullptr);
        if (c.error != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.error)) << log.text();
            // A refused creation must leave no half-made image behind.
            EXPECT_EQ(cube->GetImageData(), nullptr);
        }
        else
        {
            // Whatever image count was asked for, a cube holds six.
            ASSERT_NE(cube->GetImageData(), nullptr);
            EXPECT_EQ(cube->GetImageData()->imageCount, 6);
            EXPECT_EQ(cube->GetImageCount(), 6);
        }
    }
}

TEST(Cubemap, UploadSendsSixFacesAsOneCubeAndClampsEveryWrap)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    CubemapPtr cube = MakeCubemap();
    // Three images are asked for on purpose. A mip count of -1 asks for the full chain, which for
    // 8 x 8 is 8, 4, 2, 1, the four levels expected in the upload.
    ASSERT_TRUE(cube->InitTexture(8, 8, kTexFormatRGBA32, kTextureCreateMipMaps, 3, -1, 0));
    // All wraps start at 0, so the 1 read back afterwards can only have been written by the
    // upload.
    cube->GetSettingsForWrite().m_WrapU = cube->GetSettingsForWrite().m_WrapV = cube->GetSettingsForWrite().m_WrapW = 0;
    cube->UploadTexture(false);
    ASSERT_EQ(scope.device.uploads.size(), 1u);
    // This refers to an element inside the recorder's vector, so it holds only while no further
    // upload is recorded.
    const GfxTextureUpload& upload = scope.device.uploads[0].desc;
    EXPECT_EQ(upload.dimension, 4);
    EXPECT_EQ(upload.width, 8);
    EXPECT_EQ(upload.mipCount, 4);
    // imageSize is the size of one face with its mip chain, and a single upload carries all six.
    EXPECT_EQ(upload.dataSize, size_t(cube->GetImageData()->imageSize) * 6);
    EXPECT_EQ(cube->GetSettings().m_WrapU, 1);
    EXPECT_EQ(cube->GetSettings().m_WrapV, 1);
    EXPECT_EQ(cube->GetSettings().m_WrapW, 1);
    EXPECT_TRUE(cube->IsUploaded());
}

TEST(Cubemap, UploadWithoutSixFacesStopsAfterItsMessage)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    LogRecorder log;
    CubemapPtr cube = MakeCubemap();
    // A cube made as a plain 2D texture record of one image: its upload must not read six.
    cube->Texture2D::InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 1, 0);
    cube->UploadTexture(false);
    // The logged text is the failed condition itself. The size here is 8 x 8, so it is the image
    // count of 1 that trips it.
    EXPECT_TRUE(log.Contains("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6"));
    EXPECT_TRUE(scope.device.uploads.empty());
}

TEST(Cubemap, MipRebuildsTouchEveryFaceAndRefuseWhatCannotBeRebuilt)
{
    TextureCapsScope caps;
    LogRecorder log;
    CubemapPtr plain = MakeCubemap();
    ASSERT_TRUE(plain->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, 1, 0));
    plain->RebuildMipMaps();
    // The recorder is shared with the compressed case below, so this check for an empty log has to
    // come before it.
    EXPECT_EQ(log.text(), "") << "a cube without mip maps has nothing to rebuild";

    CubemapPtr cube = MakeCubemap();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, kTextureCreateMipMaps, 6, -1, 0));
    TextureImageData* data = const_cast<TextureImageData*>(cube->GetImageData());
    // The 64 bytes are the 16 RGBA32 texels of the 4 x 4 level. Faces get 0, 40, 80 up to 200, all
    // distinct and within a byte, so reading from the wrong face shows. Averaging equal texels
    // gives the same value back: face 3 must hold 120 in its level 1.
    for (int face = 0; face < 6; ++face)
        std::fill_n(data->ImagePixels(face), 64, uint8_t(40 * face));
    cube->RebuildMipMaps();
    // Level 1 of each face (right after its 4 x 4 level) is the average of its own texels.
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(cube->GetImageData()->pixels[size_t(face) * cube->GetImageData()->imageSize + 64], uint8_t(40 * face)) << "face " << face;

    CubemapPtr compressed = MakeCubemap();
    ASSERT_TRUE(compressed->InitTexture(8, 8, kTexFormatDXT5, kTextureCreateMipMaps, 6, -1, 0));
    compressed->RebuildMipMaps();
    EXPECT_TRUE(log.Contains("Rebuilding mipmaps of compressed textures is not supported"));
}

TEST(Cubemap, StoredFormKeepsItsSourceTexturesAndRefusesShapesThatAreNoCube)
{
    TextureCapsScope caps;
    CubemapPtr cube = MakeCubemap();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, 1, 0));
    EXPECT_EQ(cube->GetSourceTextures().size(), 6u);
    // Creation made six references, so the two found after reading must have come from the stream.
    cube->GetSourceTextures().resize_initialized(2, PPtr<Texture2D>());
    // Six faces of 4 x 4 x 4 bytes are 384 bytes. The last one, index 383, is checked after the
    // round trip to show that the whole block was stored.
    std::fill_n(const_cast<TextureImageData*>(cube->GetImageData())->pixels.data(), 6 * 64, uint8_t(0x5A));
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*cube);

    CubemapPtr back = MakeCubemap();
    ASSERT_TRUE(ReadObjectBytes(*back, bytes));
    EXPECT_EQ(back->GetSourceTextures().size(), 2u);
    ASSERT_NE(back->GetImageData(), nullptr);
    EXPECT_EQ(back->GetImageData()->imageCount, 6);
    EXPECT_EQ(back->GetImageData()->pixels[6 * 64 - 1], 0x5A);

    // The same record claiming one image of a non-square size keeps no texels.
    CubemapPtr flat = MakeCubemap();
    flat->Texture2D::InitTexture(8, 4, kTexFormatRGBA32, 0, 1, 1, 0);
    LogRecorder log;
    CubemapPtr rejected = MakeCubemap();
    // The read still reports success. The refusal shows only in the message and in the missing
    // image data.
    ASSERT_TRUE(ReadObjectBytes(*rejected, WriteObjectBytes(*flat)));
    EXPECT_TRUE(log.Contains("it has no pixels and is not uploaded")) << log.text();
    EXPECT_EQ(rejected->GetImageData(), nullptr);
}
