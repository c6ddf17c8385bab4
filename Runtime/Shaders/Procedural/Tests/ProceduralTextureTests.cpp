// Procedural textures: the format they generate, the lightmap format at load, device textures reused or made
// again, the CPU copy readable materials keep, kit formats the engine does not know, sizes and mip counts beyond an
// output's bounds, and the stored form in both byte orders (damaged stored forms never crash).
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Procedural/Tests/ProceduralTestSupport.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
// Feeds textures with hand-made kit outputs or stored data and checks what reaches the recording
// device. Most cases call UploadSubstanceOutput or PostLoad directly, so neither the system nor
// its queue is started. Result builds a well-formed output over the caller's buffer, while the
// cases for bad descriptors fill one in by hand. Write produces the serialized bytes that the
// round trip and the damage test read back. Rejected data is recognised by its log line, by the
// uploads recorded and by the state left on the texture.
class ProceduralTextureTest : public ProceduralTest
{
protected:
    ProceduralTexture* NewTexture()
    {
        ProceduralTexture* texture = ProceduralTexture::Create();
        m_Objects.push_back(texture);
        return texture;
    }
    // The result only points into pixels, so the caller's vector must stay alive and unchanged
    // until the upload; a further call with the same vector invalidates the earlier result.
    static SubstanceOutputResult Result(uint16_t width, uint16_t height, uint8_t kitFormat, uint8_t mips, std::vector<uint8_t>& pixels)
    {
        // Sized for the whole mip chain of the format, so a correct upload has all the bytes it
        // claims. The fill byte 0x5A is what the read-back test looks for.
        pixels.assign(size_t(SubstancePixelChainSize(width, height, kitFormat, mips)), 0x5A);
        SubstanceOutputResult result;
        result.pixels = pixels.data();
        result.descriptor = {width, height, kitFormat, 0, mips, 0};
        return result;
    }
    static dynamic_array<uint8_t> Write(ProceduralTexture& texture)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter writer(bytes);
        // A negative result means that the write failed. The check records this but the bytes are
        // still returned, as EXPECT does not stop the test.
        EXPECT_GE(WriteObjectToCache(texture, writer, 0), 0);
        return bytes;
    }
};
}

TEST_F(ProceduralTextureTest, TheStoredFormatPicksTheGeneratedTextureFormat)
{
    // Values outside the known range, here 7 and -1, are put back to 0 and so generate the same
    // format as a stored 0. Stored 1 and 3 stay distinct although both generate 4.
    const struct
    {
        int32_t stored, read, generates;
    } cases[] = {{0, 0, 33}, {1, 1, 4}, {2, 2, 32}, {3, 3, 4}, {7, 0, 33}, {-1, 0, 33}};
    for (const auto& c : cases)
    {
        ProceduralTexture* texture = NewTexture();
        texture->info.format = c.stored;
        texture->UpdateOutputFormat();
        EXPECT_EQ(c.read, texture->info.format) << c.stored;
        EXPECT_EQ(c.generates, texture->info.textureFormat) << c.stored;
    }
}

TEST_F(ProceduralTextureTest, LightmapFormatThreeBecomesFourAtLoad)
{
    ProceduralTexture* texture = NewTexture();
    texture->AssignUsageMode(3);
    texture->PostLoad(0);
    EXPECT_EQ(4, texture->GetUsageMode());
    // The usage is kept in two places, on the texture and in info, and the change has to reach
    // both.
    EXPECT_EQ(4, texture->info.usage);
}

TEST_F(ProceduralTextureTest, AnOutputOfTheCurrentShapeReusesTheDeviceTextureAndAnotherMakesItAgain)
{
    ProceduralTexture* texture = NewTexture();
    std::vector<uint8_t> pixels;
    texture->UploadSubstanceOutput(Result(4, 4, 0, 1, pixels));
    EXPECT_EQ(kOutputGenerated, texture->info.state);
    // Each row is compared with the shape the previous one left. The third asks for 0 levels,
    // meaning the full chain: 8 x 4, 4 x 2, 2 x 1 and 1 x 1, so 4 levels instead of 1 and a new
    // texture. The fourth names those 4 outright and must count as the same shape, which works
    // only if the resolved number was kept and not the 0. The last differs in format alone.
    const struct
    {
        uint16_t width, height;
        uint8_t format, mips;
        bool recreated;
    } cases[] = {{4, 4, 0, 1, false}, {8, 4, 0, 1, true}, {8, 4, 0, 0, true}, {8, 4, 0, 4, false}, {8, 4, 17, 4, true}};
    for (const auto& c : cases)
    {
        // Making the texture again deletes the old one first, so one more delete is the sign of it
        // and none means reuse.
        const size_t deletes = m_Device->deletes.size();
        texture->UploadSubstanceOutput(Result(c.width, c.height, c.format, c.mips, pixels));
        EXPECT_EQ(deletes + (c.recreated ? 1 : 0), m_Device->deletes.size()) << c.width << " " << int(c.format) << " " << int(c.mips);
        EXPECT_EQ(c.width, texture->textureParameters.width);
        EXPECT_EQ(TextureFormatOfKitPixels(c.format), texture->textureParameters.textureFormat);
    }
    EXPECT_EQ(4, texture->textureParameters.mipLevels);
}

TEST_F(ProceduralTextureTest, AReadableMaterialKeepsRawPixelsButNoCopyOfACompressedOutput)
{
    ProceduralMaterial* material = MakeMaterial({100}, kLoadRender, kReadable);
    ProceduralTexture* texture = Output(material, 0);
    std::vector<uint8_t> pixels;
    // Kit format 1 is a compressed output: even for a readable material no CPU copy is kept, and
    // the read below fails.
    texture->UploadSubstanceOutput(Result(4, 4, 1, 1, pixels));
    EXPECT_TRUE(texture->bakedData.empty());
    std::vector<ColorRGBA32> read(16);
    EXPECT_FALSE(texture->ReadPixels32(read.data()));

    texture->UploadSubstanceOutput(Result(4, 4, 0, 1, pixels));
    // 4 x 4 pixels of 4 bytes each.
    EXPECT_EQ(64u, texture->bakedData.size());
    ASSERT_TRUE(texture->ReadPixels32(read.data()));
    EXPECT_EQ(0x5A, read[5].r);

    // Not RAW, or not readable: a warning and nothing read.
    LogCapture log;
    texture->info.format = 0;
    EXPECT_FALSE(texture->ReadPixels32(read.data()));
    // Set back to RAW, so that the second refusal can come only from the readable flag.
    texture->info.format = 1;
    // Readability belongs to the material, not the texture: clearing it there stops the read
    // although the copy is still held.
    material->data.flags &= ~kReadable;
    EXPECT_FALSE(texture->ReadPixels32(read.data()));
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(2u, entries.size());
    EXPECT_NE(std::string::npos, entries[0].message.find("should be set to RAW in order to use GetPixels32"));
    EXPECT_NE(std::string::npos, entries[1].message.find("The isReadable property of Substance material0 should be set to true"));
}

TEST_F(ProceduralTextureTest, AnUnknownKitFormatIsLoggedAndDroppedNotUploadedShort)
{
    ProceduralTexture* texture = NewTexture();
    // Four bytes for a claimed 16 x 16 image. An upload that guessed a size for the unknown format
    // would read beyond them.
    std::vector<uint8_t> pixels(4, 0);
    SubstanceOutputResult result;
    result.pixels = pixels.data();
    result.descriptor = {16, 16, 3, 0, 1, 0};
    const size_t uploads = m_Device->uploads.size();
    LogCapture log;
    texture->UploadSubstanceOutput(result);
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("Substance output format 3 is not supposed to be generated by the Substance engine", entries[0].message);
    // Not even a placeholder is uploaded; the output is dropped before the device is touched.
    EXPECT_EQ(uploads, m_Device->uploads.size());
    EXPECT_EQ(kOutputPlaceholder, texture->info.state);
}

TEST_F(ProceduralTextureTest, AnOutputWithMoreLevelsThanItsSizeHasIsLoggedAndDropped)
{
    // An 8 x 4 image has 4 levels, so 5 is the first count too many. 31, 32 and 40 lie around the
    // width of a 32-bit shift, where halving a side by shifting stops being defined, and 255 is
    // the most the field holds.
    for (const uint8_t mips : {5, 31, 32, 40, 255})
    {
        ProceduralTexture* texture = NewTexture();
        std::vector<uint8_t> pixels(4096, 0x5A);
        SubstanceOutputResult result;
        result.pixels = pixels.data();
        result.descriptor = {8, 4, 0, 0, mips, 0};
        const size_t uploads = m_Device->uploads.size();
        // A new capture per pass, so that one line per count is expected and not a growing total.
        LogCapture log;
        texture->UploadSubstanceOutput(result);
        const std::vector<CapturedLogEntry> entries = log.Take();
        ASSERT_EQ(1u, entries.size()) << int(mips);
        EXPECT_EQ("Substance output of 8 x 4 pixels cannot have " + std::to_string(mips) + " mip levels", entries[0].message);
        EXPECT_EQ(uploads, m_Device->uploads.size()) << int(mips);
        EXPECT_EQ(kOutputPlaceholder, texture->info.state);
    }
}

TEST_F(ProceduralTextureTest, StoredParametersBeyondAnOutputsBoundsUploadThePlaceholderWithALogLine)
{
    // A 4 x 4 image has 3 levels, so a count of 4 is one too many. The larger counts and -1 would
    // break a loop or shift over levels. 1 << 30 pixels of 4 bytes make 2^32, which is 0 in 32-bit
    // arithmetic and would pass a naive size check. The negative sides and the two largest ones
    // test the same for the product of width and height.
    const TextureParameters cases[] = {
        {4, 4, 4, 4},          {4, 4, 5, 4},       {4, 4, 32, 4},  {4, 4, 40, 4},   {4, 4, 0x7FFFFFFF, 4}, {4, 4, -1, 4},
        {1 << 30, 1, 1, 4},    {0x10000, 1, 1, 4}, {4, -4, 1, 4},  {-4, 4, 1, 4},   {0x7FFFFFFF, 0x7FFFFFFF, 0, 4},
    };
    for (const TextureParameters& stored : cases)
    {
        SCOPED_TRACE(std::to_string(stored.width) + " x " + std::to_string(stored.height) + ", " + std::to_string(stored.mipLevels));
        ProceduralTexture* texture = NewTexture();
        // The contents can stay uninitialized because they must not be uploaded. 4096 bytes are
        // ample for a 4 x 4 chain, so those rows fail on their level count and not for lack of
        // data.
        texture->bakedData.resize_uninitialized(4096);
        texture->bakedParameters = stored;
        LogCapture log;
        texture->PostLoad(0);
        const std::vector<CapturedLogEntry> entries = log.Take();
        ASSERT_EQ(1u, entries.size());
        EXPECT_NE(std::string::npos, entries[0].message.find("is out of bounds")) << entries[0].message;
        ASSERT_FALSE(m_Device->uploads.empty());
        EXPECT_EQ(1, m_Device->uploads.back().width);
        // The placeholder is a single texel of 4 bytes, so the device gets something valid to show
        // instead of the stored data.
        EXPECT_EQ(4u, m_Device->uploads.back().dataSize);
        EXPECT_EQ(kOutputPlaceholder, texture->info.state);
    }
    // Nor are such sides read back as pixels.
    for (const TextureParameters& stored : {TextureParameters{0x20000000, 0, 1, 4}, TextureParameters{0x10000, 1, 1, 4},
                                            TextureParameters{-1, -4096, 1, 4}})
    {
        ProceduralTexture* texture = NewTexture();
        texture->info.format = 1;
        texture->bakedData.resize_uninitialized(4096);
        // The products mislead here: 0x20000000 by 0 gives no pixels at all, and -1 by -4096 gives
        // a positive 4096, so looking at the product's sign would not expose the sides.
        texture->bakedParameters = stored;
        std::vector<ColorRGBA32> read(1024);
        EXPECT_FALSE(texture->ReadPixels32(read.data())) << stored.width << " x " << stored.height;
    }
    // A stored count of 0 is the full chain: 4 x 4, 2 x 2 and 1 x 1.
    ProceduralTexture* texture = NewTexture();
    // 64 + 16 + 4 bytes for the three levels, with nothing to spare.
    texture->bakedData.resize_uninitialized(84);
    texture->bakedParameters = {4, 4, 0, 4};
    texture->PostLoad(0);
    EXPECT_EQ(kOutputBaked, texture->info.state);
    EXPECT_EQ(3, m_Device->uploads.back().mipCount);
    EXPECT_EQ(84u, m_Device->uploads.back().dataSize);
    // The stored 0 is replaced by the resolved count, so later comparisons of shape see the real
    // number of levels.
    EXPECT_EQ(3, texture->textureParameters.mipLevels);
}

TEST_F(ProceduralTextureTest, TheStoredFormRoundTripsInBothByteOrders)
{
    ProceduralTexture* texture = NewTexture();
    texture->substanceMaterial = 0;
    texture->info.substanceTextureUid = 0x0000006400000064ull;
    // All eight bytes differ, so a swap of the wrong width or a mix-up of the two halves cannot go
    // unnoticed.
    texture->info.alphaSourceUid = 0x1122334455667788ull;
    texture->info.type = 3;
    texture->info.alphaSource = 1;
    texture->info.alphaSourceIsGrayscale = false;
    texture->info.alphaSourceIsInverted = true;
    texture->info.mipmaps = 5;
    // Out of range on purpose, to show that writing corrects the format first; the readers below
    // therefore get 0.
    texture->info.format = 7;
    texture->bakedData.resize_uninitialized(64);
    for (size_t i = 0; i < 64; ++i)
        texture->bakedData[i] = uint8_t(i);
    texture->bakedParameters = {4, 4, 1, 4};
    // Different from the baked parameters in each field but one level apart in meaning, so reading
    // the two records in the wrong order fails the comparison.
    texture->textureParameters = {8, 2, 3, 12};
    texture->AssignUsageMode(2);
    const dynamic_array<uint8_t> bytes = Write(*texture);
    EXPECT_EQ(0, texture->info.format);  // written as 7, then put back in range
    TypeTree tree;
    // The tree describes the layout of the stored fields, which the byte swap needs to know how
    // wide each one is.
    GenerateTypeTree(static_cast<Object&>(*texture), tree, 0);
    for (bool bigEndian : {false, true})
    {
        // The swap works in place, so each pass takes its own copy and the written bytes stay as
        // they were.
        dynamic_array<uint8_t> stream = bytes;
        if (bigEndian)
        {
            ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), stream.data(), stream.size()));
        }
        ProceduralTexture* read = NewTexture();
        MemoryCacheReader reader(stream);
        // The flag has to match the stream: it is passed only for the swapped copy.
        ASSERT_TRUE(ReadObjectFromCache(*read, reader, 0, stream.size(), bigEndian ? uint32_t(kTransferSwapEndianess) : 0u, kMemBaseObject));
        EXPECT_EQ(0x0000006400000064ull, read->info.substanceTextureUid);
        EXPECT_EQ(0x1122334455667788ull, read->info.alphaSourceUid);
        EXPECT_EQ(3, read->info.type);
        EXPECT_EQ(1, read->info.alphaSource);
        EXPECT_FALSE(read->info.alphaSourceIsGrayscale);
        EXPECT_TRUE(read->info.alphaSourceIsInverted);
        EXPECT_EQ(5, read->info.mipmaps);
        EXPECT_EQ(0, read->info.format);
        ASSERT_EQ(64u, read->bakedData.size());
        // Pixel data is a run of single bytes, so the last one reads back as 63 in either order.
        EXPECT_EQ(63, read->bakedData[63]);
        EXPECT_EQ((TextureParameters{4, 4, 1, 4}), read->bakedParameters);
        EXPECT_EQ((TextureParameters{8, 2, 3, 12}), read->textureParameters);
        EXPECT_EQ(2, read->GetUsageMode());
    }
}

TEST_F(ProceduralTextureTest, DamagedStoredFormsReadOrFailButNeverUploadPastTheirPixels)
{
    ProceduralTexture* texture = NewTexture();
    texture->bakedData.resize_uninitialized(64);
    std::fill(texture->bakedData.begin(), texture->bakedData.end(), uint8_t(0x33));
    texture->bakedParameters = {4, 4, 1, 4};
    const dynamic_array<uint8_t> bytes = Write(*texture);
    std::vector<dynamic_array<uint8_t>> damaged;
    // Truncated streams at every fifth length, starting with an empty one. The full length is
    // excluded, so each is really cut short.
    for (size_t cut = 0; cut < bytes.size(); cut += 5)
    {
        damaged.emplace_back(kMemTempAlloc);
        damaged.back().resize_uninitialized(cut);
        std::copy(bytes.begin(), bytes.begin() + cut, damaged.back().begin());
    }
    // One stream per byte position, with two bits of that byte flipped: 0x33 becomes 0x72. This
    // reaches sizes, counts and flags as well as pixels.
    for (size_t byte = 0; byte < bytes.size(); ++byte)
    {
        damaged.push_back(bytes);
        damaged.back()[byte] ^= 0x41;
    }
    // One object takes all the streams in turn, so what a failed or odd read leaves behind must
    // not upset the next.
    ProceduralTexture* read = NewTexture();
    for (const dynamic_array<uint8_t>& stream : damaged)
    {
        MemoryCacheReader reader(stream);
        const size_t uploads = m_Device->uploads.size();
        // Failing to read is an accepted outcome; only streams that do read go on to the upload
        // check.
        if (ReadObjectFromCache(*read, reader, 0, stream.size(), 0, kMemBaseObject))
        {
            // Noted before PostLoad, which might release the pixels after uploading them.
            const size_t stored = read->bakedData.size();
            // Resets what the previous stream left, so that PostLoad starts from the same state
            // each time.
            read->info.state = kOutputEmpty;
            read->PostLoad(0);
            // The placeholder's texel, or no more than the stored pixels.
            for (size_t i = uploads; i < m_Device->uploads.size(); ++i)
                EXPECT_LE(m_Device->uploads[i].dataSize, std::max<size_t>(stored, 4));
        }
    }
}
