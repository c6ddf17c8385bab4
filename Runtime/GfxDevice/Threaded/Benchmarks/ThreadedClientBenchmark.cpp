// The main thread's cost of a draw (world matrix, then DrawBuffers) recorded by the threaded client,
// whose worker thread plays it on a device that only counts, against the same calls made on that device
// directly.
#include <benchmark/benchmark.h>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

namespace
{
class CountingDevice : public RecordingGfxDevice
{
public:
    // Adds up only the first range's indices, 6 for each draw of the loop below.
    void DrawBuffers(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange* ranges, int, VertexDeclaration*, uint32_t) override
    {
        drawn += ranges[0].indexCount;
    }
    int64_t drawn = 0;
};

GfxDevice* BuildCountingDevice(int, uint32_t) { return VELMO_NEW(CountingDevice, kMemGfxDevice)(); }

// The timed loop both benchmarks share. Everything but the matrix is set up before it, so an
// iteration is one matrix update, one SetWorldMatrix and one DrawBuffers.
template<class Device>
void DrawLoop(benchmark::State& state, Device& device, GfxBuffer* vertices, GfxBuffer* indices)
{
    Matrix4x4f world;
    world.SetIdentity();
    VertexStreamSource stream;
    stream.buffer = vertices;
    stream.stride = 20;
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    for (auto _ : state)
    {
        // The addition comes before the draw, so the first draw has x = 1, the second x = 2.
        world.m_Data[12] += 1.0f;
        device.SetWorldMatrix(world);
        device.DrawBuffers(indices, &stream, 1, &range, 1, nullptr, 0x9);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DrawOnTheDeviceDirectly(benchmark::State& state)
{
    CountingDevice device;
    GfxBufferDesc desc;
    desc.size = 80;
    GfxBuffer* vb = device.CreateBuffer(desc, nullptr, 0);
    GfxBuffer* ib = device.CreateBuffer(desc, nullptr, 0);
    // The cast to the base class makes both benchmarks use the same DrawLoop instance with virtual
    // calls, so the difference between them is not one of call dispatch.
    DrawLoop(state, static_cast<GfxDevice&>(device), vb, ib);
    device.DeleteBuffer(vb);
    device.DeleteBuffer(ib);
}
BENCHMARK(BM_DrawOnTheDeviceDirectly);

void BM_DrawRecordedByTheThreadedClient(benchmark::State& state)
{
    // A copy of the hooks, written back at the end so that later benchmarks do not inherit the
    // counting device.
    GfxDeviceHooks saved = GetGfxDeviceHooks();
    GetGfxDeviceHooks().createBackendDevice = &BuildCountingDevice;
    InstallGfxDeviceClient();
    GfxDevice* client = NewGfxDevice(kRendererOpenGLES3, kGfxCreateThreaded);
    GfxBufferDesc desc;
    desc.size = 80;
    GfxBuffer* vb = client->CreateBuffer(desc, nullptr, 0);
    GfxBuffer* ib = client->CreateBuffer(desc, nullptr, 0);
    DrawLoop(state, *client, vb, ib);
    client->DeleteBuffer(vb);
    client->DeleteBuffer(ib);
    // Follows the buffer deletions, which also go through the client, and precedes the client's
    // own end.
    client->FinishRendering();
    VELMO_DELETE(client, kMemGfxDevice);
    // The client is gone by now, so the process-wide device must not go on naming it.
    SetApiGfxDevice(nullptr);
    SetGfxDeviceKind(kGfxDeviceKindNone);
    GetGfxDeviceHooks() = saved;
}
BENCHMARK(BM_DrawRecordedByTheThreadedClient);
}  // namespace
