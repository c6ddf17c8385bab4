// Compute constant buffers and compute uniforms through the client: the callers' ids are the client's, the
// real device sees only its own ids and the real program, the data arrives whole, and no call holds the
// context (threaded, the worker runs them in order).
#include <algorithm>
#include <numeric>
#include "Runtime/GfxDevice/ComputeResourceTypes.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedClientFixture.h"

namespace
{
struct ComputeRun
{
    int32_t ids[3] = {};
    std::vector<uint8_t> data = std::vector<uint8_t>(112);
    ComputeUniform uniform = {9, 0, 4, 2, 2, 1};
    float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
};

// Makes three buffers, updates the first and last, sets a uniform, destroys the buffers; the caller's
// data is scrambled after each call, as a caller may reuse its storage at once.
void RunComputeSequence(GfxDeviceClient& client, GpuComputeProgram* program, ComputeRun& run)
{
    const uint32_t sizes[3] = {16, 32, 64};
    client.CreateComputeConstantBuffers(3, sizes, run.ids);
    std::iota(run.data.begin(), run.data.end(), uint8_t(0));
    const uint32_t offsets[3] = {0, 16, 48};
    const int32_t bindings[3] = {0, 1, 2};
    client.UpdateComputeConstantBuffers(3, run.ids, 0b101, run.data.data(), sizes, offsets, bindings);
    std::fill(run.data.begin(), run.data.end(), uint8_t(0xEE));
    client.SetComputeUniform(program, &run.uniform, sizeof(run.values), run.values);
    run.values[0] = -1.0f;
    run.uniform.nameID = -1;
}

std::vector<uint8_t> Counting(uint8_t first, size_t count)
{
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

std::vector<uint8_t> BytesOf(const float* values, size_t count)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(values);
    return std::vector<uint8_t>(bytes, bytes + count * sizeof(float));
}
}  // namespace

// Threaded with a worker thread, threaded with the context held by the main thread, and forwarded: the real
// device sees the same calls with its own ids either way.
TEST_F(ThreadedClientTest, ComputeConstantBuffersAndUniformsReachTheRealDeviceWithItsOwnIds)
{
    struct Mode
    {
        const char* name;
        uint32_t flags;
        bool mainThreadOwns;
    };
    for (const Mode& mode : {Mode{"worker", kGfxCreateThreaded, false}, Mode{"held by main", kGfxCreateThreaded, true}, Mode{"forwarded", 0u, false}})
    {
        SCOPED_TRACE(mode.name);
        Make(mode.flags);
        if (mode.mainThreadOwns)
            client->AcquireThreadOwnership();
        const uint8_t code[1] = {0x30};
        GpuComputeProgram* program = client->CreateComputeProgram(code, sizeof(code));
        ASSERT_NE(program, nullptr);
        client->FinishRendering();
        const size_t callsBefore = Fake().Calls().size();
        const size_t objectsBefore = Fake().Objects().size();
        const size_t blocksBefore = Fake().uploads.size();

        ComputeRun run;
        RunComputeSequence(*client, program, run);
        // The caller's ids are the client's: nothing about them says what the real device handed out.
        EXPECT_NE(run.ids[0], 0);
        EXPECT_NE(run.ids[0], run.ids[1]);
        EXPECT_NE(run.ids[1], run.ids[2]);
        int32_t ids[3] = {run.ids[0], run.ids[1], run.ids[2]};
        client->DestroyComputeConstantBuffers(3, ids);
        EXPECT_EQ(ids[0] | ids[1] | ids[2], 0);
        client->FinishRendering();

        const std::vector<std::string> calls = Fake().Calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + long(callsBefore), calls.end()),
                  (std::vector<std::string>{"CreateComputeConstantBuffers(16,32,64)", "UpdateComputeConstantBuffer(501,1,16,0,0)",
                                            "UpdateComputeConstantBuffer(502,0,32,16,1)", "UpdateComputeConstantBuffer(503,1,64,48,2)",
                                            "SetComputeUniform(9,0,4,2,2,1,16)", "DestroyComputeConstantBuffers(501,502,503)"}));
        const std::vector<std::vector<uint8_t>>& blocks = Fake().uploads;
        ASSERT_EQ(blocks.size(), blocksBefore + 3);
        EXPECT_EQ(blocks[blocksBefore], Counting(0, 16));
        EXPECT_EQ(blocks[blocksBefore + 1], Counting(48, 64));
        const float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
        EXPECT_EQ(blocks[blocksBefore + 2], BytesOf(values, 4));
        // The uniform reached the real program, not the client's record of it.
        const std::vector<const void*> objects = Fake().Objects();
        ASSERT_EQ(objects.size(), objectsBefore + 1);
        EXPECT_EQ(objects.back(), reinterpret_cast<const void*>(uintptr_t(0x3030)));

        client->DestroyComputeProgram(program);
        if (mode.mainThreadOwns)
            client->ReleaseThreadOwnership();
        VELMO_DELETE(client, kMemGfxDevice);
        client = nullptr;
        SetApiGfxDevice(nullptr);
    }
}

// The worker's arrays hold 16 buffers: more is refused on the client, the caller's ids all 0, and an id the
// client never handed out reaches the real device as 0.
TEST_F(ThreadedClientTest, ComputeConstantBufferCallsBeyondTheWorkersArraysAreRefused)
{
    Make(kGfxCreateThreaded);
    client->FinishRendering();
    const size_t callsBefore = Fake().Calls().size();
    uint32_t sizes[17];
    std::fill(std::begin(sizes), std::end(sizes), 16u);
    int32_t ids[17];
    std::fill(std::begin(ids), std::end(ids), 77);
    client->CreateComputeConstantBuffers(17, sizes, ids);
    EXPECT_TRUE(Logged("CreateComputeConstantBuffers with 17 constant buffers refused"));
    EXPECT_TRUE(std::all_of(std::begin(ids), std::end(ids), [](int32_t id) { return id == 0; }));
    const uint32_t offsets[17] = {};
    int32_t bindings[17] = {};
    client->UpdateComputeConstantBuffers(17, ids, 1, nullptr, sizes, offsets, bindings);
    EXPECT_TRUE(Logged("UpdateComputeConstantBuffers with 17 constant buffers refused"));
    client->DestroyComputeConstantBuffers(17, ids);
    EXPECT_TRUE(Logged("DestroyComputeConstantBuffers with 17 constant buffers refused"));
    const int32_t unknown[1] = {12345};
    client->UpdateComputeConstantBuffers(1, unknown, 0, nullptr, sizes, offsets, bindings);
    client->FinishRendering();
    const std::vector<std::string> calls = Fake().Calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + long(callsBefore), calls.end()),
              (std::vector<std::string>{"UpdateComputeConstantBuffer(0,0,16,0,0)"}));
}

// A list replays its updates and uniforms with the data as recorded (the caller's storage may change after
// the recording); a list that makes buffers is played once and dropped (a second play would make them again into the same records).
TEST_F(ThreadedClientTest, AListReplaysComputeUpdatesButMakingBuffersPlaysOnce)
{
    Make(kGfxCreateThreaded);
    const uint8_t code[1] = {0x31};
    GpuComputeProgram* program = client->CreateComputeProgram(code, sizeof(code));
    const uint32_t sizes[1] = {8};
    int32_t ids[1] = {};
    client->CreateComputeConstantBuffers(1, sizes, ids);
    client->FinishRendering();
    const size_t blocksBefore = Fake().uploads.size();

    std::vector<uint8_t> data = Counting(10, 8);
    const uint32_t offsets[1] = {0};
    const int32_t bindings[1] = {3};
    ComputeUniform uniform = {5, 1, 2, 1, 1, 1};
    const int32_t value = 42;
    ASSERT_TRUE(client->BeginRecording());
    client->UpdateComputeConstantBuffers(1, ids, 1, data.data(), sizes, offsets, bindings);
    client->SetComputeUniform(program, &uniform, sizeof(value), &value);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list));
    std::fill(data.begin(), data.end(), uint8_t(0));
    client->CallDisplayList(*list);
    client->CallDisplayList(*list);
    list->Release();
    client->FinishRendering();
    const std::vector<std::vector<uint8_t>>& blocks = Fake().uploads;
    // EndRecording plays the list once, then the two calls.
    ASSERT_EQ(blocks.size(), blocksBefore + 6);
    const std::vector<uint8_t> valueBytes(reinterpret_cast<const uint8_t*>(&value), reinterpret_cast<const uint8_t*>(&value) + 4);
    for (size_t play = 0; play < 3; ++play)
    {
        EXPECT_EQ(blocks[blocksBefore + 2 * play], Counting(10, 8));
        EXPECT_EQ(blocks[blocksBefore + 2 * play + 1], valueBytes);
    }

    const size_t callsBefore = Fake().Calls().size();
    int32_t more[1] = {};
    ASSERT_TRUE(client->BeginRecording());
    client->CreateComputeConstantBuffers(1, sizes, more);
    EXPECT_FALSE(client->EndRecording(&list));
    EXPECT_EQ(list, nullptr);
    EXPECT_NE(more[0], 0);
    client->DestroyComputeConstantBuffers(1, more);
    client->DestroyComputeConstantBuffers(1, ids);
    client->DestroyComputeProgram(program);
    client->FinishRendering();
    const std::vector<std::string> calls = Fake().Calls();
    const std::vector<std::string> after(calls.begin() + long(callsBefore), calls.end());
    EXPECT_EQ(std::count(after.begin(), after.end(), std::string("CreateComputeConstantBuffers(8)")), 1);
    EXPECT_NE(std::find(after.begin(), after.end(), std::string("DestroyComputeConstantBuffers(502)")), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), std::string("DestroyComputeConstantBuffers(501)")), after.end());
}
