// A display list of a binding with 10 values the call refreshes from its sheet and eight world-matrix draws:
// calling it against issuing the same calls to the threaded client again, whose worker plays them on a device
// that only counts.
#include <benchmark/benchmark.h>
#include <string>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

namespace
{
// Replaces DrawBuffers with a bare addition, so playing a draw costs next to nothing and the time
// measured lies in the calls and the queue. Only the first range is counted: one Issue adds 8
// draws of 6 indices, 48 in all.
class CountingDevice : public RecordingGfxDevice
{
public:
    void DrawBuffers(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange* ranges, int, VertexDeclaration*, uint32_t) override
    {
        drawn += ranges[0].indexCount;
    }
    int64_t drawn = 0;
};

GfxDevice* BuildCountingDevice(int, uint32_t) { return VELMO_NEW(CountingDevice, kMemGfxDevice)(); }

constexpr int kPatchedValues = 10;
constexpr int kDraws = 8;

struct Scene
{
    // programs points at this table, so a scene must stay where it was built for as long as its
    // binding is in use.
    GpuProgramParamTable table;
    ShaderPropertySheet sheet{kMemShader};
    GfxShaderPrograms programs;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;

    explicit Scene(GfxDevice& device)
    {
        // Comes first because the loop below turns names into ids.
        ShaderPropertyNames::Initialize();
        for (int i = 0; i < kPatchedValues; ++i)
        {
            const std::string name = "_Value" + std::to_string(i);
            table.AddVectorParam(name.c_str(), i, 0, kShaderParamFloat, 4, -1, nullptr);
            // Stored under the same name as the table's parameter, which is how a call finds the
            // value again in the sheet.
            sheet.StoreVector(ShaderPropertyIdForName(name.c_str()), Vector4f(float(i), 0, 0, 1), 0);
        }
        table.ComputeStreamSize();
        // A made-up non-null address stands in for a program; nothing lives there, so it must not
        // be dereferenced.
        programs.programs[kShaderStageVertex] = reinterpret_cast<GpuProgram*>(uintptr_t(0x1000));
        programs.paramTables[kShaderStageVertex] = &table;
        GfxBufferDesc desc;
        desc.size = 80;
        vertices = device.CreateBuffer(desc, nullptr, 0);
        indices = device.CreateBuffer(desc, nullptr, 0);
    }
    // The calls a list records: the binding (its values from the global sheet), then the draws.
    void Issue(GfxDeviceClient& client) const
    {
        // The sheet goes in as the global one because values from a draw's own sheet do not become
        // patches, and a call would then have nothing to refresh.
        client.SetShadersMainThread(programs, nullptr, &sheet);
        Matrix4x4f world;
        world.SetIdentity();
        VertexStreamSource stream;
        stream.buffer = vertices;
        stream.stride = 20;
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        for (int d = 0; d < kDraws; ++d)
        {
            // Element 12 is the x translation, so the eight draws sit at x = 0 to 7 and carry
            // different matrices.
            world.m_Data[12] = float(d);
            client.SetWorldMatrix(world);
            client.DrawBuffers(indices, &stream, 1, &range, 1, nullptr, 0x9);
        }
    }
};

// Runs a body against a fresh threaded client and scene, then puts the process-wide device state
// back, so both benchmarks start alike.
template<class Body>
void WithClient(benchmark::State& state, Body body)
{
    GfxDeviceHooks saved = GetGfxDeviceHooks();
    // The hook has to be in place before NewGfxDevice, or the client would not get the counting
    // device as its back end.
    GetGfxDeviceHooks().createBackendDevice = &BuildCountingDevice;
    InstallGfxDeviceClient();
    GfxDeviceClient* client = static_cast<GfxDeviceClient*>(NewGfxDevice(kRendererOpenGLES3, kGfxCreateThreaded));
    {
        // The inner block ends the scene before the client is deleted; its buffers go back through
        // the client that made them.
        Scene scene(*client);
        body(state, *client, scene);
        client->DeleteBuffer(scene.vertices);
        client->DeleteBuffer(scene.indices);
        client->FinishRendering();
    }
    VELMO_DELETE(client, kMemGfxDevice);
    SetApiGfxDevice(nullptr);
    SetGfxDeviceKind(kGfxDeviceKindNone);
    GetGfxDeviceHooks() = saved;
}

void BM_IssueTheListsCallsAgain(benchmark::State& state)
{
    WithClient(state, [](benchmark::State& s, GfxDeviceClient& client, const Scene& scene) {
        for (auto _ : s)
            scene.Issue(client);
        // One item is a whole binding with its eight draws, as in the other benchmark, so the two
        // rates compare directly.
        s.SetItemsProcessed(s.iterations());
    });
}
BENCHMARK(BM_IssueTheListsCallsAgain);

void BM_CallTheListWithItsSheet(benchmark::State& state)
{
    WithClient(state, [](benchmark::State& s, GfxDeviceClient& client, const Scene& scene) {
        ThreadedDisplayList* list = nullptr;
        // Recorded once outside the timed loop, so the loop measures calls alone.
        client.BeginRecording();
        scene.Issue(client);
        client.EndRecording(&list);
        for (auto _ : s)
            client.CallDisplayList(*list, &scene.sheet);
        s.SetItemsProcessed(s.iterations());
        // Comes before Release because calls still in the queue may use the list.
        client.FinishRendering();
        list->Release();
    });
}
BENCHMARK(BM_CallTheListWithItsSheet);
}  // namespace
