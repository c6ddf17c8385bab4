// Texture2DArray and Texture3D: creation checks and the blocks they make, uploads, mip rebuilds and the
// stored forms, including stored shapes that do not fit their sizes.
#include <gtest/gtest.h>
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"

namespace
{
template <class T>
std::unique_ptr<T, ObjectDeleter> Make()
{
    return MakeObject<T>();
}

struct VolumeCaps : TextureCapsScope
{
    // The base constructor runs first with the NPOT level, then the volume and array caps are set
    // on top. The limit of 256 layers is the one quoted in the array depth errors below.
    explicit VolumeCaps(int npot = 2) : TextureCapsScope(npot)
    {
        GraphicsCaps& caps = GraphicsCapsInstance();
        caps.has3DTextures = true;
        caps.has2DArrayAnd3DTextures = true;
        caps.maxTextureArrayLayers = 256;
    }
};

// A count of zero passes without reading p.
bool AllBytes(const uint8_t* p, int64_t n, uint8_t value)
{
    for (int64_t i = 0; i < n; ++i)
        if (p[i] != value)
            return false;
    return true;
}
}  // namespace

TEST(Texture3D, CreationChecksInOrderAndTheBlockItMakes)
{
    struct Case
    {
        int npot, width, height, depth, format;
        const char* error;
    };
    // The first two rows sit on either side of the 2048 limit. The 30 wide row fails only because
    // its NPOT level is 0; the other rows use level 2, so size rounding cannot be what refuses
    // them.
    const Case cases[] = {
        {2, 2049, 1, 1, 1, "Texture3D has out of range width / height / depth (2049x1x1, max allowed 2048)"},
        {2, 2048, 2048, 1, 1, nullptr},
        {0, 30, 32, 32, 4, "NPOT Texture3D is not supported (30x32x32)"},
        {2, 4, 4, 4, 10, "Texture3D does not support compressed formats (format 10)"},
        {2, 4, 4, 4, 0, "Invalid texture format (0) for Texture3D"},
        {2, -1, 4, 4, 4, "out of range width / height / depth"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.depth << " format " << c.format);
        VolumeCaps caps(c.npot);
        // A new recorder for each row, so an earlier row's message cannot satisfy this one.
        LogRecorder log;
        auto volume = Make<Texture3D>();
        EXPECT_EQ(volume->InitTexture(c.width, c.height, c.depth, TextureFormat(c.format), false), c.error == nullptr);
        if (c.error != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.error)) << log.text();
            // A failed creation changes nothing.
            EXPECT_EQ(volume->GetDataWidth(), 0);
            EXPECT_EQ(volume->GetTexels(), nullptr);
        }
    }
    VolumeCaps caps;
    auto volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(32, 32, 32, kTexFormatRGBA32, true));
    // Levels of 32, 16, 8, 4, 2 and 1 cubed hold 32768 + 4096 + 512 + 64 + 8 + 1 = 37449 texels,
    // times 4 bytes = 149796. Depth halves along with width and height.
    EXPECT_EQ(volume->GetMipmapCount(), 6);
    EXPECT_EQ(volume->GetDataSize(), 149796);
    // The texels and one spare pixel after them.
    EXPECT_TRUE(AllBytes(volume->GetTexels(), 149800, 0xCD));
}

TEST(Texture2DArray, CreationChecksInOrderAndTheBlockItMakes)
{
    VolumeCaps caps;
    struct Case
    {
        int width, height, depth, format;
        const char* error;
    };
    // Depths 0 and 257 are the nearest values outside 1 to 256, and 16385 is one past the largest
    // side. The other values in each row are valid, so only the named one can cause the refusal.
    const Case cases[] = {
        {4, 4, 0, 4, "Texture2DArray has out of range depth (got 0 max supported 256)"},
        {4, 4, 257, 4, "Texture2DArray has out of range depth (got 257 max supported 256)"},
        {0, 4, 1, 4, "Texture2DArray has out of range width (got 0 max supported 16384)"},
        {4, 16385, 1, 4, "Texture2DArray has out of range height (got 16385 max supported 16384)"},
        {4, 4, 1, 29, "Invalid texture format (29) for Texture2DArray"},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        auto array = Make<Texture2DArray>();
        EXPECT_FALSE(array->InitTexture(c.width, c.height, c.depth, TextureFormat(c.format), false));
        EXPECT_TRUE(log.Contains(c.error)) << log.text();
        // Depth is still 0, so the refused creation stored nothing.
        EXPECT_EQ(array->GetDepth(), 0);
    }
    auto array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(4, 4, 3, kTexFormatRGBA32, true));
    EXPECT_EQ(array->GetMipmapCount(), 3);
    // A slice holds its own mip chain: 16 + 4 + 1 = 21 pixels of 4 bytes make 84, and three slices
    // make 252.
    EXPECT_EQ(array->GetSliceSize(), 84);
    EXPECT_EQ(array->GetDataSize(), 252);
    EXPECT_TRUE(AllBytes(array->GetTexels(), 252, 0xFF));

    // Turned off last, because the creations above need it. The sizes are the ones just accepted,
    // which leaves the missing support as the only reason to refuse.
    GraphicsCapsInstance().has2DArrayAnd3DTextures = false;
    LogRecorder log;
    EXPECT_FALSE(Make<Texture2DArray>()->InitTexture(4, 4, 3, kTexFormatRGBA32, true));
    EXPECT_TRUE(log.Contains("Texture2DArray is not supported on this platform/GPU"));
}

TEST(Texture2DArray, MipRebuildPerSliceAndUploadDropsTexelsOfAnUnreadableArray)
{
    VolumeCaps caps;
    ScopedTextureDevice scope;
    auto array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(4, 4, 2, kTexFormatRGBA32, true));
    // Only level 0 of each slice is written: 16 pixels of 4 bytes = 64. The second slice starts
    // after the first one's whole chain, at byte 84, so the smaller levels can get these values
    // only from the rebuild.
    std::fill_n(array->GetTexels(), 64, uint8_t(10));
    std::fill_n(array->GetTexels() + array->GetSliceSize(), 64, uint8_t(200));
    // Must come before Apply, which drops the texels of an unreadable array once they are
    // uploaded.
    array->SetIsReadable(false);
    array->Apply(true);
    ASSERT_EQ(scope.device.uploads.size(), 1u);
    const TextureRecordingDevice::Upload& upload = scope.device.uploads[0];
    EXPECT_EQ(upload.desc.dimension, 5);
    EXPECT_EQ(upload.desc.depth, 2);
    EXPECT_EQ(upload.desc.mipCount, 3);
    // Level 1 of each slice follows its 4 x 4 level: the slice's own average.
    EXPECT_EQ(upload.bytes[64], 10);
    // Byte 148 is the start of level 1 in the second slice. Averaging across slices would give 105
    // here instead of 200, and 105 instead of 10 above.
    EXPECT_EQ(upload.bytes[size_t(84 + 64)], 200);
    EXPECT_TRUE(array->IsUploaded());
    EXPECT_EQ(array->GetTexels(), nullptr);
    EXPECT_EQ(array->GetDataSize(), 0);
}

TEST(Texture3D, VolumeMipsAverageSlicePairsAndTheStoredFormRoundTrips)
{
    VolumeCaps caps;
    ScopedTextureDevice scope;
    auto volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatAlpha8, true));
    // Slice 0 is all 0 and slice 1 all 100, so the single texel of level 1 is (4 * 0 + 4 * 100) /
    // 8 = 50. Averaging within one slice would give 0 or 100.
    const uint8_t texels[8] = {0, 0, 0, 0, 100, 100, 100, 100};
    std::copy_n(texels, 8, volume->GetTexels());
    volume->Apply(true);
    ASSERT_EQ(scope.device.uploads.size(), 1u);
    EXPECT_EQ(scope.device.uploads[0].desc.dimension, 3);
    EXPECT_EQ(volume->GetTexels()[8], 50) << "the 1 x 1 x 1 level averages both slices";

    // The volume was left readable, so its texels survive Apply and can be written. The 9 bytes
    // read back are 8 texels of level 0 and the rebuilt one of level 1.
    auto back = Make<Texture3D>();
    ASSERT_TRUE(ReadObjectBytes(*back, WriteObjectBytes(*volume)));
    EXPECT_EQ(back->GetLayerCount(), 2);
    EXPECT_EQ(back->GetMipmapCount(), 2);
    ASSERT_EQ(back->GetDataSize(), 9);
    EXPECT_EQ(back->GetTexels()[8], 50);
}

TEST(Texture2DArray, TheSliceSizeComesFromTheStoredDataSizeAndAMismatchKeepsNoTexels)
{
    VolumeCaps caps;
    auto array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(4, 4, 3, kTexFormatRGBA32, true));
    auto back = Make<Texture2DArray>();
    ASSERT_TRUE(ReadObjectBytes(*back, WriteObjectBytes(*array)));
    EXPECT_EQ(back->GetSliceSize(), 84);
    EXPECT_EQ(back->GetDataSize(), 252);

    // The same record with "m_DataSize" 300: slice size 100, and the record does not fit its sizes.
    dynamic_array<uint8_t> bytes = WriteObjectBytes(*array);
    bool patched = false;
    // Looks for 252 as a little-endian word and changes the first hit only; the break leaves a
    // later 252 as it was.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (bytes[i] == 252 && bytes[i + 1] == 0 && bytes[i + 2] == 0 && bytes[i + 3] == 0)
        {
            bytes[i] = 44;  // 300 = 0x12C
            bytes[i + 1] = 1;
            patched = true;
            break;
        }
    // Without a hit the rest would read an undamaged record and prove nothing.
    ASSERT_TRUE(patched);
    LogRecorder log;
    auto odd = Make<Texture2DArray>();
    ReadObjectBytes(*odd, bytes);
    // 300 bytes over 3 slices give 100, while the 4 x 4 chain needs 84. The stored slice size is
    // kept but the texels are not.
    EXPECT_EQ(odd->GetSliceSize(), 100);
    EXPECT_EQ(odd->GetTexels(), nullptr);
    EXPECT_TRUE(log.Contains("Texture2DArray '' was stored with a data size that does not match")) << log.text();
}
