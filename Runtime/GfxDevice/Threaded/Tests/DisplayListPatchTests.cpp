// Display-list patches: the values a call refreshes from its sheet and the built-ins (missing elements zero,
// missing matrices identity, a texture of ID 0 the default of its dimension, without a sheet the recorded
// values), and how they travel: in the call command to the worker, or straight into the list in direct play.
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/BuiltinShaderValues.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedClientFixture.h"

namespace
{
constexpr uint64_t kStreamAt = 16;

// A program's table with one value of each patched kind: a float array of 4, the built-in time vector, a matrix,
// a texture and a buffer.
struct PatchedProgram
{
    GpuProgramParamTable table;
    PatchedProgram()
    {
        table.AddValueParam("_Weights", 0, 4, kShaderParamFloat, 1, 1, 0, -1, nullptr);
        table.AddVectorParam("_Time", 1, 0, kShaderParamFloat, 4, -1, nullptr);
        table.AddMatrixParam("_Spin", 2, 0, kShaderParamFloat, 4, 4, -1, nullptr);
        table.AddTextureParam("_Ramp", 3, 1, 2, nullptr);
        table.AddBufferParam("_Data", 4, 0, 0, nullptr);
        EXPECT_TRUE(table.ComputeStreamSize());
    }
};

// The sheet a recording sees as its global one.
void FillRecordingSheet(ShaderPropertySheet& sheet)
{
    const float weights[4] = {9, 9, 9, 9};
    sheet.StoreArray(ShaderPropertyIdForName("_Weights"), kShaderPropFloat, weights, 4);
    Matrix4x4f spin;
    for (int i = 0; i < 16; ++i)
        spin.m_Data[i] = float(i);
    sheet.StoreMatrix(ShaderPropertyIdForName("_Spin"), spin, 0);
    sheet.StoreTextureId(TexturePropertyNames(ShaderPropertyIdForName("_Ramp")), 55, 4, 4, 0.25f, 0.25f);
    sheet.StoreBuffer(ShaderPropertyIdForName("_Data"), 77, 0);
}

class DisplayListPatchTest : public ThreadedClientTest
{
protected:
    void SetUp() override
    {
        ThreadedClientTest::SetUp();
        ShaderPropertyNames::Initialize();
        GetGfxDeviceHooks().defaultTextureForDimension = [](int dimension) { return 900 + dimension; };
        FillRecordingSheet(recordingSheet);
        builtins.vectors[ShaderPropertyIdIndex(ShaderPropertyIdForName("_Time"))] = Vector4f(1, 2, 3, 4);
    }
    // The program's stream as a recording writes it at kStreamAt, and the patches taken from it.
    void Record(std::vector<uint8_t>& commands, DisplayListPatches& patches)
    {
        dynamic_array<uint8_t> stream(kMemTempAlloc);
        GpuProgramPatchList list;
        ASSERT_TRUE(program.table.WriteValueStream(nullptr, &recordingSheet, builtins, stream, 0, &list, nullptr));
        commands.assign(kStreamAt, 0);
        commands.insert(commands.end(), stream.begin(), stream.end());
        patches.AddStream(list, kStreamAt, stream.data());
    }
    template<class T>
    static std::vector<T> At(const std::vector<uint8_t>& commands, const DisplayListPatches& patches, DisplayListPatches::Kind kind, size_t n,
                             size_t skip = 0)
    {
        std::vector<T> out(n);
        std::memcpy(out.data(), commands.data() + patches.Patches(kind)[0].position + skip, n * sizeof(T));
        return out;
    }

    PatchedProgram program;
    ShaderPropertySheet recordingSheet{kMemShader};
    BuiltinShaderValues builtins;
};

TEST_F(DisplayListPatchTest, ACallRefreshesEachKindFromItsSheetAndTheBuiltins)
{
    std::vector<uint8_t> commands;
    DisplayListPatches patches;
    Record(commands, patches);
    for (int kind = 0; kind < DisplayListPatches::kKindCount; ++kind)
        ASSERT_EQ(patches.Patches(DisplayListPatches::Kind(kind)).size(), 1u) << kind;
    EXPECT_EQ(patches.ElementTotal(DisplayListPatches::kFloat), 4u);
    EXPECT_EQ(patches.PayloadSize(), 4u * 4 + 16 + 64 + 12 + 4);

    // The call's sheet holds two of the four weights, no matrix, the texture bound as 0 and its own buffer.
    ShaderPropertySheet call(kMemShader);
    const float two[2] = {1, 2};
    call.StoreArray(ShaderPropertyIdForName("_Weights"), kShaderPropFloat, two, 2);
    call.StoreTextureId(TexturePropertyNames(ShaderPropertyIdForName("_Ramp")), 0, 4, 4, 0.25f, 0.25f);
    call.StoreBuffer(ShaderPropertyIdForName("_Data"), 5, 0);
    builtins.vectors[ShaderPropertyIdIndex(ShaderPropertyIdForName("_Time"))] = Vector4f(5, 6, 7, 8);

    struct Case
    {
        const ShaderPropertySheet* sheet;
        std::vector<float> weights;
        float spin0, spin5;
        int32_t texture, buffer;
    };
    // With the sheet: two values and two zeros, an identity matrix, the dimension's default, the sheet's buffer.
    // Without one: what was recorded. The time comes from the current built-ins either way.
    const Case cases[] = {{&call, {1, 2, 0, 0}, 1, 1, 902, 5}, {nullptr, {9, 9, 9, 9}, 0, 5, 55, 77}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sheet != nullptr ? "with a sheet" : "without a sheet");
        std::vector<uint8_t> payload(patches.PayloadSize());
        patches.Fetch(payload.data(), c.sheet, builtins);
        std::vector<uint8_t> played = commands;
        patches.Apply(payload.data(), played.data());
        EXPECT_EQ(At<float>(played, patches, DisplayListPatches::kFloat, 4), c.weights);
        EXPECT_EQ(At<float>(played, patches, DisplayListPatches::kVector, 4), (std::vector<float>{5, 6, 7, 8}));
        const std::vector<float> spin = At<float>(played, patches, DisplayListPatches::kMatrix, 16);
        EXPECT_EQ(spin[0], c.spin0);
        EXPECT_EQ(spin[5], c.spin5);
        EXPECT_EQ(spin[1], c.sheet != nullptr ? 0.0f : 1.0f);
        // The binding keeps its bind and sampler indices.
        EXPECT_EQ(At<int32_t>(played, patches, DisplayListPatches::kTexture, 3), (std::vector<int32_t>{3, 1, c.texture}));
        EXPECT_EQ(At<int32_t>(played, patches, DisplayListPatches::kBuffer, 1), std::vector<int32_t>{c.buffer});
        // Nothing outside the patches moves.
        std::vector<uint8_t> untouched = commands;
        patches.Apply(payload.data(), untouched.data());
        EXPECT_EQ(std::memcmp(untouched.data(), commands.data(), kStreamAt), 0);
    }
}

// Records one binding through the engine's path (property sheets, built-in values) into a list.
ThreadedDisplayList* RecordBinding(GfxDeviceClient& client, const GpuProgramParamTable& table, const ShaderPropertySheet& global)
{
    GfxShaderPrograms programs;
    // The client passes the program on without looking into it.
    programs.programs[kShaderStageVertex] = reinterpret_cast<GpuProgram*>(uintptr_t(0x1000));
    programs.paramTables[kShaderStageVertex] = &table;
    client.BeginRecording();
    client.SetShadersMainThread(programs, nullptr, &global);
    ThreadedDisplayList* list = nullptr;
    EXPECT_TRUE(client.EndRecording(&list));
    return list;
}

TEST_F(DisplayListPatchTest, TheCallCommandCarriesTheRefreshedValuesAfterTheListsPointer)
{
    StreamProbe probe = MakeProbed();
    ThreadedDisplayList* list = RecordBinding(*client, program.table, recordingSheet);
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->patches.Empty());
    // The first play at the end of the recording: the list's pointer, then the values as recorded.
    ASSERT_EQ(probe.Id(), kGfxCmdCallDisplayList);
    EXPECT_EQ(GfxCommandStream::Get<ThreadedDisplayList*>(probe.Bytes(8, 8), 0), list);
    std::vector<float> weights(4);
    std::memcpy(weights.data(), probe.Bytes(list->patches.PayloadSize()), 16);
    EXPECT_EQ(weights, (std::vector<float>{9, 9, 9, 9}));

    ShaderPropertySheet call(kMemShader);
    const float two[2] = {1, 2};
    call.StoreArray(ShaderPropertyIdForName("_Weights"), kShaderPropFloat, two, 2);
    client->CallDisplayList(*list, &call);
    ASSERT_EQ(probe.Id(), kGfxCmdCallDisplayList);
    probe.Bytes(8, 8);
    std::memcpy(weights.data(), probe.Bytes(list->patches.PayloadSize()), 16);
    EXPECT_EQ(weights, (std::vector<float>{1, 2, 0, 0}));
    // The queued calls' references (no worker thread plays them here) and the owner's.
    list->Release();
    list->Release();
    list->Release();
}

TEST_F(DisplayListPatchTest, TheWorkerAndDirectPlayWriteACallsValuesIntoTheList)
{
    for (uint32_t flags : {uint32_t(kGfxCreateThreaded), 0u})
    {
        SCOPED_TRACE(flags != 0 ? "threaded" : "direct");
        Make(flags);
        ThreadedDisplayList* list = RecordBinding(*client, program.table, recordingSheet);
        ASSERT_NE(list, nullptr);
        ShaderPropertySheet call(kMemShader);
        const float two[2] = {3, 4};
        call.StoreArray(ShaderPropertyIdForName("_Weights"), kShaderPropFloat, two, 2);
        client->CallDisplayList(*list, &call);
        client->FinishRendering();
        std::vector<float> weights(4);
        std::memcpy(weights.data(), list->GetCommands() + list->patches.Patches(DisplayListPatches::kFloat)[0].position, 16);
        EXPECT_EQ(weights, (std::vector<float>{3, 4, 0, 0}));
        list->Release();
        VELMO_DELETE(client, kMemGfxDevice);
        client = nullptr;
        SetApiGfxDevice(nullptr);
    }
}
}  // namespace
