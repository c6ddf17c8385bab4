// Test helper: a graphics device without a GPU that records what the base asks of it: buffers in CPU
// memory, bound targets, textures, property sheets and draws.
#pragma once
#include <cstring>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Tests/FakeDynamicVBO.h"

// A buffer whose contents are a plain byte vector, sized once from the descriptor and zero-filled.
// This class and the device don't resize it, so pointers handed out by BeginBufferWrite stay valid
// until the buffer is deleted.
class RecordingBuffer : public GfxBuffer
{
public:
    explicit RecordingBuffer(const GfxBufferDesc& desc) : GfxBuffer(desc), data(size_t(desc.size)) {}
    std::vector<uint8_t> data;
    // Set to false to make BeginBufferWrite fail, so that a caller's handling of a refused write
    // can be tested.
    bool mappable = true;
    int beginWrites = 0;
    int endWrites = 0;
    // The size the caller reported when it ended its latest write; it is stored as given, not
    // compared with the size requested at the start.
    size_t lastBytesWritten = 0;
};

// Overrides with an empty body drop the call, so a test can observe only what a counter, a list or
// a stored value keeps. The public fields are both the switches a test sets beforehand and the
// results it reads afterwards.
class RecordingGfxDevice : public GfxThreadableDevice
{
public:
    // One DrawBuffers call. Streams and ranges are copied, because the caller's arrays are only
    // borrowed for the call; the index buffer is a bare pointer that this record does not own,
    // null for a non-indexed draw.
    struct DrawCall
    {
        GfxBuffer* indexBuffer;
        std::vector<VertexStreamSource> streams;
        std::vector<DrawBuffersRange> ranges;
        uint32_t channelMask;
    };
    // A snapshot of a property sheet: the flattened bytes keep the values of the moment of the
    // call, whatever happens to the sheet later.
    struct SheetRecord
    {
        bool shared;
        int propertyCount;
        std::vector<uint8_t> flattened;
    };

    RecordingGfxDevice() : GfxThreadableDevice(kMemGfxDevice)
    {
        // Allocated in the constructor body, where the base is complete and virtual calls already
        // reach this class's overrides.
        m_BackBufferColor = AllocRenderSurface(true);
        m_BackBufferDepth = AllocRenderSurface(false);
        m_BackBufferColor->backBuffer = true;
        m_BackBufferDepth->backBuffer = true;
        m_BackBufferColor->width = 640;
        m_BackBufferColor->height = 480;
    }
    ~RecordingGfxDevice() override
    {
        // Called here because the overrides of this class can still be reached; by the time the
        // base destructor runs, virtual calls no longer arrive here.
        CleanupSharedState();
        DeallocRenderSurface(m_BackBufferColor);
        DeallocRenderSurface(m_BackBufferDepth);
    }

    // The cast relies on CreateDynamicVBO below making a FakeDynamicVBO. A subclass that overrides
    // it with another type must not use this accessor.
    FakeDynamicVBO& Vbo() { return static_cast<FakeDynamicVBO&>(DynamicVertexBuffers(*this)); }

    void Clear(uint32_t, const ColorRGBAf&, float, uint32_t) override { ++clears; }
    // State objects are not modelled: the creators return null and the matching setters ignore the
    // pointer they get.
    DeviceBlendState* CreateBlendState(const GfxBlendState&) override { return nullptr; }
    DeviceDepthState* CreateDepthState(const GfxDepthState&) override { return nullptr; }
    DeviceStencilState* CreateStencilState(const GfxStencilState&) override { return nullptr; }
    DeviceRasterState* CreateRasterState(const GfxRasterState&) override { return nullptr; }
    void SetBlendState(const DeviceBlendState*) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    // Marks the render state dirty as well, which SetForceCullMode does not do.
    void SetUserBackfaceMode(bool enable) override
    {
        m_RenderState.userBackface = enable;
        m_RenderState.dirty = true;
    }
    void SetForceCullMode(int mode) override { m_RenderState.forceCullMode = mode; }
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    // Every call is appended, repeats included, so a test can check the order of flips as well as
    // the last value.
    void SetFrontFaceFlip(bool flip) override { frontFaceFlips.push_back(flip); }
    void SetViewport(const RectInt& rect) override { m_Viewport = rect; }
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override { m_Scissor = rect; }
    void DisableScissor() override {}
    bool IsScissorEnabled() const override { return false; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    // Replaces the previous list, so only the bindings of the latest call can be inspected.
    void SetTextures(int, int count, const GfxTextureBinding* bindings) override { textures.assign(bindings, bindings + count); }
    void SetTextureParams(int32_t, const GfxSamplerDesc&) override {}
    void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) override { RecordSheet(sheet, false); }
    void SetShaderPropertiesShared(const ShaderPropertySheet& sheet) override { RecordSheet(sheet, true); }
    // Only the vertex stage can be reported active, as vertexProgramActive decides; the other
    // stages are inactive.
    bool IsShaderActive(int stage) const override { return stage == kShaderStageVertex ? vertexProgramActive : false; }
    void DestroySubProgram(SubProgram*) override {}
    void SetShadersThreadable(const GfxShaderPrograms&, const GpuProgramParamTable* const*, const uint8_t* const*) override {}

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t) override
    {
        RecordingBuffer* buffer = VELMO_NEW(RecordingBuffer, kMemGfxDevice)(desc);
        // The initial data must hold at least desc.size bytes. Without it the contents stay zero.
        if (initialData != nullptr)
            std::memcpy(buffer->data.data(), initialData, size_t(desc.size));
        LinkBuffer(buffer);
        ++createdBuffers;
        return buffer;
    }
    // Ignored, so a buffer's bytes change only through the initial data or through the pointer
    // from BeginBufferWrite.
    void UpdateBuffer(GfxBuffer*, const void*, uint32_t) override {}
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        RecordingBuffer* b = static_cast<RecordingBuffer*>(buffer);
        // The lock covers the check and the counters, not the bytes: the caller writes through the
        // returned pointer after it is released, so threads writing at once need ranges that don't
        // overlap.
        std::lock_guard<std::mutex> lock(m_BufferMutex);
        // A write may end exactly at the buffer's end: in 16 bytes, offset 8 with size 8 passes,
        // while size 9 gets null. A refused write is not counted in beginWrites.
        if (!b->mappable || offset + size > b->data.size())
            return nullptr;
        ++b->beginWrites;
        return b->data.data() + offset;
    }
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override
    {
        RecordingBuffer* b = static_cast<RecordingBuffer*>(buffer);
        std::lock_guard<std::mutex> lock(m_BufferMutex);
        ++b->endWrites;
        b->lastBytesWritten = bytesWritten;
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        // Unlinked while the object still exists, then freed as the type and with the memory label
        // that CreateBuffer used.
        UnlinkBuffer(buffer);
        VELMO_DELETE(static_cast<RecordingBuffer*>(buffer), kMemGfxDevice);
        ++deletedBuffers;
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                     VertexDeclaration*, uint32_t channelMask) override
    {
        draws.push_back(DrawCall{indexBuffer, std::vector<VertexStreamSource>(streams, streams + streamCount),
                                 std::vector<DrawBuffersRange>(ranges, ranges + rangeCount), channelMask});
        // Statistics are added per range, so a call with three ranges is one entry in draws but
        // three draw calls in m_Stats. For 6 indices of a triangle list over 4 vertices with 3
        // instances, that is 2 x 3 = 6 primitives and 4 x 3 = 12 vertices.
        for (int i = 0; i < rangeCount; ++i)
        {
            // An instance count of 0 marks an ordinary draw and counts as one instance.
            int instances = ranges[i].instanceCount == 0 ? 1 : ranges[i].instanceCount;
            int count = indexBuffer != nullptr ? ranges[i].indexCount : ranges[i].vertexCount;
            m_Stats.AddDrawCall(PrimitiveCountForMode(ranges[i].topology, count) * instances, ranges[i].vertexCount * instances);
        }
    }

    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override { return index < m_BoundCount ? m_BoundColor[index] : nullptr; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_BoundDepth; }
    int GetActiveRenderTargetCount() const override { return m_BoundCount; }
    size_t RenderSurfaceStructSize(bool) const override { return sizeof(RenderSurfaceBase) + 16; }
    // Clearing platformSurfacesSucceed makes both colour and depth creation fail, for testing the
    // error path.
    bool CreateColorSurfacePlatform(RenderSurfaceBase*, int) override { return platformSurfacesSucceed; }
    bool CreateDepthSurfacePlatform(RenderSurfaceBase*, int) override { return platformSurfacesSucceed; }
    void DestroyRenderSurfacePlatform(RenderSurfaceBase*) override { ++destroyedPlatformSurfaces; }
    // Slots beyond the new colour count keep their old pointers; GetActiveRenderColorSurface hides
    // them by comparing the index with m_BoundCount.
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override
    {
        ++setRenderTargetCalls;
        m_BoundCount = setup.colorCount;
        for (int i = 0; i < setup.colorCount && i < kMaxColorRenderTargets; ++i)
            m_BoundColor[i] = setup.color[i];
        m_BoundDepth = setup.depth;
    }

    void UploadTexture2D(int32_t, const GfxTextureUpload&) override {}
    void UploadTextureSubData2D(int32_t, const GfxTextureUpload&) override {}
    void UploadTextureCube(int32_t, const GfxTextureUpload&) override {}
    void UploadTexture3D(int32_t, const GfxTextureUpload&) override {}
    void DeleteTexture(int32_t) override {}
    bool IsReadyForFrame() const override { return true; }
    bool NeedsJobSyncAtFrameEnd() const override { return needsJobSyncAtFrameEnd; }
    bool needsJobSyncAtFrameEnd = true;
    void BeginFrame() override { m_RenderState.insideFrame = true; }
    void EndFrame() override { m_RenderState.insideFrame = false; }
    void PresentFrame() override { ++presents; }
    bool IsValidState() override { return true; }
    void FinishRendering() override {}
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    bool ReadbackImage(ImageReference&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}
    void BeforeDrawCall() override {}
    void RecreateResources() override {}
    DynamicVBO* CreateDynamicVBO() override { return VELMO_NEW(FakeDynamicVBO, kMemGfxDevice)(); }

    void RecordSheet(const ShaderPropertySheet& sheet, bool shared)
    {
        // The byte vector is sized from FlattenedSize first, since Flatten writes into memory that
        // must already be there.
        SheetRecord record{shared, sheet.GetPropertyCount(), std::vector<uint8_t>(sheet.FlattenedSize())};
        sheet.Flatten(record.flattened.data());
        sheets.push_back(record);
    }

    bool vertexProgramActive = true;
    bool platformSurfacesSucceed = true;
    int clears = 0;
    int presents = 0;
    // Counts CreateBuffer calls; less deletedBuffers, it gives the buffers still alive.
    int createdBuffers = 0;
    int deletedBuffers = 0;
    int destroyedPlatformSurfaces = 0;
    int setRenderTargetCalls = 0;
    std::vector<bool> frontFaceFlips;
    std::vector<GfxTextureBinding> textures;
    std::vector<SheetRecord> sheets;
    std::vector<DrawCall> draws;

private:
    RectInt m_Viewport{};
    RectInt m_Scissor{};
    // The targets of the latest SetRenderTargetsImpl call, not owned. Until the first call nothing
    // is bound, not even the back buffer.
    RenderSurfaceBase* m_BoundColor[kMaxColorRenderTargets] = {};
    RenderSurfaceBase* m_BoundDepth = nullptr;
    int m_BoundCount = 0;
    // Held in BeginBufferWrite and EndBufferWrite alone, to keep a buffer's write counters
    // consistent across threads.
    std::mutex m_BufferMutex;
};
