// CubemapArray: creation checks and the block it makes, the cube-array upload, per-face mip rebuilds and
// its stored form.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

namespace
{
typedef std::unique_ptr<CubemapArray, ObjectDeleter> CubemapArrayPtr;

struct CubeArrayCaps : TextureCapsScope
{
    CubeArrayCaps()
    {
        GraphicsCaps& caps = GraphicsCapsInstance();
        caps.has2DArrayAnd3DTextures = caps.hasCubeArrayTextures = true;
        // Each cubemap takes 6 layers, so 2048 / 6 leaves room for 341 whole ones.
        caps.maxTextureArrayLayers = 2048;
    }
};
}  // namespace

TEST(CubemapArray, CreationChecksAndTheBlockItMakes)
{
    CubeArrayCaps caps;
    LogRecorder log;
    CubemapArrayPtr array(CubemapArray::Create());
    EXPECT_STREQ(array->GetTypeRecord()->className, "CubemapArray");
    // The height of 32 is not used: faces are square and take the width, so each is 16 * 16 * 4 =
    // 1024 bytes, and one cubemap has 6 of them.
    ASSERT_TRUE(array->InitTexture(16, 32, 1, kTexFormatRGBA32, false));
    EXPECT_EQ(array->GetLayerCount(), 6);
    EXPECT_EQ(array->GetDataHeight(), 16);
    ASSERT_EQ(array->GetDataSize(), 6 * 1024);
    for (int64_t i = 0; i < array->GetDataSize(); ++i)
        ASSERT_EQ(array->GetTexels()[i], 0xFF);

    // 2048 slices hold 341 cubemaps.
    EXPECT_TRUE(CubemapArrayPtr(CubemapArray::Create())->InitTexture(1, 1, 341, kTexFormatAlpha8, false));
    // 342 cubemaps would need 2052 layers, 4 more than the limit; 0 is the nearest count below the
    // range.
    for (int count : {342, 0})
    {
        // Both refusals end in the same limit, so the old text is cleared before the next one is
        // checked.
        log.Clear();
        CubemapArrayPtr refused(CubemapArray::Create());
        EXPECT_FALSE(refused->InitTexture(1, 1, count, kTexFormatAlpha8, false));
        EXPECT_TRUE(log.Contains(("TextureCubeArray has out of range cubemap count (got " + std::to_string(count) + " max supported 341)").c_str()))
            << log.text();
        EXPECT_EQ(refused->GetCubemapCount(), 0) << "a refused creation stores nothing";
    }

    CubemapArrayPtr mipped(CubemapArray::Create());
    ASSERT_TRUE(mipped->InitTexture(64, 64, 2, kTexFormatRGBA32, true));
    EXPECT_EQ(mipped->GetMipmapCount(), 7);
    // 4096 + 1024 + 256 + 64 + 16 + 4 + 1 = 5461 pixels in the 7 levels of one face, times 4
    // bytes.
    EXPECT_EQ(mipped->GetFaceSize(), 21844);

    GraphicsCapsInstance().hasCubeArrayTextures = false;
    log.Clear();
    EXPECT_FALSE(CubemapArrayPtr(CubemapArray::Create())->InitTexture(16, 16, 1, kTexFormatRGBA32, false));
    EXPECT_TRUE(log.Contains("TextureCubeArray is not supported on this platform/GPU"));
}

TEST(CubemapArray, AnUnreadableArrayKeepsItsFaceSizeAfterUploadAndRebuildsEveryFace)
{
    CubeArrayCaps caps;
    ScopedTextureDevice scope;
    CubemapArrayPtr array(CubemapArray::Create());
    ASSERT_TRUE(array->InitTexture(2, 2, 2, kTexFormatAlpha8, true));
    // Each of the 12 faces is 5 bytes, 4 for level 0 and 1 for level 1. Only level 0 is filled,
    // with a value of its own per face; the largest, 20 * 11 = 220, still fits a byte.
    for (int f = 0; f < 12; ++f)
        std::fill_n(array->GetTexels() + f * array->GetFaceSize(), 4, uint8_t(20 * f));
    array->SetIsReadable(false);
    array->Apply(true);
    ASSERT_EQ(scope.device.uploads.size(), 1u);
    const TextureRecordingDevice::Upload& upload = scope.device.uploads[0];
    EXPECT_EQ(upload.desc.dimension, 6);
    EXPECT_EQ(upload.desc.depth, 2);
    // Face f starts at f * 5 and its level 1 follows 4 bytes later. A rebuild that mixed faces
    // would miss the expected 20 * f.
    for (int f = 0; f < 12; ++f)
        EXPECT_EQ(upload.bytes[size_t(f * 5 + 4)], 20 * f) << "level 1 of face " << f;
    // The face size outlives the texels: it stays 5 although the data size is now 0.
    EXPECT_EQ(array->GetFaceSize(), 5);
    EXPECT_EQ(array->GetDataSize(), 0);
    EXPECT_EQ(array->GetTexels(), nullptr);

    // Mode 4 without texels does nothing; with mode 1 there is nothing to upload either.
    array->PostLoad(4);
    array->PostLoad(1);
    EXPECT_EQ(scope.device.uploads.size(), 1u);
}

TEST(CubemapArray, StoredFormRoundTripsAndTheFaceSizeComesFromTheDataSize)
{
    CubeArrayCaps caps;
    CubemapArrayPtr array(CubemapArray::Create());
    ASSERT_TRUE(array->InitTexture(4, 4, 2, kTexFormatRGBA32, false));
    // Byte 100 is not in the first face but in the second, at offset 36, so the round trip covers
    // more than the start of the block.
    array->GetTexels()[100] = 7;
    CubemapArrayPtr back(CubemapArray::Create());
    ASSERT_TRUE(ReadObjectBytes(*back, WriteObjectBytes(*array)));
    EXPECT_EQ(back->GetCubemapCount(), 2);
    // 768 stored bytes over 12 faces give 64, the size of a 4 x 4 RGBA32 face.
    EXPECT_EQ(back->GetFaceSize(), 64);
    ASSERT_EQ(back->GetDataSize(), 768);
    EXPECT_EQ(back->GetTexels()[100], 7);
}

TEST(CubemapArray, StoredFilesMakeOneByItsClassID)
{
    EnsureNativeClassesRegistered();
    const TypeRecord* type = FindTypeByClassID(1204);
    // Fatal on a mismatch, because the next check reads through the pointer.
    ASSERT_EQ(type, CubemapArray::GetTypeRecordStatic());
    EXPECT_EQ(type->base, Texture::GetTypeRecordStatic());
    std::unique_ptr<Object, ObjectDeleter> made(Object::Produce(type, 0, kMemTexture, ObjectCreationMode::Register));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_TRUE(made->Is<CubemapArray>());
}

TEST(CubemapArray, ARecordShorterOrLargerThanItsSizesKeepsNoTexelsAndNamesTheArray)
{
    CubeArrayCaps caps;
    CubemapArrayPtr array(CubemapArray::Create());
    array->SetObjectName("sky");
    ASSERT_TRUE(array->InitTexture(4, 4, 2, kTexFormatRGBA32, false));
    const dynamic_array<uint8_t> good = WriteObjectBytes(*array);
    // The stored data size (768 for 12 faces of 4 x 4 RGBA32) is the first such word; the texel byte count the second.
    const uint32_t dataSize = 768;
    std::vector<size_t> at;
    // Walks the record in 4-byte steps, so only words at multiples of 4 are found. The offsets are
    // collected in order, which is what lets the cases pick the first and the second.
    for (size_t i = 0; i + 4 <= good.size(); i += 4)
        if (std::memcmp(good.data() + i, &dataSize, 4) == 0)
            at.push_back(i);
    ASSERT_GE(at.size(), 2u);
    struct Case
    {
        const char* what;
        size_t word;
        uint32_t value;
        size_t cut;             // bytes cut from the end
        const char* expected;  // in the log
    };
    // The first row stores 1536, which would make faces of 128 bytes instead of 64. The second
    // lowers the count by one 4-byte pixel and cuts 4 bytes off the end. The third leaves the
    // count at 768 but ends the stream 384 bytes after the count word.
    const Case cases[] = {
        {"a data size twice the faces'", at[0], 2 * dataSize, 0, "CubemapArray 'sky' was stored with a data size that does not match"},
        {"a texel count one short of the data size", at[1], dataSize - 4, 4, "CubemapArray 'sky' was stored with a byte count that is neither"},
        // The stream ends inside the texels: the read fails at the end of the record.
        {"texels cut off after half", at[1], dataSize, good.size() - at[1] - 4 - dataSize / 2, "is corrupted"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case damages its own shortened copy, so the good record and the offsets found in it
        // stay valid for the next.
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.resize_uninitialized(good.size() - c.cut);
        std::memcpy(bytes.data(), good.data(), bytes.size());
        std::memcpy(bytes.data() + c.word, &c.value, 4);
        LogRecorder log;
        CubemapArrayPtr back(CubemapArray::Create());
        back->SetObjectName("sky");
        // The result is ignored; what counts is that no texels are kept and that the log says why.
        ReadObjectBytes(*back, bytes);
        EXPECT_EQ(back->GetTexels(), nullptr);
        EXPECT_TRUE(log.Contains(c.expected)) << log.text();
    }
}
