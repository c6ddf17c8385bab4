// The Metal device's buffers: a buffer asked for with no size is reported and is a usable buffer of one byte; a dynamic
// buffer rewritten under the GPU moves to a fresh region, a static one never does; compute buffers start zeroed.
#include <cstring>
#include <vector>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKVulkan.h"
#include "Runtime/GfxDevice/Metal/BufferMetal.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"

namespace
{
using metal_device_test::MetalDeviceTest;

class MetalBuffers : public MetalDeviceTest
{
};

TEST_F(MetalBuffers, ABufferOfNoSizeIsReportedAndHoldsOneByte)
{
    GfxBufferDesc desc;
    desc.size = 0;
    desc.target = 1;
    metal_device_test::Console().clear();
    GfxBuffer* buffer = device->CreateBuffer(desc, nullptr, 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(metal_device_test::Console(), "Metal: buffer with 0 size was requested\n");
    // The size reported is the size in effect, not the 0 asked for, so the range checks below work
    // against one byte.
    EXPECT_EQ(buffer->GetSize(), 1u);
    uint8_t* byte = static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 0, 1));
    ASSERT_NE(byte, nullptr);
    *byte = 7;
    device->EndBufferWrite(buffer, 1);
    // Two bytes from offset 0 end past the single byte. Offset 2 is refused as well although its
    // length is 0, so the start is checked and not just the bytes touched.
    EXPECT_EQ(device->BeginBufferWrite(buffer, 0, 2), nullptr);
    EXPECT_EQ(device->BeginBufferWrite(buffer, 2, 0), nullptr);
    device->DeleteBuffer(buffer);
}

TEST_F(MetalBuffers, ABufferStartsWithItsInitialBytes)
{
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    GfxBufferDesc desc;
    desc.size = sizeof(bytes);
    desc.target = 2;
    metal_device_test::Console().clear();
    GfxBuffer* buffer = device->CreateBuffer(desc, bytes, 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(metal_device_test::Console(), "");
    // The write pointer leads to the buffer's current contents, which makes it usable for reading
    // the initial bytes back.
    const uint8_t* contents = static_cast<const uint8_t*>(device->BeginBufferWrite(buffer, 0, sizeof(bytes)));
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(memcmp(contents, bytes, sizeof(bytes)), 0);
    device->DeleteBuffer(buffer);
}
}  // namespace

namespace
{
// Plays through frame situations by setting the frame counters by hand. They are shared beyond
// this fixture, so the values found at the start are put back at the end.
class MetalBufferRegions : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        m_SavedCurrent = GetMetalFrameCounters().current.load();
        m_SavedCompleted = GetMetalFrameCounters().completed.load();
    }
    void TearDown() override
    {
        // Restored before the base tears down, so that its cleanup does not run against the
        // invented frame numbers.
        GetMetalFrameCounters().current = m_SavedCurrent;
        GetMetalFrameCounters().completed = m_SavedCompleted;
        MetalDeviceTest::TearDown();
    }
    // current is the frame being recorded, completed the last one the GPU has finished. With 21
    // and 19, frame 20 still counts as in use.
    static void SetFrames(uint32_t current, uint32_t completed)
    {
        GetMetalFrameCounters().current = current;
        GetMetalFrameCounters().completed = completed;
    }
    // The address has to be taken again after a write, because a dynamic buffer's allocation may
    // have changed.
    const uint8_t* Region(const BufferMetal& buffer) const { return buffer.Allocation().base + buffer.Allocation().offset; }
    uint32_t m_SavedCurrent = 1, m_SavedCompleted = 0;
};

TEST_F(MetalBufferRegions, ADynamicBufferRewrittenWhileTheGpuHoldsItsFrameMovesAndKeepsTheUntouchedBytes)
{
    SetFrames(20, 19);
    GfxBufferDesc desc;
    desc.size = 8;
    desc.target = 1;
    // This is what makes the buffer dynamic; the static test below leaves the field at its
    // default.
    desc.usage = 1;
    const uint8_t first[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    BufferMetal* buffer = static_cast<BufferMetal*>(device->CreateBuffer(desc, first, 0));
    const ScratchAllocation before = buffer->Allocation();
    // Keeps the address of the first region so that its bytes can be compared after the buffer has
    // moved away.
    const uint8_t* old = Region(*buffer);
    // Frame 21 while the GPU has not completed frame 20: two bytes rewritten in a fresh region.
    SetFrames(21, 19);
    // Only bytes 2 and 3 are asked for, so the other six have to be carried over into the new
    // region by the buffer itself.
    uint8_t* write = static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 2, 2));
    ASSERT_NE(write, nullptr);
    write[0] = 30;
    write[1] = 40;
    device->EndBufferWrite(buffer, 2);
    // A fresh region may lie in the same underlying buffer, so a change of either the buffer or
    // the offset counts as a move.
    EXPECT_TRUE(buffer->Allocation().buffer != before.buffer || buffer->Allocation().offset != before.offset);
    const uint8_t expected[8] = {1, 2, 30, 40, 5, 6, 7, 8};
    EXPECT_EQ(memcmp(Region(*buffer), expected, 8), 0);
    EXPECT_EQ(memcmp(old, first, 8), 0) << "what the GPU may still read is untouched";
    device->DeleteBuffer(buffer);
}

TEST_F(MetalBufferRegions, AStaticBufferIsWrittenInPlace)
{
    // With completed held at 0, every frame used here counts as unfinished: the condition that
    // moves a dynamic buffer is present throughout, and the static one must still stay put.
    SetFrames(20, 0);
    GfxBufferDesc desc;
    desc.size = 16;
    desc.target = 2;
    BufferMetal* buffer = static_cast<BufferMetal*>(device->CreateBuffer(desc, nullptr, 0));
    const ScratchAllocation before = buffer->Allocation();
    for (uint32_t frame = 21; frame < 24; ++frame)
    {
        SetFrames(frame, 0);
        ASSERT_NE(device->BeginBufferWrite(buffer, 0, 16), nullptr);
        device->EndBufferWrite(buffer, 16);
    }
    EXPECT_EQ(buffer->Allocation().buffer, before.buffer);
    EXPECT_EQ(buffer->Allocation().offset, before.offset);
    device->DeleteBuffer(buffer);
}

TEST_F(MetalBufferRegions, ComputeBuffersStartZeroedLabelledAndADuplicateIdErasesOnlyItsOwnEntry)
{
    GfxBufferDesc desc;
    desc.size = 12;
    desc.target = 0x20;
    desc.computeID = 7;
    BufferMetal* first = static_cast<BufferMetal*>(device->CreateBuffer(desc, nullptr, 0));
    EXPECT_STREQ(first->Allocation().buffer->label(), "Compute_7");
    // The counter word, padded so that the data may be bound to kernels at the storage-buffer alignment.
    const uint64_t prefix = first->CounterPrefixBytes();
    EXPECT_GE(prefix, 4u);
    // The data starts right behind the prefix, so the prefix has to be a multiple of the
    // alignment. With an alignment of 16, a bare 4-byte counter would fail here.
    EXPECT_EQ(prefix % layerDevice->vulkan().Properties().limits.minStorageBufferOffsetAlignment, 0u);
    const std::vector<uint8_t> zeros(size_t(prefix) + 12, 0);
    EXPECT_EQ(memcmp(Region(*first), zeros.data(), zeros.size()), 0) << "counter and data";
    const uint8_t data[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // Takes the id 7 a second time while the first buffer lives. The table keeps pointing at the
    // first, and the second works without an entry.
    BufferMetal* second = static_cast<BufferMetal*>(device->CreateBuffer(desc, data, 0));
    EXPECT_EQ(memcmp(Region(*second) + prefix, data, 12), 0) << "initial data survives the zeroing";
    ASSERT_EQ(device->ComputeBuffers().count(7), 1u);
    EXPECT_EQ(device->ComputeBuffers().at(7), first);
    // Deleting by id alone would drop the first buffer's entry here; the entry may go only when it
    // belongs to the buffer being deleted.
    device->DeleteBuffer(second);
    ASSERT_EQ(device->ComputeBuffers().count(7), 1u);
    EXPECT_EQ(device->ComputeBuffers().at(7), first);
    device->DeleteBuffer(first);
    EXPECT_EQ(device->ComputeBuffers().count(7), 0u);
}

TEST_F(MetalBufferRegions, ComputeBufferDataIsWrittenAndReadInsideItsDataOnly)
{
    GfxBufferDesc desc;
    desc.size = 16;
    desc.target = 0x20;
    desc.computeID = 11;
    BufferMetal* buffer = static_cast<BufferMetal*>(device->CreateBuffer(desc, nullptr, 0));
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The arguments after the data are the byte count and then the offset, so this fills bytes 8
    // to 15 and leaves the zeros in front.
    device->SetComputeBufferData(11, bytes, 8, 8);
    uint8_t back[16] = {};
    device->GetComputeBufferData(11, back, 16, 0);
    const uint8_t expected[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(memcmp(back, expected, 16), 0);
    // The region begins with the counter, while offset 0 of the data calls means the first byte
    // behind the prefix.
    EXPECT_EQ(Region(*buffer)[0], 0) << "the counter in front is not written";
    // Past the end, reaching past it, or an offset that wraps: refused with a message, nothing written.
    const size_t refused[][2] = {{8, 9}, {1, 16}, {8, SIZE_MAX - 4}};
    // The pairs are size and offset in a 16-byte buffer. 8 at 9 and 1 at 16 both end at 17. 8 at
    // SIZE_MAX - 4 wraps round to 3, which a check on the plain sum would let through.
    for (const auto& range : refused)
    {
        metal_device_test::Console().clear();
        device->SetComputeBufferData(11, bytes, range[0], range[1]);
        EXPECT_NE(metal_device_test::Console().find("Metal: ComputeBuffer.SetData refused"), std::string::npos) << range[0] << " at " << range[1];
        device->GetComputeBufferData(11, back, range[0], range[1]);
        EXPECT_NE(metal_device_test::Console().find("Metal: ComputeBuffer.GetData refused"), std::string::npos);
    }
    device->GetComputeBufferData(11, back, 16, 0);
    EXPECT_EQ(memcmp(back, expected, 16), 0);
    device->DeleteBuffer(buffer);
}
}  // namespace
