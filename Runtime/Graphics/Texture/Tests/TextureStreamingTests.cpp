/*
 * Checks the step that turns a texture whose texels lie in a resource file into an asynchronous
 * upload request. StreamedTexture builds such a texture, PostLoadThreaded or RequestAsyncUpload
 * files the request, and the tests read its fields back. Nothing here processes the queue, so no
 * file is opened and the path need not exist. The last test skips the request and looks at what
 * PostLoad does without one.
 */
#include <gtest/gtest.h>
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/TextureUploadState.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
// A texture as a file read it whose texels lie in a resource file: its size and settings, no pixels.
TexturePtr StreamedTexture(int width, int height, TextureFormat format, uint32_t flags, const char* path, uint32_t offset)
{
    TexturePtr t = MakeTexture2D();
    EXPECT_TRUE(t->InitTexture(width, height, format, flags, 1, -1, 0));
    t->SetObjectName("streamed");
    // InitTexture has to come first because it sets the size and format; this call then drops the
    // pixels, leaving the streaming path as the source of texels.
    t->ReleaseImageData();
    // The accessor returns a const reference, so the cast lets the test write the fields that
    // reading a file would fill.
    StreamingInfo& info = const_cast<StreamingInfo&>(t->GetStreamingInfo());
    info.path = path;
    info.offset = offset;
    GLTextureSettings& settings = t->GetSettingsForWrite();
    settings.m_FilterMode = 2;
    settings.m_Aniso = 5;
    settings.m_WrapU = 1;
    settings.m_WrapV = 2;
    settings.m_WrapW = 3;
    settings.m_MipBias = -0.5f;
    return t;
}

TEST(TextureStreaming, ReadTexturesFileARequestForTheirResourceBytes)
{
    TextureCapsScope caps(2);
    ScopedTextureDevice scope;
    TexturePtr t = StreamedTexture(64, 32, kTexFormatRGBA32, kTextureCreateMipMaps, "/data/res.resS", 4096);
    // The upload state is shared by the process and may already hold requests from other tests, so
    // the queue is compared with its earlier length instead of with zero.
    const uint32_t queued = TextureUploadState::Instance().QueuedCount();
    t->PostLoadThreaded();
    AsyncUploadRequest* request = t->GetUploadHandle();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(TextureUploadState::Instance().QueuedCount(), queued + 1);
    EXPECT_EQ(t->GetUploadVersion(), request->version);
    EXPECT_EQ(request->texture, t.get());
    EXPECT_EQ(request->textureID, t->GetBaseTextureID());
    EXPECT_STREQ(request->name.c_str(), "streamed");
    EXPECT_STREQ(request->path.c_str(), "/data/res.resS");
    EXPECT_EQ(request->fileOffset, 4096u);
    EXPECT_EQ(request->uploadFlags, 1);
    EXPECT_EQ(request->width, 64);
    EXPECT_EQ(request->height, 32);
    EXPECT_EQ(request->dataWidth, 64);
    EXPECT_EQ(request->format, kTexFormatRGBA32);
    // 64 x 32 has seven levels down to 1 x 1, which is 2048 + 512 + 128 + 32 + 8 + 2 + 1 = 2731
    // texels of four bytes.
    EXPECT_EQ(request->imageSize, int64_t(ComputeMipChainSize(64, 32, kTexFormatRGBA32, 7)));
    EXPECT_FLOAT_EQ(request->mipBias, -0.5f);
    // Mip count, dimension and sampler settings travel together in one integer, so each is read
    // back through its own accessor to show that no field spills into another.
    const uint32_t word = request->packedWord;
    EXPECT_EQ(AsyncUploadPackedWord::MipCount(word), 7);
    EXPECT_EQ(AsyncUploadPackedWord::Aniso(word), 5);
    EXPECT_EQ(AsyncUploadPackedWord::Dimension(word), 2);
    EXPECT_EQ(AsyncUploadPackedWord::Filter(word), 2);
    EXPECT_EQ(AsyncUploadPackedWord::WrapU(word), 1);
    EXPECT_EQ(AsyncUploadPackedWord::WrapV(word), 2);
    EXPECT_EQ(AsyncUploadPackedWord::WrapW(word), 3);
    // Both sides are powers of two, so the texture can be uploaded as stored.
    EXPECT_EQ(request->flags & (kAsyncUploadNeedsConversion | kAsyncUploadUnscaled), 0);
    EXPECT_NE(request->flags & kAsyncUploadHasMipMaps, 0);

    // Queued is not done: no processing step has run since the request was filed.
    EXPECT_FALSE(TextureUploadState::IsRequestDone(request, t->GetUploadVersion()));
}

TEST(TextureStreaming, TheFillStepSkipsTopLevelsAndMarksConversionAndUnscaledCopies)
{
    TextureCapsScope caps(1);
    ScopedTextureDevice scope;
    // Two levels skipped of 64 x 32: the read starts after 64 x 32 and 32 x 16 texels.
    {
        TexturePtr t = StreamedTexture(64, 32, kTexFormatRGBA32, kTextureCreateMipMaps, "/data/res.resS", 100);
        // The second argument is the number of top levels to leave out. The offset becomes 100 + 4
        // x (2048 + 512) = 10340, and five of the seven levels remain.
        t->RequestAsyncUpload(1, 2);
        const AsyncUploadRequest& r = *t->GetUploadHandle();
        EXPECT_EQ(r.width, 16);
        EXPECT_EQ(r.height, 8);
        EXPECT_EQ(r.fileOffset, 100u + 4u * (64 * 32 + 32 * 16));
        EXPECT_EQ(AsyncUploadPackedWord::MipCount(r.packedWord), 5);
        EXPECT_EQ(r.skip, 2);
    }
    // 100 x 60 with mips on a restricted device: converted to 128 x 64, with an unscaled copy.
    {
        TexturePtr t = StreamedTexture(100, 60, kTexFormatRGBA32, kTextureCreateMipMaps, "/data/res.resS", 0);
        t->PostLoadThreaded();
        const AsyncUploadRequest& r = *t->GetUploadHandle();
        EXPECT_NE(r.flags & kAsyncUploadNeedsConversion, 0);
        EXPECT_NE(r.flags & kAsyncUploadUnscaled, 0);
        // The request carries a second texture id because one read feeds two device textures, the
        // converted one and the one at its original size.
        EXPECT_EQ(r.unscaledTextureID, t->GetUnscaledTextureID());
        EXPECT_TRUE(t->IsUnscaledUploaded());
        EXPECT_EQ(r.mainImage.width, 128);
        EXPECT_EQ(r.mainImage.height, 64);
        EXPECT_EQ(r.mainImage.format, kTexFormatRGBA32);
        EXPECT_EQ(r.mainImage.imageCount, 1);
    }
    // A block format at a size not a multiple of its blocks converts into RGBA32.
    {
        TexturePtr t = StreamedTexture(30, 30, kTexFormatDXT5, 0, "/data/res.resS", 0);
        t->PostLoadThreaded();
        const AsyncUploadRequest& r = *t->GetUploadHandle();
        EXPECT_NE(r.flags & kAsyncUploadNeedsConversion, 0);
        EXPECT_EQ(r.mainImage.format, kTexFormatRGBA32);
        EXPECT_EQ(r.unscaledImage.format, kTexFormatDXT5);
        // DXT5 stores 4 x 4 blocks, so the unscaled image keeps the format and rounds 30 up to 32
        // to cover whole blocks.
        EXPECT_EQ(r.unscaledImage.width, 32);
    }
    // Texels stored inline file no request.
    TexturePtr inlined = MakeTexture2D();
    ASSERT_TRUE(inlined->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    inlined->PostLoadThreaded();
    // No streaming path was set on this texture, so PostLoadThreaded leaves the handle null.
    EXPECT_EQ(inlined->GetUploadHandle(), nullptr);
}

TEST(TextureStreaming, AStreamedTextureWithoutARequestLogsAndGetsNoDeviceCopy)
{
    TextureCapsScope caps(2);
    ScopedTextureDevice scope;
    TexturePtr t = StreamedTexture(8, 8, kTexFormatRGBA32, 0, "/data/res.resS", 0);
    LogCapture log;
    // PostLoadThreaded was not called, so there is no request to wait for. Each call logs again,
    // hence the count of two.
    t->PostLoad(0);
    t->PostLoad(0);
    EXPECT_EQ(log.Count("No texture data available. Please mark the texture readable or don't instantiate it."), 2u);
    EXPECT_TRUE(scope.device.uploads.empty());
}
}  // namespace
