// Interned vertex formats, the layouts their declarations are made from, static formats and the
// batchable-layout test.
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <vector>
#include "Runtime/GfxDevice/MeshData/VertexData.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
ChannelInfo Channel(uint8_t stream, uint8_t offset, uint8_t format, uint8_t dimension)
{
    return ChannelInfo{stream, offset, format, dimension};
}

class VertexFormatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VertexFormatCache::Instance().Clear();
        m_SavedDefaults = GraphicsCapsInstance().vertexChannelMask;
    }
    void TearDown() override
    {
        GraphicsCapsInstance().vertexChannelMask = m_SavedDefaults;
        VertexFormatCache::Instance().Clear();
    }
    int32_t m_SavedDefaults = 0;
};

// A device that makes a declaration of its own for every layout it is asked for and keeps them.
struct CountingDevice : RecordingGfxDevice
{
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout) override
    {
        made.push_back(std::make_unique<VertexDeclaration>(layout));
        return made.back().get();
    }
    std::vector<std::unique_ptr<VertexDeclaration>> made;
};
}  // namespace

TEST_F(VertexFormatTest, InterningAndDeclarationLayouts)
{
    VertexChannelLayout positionUV;
    positionUV.channels[kShaderChannelVertex] = Channel(0, 0, kChannelFormatFloat, 3);
    positionUV.channels[kShaderChannelTexCoord0] = Channel(0, 12, kChannelFormatFloat, 2);
    VertexFormat* format = VertexFormatCache::Instance().FindOrCreate(positionUV);
    EXPECT_EQ(format->GetId(), 1u);
    EXPECT_EQ(VertexFormatCache::Instance().FindOrCreate(positionUV), format);
    EXPECT_EQ(format->StreamCount(), 1);

    // A second texture coordinate asked for shares the first one's data.
    const VertexChannelLayout shared = format->BuildDeclarationLayout(0x19, nullptr, false);
    EXPECT_EQ(std::memcmp(&shared.channels[kShaderChannelTexCoord1], &positionUV.channels[kShaderChannelTexCoord0], sizeof(ChannelInfo)), 0);

    // Position only, normal and tangent required by the device: one default stream after the format's.
    GraphicsCapsInstance().vertexChannelMask = 0x83;
    VertexChannelLayout position;
    position.channels[kShaderChannelVertex] = Channel(0, 0, kChannelFormatFloat, 3);
    VertexFormat* bare = VertexFormatCache::Instance().FindOrCreate(position);
    EXPECT_EQ(bare->GetId(), 2u);
    const VertexChannelLayout wide = bare->BuildDeclarationLayout(0x83, nullptr, false);
    const ChannelInfo byteNormal{1, 0, kChannelFormatColor, 4}, byteTangent{1, 4, kChannelFormatColor, 4};
    EXPECT_EQ(std::memcmp(&wide.channels[kShaderChannelNormal], &byteNormal, 4), 0);
    EXPECT_EQ(std::memcmp(&wide.channels[kShaderChannelTangent], &byteTangent, 4), 0);
    const VertexChannelLayout compact = bare->BuildDeclarationLayout(0x83, nullptr, true);
    const ChannelInfo normal{1, 0, kChannelFormatFloat, 3}, tangent{1, 12, kChannelFormatFloat, 4};
    EXPECT_EQ(std::memcmp(&compact.channels[kShaderChannelNormal], &normal, 4), 0);
    EXPECT_EQ(std::memcmp(&compact.channels[kShaderChannelTangent], &tangent, 4), 0);
    // The device is asked once per reduced mask and compact flag; a repeat finds the stored declaration.
    CountingDevice device;
    SetGfxDevice(&device);
    VertexDeclaration* first = bare->GetDeclaration(0x83, nullptr, true);
    EXPECT_EQ(bare->GetDeclaration(0x83 | 0x100, nullptr, true), first);
    EXPECT_NE(bare->GetDeclaration(0x83, nullptr, false), first);
    EXPECT_EQ(device.made.size(), 2u);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::memcmp(&first->GetLayout().channels[kShaderChannelTangent], &tangent, 4), 0);
    SetGfxDevice(nullptr);
}

// Declarations belong to the device they were made on: a device destroyed and made again in the same block (as
// an allocator may give it back) is asked for its own, for formats drawn through the main device and through the
// API device alike; with no device there is none and nothing is kept.
TEST_F(VertexFormatTest, ADeviceMadeAgainInTheSameBlockIsAskedForItsOwnDeclarations)
{
    for (const bool throughApiDevice : {false, true})
    {
        SCOPED_TRACE(throughApiDevice ? "API device" : "main device");
        VertexFormat* format = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(0x9));
        format->usesApiDevice = throughApiDevice;
        CountingDevice other;   // the device the format must not use
        alignas(CountingDevice) unsigned char block[sizeof(CountingDevice)];
        const auto publish = [&](CountingDevice* device) {
            SetGfxDevice(throughApiDevice ? static_cast<GfxDevice*>(&other) : device);
            SetApiGfxDevice(throughApiDevice ? device : nullptr);
        };

        CountingDevice* first = new (block) CountingDevice;
        publish(first);
        VertexDeclaration* fromFirst = format->GetDeclaration(0x9);
        ASSERT_EQ(first->made.size(), 1u);
        EXPECT_EQ(fromFirst, first->made[0].get());
        first->~CountingDevice();
        SetGfxDevice(nullptr);
        SetApiGfxDevice(nullptr);
        EXPECT_EQ(format->GetDeclaration(0x9), nullptr) << "no device, no declaration";

        CountingDevice* second = new (block) CountingDevice;
        publish(second);
        VertexDeclaration* fromSecond = format->GetDeclaration(0x9);
        ASSERT_EQ(second->made.size(), 1u) << "the new device is asked once";
        EXPECT_EQ(fromSecond, second->made[0].get());
        EXPECT_EQ(format->GetDeclaration(0x9), fromSecond) << "and its answer is kept";
        EXPECT_EQ(second->made.size(), 1u);
        EXPECT_TRUE(other.made.empty());
        second->~CountingDevice();
        SetGfxDevice(nullptr);
        SetApiGfxDevice(nullptr);
        VertexFormatCache::Instance().Clear();
    }
}

TEST_F(VertexFormatTest, BatchableLayouts)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, ChannelInfo>> channels;
        bool batchable;
    };
    const Case cases[] = {
        {"empty", {}, true},
        {"half positions", {{kShaderChannelVertex, Channel(0, 0, kChannelFormatFloat16, 4)}}, false},
        {"float positions, byte colours", {{kShaderChannelVertex, Channel(0, 0, 0, 3)}, {kShaderChannelColor, Channel(0, 12, kChannelFormatColor, 4)}}, true},
        {"half normals", {{kShaderChannelVertex, Channel(0, 0, 0, 3)}, {kShaderChannelNormal, Channel(0, 12, kChannelFormatFloat16, 4)}}, false},
        {"uv0 as three halves", {{kShaderChannelVertex, Channel(0, 0, 0, 3)}, {kShaderChannelTexCoord0, Channel(0, 12, kChannelFormatFloat16, 3)}}, false},
        {"plus uv1 as one half",
         {{kShaderChannelVertex, Channel(0, 0, 0, 3)},
          {kShaderChannelTexCoord0, Channel(0, 12, kChannelFormatFloat16, 3)},
          {kShaderChannelTexCoord1, Channel(0, 18, kChannelFormatFloat16, 1)}},
         true},
        {"format code past the table", {{kShaderChannelTexCoord0, Channel(0, 0, 200, 2)}}, true},
    };
    for (const Case& c : cases)
    {
        ChannelInfo channels[8] = {};
        for (const auto& entry : c.channels)
            channels[entry.first] = entry.second;
        EXPECT_EQ(IsChannelLayoutBatchable(channels), c.batchable) << c.what;
    }
    // A new vertex data is batchable; building a layout records the test's result.
    VertexData data;
    EXPECT_TRUE(data.IsBatchable());
    VertexChannelFormats formats;
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    formats[kShaderChannelVertex] = VertexChannelFormatDim{kChannelFormatFloat16, 4};
    data.Resize(4, 1, 0, kDefaultVertexStreamMasks, formats);
    EXPECT_FALSE(data.IsBatchable());
    VertexData other;
    other.Swap(data);
    EXPECT_FALSE(other.IsBatchable());
    EXPECT_TRUE(data.IsBatchable());
}

TEST_F(VertexFormatTest, StaticFormatsResolveAndAFullTableRefuses)
{
    const int before = StaticVertexFormat::RegisteredCount();
    StaticVertexFormat records[StaticVertexFormat::kCapacity + 1];
    int accepted = 0;
    {
        LogCapture log;
        for (StaticVertexFormat& record : records)
            accepted += StaticVertexFormat::Register(record, 13) ? 1 : 0;
        EXPECT_EQ(accepted, StaticVertexFormat::kCapacity - before);
        EXPECT_EQ(log.Count("Too many static vertex formats: at most 20 can be registered"), size_t(before + 1));
    }
    StaticVertexFormat::ResolveAll();
    ASSERT_NE(records[0].format, nullptr);
    EXPECT_EQ(records[0].format->GetChannelMask(), 13u);
    EXPECT_EQ(records[0].format, records[1].format);
    EXPECT_EQ(records[StaticVertexFormat::kCapacity].format, nullptr);
    VertexFormatCache::Instance().Clear();
    EXPECT_EQ(records[0].format, nullptr);
    StaticVertexFormat::TruncateRegistrations(before);
}

// Meshes, sprites and GUI drawing keep their format pointers across a cache clear (the runtime clean-up and
// test teardowns): a kept format must still describe its layout and make declarations, and one kept as a
// second stream must not be taken for a newer format that got the same id.
TEST_F(VertexFormatTest, AFormatKeptAcrossAClearStaysUsable)
{
    CountingDevice device;
    SetGfxDevice(&device);
    const VertexChannelLayout positionColor = BuildChannelLayout(0x5);
    VertexFormat* kept = VertexFormatCache::Instance().FindOrCreate(positionColor);
    VertexFormat* keptExtra = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(0x8));
    VertexDeclaration* before = kept->GetDeclaration(0x5, keptExtra);
    ASSERT_NE(before, nullptr);

    VertexFormatCache::Instance().Clear();
    // Churn the cache so a freed block would be handed out again.
    VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(0x1));
    VertexFormat* newer = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(0x3));
    for (uint32_t mask : {0x7u, 0x9u, 0x11u, 0x89u})
        VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(mask));
    ASSERT_EQ(newer->GetId(), keptExtra->GetId()) << "ids count from 1 again after a clear";

    EXPECT_EQ(kept->GetChannelMask(), 0x5u);
    EXPECT_EQ(std::memcmp(&kept->GetLayout(), &positionColor, sizeof(positionColor)), 0);
    EXPECT_EQ(kept->GetDeclaration(0x5, keptExtra), before) << "the kept pair finds its own declaration";
    VertexDeclaration* withNewer = kept->GetDeclaration(0x5, newer);
    ASSERT_NE(withNewer, nullptr);
    EXPECT_NE(withNewer, before) << "a newer format with the same id is a different second stream";

    // Asked for again, a kept format is the same object, made fresh: a new id and no state from before.
    kept->usesApiDevice = true;
    VertexFormat* again = VertexFormatCache::Instance().FindOrCreate(positionColor);
    EXPECT_EQ(again, kept);
    EXPECT_FALSE(again->usesApiDevice);
    EXPECT_EQ(again->GetId(), 7u);
    const size_t made = device.made.size();
    EXPECT_NE(again->GetDeclaration(0x5), nullptr);
    EXPECT_EQ(device.made.size(), made + 1) << "declarations from before the clear are asked for again";
    SetGfxDevice(nullptr);
}
