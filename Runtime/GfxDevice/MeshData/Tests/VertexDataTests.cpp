/*
 * Checks the vertex block from layout to storage. The layout tests fix offsets, strides and stream
 * alignment; the resize, access and copy tests then write values through channel iterators and
 * confirm they survive growth, format conversion and channel selection. The last group writes a
 * block to memory and reads it back, in both byte orders and from older channel lists. Most
 * expected numbers follow from the default formats: 12 bytes each for position and normal, 4 for
 * colour, 8 for UV0.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/GfxDevice/MeshData/VertexData.h"
#include "Runtime/GfxDevice/MeshData/VertexDataTransfer.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
// Position, normal, colour and UV0 with their default formats.
const uint32_t kPNCU = 0x0F;

// Components are addressed as 4-byte floats from the start of the channel, so the channel must
// have a float format. memcpy avoids any demand on the alignment of the pointer.
void SetFloat(VertexData& data, int channel, uint32_t vertex, int component, float value)
{
    StrideIterator it = data.ChannelAccess(channel, vertex);
    std::memcpy(it.pointer + 4 * component, &value, 4);
}

float GetFloat(const VertexData& data, int channel, uint32_t vertex, int component)
{
    ConstStrideIterator it = data.ChannelAccessConst(channel, vertex);
    float value;
    std::memcpy(&value, it.pointer + 4 * component, 4);
    return value;
}

TEST(VertexDataLayoutTest, OneAndTwoStreams)
{
    VertexData one;
    one.Resize(10, kPNCU, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
    EXPECT_EQ(0, one.GetChannel(0).offset);
    EXPECT_EQ(12, one.GetChannel(1).offset);
    EXPECT_EQ(24, one.GetChannel(2).offset);
    EXPECT_EQ(28, one.GetChannel(3).offset);
    // The four channels share one stream: 12 + 12 + 4 + 8 = 36 bytes per vertex, and 10 vertices
    // take 360.
    EXPECT_EQ(36, one.GetStream(0).stride);
    EXPECT_EQ(360u, one.GetDataSize());
    EXPECT_EQ(kPNCU, one.GetChannelMask());

    VertexData two;
    const VertexStreamMasks streams = {0x03, 0x0C, 0, 0};
    two.Resize(3, kPNCU, 0, streams, kDefaultVertexChannelFormats);
    EXPECT_EQ(24, two.GetStream(0).stride);
    EXPECT_EQ(0u, two.GetStream(0).offset);
    EXPECT_EQ(12, two.GetStream(1).stride);
    EXPECT_EQ(80u, two.GetStream(1).offset);   // 72 raised to a multiple of 16
    // Stream 1 starts at 80 and holds 3 * 12 = 36 bytes, giving 116; the end of the last stream is
    // not padded.
    EXPECT_EQ(116u, two.GetDataSize());
    EXPECT_EQ(1, two.GetChannel(2).stream);
    EXPECT_EQ(0, two.GetChannel(2).offset);
    // The vertex size is the sum over the streams, 24 + 12, without the gap between them.
    EXPECT_EQ(36u, two.GetVertexSize());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(two.GetDataPtr()) % 32);

    // A wanted channel in no stream is absent and all zero.
    VertexData dropped;
    const VertexStreamMasks onlyPosition = {0x01, 0, 0, 0};
    dropped.Resize(2, 0x03, 0, onlyPosition, kDefaultVertexChannelFormats);
    EXPECT_EQ(0x01u, dropped.GetChannelMask());
    EXPECT_EQ(0u, dropped.GetChannel(1).dimension);
    EXPECT_EQ(0, dropped.GetChannel(1).format);
}

TEST(VertexDataLayoutTest, StandAloneLayoutFunctions)
{
    uint8_t offsets[8] = {};
    EXPECT_EQ(36u, CalculateChannelOffsets(kPNCU, kDefaultVertexChannelFormats, offsets));
    EXPECT_EQ(28, offsets[3]);
    ChannelInfo channels[8] = {};
    VertexChannelFormats halves;
    for (auto& f : halves)
        f = VertexChannelFormatDim{kChannelFormatFloat16, 2};
    // UV0 from the given formats (half x 2), position from the defaults (float x 3).
    EXPECT_EQ(16u, BuildChannelLayoutWithDefaults(0x08, halves, 0x01, kDefaultVertexChannelFormats, channels));
    // Position takes 12 bytes and UV0 two halves, 4 bytes, which makes the 16 above. Offsets
    // follow channel order, so UV0 lands at 12 although its mask is passed first.
    EXPECT_EQ(kChannelFormatFloat16, channels[3].format);
    EXPECT_EQ(12, channels[3].offset);
    EXPECT_EQ(3, channels[0].dimension);
    ChannelInfo other[8] = {};
    // An all-zero layout sorts before a filled one, and a layout is not less than itself, as a
    // strict ordering requires.
    EXPECT_TRUE(ChannelLayoutLess(other, channels));
    EXPECT_FALSE(ChannelLayoutLess(channels, channels));
}

TEST(VertexDataResizeTest, GrowingKeepsValuesAndZeroesNewVertices)
{
    VertexData one;
    one.Resize(2, 0x01, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
    SetFloat(one, 0, 1, 2, 7.0f);
    // A channel mask of 0 keeps the channels already present: the size below is 4 * 12 = 48, so
    // position is still there.
    one.Resize(4, 0, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
    EXPECT_EQ(7.0f, GetFloat(one, 0, 1, 2));
    EXPECT_EQ(0.0f, GetFloat(one, 0, 3, 0));
    EXPECT_EQ(48u, one.GetDataSize());

    VertexData two;
    const VertexStreamMasks streams = {0x01, 0x08, 0, 0};
    two.Resize(2, 0x09, 0, streams, kDefaultVertexChannelFormats);
    SetFloat(two, 3, 1, 1, 5.0f);
    // Growth moves the second stream. With 2 vertices position ends at 24 and UV0 starts at 32;
    // with 5 it ends at 60 and UV0 starts at 64. The value written at byte 32 + 8 + 4 = 44 must
    // therefore turn up at 64 + 12 = 76.
    two.Resize(5, 0, 0, streams, kDefaultVertexChannelFormats);
    EXPECT_EQ(64u, two.GetStream(1).offset);
    EXPECT_EQ(5.0f, GetFloat(two, 3, 1, 1));
    EXPECT_EQ(0.0f, GetFloat(two, 3, 4, 0));

    // Normal float x 3 to half x 3 converts the values.
    VertexData normals;
    normals.Resize(1, 0x03, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
    SetFloat(normals, 1, 0, 1, 0.5f);
    VertexChannelFormats formats;
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    formats[1] = VertexChannelFormatDim{kChannelFormatFloat16, 3};
    // Channel 1 exists already, so naming it with another format converts it in place of adding
    // it. Position is not in the mask and stays.
    normals.Resize(1, 0x02, 0, kDefaultVertexStreamMasks, formats);
    uint16_t half;
    std::memcpy(&half, normals.ChannelAccessConst(1).pointer + 2, 2);
    // The y component is the second half, 2 bytes in. 0.5 is 2 to the power -1, so its biased
    // exponent is 14, and 14 << 10 is 0x3800.
    EXPECT_EQ(0x3800, half);
    // Position 12 plus three halves 6 is 18; the vertex is not padded to a multiple of 4.
    EXPECT_EQ(18u, normals.GetVertexSize());

    // Zero vertices leave no data block at all, even though channels had been set up.
    normals.Resize(0, 0, 0, kDefaultVertexStreamMasks, formats);
    EXPECT_EQ(nullptr, normals.GetDataPtr());
}

TEST(VertexDataAccessTest, AccessIteratorsResetAndSwap)
{
    VertexData data;
    VertexChannelFormats formats;
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    // Normal and UV0 leave their default formats so that this one block has float, half, colour
    // and 16-bit integer channels. A vertex is 12 + 8 + 4 + 4 = 28 bytes.
    formats[1] = VertexChannelFormatDim{kChannelFormatFloat16, 4};
    formats[3] = VertexChannelFormatDim{kChannelFormatSInt16, 2};
    data.Resize(3, 0x0F, 0, kDefaultVertexStreamMasks, formats);
    // An index out of range and a channel that is absent, such as 7 here, both give a null pointer
    // with stride 1.
    EXPECT_EQ(nullptr, data.ChannelAccess(-1).pointer);
    EXPECT_EQ(1u, data.ChannelAccess(-1).stride);
    EXPECT_EQ(nullptr, data.ChannelAccess(7).pointer);
    EXPECT_EQ(1u, data.ChannelAccess(7).stride);
    // The typed iterator checks format and dimension against the channel. Normal is half x 4, so
    // asking for float x 3 gives null, here with stride 0 instead of 1.
    TypedChannelIterator<float> wrong = data.GetChannelIterator<float>(1, kChannelFormatFloat, 3);
    EXPECT_EQ(nullptr, wrong.pointer);
    EXPECT_EQ(0u, wrong.stride);
    TypedChannelIterator<float> begin = data.GetChannelIterator<float>(0, kChannelFormatFloat, 3);
    TypedChannelIterator<float> end = data.GetChannelEndIterator<float>(0, kChannelFormatFloat, 3);
    // The end iterator points one whole vertex past the last: 3 * 28 = 84 bytes after the start.
    EXPECT_EQ(3 * data.GetVertexSize(), size_t(reinterpret_cast<uint8_t*>(end.pointer) - reinterpret_cast<uint8_t*>(begin.pointer)));
    // The format matches here, but position has three components, so the dimension alone is enough
    // to refuse.
    EXPECT_EQ(nullptr, data.GetChannelIterator<float>(0, kChannelFormatFloat, 4).pointer);

    // Mask 0x05 selects position and colour. Colour resets to 0xFF in its bytes, not to zero, and
    // vertex 0 outside the range keeps the zero it got from Resize.
    data.ResetVertices(1, 1, 0x05);
    const uint8_t* colour = data.ChannelAccessConst(2, 1).pointer;
    EXPECT_EQ(0xFF, colour[0]);
    EXPECT_EQ(0xFF, colour[3]);
    EXPECT_EQ(0, data.ChannelAccessConst(2, 0).pointer[0]);

    // Float and half components are reversed; colour bytes and 16-bit integers are not.
    SetFloat(data, 0, 0, 0, 1.0f);
    uint8_t* normal = data.ChannelAccess(1, 0).pointer;
    normal[0] = 0x12;
    normal[1] = 0x34;
    uint8_t* uv = data.ChannelAccess(3, 0).pointer;
    uv[0] = 0x56;
    uv[1] = 0x78;
    uint8_t* c = data.ChannelAccess(2, 0).pointer;
    c[0] = 1;
    c[1] = 2;
    // The swap works in place, so the pointers taken before it still read the same elements
    // afterwards.
    data.SwapEndianness();
    const uint8_t* p = data.ChannelAccessConst(0, 0).pointer;
    // 1.0f is 0x3F800000, stored little-endian as 00 00 80 3F; reversed, its first two bytes are
    // 3F and 80.
    EXPECT_EQ(0x3F, p[0]);
    EXPECT_EQ(0x80, p[1]);
    EXPECT_EQ(0x34, normal[0]);
    EXPECT_EQ(0x12, normal[1]);
    EXPECT_EQ(0x56, uv[0]);
    EXPECT_EQ(1, c[0]);
    EXPECT_EQ(2, c[1]);

    VertexData empty;
    // Swap exchanges the contents both ways, so the empty object ends with the 3 vertices and data
    // with none.
    empty.Swap(data);
    EXPECT_EQ(3u, empty.GetVertexCount());
    EXPECT_EQ(0u, data.GetVertexCount());
}

TEST(VertexDataCopyTest, CopyWithAllOrSomeChannels)
{
    VertexData source;
    const VertexStreamMasks streams = {0x01, 0x08, 0, 0};
    source.Resize(3, 0x09, 0, streams, kDefaultVertexChannelFormats);
    SetFloat(source, 0, 2, 1, 4.0f);
    SetFloat(source, 3, 1, 0, 9.0f);
    VertexData whole(source, source.GetChannelMask(), kMemVertexData);
    EXPECT_EQ(source.GetDataSize(), whole.GetDataSize());
    // Position ends at 36 and UV0 starts at 48, so comparing the whole block also requires the gap
    // bytes to match.
    EXPECT_EQ(0, std::memcmp(source.GetDataPtr(), whole.GetDataPtr(), source.GetDataSize()));
    VertexData uvOnly(source, 0x08, kMemVertexData);
    EXPECT_EQ(0x08u, uvOnly.GetChannelMask());
    EXPECT_EQ(9.0f, GetFloat(uvOnly, 3, 1, 0));
    // Without position just 3 * 8 = 24 bytes remain; the dropped stream leaves no space or padding
    // behind.
    EXPECT_EQ(24u, uvOnly.GetDataSize());

    float external[6] = {1, 2, 3, 4, 5, 6};
    VertexData view;
    view.AttachSingleChannel(external, 2, 0, VertexChannelFormatDim{kChannelFormatFloat, 3});
    EXPECT_EQ(24u, view.GetDataSize());
    // Vertex 1, component 1 is float number 1 * 3 + 1 = 4 of the array, which holds 5.
    EXPECT_EQ(5.0f, GetFloat(view, 0, 1, 1));
    // The floats are a local array of this test, so the view lets go of them before it is
    // destroyed.
    view.DetachData();
}

// Writes the stored layout of an older version: "m_Channels" with the given entries.
struct StoredVertexDataFixture
{
    int32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    dynamic_array<StoredChannelInfo> m_Channels{kMemTempAlloc};
    dynamic_array<uint8_t> m_DataSize{kMemTempAlloc};

    static const char* GetTypeString() { return "VertexData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_CurrentChannels);
        VELMO_TRANSFER(m_VertexCount);
        VELMO_TRANSFER(m_Channels);
        transfer.Align();
        TransferTypelessField(transfer, "m_DataSize", m_DataSize);
    }
};

TEST(VertexDataStoredFormTest, RoundTripInBothByteOrders)
{
    VertexData source;
    const VertexStreamMasks streams = {0x03, 0x0C, 0, 0};
    source.Resize(3, kPNCU, 0, streams, kDefaultVertexChannelFormats);
    // This value and the colour byte below put non-zero data in both streams, so the block
    // comparison would notice either one being lost.
    SetFloat(source, 0, 2, 0, 1.5f);
    source.ChannelAccess(2, 1).pointer[2] = 200;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(source, bytes));
    VertexData read;
    ASSERT_TRUE(ReadFromMemory(read, bytes));
    EXPECT_EQ(source.GetDataSize(), read.GetDataSize());
    EXPECT_EQ(0, std::memcmp(source.GetDataPtr(), read.GetDataPtr(), source.GetDataSize()));
    EXPECT_EQ(1, read.GetChannel(2).stream);
    EXPECT_EQ(80u, read.GetStream(1).offset);

    // A big-endian writer's stream: every 32-bit header value reversed, the block as it was.
    dynamic_array<uint8_t> swapped(bytes);
    auto reverse4 = [&](size_t at) { std::reverse(swapped.begin() + at, swapped.begin() + at + 4); };
    // The reversed values are the channel bits at 0, the vertex count at 4, the channel entry
    // count at 8 and, after 8 entries of 4 bytes, the data size at 44. The entries consist of
    // single bytes and need no reversal.
    reverse4(0);
    reverse4(4);
    reverse4(8);
    reverse4(12 + 32);
    VertexData readSwapped;
    // The flag makes the reader swap the header values; the comparison below shows that the data
    // block is taken byte for byte.
    ASSERT_TRUE(ReadFromMemory(readSwapped, swapped, kTransferSwapEndianess));
    EXPECT_EQ(kPNCU, readSwapped.GetChannelMask());
    EXPECT_EQ(0, std::memcmp(source.GetDataPtr(), readSwapped.GetDataPtr(), source.GetDataSize()));
}

TEST(VertexDataStoredFormTest, OlderChannelListsAndBadCounts)
{
    StoredVertexDataFixture legacy;
    legacy.m_CurrentChannels = 0x25;   // position, colour, and the tangent in the old bit 5
    legacy.m_VertexCount = 1;
    // Six entries mark the older list, in which the tangent sits at index 5.
    legacy.m_Channels.resize_initialized(6, StoredChannelInfo());
    legacy.m_Channels[0] = StoredChannelInfo{0, 0, kChannelFormatFloat, 3};
    legacy.m_Channels[2] = StoredChannelInfo{0, 12, kChannelFormatColor, 1};
    legacy.m_Channels[5] = StoredChannelInfo{0, 16, kChannelFormatFloat, 4};
    legacy.m_DataSize.resize_initialized(32, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(legacy, bytes));
    VertexData read;
    ASSERT_TRUE(ReadFromMemory(read, bytes));
    // Colour was stored as one component of the colour format and is read as four.
    EXPECT_EQ(4, read.GetChannel(2).dimension);
    EXPECT_EQ(4, read.GetChannel(7).dimension);
    // Old bit 5 becomes bit 7 while bits 0 and 2 stay, so 0x25 turns into 0x85. The stride is 12 +
    // 4 + 16 = 32, the size of the stored block.
    EXPECT_EQ(0x85u, read.GetChannelMask());
    EXPECT_EQ(32u, read.GetStream(0).stride);

    // Seven entries match neither the six of the older list nor the eight of the current one. The
    // read still succeeds, but it logs one message and leaves the block without channels.
    legacy.m_Channels.resize_initialized(7, StoredChannelInfo());
    ASSERT_TRUE(WriteToMemory(legacy, bytes));
    // The capture has to exist before the read, since it is the read that logs.
    LogCapture log;
    VertexData bad;
    ASSERT_TRUE(ReadFromMemory(bad, bytes));
    EXPECT_EQ(1u, log.Count("Unknown shader channel count"));
    EXPECT_EQ(0u, bad.GetChannelMask());

    // No stored channels: the old bits, default formats.
    legacy.m_Channels.clear_elements();
    legacy.m_CurrentChannels = 0x21;
    ASSERT_TRUE(WriteToMemory(legacy, bytes));
    VertexData oldest;
    ASSERT_TRUE(ReadFromMemory(oldest, bytes));
    // Bits 0 and 5 become bits 0 and 7. With default formats that is position at 12 bytes and
    // tangent at 16, the 28 checked next.
    EXPECT_EQ(0x81u, oldest.GetChannelMask());
    EXPECT_EQ(28u, oldest.GetVertexSize());
}
}  // namespace
