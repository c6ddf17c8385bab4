/*
 * Tests geometry jobs on the recording device: scheduling maps the target buffers and starts jobs
 * that fill them, and a sync waits for the jobs and unmaps. Handles come from the device's own
 * allocator and go stale once synced. The last test covers the variant that packs several groups
 * into one dynamic vertex buffer chunk. Results are read only after a sync, since the jobs may
 * still be writing before it.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"

namespace
{
class GeometryJobsTest : public ::testing::Test
{
protected:
    // The job system starts once for the whole suite, not for each test.
    static void SetUpTestSuite() { InitializeJobSystem(3); }
    static void TearDownTestSuite() { CleanupJobSystem(); }

    RecordingBuffer* Buffer(uint64_t size)
    {
        GfxBufferDesc desc;
        desc.size = size;
        return static_cast<RecordingBuffer*>(device.CreateBuffer(desc, nullptr, 0));
    }
    // Either pointer may be null, for a buffer that could not be mapped or was not given, so both
    // are checked before the fill.
    static void FillJob(GeometryJobOutput* output)
    {
        if (output->vertexData != nullptr)
            std::memset(output->vertexData, 0xAB, size_t(output->vertexSize));
        if (output->indexData != nullptr)
            std::memset(output->indexData, 0x12, size_t(output->indexSize));
    }

    RecordingGfxDevice device;
};

TEST_F(GeometryJobsTest, JobsWriteMappedBuffersThatSyncUnmapsOnce)
{
    RecordingBuffer* vertices = Buffer(256);
    RecordingBuffer* indices = Buffer(64);
    GeometryJobHandle handle = device.GetGeometryJobHandles().Allocate();
    GeometryJobOutput output{};
    // 128 vertex bytes from offset 16 and 32 index bytes from offset 0. The job may therefore
    // change vertex bytes 16 to 143, and byte 144 must stay 0.
    GeometryJobInstruction instruction{handle, &output, vertices, 16, 128, indices, 0, 32};
    device.ScheduleGeometryJobs(&FillJob, &instruction, 1);
    device.SyncGeometryJob(handle);
    EXPECT_EQ(0xAB, vertices->data[16]);
    EXPECT_EQ(0xAB, vertices->data[143]);
    EXPECT_EQ(0, vertices->data[144]);
    EXPECT_EQ(1, vertices->endWrites);
    EXPECT_EQ(128u, vertices->lastBytesWritten);
    EXPECT_EQ(1, indices->endWrites);
    // The first sync retired the handle, so this one must not unmap again.
    device.SyncGeometryJob(handle);
    EXPECT_EQ(1, vertices->endWrites);

    // A handle beyond the record array and a stale one do nothing.
    device.SyncGeometryJob(0x00FFFFF0u);
    device.SyncGeometryJob(handle);
}

TEST_F(GeometryJobsTest, UnmappableBufferGetsNullAndNothingToUnmap)
{
    RecordingBuffer* vertices = Buffer(64);
    vertices->mappable = false;
    GeometryJobHandle handle = device.GetGeometryJobHandles().Allocate();
    GeometryJobOutput output{};
    GeometryJobInstruction instruction{handle, &output, vertices, 0, 32, nullptr, 0, 0};
    // The job still runs without a mapping; it finds a null vertex pointer, and the sync has no
    // write to end.
    device.ScheduleGeometryJobs(&FillJob, &instruction, 1);
    device.SyncGeometryJob(handle);
    EXPECT_EQ(nullptr, output.vertexData);
    EXPECT_EQ(0, vertices->endWrites);
}

TEST_F(GeometryJobsTest, SyncAllUnmapsEveryBufferOfEveryHandle)
{
    RecordingBuffer* buffers[6];
    GeometryJobOutput outputs[3];
    GeometryJobInstruction instructions[3];
    for (int i = 0; i < 3; ++i)
    {
        buffers[2 * i] = Buffer(64);
        buffers[2 * i + 1] = Buffer(64);
        // Instruction i owns the buffer pair 2i and 2i + 1, so six buffers hang on three handles.
        instructions[i] = GeometryJobInstruction{device.GetGeometryJobHandles().Allocate(), &outputs[i], buffers[2 * i], 0, 64, buffers[2 * i + 1], 0, 16};
    }
    device.ScheduleGeometryJobs(&FillJob, instructions, 3);
    device.SyncAllGeometryJobs();
    for (RecordingBuffer* buffer : buffers)
        EXPECT_EQ(1, buffer->endWrites);
    for (const GeometryJobInstruction& instruction : instructions)
        EXPECT_FALSE(device.GetGeometryJobHandles().IsValid(instruction.handle));
}

struct StrideEntry
{
    GeometryJobData data;
    uint8_t fill;
};

TEST_F(GeometryJobsTest, DynamicVBOGroupsShareOneChunkAtACommonStride)
{
    StrideEntry entries[2] = {};
    entries[0].data.vertexCount = 3;
    entries[0].data.vertexStride = 12;
    entries[0].data.indexCount = 3;
    entries[0].fill = 1;
    entries[1].data.vertexCount = 2;
    entries[1].data.vertexStride = 16;
    entries[1].data.indexCount = 4;
    entries[1].fill = 2;
    // The call takes a plain array of GeometryJobData and writes the assigned data pointers back
    // into it, which the pointer check below relies on.
    GeometryJobData datas[2] = {entries[0].data, entries[1].data};
    // Static, so the lambda can read it without a capture.
    static uint8_t s_Fill[2] = {1, 2};
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobs(
        [](GeometryJobData* entry) {
            // The entry carries no index of its own, so the stride tells the two groups apart.
            int which = entry->vertexStride == 12 ? 0 : 1;
            std::memset(entry->vertexData, s_Fill[which], size_t(entry->vertexStride) * entry->vertexCount);
            for (int i = 0; i < entry->indexCount; ++i)
                entry->indexData[i] = uint16_t(which * 10 + i);
        },
        nullptr, nullptr, datas, 2, kPrimitiveTriangles, &chunk);
    FakeDynamicVBO& vbo = device.Vbo();
    ASSERT_EQ(1u, vbo.chunks.size());
    // 48 is the least common multiple of 12 and 16, so a multiple of it is a whole vertex number
    // at either stride.
    EXPECT_EQ(48u, vbo.chunks[0].stride);
    EXPECT_EQ(2u, vbo.chunks[0].maxVertices);   // 36 + 12 padding + 32 = 80 bytes: two 48-byte vertices
    EXPECT_EQ(7u, vbo.chunks[0].maxIndices);
    // The first group ends at 3 * 12 = 36 bytes; the second starts at the next multiple of 48,
    // which is vertex 3 at its own stride of 16.
    EXPECT_EQ(static_cast<uint8_t*>(datas[0].vertexData) + 48, datas[1].vertexData);
    device.SyncAllGeometryJobs();
    EXPECT_TRUE(vbo.chunks[0].released);
    EXPECT_EQ(1, vbo.chunks[0].vertices[0]);
    EXPECT_EQ(2, vbo.chunks[0].vertices[48]);
    // Byte 40 lies in the padding from 36 to 47, which no job writes, so it keeps the fake
    // buffer's fill.
    EXPECT_EQ(0xCD, vbo.chunks[0].vertices[40]);
    // The second group's indices follow the first group's three, and its first value is 1 * 10 +
    // 0, stored as the job wrote it.
    EXPECT_EQ(10, vbo.chunks[0].indices[3]);
}
}  // namespace
