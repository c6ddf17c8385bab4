// GfxDeviceClient: the device the engine calls when graphics run on their own thread, and the layer that
// records display lists. Each operation is recorded as a command into the current queue (the worker's
// ring, or the recording queue between BeginRecording and EndRecording), forwarded to the real device,
// answered from the main-thread copies, or left to the base. Operations the command stream carries no
// command for run on the real device while the main thread holds its context (RunOnRealDevice), so
// they stay in order with the worker and never touch the context from two threads.
#pragma once
#include <cstring>
#include <map>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/Threaded/ClientWrappers.h"
#include "Runtime/GfxDevice/Threaded/DisplayListPatches.h"
#include "Runtime/Foundation/Threads/ThreadedStreamBuffer.h"

class GfxDeviceWorker;
class ThreadedDisplayList;

// Descriptions are compared as raw bytes: only those without padding, whose bytes are all fields.
template<class Desc>
struct RawBytesLess
{
    bool operator()(const Desc& a, const Desc& b) const { return std::memcmp(&a, &b, sizeof(Desc)) < 0; }
};
static_assert(sizeof(GfxBlendState) == 60 && sizeof(GfxStencilState) == 11 && sizeof(GfxRasterState) == 12,
              "a description compared as raw bytes has no padding");
// The depth description has three padding bytes after its write flag, which two equal descriptions need not share:
// compared as the two bytes it stands for, the write flag and then the function.
struct DepthStateLess
{
    bool operator()(const GfxDepthState& a, const GfxDepthState& b) const
    {
        if (a.depthWrite != b.depthWrite)
            return b.depthWrite;
        return a.depthFunc < b.depthFunc;
    }
};

struct ClientRecordingContext
{
    ThreadedStreamBuffer* commandStream = nullptr;
    uint8_t nonReplayable = 0;
    // A block was too large for the recording: its bytes are incomplete and are never played.
    uint8_t failed = 0;
    uint8_t shadersSet = 0;
    uint8_t stageActive[kShaderStageCount] = {};
    int32_t passOption = 0;
    // Lists called while recording: the new list keeps them alive.
    dynamic_array<ThreadedDisplayList*> calledLists{kMemDynamicArray};
    // Values the recording's calls refresh.
    DisplayListPatches patches;
    void Reset();
};

class GfxDeviceClient : public GfxDevice
{
public:
    static constexpr size_t kMainQueueCapacity = 0x800000;
    static constexpr int kMaxDisplayListDepth = 4;
    static constexpr int kMaxVertexStreams = 4;
    static constexpr int kMaxComputeBindings = 16;

    GfxDeviceClient(uint32_t creationFlags, size_t mainQueueCapacity = kMainQueueCapacity);
    ~GfxDeviceClient() override;

    // Builds the real device behind the client (and the worker thread when threaded); false when the
    // back end cannot be made.
    bool CreateRealDevice(int renderer, uint32_t flags);

    // Display-list recording.
    bool BeginRecording();
    bool EndRecording(ThreadedDisplayList** outList);
    // Plays a list, its patched values refreshed from `properties` (null: as recorded) and the current
    // built-ins: recorded as one command while serialize is set, else played here at once.
    void CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* properties = nullptr);

    // The threadable shader binding with its value streams already built (the parameter stream writer
    // sits above the device layer and builds them for the back ends the same way).
    void SetShadersThreadable(const GfxShaderPrograms& programs, const GpuProgramParamTable* const* paramTables,
                              const uint8_t* const* valueStreams);

    // A client for callers that only record: no real device, renderer none, one buffered frame.
    void MakeClientOnly()
    {
        SetRenderer(kRendererNone);
        m_MaxBufferedFrames = 1;
        m_DeviceCacheTag = nullptr;
    }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    ThreadedStreamBuffer& GetCurrentQueue() { return *m_CurrentQueue; }
    ThreadedStreamBuffer& GetMainQueue() { return *m_Contexts[0].commandStream; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }
    int GetRecordingDepth() const { return m_RecordingDepth; }
    uint32_t GetLastCpuFence() const { return m_LastCpuFence; }
    void SetLastCpuFence(uint32_t fence) { m_LastCpuFence = fence; }
    bool IsPresentPending() const { return m_PresentPending; }
    int GetPresentCount() const { return m_PresentCount; }
    size_t GetBlendStateCount() const { return m_BlendStates.size(); }

    // GfxDevice.
    void InvalidateState() override;
    void BeforePluginEvent() override {}
    void AfterPluginEvent() override {}
    int GetContextLevel() const override;
    void SetMaxBufferedFrames(int count) override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetInvertProjection(bool invert) override;
    int GetJobThreadCount() const override;
    int GetFixedLimit128() const override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetPassOption(int value) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void SetFrontFaceFlip(bool flip) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    RectInt GetScissorRect() const override { return m_ScissorRect; }
    void SetTextures(int stage, int count, const GfxTextureBinding* bindings) override;
    void SetTextureParams(int32_t textureID, const GfxSamplerDesc& sampler) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) override;
    void SetShaderPropertiesShared(const ShaderPropertySheet& sheet) override;
    GpuProgram* CreateGpuProgram(int programType, const char* source, size_t length, const void* output) override;
    void SetShadersMainThread(const GfxShaderPrograms& programs, const ShaderPropertySheet* localProperties,
                              const ShaderPropertySheet* globalProperties) override;
    bool IsShaderActive(int stage) const override;
    void DestroySubProgram(SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, uint32_t channelMask) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    void ForgetBoundSurfaces() override;
    void ForgetSurface(RenderSurfaceBase* surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_BoundDepth; }
    int GetActiveRenderTargetCount() const override { return m_BoundColorCount; }
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;
    bool IsRenderingToBackBuffer() const override;
    size_t RenderSurfaceStructSize(bool) const override { return sizeof(ClientRenderSurface); }
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, int format) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) const override;
    void RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture, int dimension) override;
    void UnregisterNativeTexture(int32_t textureID) override;
    bool IsRenderTargetSizeSupported(int width, int height) const override;
    void UploadTexture2D(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTextureSubData2D(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTextureCube(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTexture3D(int32_t textureID, const GfxTextureUpload& upload) override;
    void DeleteTexture(int32_t textureID) override;
    bool IsReadyForFrame() const override;
    void ProcessPendingReleases() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override { PresentFrameForDisplay(-1); }
    void PresentFrameForDisplay(int display) override;
    void SetDynamicVBOFrame(uint32_t frameIndex) override;
    bool IsValidState() override;
    void FlushCommands() override;
    void FinishRendering() override;
    int InsertCPUFence() override;
    int GetNextCPUFence() override;
    void WaitOnCPUFence(int fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override;
    void SetTextureName(int32_t textureID, const char* name) override;
    void RecreateResources() override {}
    void FlushRecording() override;
    int GetDefaultRenderTargetFormat() const override;
    int GetDefaultHDRRenderTargetFormat() const override;
    RenderSurfaceBase* GetRealRenderSurface(RenderSurfaceBase* surface) override { return RealSurfaceOf(surface); }
    void IssuePluginEventAndData(PluginEventAndDataCallback callback, int eventID, void* data) override;
    bool QueryDeviceFlag() const override;
    void* GetDeviceCacheTag() const override { return m_DeviceCacheTag; }
    bool NeedsJobSyncAtFrameEnd() const override;
    DynamicVBO* CreateDynamicVBO() override;
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;

    // Operations the stream carries no command for: run on the real device holding its context.
    void BlendBarrier() override;
    void SetExtraBindings(int stage, int count, const void* bindings) override;
    void UpdateConstantBuffer(int32_t id, int size, const void* data) override;
    void UploadTexture2DArray(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTextureCubeArray(int32_t textureID, const GfxTextureUpload& upload) override;
    void CopyTexture(int32_t source, int32_t destination) override;
    void CopyTextureElement(int32_t source, int a, int b, int32_t destination, int c, int e) override;
    void CopyTextureRegion(int32_t source, int a, int b, const RectInt& rect, int32_t destination, int c, int e, int f, int g) override;
    void CreateSparseTexture(int32_t textureID, int width, int height, int format, int mipCount, int32_t& outTileWidth, int32_t& outTileHeight) override;
    void UploadSparseTextureTile(int32_t textureID, int tileX, int tileY, int mip, const void* data, int size, int rowPitch) override;
    void IssuePluginEvent(PluginEventCallback callback, int eventID) override;
    // In the stream with the frame's other commands, so the VR device's render-thread side runs on the worker with
    // its context, after the eyes' draws.
    void IssueVRDeviceEvent(int eventType, intptr_t data) override;
    void SetComputeBufferData(int32_t id, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(int32_t id, void* destination, size_t size, size_t offset) override;
    void SetComputeBufferCounterValue(int32_t id, uint32_t value) override;
    void CopyComputeBufferCount(int32_t source, int32_t destination, uint32_t offset) override;
    GpuComputeProgram* CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(GpuComputeProgram*& program) override;
    void ResolveComputeResources(GpuComputeProgram* program, ComputeKernelResources& resources, ComputeBlockUniformLists& blocks, dynamic_array<ComputeUniform>& uniforms, bool updateOnly) override;
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, int32_t* out) override;
    void DestroyComputeConstantBuffers(int count, int32_t* ids) override;
    void SetComputeUniform(GpuComputeProgram* program, const void* uniform, size_t size, const void* data) override;
    void UpdateComputeConstantBuffers(int count, const int32_t* ids, uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindings) override;
    void UpdateComputeResources(const ComputeResourceBindings& bindings) override;
    void SetComputeProgram(GpuComputeProgram* program) override;
    void DispatchComputeProgram(GpuComputeProgram* program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(GpuComputeProgram* program, int32_t buffer, uint32_t offset) override;
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(int topology, int32_t buffer, uint32_t offset) override;
    void SetStereoTarget(int eye) override;
    void SetSinglePassStereo(int mode) override;
    void SetActiveDisplay(int display) override;
    void ReleaseSharedMeshData(SharedMeshData* data) override;
    void ReleaseSharedTextureData(SharedTextureData* data) override;
    void ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* arg) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void* GetNativeDevice() override;
    intptr_t GetNativeTexturePointer(int32_t textureID) override;
    void* GetNativeComputeBufferPointer(int32_t id) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void SetSurfaceOptionA(RenderSurfaceBase* surface, int value) override;
    void SetSurfaceOptionB(RenderSurfaceBase* surface, int value) override;
    void SetSurfaceOptionC(RenderSurfaceBase* surface, int value) override;
    void ClearColorSurface(RenderSurfaceBase* surface, const ColorRGBAf& color) override;
    void ClearDepthStencilSurface(RenderSurfaceBase* surface, int flags, float depth, uint32_t stencil) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void DrawIndexedNullGeometry(int topology, GfxBuffer* indices, int indexCount, int instanceCount, int startIndex) override;
    void DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indices, int32_t buffer, uint32_t offset) override;
    void* GetNativeVertexBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeIndexBufferPointer(GfxBuffer* buffer) override;
    void AliasRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t sourceTextureID) override;
    void SetActiveContext(void* context) override;
    void InvokeRenderPluginCallbacks(int eventData) override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    bool HandleInvalidState() override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveDrawStats() override;
    void RestoreDrawStats() override;
    void SynchronizeStats() override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, VertexDeclaration* declaration,
                             int topology, int32_t argsBufferID, uint32_t argsOffset) override;
    void SetRandomWriteTargetTexture(int index, int32_t textureID) override;
    void SetRandomWriteTargetBuffer(int index, int32_t bufferID) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override;

    // Writes the size of an IssuePluginEventAndData block (tests of the stream use it with data).
    void IssuePluginEventAndDataSized(PluginEventAndDataCallback callback, int eventID, const void* data, size_t size);

private:
    // Writes the command and its payload when `record`, else runs the operation on the real device.
    template<class WritePayload, class Run>
    void RecordOrRun(int32_t id, bool record, WritePayload&& write, Run&& run);
    template<class WritePayload, class Run>
    void RecordAndWait(int32_t id, WritePayload&& write, Run&& run);
    // The binding; while a display list is recorded, each stage's patches (offsets from the start of its
    // stream, may be null) become the list's, at the places the streams land in the recording.
    void RecordShaders(const GfxShaderPrograms& programs, const GpuProgramParamTable* const* paramTables, const uint8_t* const* valueStreams,
                       const GpuProgramPatchList* patches);
    friend class GfxDeviceWorker;
    // Runs f on the real device on this thread, holding the context for it when the worker owns it.
    template<class F>
    auto RunOnRealDevice(F&& f);
    void BeginCommand(int32_t id) { GfxCommandStreamWriteId(*m_CurrentQueue, id); }
    static void GfxCommandStreamWriteId(ThreadedStreamBuffer& q, int32_t id);
    void Commit() { m_CurrentQueue->CommitWrite(); }
    // A release of shared data, written into the worker's queue whatever the current queue is, when threaded.
    bool ReleaseOnWorker(int32_t id, const void* data);
    void WaitForWorker();
    // A command without payload, or the same operation on the real device when not recording.
    void RecordOrForward(int32_t id, void (GfxDevice::*operation)());
    bool WorkerWaits() const;
    void MarkNonReplayable() { m_CurrentContext->nonReplayable = 1; }
    // Writes a caller's block into the current queue; a block too large for a recording fails it.
    void WriteData(const void* data, size_t size, bool byPointer);
    bool RecordTextures() const { return m_Threaded || m_Serialize; }
    // The gate of draws and the dynamic-VBO frame: they keep their order with the worker's use of the same
    // buffers when threaded, and with the recorded state while a display list is recorded (a draw run at
    // once there would draw with the state the list has not set yet).
    bool RecordsThreadedGate() const { return m_Threaded || m_RecordingDepth > 0; }
    void RecordTextureUpload(int32_t textureID, const GfxTextureUpload& upload, int32_t command);
    // Every upload: refused above 2 GiB, recorded (or run on the real device) as UploadTexture2D decides.
    template<class Run>
    void UploadOrRecord(int32_t command, int32_t textureID, const GfxTextureUpload& upload, Run&& run);
    void MarkBoundSurfaces(int mark);
    // A surface about to be freed leaves the client's view of the binding (the back buffer takes its place).
    void ForgetBoundSurface(const RenderSurfaceBase* surface);
    bool StatsActive() const;
    // The record behind a client constant-buffer id (null for 0 or an id the client did not hand out).
    ClientConstantBuffer* ConstantBufferOf(int32_t id) const;
    // More than the worker's arrays hold is refused with an error naming the operation.
    static bool ConstantBufferCountFits(const char* operation, int count);
    // A creation or destruction of constant buffers: the count and the records; a list plays it once.
    void RecordConstantBufferRecords(int32_t id, int count, ClientConstantBuffer* const* records);

    uint32_t m_CreationFlags;
    GfxDeviceWorker* m_Worker = nullptr;
    GfxDevice* m_RealDevice = nullptr;
    bool m_Threaded;
    bool m_Serialize;
    int m_RecordingDepth = 0;
    // Set while a base implementation runs that calls other operations the real device runs itself.
    bool m_InBaseCall = false;
    ThreadedStreamBuffer* m_CurrentQueue = nullptr;
    ClientRecordingContext m_Contexts[2];
    // A direct call's refreshed values, kept so a warm call allocates nothing.
    dynamic_array<uint8_t> m_PatchScratch{kMemGfxDevice};
    GpuProgramPatchList m_StagePatches[kShaderStageCount];
    ClientRecordingContext* m_CurrentContext = nullptr;

    // The compute constant buffers by the client's ids the callers hold (main thread only).
    std::map<int32_t, ClientConstantBuffer*> m_ConstantBuffers;
    int32_t m_LastConstantBufferID = 0;
    std::map<GfxBlendState, ClientBlendState, RawBytesLess<GfxBlendState>> m_BlendStates;
    std::map<GfxDepthState, ClientDepthState, DepthStateLess> m_DepthStates;
    std::map<GfxStencilState, ClientStencilState, RawBytesLess<GfxStencilState>> m_StencilStates;
    std::map<GfxRasterState, ClientRasterState, RawBytesLess<GfxRasterState>> m_RasterStates;

    RectInt m_Viewport = {};
    RectInt m_ScissorRect = {};
    int m_ScissorState = -1;
    RenderSurfaceBase* m_BoundColor[kMaxColorRenderTargets] = {};
    RenderSurfaceBase* m_BoundDepth = nullptr;
    int m_BoundColorCount = 1;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    bool m_RandomWriteBound = false;

    int m_OwnershipDepth = 0;
    uint32_t m_LastCpuFence = 0;
    void* m_DeviceCacheTag = nullptr;
    int m_PresentCount = 0;
    bool m_PresentPending = false;
    ThreadedVertexDeclarationCache* m_DeclarationCache = nullptr;
};

// Installs the client builder into the device hooks, so NewGfxDevice can put a client in front of a
// client-capable renderer.
void InstallGfxDeviceClient();
// NewGfxDevice's client steps for a renderer and the creation flags.
GfxDevice* CreateGfxDeviceClient(int renderer, uint32_t flags);
