/*
 * Checks how a Texture2D is stored and loaded, and which stored records it refuses. Some tests
 * write a real texture with WriteObjectBytes and read it back into a new one. The others fill in
 * Texture2DV1 or Texture2DV2, plain structs that can hold claims no texture would write, and load
 * them by field name through a type tree generated from the same struct. Refusals are judged by
 * the log text, the missing image data and the uploads seen by the recording device.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/TextureUploadState.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
// Fills what GetWritableImage returns for (0, 0), whatever the format, since the loop runs over
// rowBytes times height. The values 1, 8, 15, 22 and so on repeat only after 256 bytes because 7
// is odd, so shifted or swapped bytes show up in a comparison.
TexturePtr MakeFilled(int32_t w, int32_t h, TextureFormat format, uint32_t flags = 0)
{
    TexturePtr t = MakeTexture2D();
    EXPECT_TRUE(t->InitTexture(w, h, format, flags, 1, -1, 0));
    t->SetObjectName("tile");
    ImageReference image;
    if (t->GetWritableImage(image, 0, 0))
        for (int32_t i = 0; i < image.rowBytes * image.height; ++i)
            image.pixels[i] = static_cast<uint8_t>(i * 7 + 1);
    return t;
}

// A stored form of an older version: one m_MipMap flag, and sampler settings with one wrap mode.
struct SettingsV1
{
    int32_t m_FilterMode = 1, m_Aniso = 1;
    float m_MipBias = 0;
    // The version one test expects this 1 to arrive in all three wrap axes.
    int32_t m_WrapMode = 1;
    static const char* GetTypeString() { return "GLTextureSettings"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        TransferField(transfer, "m_FilterMode", m_FilterMode);
        TransferField(transfer, "m_Aniso", m_Aniso);
        TransferField(transfer, "m_MipBias", m_MipBias);
        TransferField(transfer, "m_WrapMode", m_WrapMode);
    }
};

struct Texture2DV1
{
    core::string m_Name{kMemTempAlloc};
    // 100 x 60 is not a power of two, so the mip count worked out from m_MipMap depends on the
    // caps in force. Format 4 is RGBA32.
    int32_t m_Width = 100, m_Height = 60, m_CompleteImageSize = 0, m_TextureFormat = 4;
    bool m_MipMap = true, m_IsReadable = true;
    // With no images claimed, the empty imageData agrees with the record, so a test can load it
    // for its settings and mip count alone.
    int32_t m_ImageCount = 0, m_TextureDimension = 2;
    SettingsV1 m_TextureSettings;
    int32_t m_LightmapFormat = 0, m_ColorSpace = 0;
    dynamic_array<uint8_t> imageData{kMemTempAlloc};
    StreamingInfo m_StreamData;
    static const char* GetTypeString() { return "Texture2D"; }
    template<class T>
    void Transfer(T& transfer)
    {
        // WriteToMemory and GenerateTypeTree both take this one field list, which keeps the bytes
        // and the tree that describes them in the same order. A field added or moved here changes
        // both together.
        transfer.SetVersion(1);
        TransferField(transfer, "m_Name", m_Name);
        TransferField(transfer, "m_Width", m_Width);
        TransferField(transfer, "m_Height", m_Height);
        TransferField(transfer, "m_CompleteImageSize", m_CompleteImageSize);
        TransferField(transfer, "m_TextureFormat", m_TextureFormat);
        TransferField(transfer, "m_MipMap", m_MipMap);
        TransferField(transfer, "m_IsReadable", m_IsReadable);
        // The two bools take a byte each, so the stream is padded before the next 32-bit field.
        transfer.Align();
        TransferField(transfer, "m_ImageCount", m_ImageCount);
        TransferField(transfer, "m_TextureDimension", m_TextureDimension);
        TransferField(transfer, "m_TextureSettings", m_TextureSettings);
        TransferField(transfer, "m_LightmapFormat", m_LightmapFormat);
        TransferField(transfer, "m_ColorSpace", m_ColorSpace);
        TransferTypelessField(transfer, "image data", imageData);
        TransferField(transfer, "m_StreamData", m_StreamData);
    }
};

// The current stored form, with its mip count and streaming record, for records no texture would write.
struct Texture2DV2
{
    core::string m_Name{kMemTempAlloc};
    // The defaults agree with each other: 4 x 4 texels of 4 bytes make 64 bytes in one level. A
    // test then changes just the claims it wants refused.
    int32_t m_Width = 4, m_Height = 4, m_CompleteImageSize = 64, m_TextureFormat = 4, m_MipCount = 1;
    bool m_IsReadable = true;
    int32_t m_ImageCount = 1, m_TextureDimension = 2;
    GLTextureSettings m_TextureSettings;
    int32_t m_LightmapFormat = 0, m_ColorSpace = 0;
    dynamic_array<uint8_t> imageData{kMemTempAlloc};
    StreamingInfo m_StreamData;
    static const char* GetTypeString() { return "Texture2D"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        TransferField(transfer, "m_Name", m_Name);
        TransferField(transfer, "m_Width", m_Width);
        TransferField(transfer, "m_Height", m_Height);
        TransferField(transfer, "m_CompleteImageSize", m_CompleteImageSize);
        TransferField(transfer, "m_TextureFormat", m_TextureFormat);
        TransferField(transfer, "m_MipCount", m_MipCount);
        TransferField(transfer, "m_IsReadable", m_IsReadable);
        transfer.Align();
        TransferField(transfer, "m_ImageCount", m_ImageCount);
        TransferField(transfer, "m_TextureDimension", m_TextureDimension);
        TransferField(transfer, "m_TextureSettings", m_TextureSettings);
        TransferField(transfer, "m_LightmapFormat", m_LightmapFormat);
        TransferField(transfer, "m_ColorSpace", m_ColorSpace);
        TransferTypelessField(transfer, "image data", imageData);
        TransferField(transfer, "m_StreamData", m_StreamData);
    }
};

// The texture finds its fields through the tree made from the layout, so the layout may differ
// from what the texture itself writes. A failed ASSERT leaves this helper but not the calling
// test. The read result is dropped, and callers look at the log and the texture instead.
template<class Layout>
void ReadLayout(Texture2D& texture, Layout& layout)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(layout, data));
    TypeTree tree;
    GenerateTypeTree(layout, tree);
    MemoryCacheReader cache(data);
    ReadObjectByName(texture, tree.Root(), cache, 0, data.size(), 0, kMemTexture);
}

// Takes the same steps as ReadLayout for the version one record. The tree is what lets m_MipMap
// and the single m_WrapMode be found in the stream.
void ReadV1(Texture2D& texture, Texture2DV1& layout)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(layout, data));
    TypeTree tree;
    GenerateTypeTree(layout, tree);
    MemoryCacheReader cache(data);
    ReadObjectByName(texture, tree.Root(), cache, 0, data.size(), 0, kMemTexture);
}
}  // namespace

TEST(Texture2DTransfer, RoundTripKeepsTexelsSettingsAndName)
{
    TextureCapsScope caps;
    TexturePtr source = MakeFilled(8, 4, kTexFormatRGBA32, kTextureCreateMipMaps);
    source->GetSettingsForWrite().m_WrapU = 1;
    source->SetStoredColorSpace(1);
    dynamic_array<uint8_t> bytes = WriteObjectBytes(*source);
    TexturePtr copy = MakeTexture2D();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    ASSERT_NE(copy->GetImageData(), nullptr);
    EXPECT_STREQ(copy->GetObjectName(), "tile");
    EXPECT_EQ(copy->GetDataWidth(), 8);
    // 8 x 4, 4 x 2, 2 x 1 and 1 x 1 make four levels.
    EXPECT_EQ(copy->GetMipmapCount(), 4);
    EXPECT_EQ(copy->GetSettings().m_WrapU, 1);
    EXPECT_EQ(copy->GetStoredColorSpace(), 1);
    // imageSize spans the whole mip chain, here (32 + 8 + 2 + 1) * 4 = 172 bytes, so the
    // comparison covers the smaller levels too.
    const size_t n = source->GetImageData()->imageSize;
    EXPECT_EQ(std::memcmp(copy->GetImageData()->pixels.data(), source->GetImageData()->pixels.data(), n), 0);
}

TEST(Texture2DTransfer, DroppedCopyWritesAnEmptyImage)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    TexturePtr source = MakeFilled(4, 4, kTexFormatRGBA32);
    // The second argument gives up the readable copy, so the write that follows has no texels to
    // store. Reading such a record must succeed quietly with width 0 and one mip level.
    source->Apply(false, true);
    dynamic_array<uint8_t> bytes = WriteObjectBytes(*source);
    LogRecorder log;
    TexturePtr copy = MakeTexture2D();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    EXPECT_EQ(copy->GetDataWidth(), 0);
    EXPECT_EQ(copy->GetMipmapCount(), 1);
    EXPECT_TRUE(log.text().empty()) << log.text();
}

TEST(Texture2DTransfer, OtherByteOrderSwapsSixteenBitTexels)
{
    TextureCapsScope caps;
    TexturePtr source = MakeFilled(2, 2, kTexFormatRGB565);
    dynamic_array<uint8_t> bytes = WriteObjectBytes(*source);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*source), tree, 0);
    ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), bytes.data(), bytes.size()));
    // The stream swapper leaves typeless bytes alone; a big-endian writer stores 16-bit texels
    // in its own order, so the fixture swaps them as that writer would have.
    const uint8_t* texels = source->GetImageData()->pixels.data();
    // Four 16-bit texels are 8 bytes: 1, 8, 15, 22, 29, 36, 43, 50. They can still be found after
    // the stream swap because that leaves typeless bytes alone. The check below stops the test
    // before the swap loop could write past the buffer.
    uint8_t* at = std::search(bytes.begin(), bytes.end(), texels, texels + 8);
    ASSERT_NE(at, bytes.end());
    for (int i = 0; i < 8; i += 2)
        std::swap(at[i], at[i + 1]);
    TexturePtr copy = MakeTexture2D();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes, kTransferSwapEndianess));
    ASSERT_NE(copy->GetImageData(), nullptr);
    EXPECT_EQ(copy->GetDataWidth(), 2);
    EXPECT_EQ(std::memcmp(copy->GetImageData()->pixels.data(), source->GetImageData()->pixels.data(), 8), 0);
}

TEST(Texture2DTransfer, VersionOneMipFlagAndWrapMode)
{
    for (int npot : {2, 1})
    {
        TextureCapsScope caps(npot);
        Texture2DV1 layout;
        // A chain from 100 has 7 levels: 100, 50, 25, 12, 6, 3, 1. The other caps value gives 8,
        // the count for 128, the next power of two.
        const int32_t mips = npot == 2 ? 7 : 8;
        // The stored size has to be that of the expected chain, since a size that does not match
        // is grounds for refusal.
        layout.m_CompleteImageSize = static_cast<int32_t>(ComputeMipChainSize(100, 60, kTexFormatRGBA32, mips));
        TexturePtr t = MakeTexture2D();
        ReadV1(*t, layout);
        EXPECT_EQ(t->GetMipmapCount(), mips) << npot;
        EXPECT_EQ(t->GetSettings().m_WrapU, 1);
        EXPECT_EQ(t->GetSettings().m_WrapV, 1);
        EXPECT_EQ(t->GetSettings().m_WrapW, 1);
    }
}

TEST(Texture2DTransfer, StoredFormsOutsideTheRulesAreRejectedWithoutPixels)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    struct Case { const char* what; int32_t width, height, format, imageSize, extraBytes; };
    // The format row changes just the format number, and the size row is 20000 wide with a
    // matching 20000 * 4 bytes claimed. The image size row claims 60 where 4 x 4 x 4 gives 64, and
    // the byte count row claims 64 but supplies 68.
    const Case cases[] = {
        {"format", 4, 4, 38, 64, 0},
        {"size", 20000, 1, 4, 80000, 0},
        {"image size", 4, 4, 4, 60, 0},
        {"byte count", 4, 4, 4, 64, 4},
    };
    for (const Case& c : cases)
    {
        Texture2DV1 layout;
        layout.m_Width = c.width;
        layout.m_Height = c.height;
        layout.m_TextureFormat = c.format;
        // Without mips the expected size is simply width * height * 4 for format 4, which keeps
        // the numbers in the table easy to check.
        layout.m_MipMap = false;
        layout.m_CompleteImageSize = c.imageSize;
        layout.m_ImageCount = 1;
        layout.m_Name.assign("broken");
        // The cap at 4096 keeps the size row from building all 80000 bytes it claims. The other
        // rows get their claimed size plus extraBytes.
        layout.imageData.resize_initialized(static_cast<size_t>(std::min(c.imageSize, 4096) + c.extraBytes), 1);
        LogRecorder log;
        TexturePtr t = MakeTexture2D();
        ReadV1(*t, layout);
        EXPECT_TRUE(log.Contains("Texture2D 'broken' was stored with")) << c.what << ": " << log.text();
        EXPECT_EQ(t->GetImageData(), nullptr) << c.what;
        // Loading goes on after a refusal, so PostLoad must cope with a texture that has no image
        // data and must upload nothing.
        t->PostLoad(0);
        EXPECT_TRUE(scope.device.uploads.empty()) << c.what;
    }
}

TEST(Texture2DTransfer, AReadableRecordWithoutBytesIsCheckedBeforeItsImageIsAllocated)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    // 4 x 4 RGBA32 claiming 2 images of 2 GiB each, with no bytes: once 4 GiB were allocated before the check.
    Texture2DV2 layout;
    layout.m_Name.assign("claims");
    // This is the largest int32, so the total for two images, 4294967294, does not fit in an
    // int32. The true size of one image is 64.
    layout.m_CompleteImageSize = 0x7FFFFFFF;
    layout.m_ImageCount = 2;
    LogRecorder log;
    TexturePtr t = MakeTexture2D();
    ReadLayout(*t, layout);
    EXPECT_TRUE(log.Contains("Texture2D 'claims' was stored with an image size that does not match its size and format")) << log.text();
    EXPECT_EQ(t->GetImageData(), nullptr);
}

TEST(Texture2DTransfer, ARefusedStreamedRecordRequestsNoUploadAndKeepsNoMipCount)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    // A streamed 4 x 4 texture claiming 200 mip levels: once uploaded from the loading thread over all of them.
    Texture2DV2 layout;
    layout.m_Name.assign("mips");
    layout.m_MipCount = 200;
    layout.m_IsReadable = false;
    layout.m_StreamData.path = "/data/res.resS";
    // 64 agrees with m_CompleteImageSize, which leaves the mip count as the claim that is out of
    // line.
    layout.m_StreamData.size = 64;
    LogRecorder log;
    TexturePtr t = MakeTexture2D();
    ReadLayout(*t, layout);
    EXPECT_TRUE(log.Contains("Texture2D 'mips' was stored with more mip levels than its size has")) << log.text();
    EXPECT_EQ(t->GetMipmapCount(), 3);  // log2(4) + 1
    // The upload state is shared, so the count is compared before and after PostLoadThreaded and
    // not against zero.
    const uint32_t queued = TextureUploadState::Instance().QueuedCount();
    t->PostLoadThreaded();
    EXPECT_EQ(t->GetUploadHandle(), nullptr);
    EXPECT_EQ(TextureUploadState::Instance().QueuedCount(), queued);
    t->PostLoad(0);
    EXPECT_TRUE(scope.device.uploads.empty());
}
