// The client-side records that stand for back-end objects while the real ones are made later on the
// graphics thread: state records, render surface records, buffers and vertex declarations. Each holds
// the description it was made from and the word the worker fills with the real object.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

template<class Desc, class Real>
struct ClientStateRecord
{
    Desc desc;
    Real* real = nullptr;
};
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;
typedef ClientStateRecord<GfxBlendState, DeviceBlendState> ClientBlendState;
typedef ClientStateRecord<GfxDepthState, DeviceDepthState> ClientDepthState;
typedef ClientStateRecord<GfxStencilState, DeviceStencilState> ClientStencilState;
typedef ClientStateRecord<GfxRasterState, DeviceRasterState> ClientRasterState;

// The client's render surface record: the common head, the back end's record, a value word and the
// load/store mark.
struct ClientRenderSurface
{
    RenderSurfaceBase head;
    RenderSurfaceBase* real;
    int32_t value;
    int32_t mark;
};
static_assert(sizeof(RenderSurfaceBase) == 32, "the surface head is 32 bytes");
static_assert(sizeof(ClientRenderSurface) == 48, "a client surface record is 48 bytes");
// The load action DiscardContents writes into the first byte of the word after the dimension: the contents are not
// needed at the next use (0 keeps them).
constexpr uint8_t kSurfaceLoadNotNeeded = 2;

inline ClientRenderSurface* AsClientSurface(RenderSurfaceBase* surface) { return reinterpret_cast<ClientRenderSurface*>(surface); }
inline RenderSurfaceBase* RealSurfaceOf(RenderSurfaceBase* surface)
{
    return surface != nullptr ? AsClientSurface(surface)->real : nullptr;
}

// A buffer made on the client: its description, the staging block of an open BeginBufferWrite, and the
// real buffer the worker creates.
class GfxDevice;
struct GpuComputeProgram;

class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(const GfxBufferDesc& desc) : GfxBuffer(desc) {}
    uint8_t* stagingData = nullptr;
    uint64_t stagingOffset = 0;
    uint64_t stagingSize = 0;
    GfxBuffer* real = nullptr;
};
inline GfxBuffer* RealBufferOf(GfxBuffer* buffer) { return buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->real : nullptr; }

// A compute program handed out by the client: the worker fills in the real one when it has made it, so the
// commands that use the program carry this record and the worker takes the real program when it runs them.
struct ClientComputeProgram
{
    GpuComputeProgram* real = nullptr;
};
inline GpuComputeProgram* RealComputeProgramOf(GpuComputeProgram* program)
{
    return program != nullptr ? reinterpret_cast<ClientComputeProgram*>(program)->real : nullptr;
}
// Destroys the real program behind a client record on the given device, then frees the record.
void DestroyClientComputeProgram(GfxDevice& realDevice, GpuComputeProgram* program);
// A compute constant buffer handed out by the client: the caller holds the client's id for it, the commands
// carry this record and the worker fills in the real device's id when it has made the buffer.
struct ClientConstantBuffer
{
    int32_t real = 0;
    uint32_t size = 0;
};
inline int32_t RealConstantBufferOf(const ClientConstantBuffer* buffer) { return buffer != nullptr ? buffer->real : 0; }
// Vertex stream records with each client buffer replaced by its real buffer.
inline void ToRealStreams(const VertexStreamSource* streams, int count, VertexStreamSource* out)
{
    for (int i = 0; i < count; ++i)
    {
        out[i].buffer = RealBufferOf(streams[i].buffer);
        out[i].stride = streams[i].stride;
    }
}

// A declaration handed out on the main thread; whichever thread draws with it first makes the real one
// from the real device's cache, which gives one declaration per layout, so both threads store the same.
class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    explicit ThreadedVertexDeclaration(const VertexChannelLayout& layout) : VertexDeclaration(layout) {}
    std::atomic<VertexDeclaration*> real{nullptr};
};
class GfxDevice;
VertexDeclaration* ResolveVertexDeclaration(GfxDevice& realDevice, VertexDeclaration* declaration);

// The declaration cache every client of the process shares.
class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ~ThreadedVertexDeclarationCache() override { ClearDeclarations(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelLayout& layout) override;
    void DeleteVertexDeclaration(VertexDeclaration* declaration) override;
};
ThreadedVertexDeclarationCache& AcquireSharedVertexDeclarationCache();
void ReleaseSharedVertexDeclarationCache();
