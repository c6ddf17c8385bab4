// The client's state: shared state records, matrices and fixed state kept on the main thread, render
// targets with their load/store marks, and the surface records.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientForward.h"

using namespace GfxCommandStream;

namespace
{
// Looks a description up; a new record is created on the real device at once or by the worker.
template<class Map, class Desc, class Create>
auto* FindOrCreateState(Map& map, const Desc& desc, bool serialize, ThreadedStreamBuffer& queue, int32_t id, GfxDevice* real, Create create)
{
    // The description is the key, so equal descriptions share one record and only the first
    // request creates anything. A record whose real state came back null is found again like the
    // rest and is not retried.
    auto found = map.find(desc);
    if (found != map.end())
        return &found->second;
    // The address of this mapped value becomes the caller's handle and also goes into the queue,
    // so the map has to keep its elements in place while it grows, and a record must not be erased
    // while a handle or a command still names it.
    auto& record = map[desc];
    record.desc = desc;
    if (serialize)
    {
        // The worker gets the record's address, not the description, and reads desc through it, so
        // desc has to be filled in before this point. The caller holds a usable handle at once,
        // although real is still unset.
        Write(queue, id);
        WritePointer(queue, &record);
        queue.CommitWrite();
    }
    else if (real != nullptr)
        record.real = create(*real, desc);
    // With no serialization and no real device the record is still returned, with real as the map
    // made it.
    return &record;
}
}  // namespace

// The result is a client record under the device's type name. It has to come back through
// SetBlendState, which unwraps it; a real device handed this pointer would read the wrong object.
// The queue is dereferenced for the call on both paths, so m_CurrentQueue must be set even when
// nothing is recorded.
DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    return reinterpret_cast<DeviceBlendState*>(FindOrCreateState(m_BlendStates, state, m_Serialize, *m_CurrentQueue, kGfxCmdCreateBlendState,
                                                                 m_RealDevice, [](GfxDevice& d, const GfxBlendState& s) { return d.CreateBlendState(s); }));
}
DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    return reinterpret_cast<DeviceDepthState*>(FindOrCreateState(m_DepthStates, state, m_Serialize, *m_CurrentQueue, kGfxCmdCreateDepthState,
                                                                 m_RealDevice, [](GfxDevice& d, const GfxDepthState& s) { return d.CreateDepthState(s); }));
}
DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    return reinterpret_cast<DeviceStencilState*>(FindOrCreateState(m_StencilStates, state, m_Serialize, *m_CurrentQueue, kGfxCmdCreateStencilState,
                                                                   m_RealDevice,
                                                                   [](GfxDevice& d, const GfxStencilState& s) { return d.CreateStencilState(s); }));
}
DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    return reinterpret_cast<DeviceRasterState*>(FindOrCreateState(m_RasterStates, state, m_Serialize, *m_CurrentQueue, kGfxCmdCreateRasterState,
                                                                  m_RealDevice, [](GfxDevice& d, const GfxRasterState& s) { return d.CreateRasterState(s); }));
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    // Undoes the cast made by CreateBlendState. While serializing, the record's own address
    // travels rather than record->real, as the worker may not have run the creation yet; reading
    // real here could bind an empty state.
    const ClientBlendState* record = reinterpret_cast<const ClientBlendState*>(state);
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdSetBlendState);
        WritePointer(*m_CurrentQueue, record);
    }
    else
        ForwardTo(m_RealDevice, [record](GfxDevice& d) { d.SetBlendState(record != nullptr ? record->real : nullptr); });
}
void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    // A null state is legal on both paths: it is recorded as a null address, or handed to the real
    // device as null without touching the record.
    const ClientDepthState* record = reinterpret_cast<const ClientDepthState*>(state);
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdSetDepthState);
        WritePointer(*m_CurrentQueue, record);
    }
    else
        ForwardTo(m_RealDevice, [record](GfxDevice& d) { d.SetDepthState(record != nullptr ? record->real : nullptr); });
}
void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // The reference value travels beside the record, after its address, so one shared record can
    // serve calls that differ only in their reference.
    const ClientStencilState* record = reinterpret_cast<const ClientStencilState*>(state);
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdSetStencilState);
        WritePointer(*m_CurrentQueue, record);
        Write(*m_CurrentQueue, int32_t(stencilRef));
    }
    else
        ForwardTo(m_RealDevice, [record, stencilRef](GfxDevice& d) { d.SetStencilState(record != nullptr ? record->real : nullptr, stencilRef); });
}
void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    const ClientRasterState* record = reinterpret_cast<const ClientRasterState*>(state);
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdSetRasterState);
        WritePointer(*m_CurrentQueue, record);
    }
    else
        ForwardTo(m_RealDevice, [record](GfxDevice& d) { d.SetRasterState(record != nullptr ? record->real : nullptr); });
}

// Fixed state and matrices: the base implementation runs on the client first, so its getters answer.

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    if (m_Serialize)
        BeginCommand(kGfxCmdInvalidateState);
    else
        ForwardTo(m_RealDevice, [](GfxDevice& d) { d.InvalidateState(); });
}

int GfxDeviceClient::GetContextLevel() const
{
    // A question needs its answer before the caller goes on, so it is put to the real device even
    // while serializing and is never recorded as a command.
    return ForwardTo(m_RealDevice, [](GfxDevice& d) { return d.GetContextLevel(); });
}

void GfxDeviceClient::SetMaxBufferedFrames(int count)
{
    GfxDevice::SetMaxBufferedFrames(count);
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdSetMaxBufferedFrames);
        Write(*m_CurrentQueue, int32_t(count));
    }
    else
        ForwardTo(m_RealDevice, [count](GfxDevice& d) { d.SetMaxBufferedFrames(count); });
}

void GfxDeviceClient::SetInvertProjection(bool invert)
{
    // An unchanged value sends nothing. The test has to precede the base call, which is there to
    // take the new value over.
    if (m_RenderState.invertProjection == invert)
        return;
    // The base updates the view-projection through the virtual call; the worker's device does the same
    // on its own when it runs this command, so that inner call records nothing.
    m_InBaseCall = true;
    GfxDevice::SetInvertProjection(invert);
    m_InBaseCall = false;
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdSetInvertProjection);
        Write(*m_CurrentQueue, int32_t(invert ? 1 : 0));
    }
    else
        ForwardTo(m_RealDevice, [invert](GfxDevice& d) { d.SetInvertProjection(invert); });
}

int GfxDeviceClient::GetJobThreadCount() const
{
    return ForwardTo(m_RealDevice, [](GfxDevice& d) { return d.GetJobThreadCount(); });
}

// The real device's limit; a client without one answers the base's.
int GfxDeviceClient::GetFixedLimit128() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetFixedLimit128() : GfxDevice::GetFixedLimit128();
}

void GfxDeviceClient::SetPassOption(int value)
{
    // Nothing is recorded or forwarded here: the option stays on the client, in the base and in
    // the current context.
    GfxDevice::SetPassOption(value);
    m_CurrentContext->passOption = value;
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdSetSRGBWrite);
        // The flag is widened to a 32-bit 1 or 0, so this payload is a whole word; whatever reads
        // the command must take the same width. SetFrontFaceFlip uses WriteFlag instead, so the
        // two forms are not to be mixed for one command.
        Write(*m_CurrentQueue, int32_t(enable ? 1 : 0));
    }
    else
        ForwardTo(m_RealDevice, [enable](GfxDevice& d) { d.SetSRGBWrite(enable); });
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    // Written straight into the state block instead of through the base. There is no test for an
    // equal value, so a repeated call marks the block dirty again and sends another command.
    m_RenderState.userBackface = enable;
    m_RenderState.dirty = true;
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdSetUserBackfaceMode);
        Write(*m_CurrentQueue, int32_t(enable ? 1 : 0));
    }
    else
        ForwardTo(m_RealDevice, [enable](GfxDevice& d) { d.SetUserBackfaceMode(enable); });
}

void GfxDeviceClient::SetForceCullMode(int mode)
{
    m_RenderState.forceCullMode = mode;
    m_RenderState.dirty = true;
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdSetForceCullMode);
        Write(*m_CurrentQueue, int32_t(mode));
    }
    else
        ForwardTo(m_RealDevice, [mode](GfxDevice& d) { d.SetForceCullMode(mode); });
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdSetWireframe);
        Write(*m_CurrentQueue, int32_t(wire ? 1 : 0));
    }
    else
        ForwardTo(m_RealDevice, [wire](GfxDevice& d) { d.SetWireframe(wire); });
}

namespace
{
// The id is followed by the matrix by value: 16 floats of 4 bytes make the 64 bytes. Since the
// queue holds a copy, the caller may change or drop its matrix as soon as the setter returns.
void WriteMatrix(ThreadedStreamBuffer& q, int32_t id, const Matrix4x4f& matrix)
{
    Write(q, id);
    std::memcpy(q.WriteReserve(64, 4), matrix.m_Data, 64);
}
}  // namespace

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetWorldMatrix(matrix);
    if (m_Serialize)
        WriteMatrix(*m_CurrentQueue, kGfxCmdSetWorldMatrix, matrix);
    else
        ForwardTo(m_RealDevice, [&matrix](GfxDevice& d) { d.SetWorldMatrix(matrix); });
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetViewMatrix(matrix);
    if (m_Serialize)
        WriteMatrix(*m_CurrentQueue, kGfxCmdSetViewMatrix, matrix);
    else
        ForwardTo(m_RealDevice, [&matrix](GfxDevice& d) { d.SetViewMatrix(matrix); });
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetProjectionMatrix(matrix);
    if (m_Serialize)
        WriteMatrix(*m_CurrentQueue, kGfxCmdSetProjectionMatrix, matrix);
    else
        ForwardTo(m_RealDevice, [&matrix](GfxDevice& d) { d.SetProjectionMatrix(matrix); });
}

void GfxDeviceClient::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    // The client's own product is already refreshed by now; just the command is held back. Without
    // this, flipping the projection would put an update command in front of the
    // SetInvertProjection command that makes the worker's device do the same work itself.
    if (m_InBaseCall)
        return;
    if (m_Serialize)
        BeginCommand(kGfxCmdUpdateViewProjectionMatrix);
    else
        ForwardTo(m_RealDevice, [](GfxDevice& d) { d.UpdateViewProjectionMatrix(); });
}

void GfxDeviceClient::SetFrontFaceFlip(bool flip)
{
    // No copy is kept on the client, so unlike the viewport or the scissor this value lives just
    // in the command or on the real device.
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdSetFrontFaceFlip);
        WriteFlag(*m_CurrentQueue, flip);
    }
    else
        ForwardTo(m_RealDevice, [flip](GfxDevice& d) { d.SetFrontFaceFlip(flip); });
}

namespace
{
// The rectangle is copied as raw memory, its four ints making the 16 bytes, so a change to the
// size or member order of RectInt changes the payload and must be matched where the command is
// read.
void WriteRect(ThreadedStreamBuffer& q, int32_t id, const RectInt& rect)
{
    Write(q, id);
    std::memcpy(q.WriteReserve(16, 4), &rect, 16);
}
}  // namespace

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (m_Serialize)
        WriteRect(*m_CurrentQueue, kGfxCmdSetViewport, rect);
    else
        ForwardTo(m_RealDevice, [&rect](GfxDevice& d) { d.SetViewport(rect); });
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    m_ScissorRect = rect;
    // Setting a rectangle also turns the scissor on: 1 is on, 0 is off.
    m_ScissorState = 1;
    if (m_Serialize)
        WriteRect(*m_CurrentQueue, kGfxCmdSetScissorRect, m_ScissorRect);
    else
        ForwardTo(m_RealDevice, [&rect](GfxDevice& d) { d.SetScissorRect(rect); });
}

void GfxDeviceClient::DisableScissor()
{
    // Just the state drops; m_ScissorRect keeps the last rectangle.
    m_ScissorState = 0;
    if (m_Serialize)
        BeginCommand(kGfxCmdDisableScissor);
    else
        ForwardTo(m_RealDevice, [](GfxDevice& d) { d.DisableScissor(); });
}

// Render targets and surface records.

bool GfxDeviceClient::StatsActive() const { return m_Stats.active; }

// A mark follows a surface through its use: 0 nothing to keep, 1 cleared, 2 drawn to, 3 unbound
// after either. For example, Clear gives 1, the next draw raises it to 2, and binding another
// target in its slot makes it 3. Empty slots are skipped, and the loop is held to the array's size
// as well as to the bound count.
void GfxDeviceClient::MarkBoundSurfaces(int mark)
{
    for (int i = 0; i < m_BoundColorCount && i < kMaxColorRenderTargets; ++i)
        if (m_BoundColor[i] != nullptr)
            AsClientSurface(m_BoundColor[i])->mark = mark;
    if (m_BoundDepth != nullptr)
        AsClientSurface(m_BoundDepth)->mark = mark;
}

// The engine's view that a surface's contents may be gone: its load/store mark drops; the back ends keep nothing
// for it.
void GfxDeviceClient::ForgetBoundSurfaces()
{
    MarkBoundSurfaces(0);
}

void GfxDeviceClient::ForgetSurface(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        AsClientSurface(surface)->mark = 0;
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    // Marks move just while statistics are active, and before the command is written, since they
    // are the main thread's own record and do not wait for the worker.
    if (StatsActive())
    {
        if ((clearFlags & kGfxClearColor) != 0)
            for (int i = 0; i < m_BoundColorCount && i < kMaxColorRenderTargets; ++i)
                if (m_BoundColor[i] != nullptr)
                    AsClientSurface(m_BoundColor[i])->mark = 1;
        // Depth and stencil live in one surface, so clearing either one marks it. A depth-only
        // clear leaves the marks of the colour surfaces as they were.
        if ((clearFlags & (kGfxClearDepth | kGfxClearStencil)) != 0 && m_BoundDepth != nullptr)
            AsClientSurface(m_BoundDepth)->mark = 1;
    }
    if (m_Serialize)
    {
        // 28 bytes at the current position: flags, colour, depth, stencil.
        BeginCommand(kGfxCmdClear);
        uint8_t* room = static_cast<uint8_t*>(m_CurrentQueue->WriteReserve(28, 4));
        Put(room, 0, clearFlags);
        Put(room, 4, color);
        // The colour's four floats fill bytes 4 to 19, so depth starts at 20 and the stencil at
        // 24, ending at the 28 reserved. A field added here has to move these offsets and the
        // reserved size together.
        Put(room, 20, depth);
        Put(room, 24, stencil);
        Commit();
    }
    else
        ForwardTo(m_RealDevice, [&](GfxDevice& d) { d.Clear(clearFlags, color, depth, stencil); });
}

void GfxDeviceClient::BeforeDrawCall()
{
    // A draw is taken to touch each bound surface, so 2 replaces whatever mark was there, be it 0,
    // 1 or 3.
    if (StatsActive())
        MarkBoundSurfaces(2);
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    // Answers with the client's surface, not the real one. An index outside the array gives null,
    // and so does a slot past the bound count, because SetRenderTargetsImpl empties those.
    return index >= 0 && index < kMaxColorRenderTargets ? m_BoundColor[index] : nullptr;
}

int GfxDeviceClient::GetCurrentTargetWidth() const
{
    const RenderSurfaceBase* color = m_BoundColor[0];
    if (color == nullptr)
        return 0;
    // The client's own width wins when it is set. Just a zero width falls through to the real
    // record: 1280 is returned as it is, while 0 with a real surface 1920 wide gives 1920. With no
    // real surface behind it the answer stays 0.
    if (color->width != 0 || AsClientSurface(const_cast<RenderSurfaceBase*>(color))->real == nullptr)
        return color->width;
    return AsClientSurface(const_cast<RenderSurfaceBase*>(color))->real->width;
}

int GfxDeviceClient::GetCurrentTargetHeight() const
{
    const RenderSurfaceBase* color = m_BoundColor[0];
    if (color == nullptr)
        return 0;
    if (color->height != 0 || AsClientSurface(const_cast<RenderSurfaceBase*>(color))->real == nullptr)
        return color->height;
    return AsClientSurface(const_cast<RenderSurfaceBase*>(color))->real->height;
}

// Slot 0 alone decides, so with no colour surface bound the answer is false.
bool GfxDeviceClient::IsRenderingToBackBuffer() const { return m_BoundColor[0] != nullptr && m_BoundColor[0]->backBuffer; }

void GfxDeviceClient::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    // The count is clamped into the array's range before it is used as a bound: -1 becomes 0, and
    // anything above kMaxColorRenderTargets becomes that maximum.
    const int count = setup.colorCount < 0 ? 0 : setup.colorCount > kMaxColorRenderTargets ? kMaxColorRenderTargets : setup.colorCount;
    if (StatsActive())
    {
        // This has to run before the bindings are replaced below, as it needs both the old and the
        // new surface of each slot.
        for (int i = 0; i < kMaxColorRenderTargets; ++i)
        {
            RenderSurfaceBase* previous = m_BoundColor[i];
            RenderSurfaceBase* next = i < count ? setup.color[i] : nullptr;
            // A surface that stays in its slot keeps its mark, and one with mark 0 has nothing
            // worth keeping, so it does not become 3.
            if (previous != nullptr && previous != next && AsClientSurface(previous)->mark != 0)
                AsClientSurface(previous)->mark = 3;
        }
        if (m_BoundDepth != nullptr && m_BoundDepth != setup.depth && AsClientSurface(m_BoundDepth)->mark != 0)
            AsClientSurface(m_BoundDepth)->mark = 3;
    }
    // Slots past the count are emptied too; going from three colours to one must not leave the old
    // second and third visible to the queries or to the marks.
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        m_BoundColor[i] = i < count ? setup.color[i] : nullptr;
    m_BoundDepth = setup.depth;
    m_BoundColorCount = count;
    RenderSurfaceBase* color0 = m_BoundColor[0];
    // A mismatch is reported but the binding still goes ahead. Just colour slot 0 is compared, and
    // a back buffer there is exempt.
    if (color0 != nullptr && !color0->backBuffer && setup.depth != nullptr &&
        (color0->width != setup.depth->width || color0->height != setup.depth->height))
        VELMO_LOG_ERROR("Dimensions of color surface does not match dimensions of depth surface");
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdSetRenderTargetsImpl);
        // The whole setup goes as raw bytes with the client's surface addresses in it, so
        // RenderTargetSetup must stay plain copyable data, and the records it names must outlive
        // the command.
        std::memcpy(WriteGroup(*m_CurrentQueue, sizeof(RenderTargetSetup)), &setup, sizeof(RenderTargetSetup));
        Commit();
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    // Translation works on a copy, which leaves the caller's setup naming client surfaces.
    RenderTargetSetup real = setup;
    for (int i = 0; i < count; ++i)
    {
        // A client surface with no real one behind it stands for the real device's back buffer,
        // here for colour and below for depth.
        RenderSurfaceBase* surface = RealSurfaceOf(setup.color[i]);
        real.color[i] = surface != nullptr ? surface : m_RealDevice->GetBackBufferColorSurface();
    }
    RenderSurfaceBase* depth = RealSurfaceOf(setup.depth);
    real.depth = depth != nullptr ? depth : m_RealDevice->GetBackBufferDepthSurface();
    m_RealDevice->SetRenderTargets(real);
}

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool colorSurface)
{
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(VELMO_MALLOC_ALIGNED(kMemGfxThread, sizeof(ClientRenderSurface), 16));
    // The record is zeroed rather than constructed, so real and mark start out empty and the
    // fields below are the exceptions. A member that needs a constructor would not get one.
    std::memset(record, 0, sizeof(ClientRenderSurface));
    record->head.samples = 1;
    record->head.dimension = 2;
    record->head.colorSurface = colorSurface;
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdAllocRenderSurface);
        WritePointer(*m_CurrentQueue, record);
        WriteFlag(*m_CurrentQueue, colorSurface);
    }
    else if (m_RealDevice != nullptr)
        record->real = m_RealDevice->AllocRenderSurface(colorSurface);
    // The rest of the class turns this address back into the record by a cast, and
    // DeallocRenderSurface frees it as the start of the block, so head has to remain the first
    // member.
    return &record->head;
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (m_Serialize)
    {
        // The record must not be freed on this path: commands queued earlier, and this one too,
        // still carry its address.
        BeginCommand(kGfxCmdDeallocRenderSurface);
        WritePointer(*m_CurrentQueue, surface);
        return;
    }
    // The real surface goes first, since the only pointer to it sits in the record freed below.
    if (m_RealDevice != nullptr && AsClientSurface(surface)->real != nullptr)
        m_RealDevice->DeallocRenderSurface(AsClientSurface(surface)->real);
    VELMO_FREE(kMemGfxThread, surface);
}

// The client's records keep their own real-surface words: only the description and the two words after the real
// surface are copied here, and the real device copies between the real records (which the worker made) in order.
// The interface has the copy const, as a direct device only copies memory; the client's copy is also a command.
void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) const
{
    if (destination == nullptr || source == nullptr)
        return;
    ClientRenderSurface* to = AsClientSurface(destination);
    const ClientRenderSurface* from = reinterpret_cast<const ClientRenderSurface*>(source);
    // The real pointer is left out on purpose: copying it would put two client records on one real
    // surface and lose track of the destination's own.
    to->head = from->head;
    to->value = from->value;
    to->mark = from->mark;
    RenderSurfaceBase* sourceRecord = const_cast<RenderSurfaceBase*>(source);
    const_cast<GfxDeviceClient&>(*this).RecordOrRun(
        kGfxCmdCopyRenderSurfaceDesc, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            WritePointer(q, destination);
            WritePointer(q, sourceRecord);
        },
        [&](GfxDevice& d) {
            RenderSurfaceBase* realDestination = RealSurfaceOf(destination);
            RenderSurfaceBase* realSource = RealSurfaceOf(sourceRecord);
            // Either side may still lack a real surface, and then just the client's description
            // has been copied.
            if (realDestination != nullptr && realSource != nullptr)
                d.CopyRenderSurfaceDesc(realDestination, realSource);
        });
}

namespace
{
// The direct path for both kinds of surface. The description was filled in on the client's record,
// so it is copied over the real one before the device creates from it; without that the device
// would see just what its own allocation left there. Returns false if there is no device or no
// real record.
bool CreateSurfacePlatform(GfxDevice* real, RenderSurfaceBase* surface, int format, bool color)
{
    RenderSurfaceBase* target = RealSurfaceOf(surface);
    if (real == nullptr || target == nullptr)
        return false;
    std::memcpy(target, surface, sizeof(RenderSurfaceBase));
    return color ? real->CreateColorSurfacePlatform(target, format) : real->CreateDepthSurfacePlatform(target, format);
}
}  // namespace

bool GfxDeviceClient::CreateColorSurfacePlatform(RenderSurfaceBase* surface, int format)
{
    if (!m_Serialize)
        return CreateSurfacePlatform(m_RealDevice, surface, format, true);
    BeginCommand(kGfxCmdCreateColorSurfacePlatform);
    WritePointer(*m_CurrentQueue, surface);
    Write(*m_CurrentQueue, int32_t(format));
    // While serializing, true means the request was recorded, not that the surface exists:
    // creation has not run yet, so a failure cannot show in this result. The direct path returns
    // the device's own answer.
    return true;
}

bool GfxDeviceClient::CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int format)
{
    if (!m_Serialize)
        return CreateSurfacePlatform(m_RealDevice, surface, format, false);
    BeginCommand(kGfxCmdCreateDepthSurfacePlatform);
    WritePointer(*m_CurrentQueue, surface);
    Write(*m_CurrentQueue, int32_t(format));
    return true;
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    // Comes first on both paths, so the client stops naming the surface before it is destroyed.
    // The client's record itself survives this call; DeallocRenderSurface deals with it.
    ForgetBoundSurface(surface);
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdDestroyRenderSurfacePlatform);
        WritePointer(*m_CurrentQueue, surface);
    }
    else if (RealSurfaceOf(surface) != nullptr)
        ForwardTo(m_RealDevice, [surface](GfxDevice& d) { d.DestroyRenderSurfacePlatform(RealSurfaceOf(surface)); });
}

void GfxDeviceClient::ForgetBoundSurface(const RenderSurfaceBase* surface)
{
    // A null surface never counts as bound. Without the test it would match any empty slot and
    // reset the whole binding.
    bool bound = surface != nullptr && m_BoundDepth == surface;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        bound = bound || (surface != nullptr && m_BoundColor[i] == surface);
    if (!bound)
        return;
    // The record is freed after this: the client's view of the binding falls back to the back buffer, as the device
    // behind it does, so the active-target queries never answer a freed record.
    for (RenderSurfaceBase*& color : m_BoundColor)
        color = nullptr;
    // One match replaces the entire set: if the surface in slot 1 of three goes, all three are
    // dropped, slot 0 and depth become the back buffer, and the count is 1. Only the client's view
    // changes here; no command is written.
    m_BoundColor[0] = m_BackBufferColor;
    m_BoundDepth = m_BackBufferDepth;
    m_BoundColorCount = 1;
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int width, int height) const
{
    return ForwardTo(m_RealDevice, [=](GfxDevice& d) { return d.IsRenderTargetSizeSupported(width, height); });
}

int GfxDeviceClient::GetDefaultRenderTargetFormat() const
{
    return ForwardTo(m_RealDevice, [](GfxDevice& d) { return d.GetDefaultRenderTargetFormat(); });
}

int GfxDeviceClient::GetDefaultHDRRenderTargetFormat() const
{
    return ForwardTo(m_RealDevice, [](GfxDevice& d) { return d.GetDefaultHDRRenderTargetFormat(); });
}

bool GfxDeviceClient::QueryDeviceFlag() const
{
    // With no real device the answer is true.
    return m_RealDevice == nullptr || m_RealDevice->QueryDeviceFlag();
}

bool GfxDeviceClient::NeedsJobSyncAtFrameEnd() const { return !GetGraphicsJobsEnabled(); }
