// GfxDevice: the one interface through which renderers, the player loop, textures, meshes, shaders,
// compute, plug-ins and VR reach the graphics hardware. The virtual operations follow the slot table of
// GfxDeviceSlots.h in order. Besides the interface the base holds the state every device shares: built-in
// shader values, transform matrices, the render-state block, frame statistics, back-buffer records,
// immediate-mode state, the dynamic vertex buffer, geometry-job state and the buffer list.
// An operation is pure (every device supplies it), has a base implementation, or has an empty base body.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Threads/JobTypes.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/VersionedHandleAllocator.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderValues.h"
#include "Runtime/GfxDevice/ComputeResourceTypes.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobTypes.h"
#include "Runtime/GfxDevice/GfxDeviceSlots.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexChannels.h"

class GpuProgram;
class GpuProgramParamTable;
class ShaderPropertySheet;
class ImmediateModeState;
struct GfxShaderPrograms;
struct SubProgram;
struct SharedMeshData;
struct SharedTextureData;
struct GeometryJobRecords;
struct DynamicVBOGroupState;
struct ImageReference;
struct GpuSkinPoseBuffer;
struct GpuComputeProgram;
struct GfxDeviceAsyncCommandArg;
struct GfxAsyncCommandItem;

// The three device-owned default vertex streams for channels a mesh lacks.
enum DefaultVertexStreamKind
{
    kDefaultStreamColorSlot = 0,
    kDefaultStreamNormalSlot = 1,
    kDefaultStreamWide = 2,
    kDefaultStreamKindCount = 3,
};

// The device's own single-threaded dynamic batch.
struct DeviceDynamicBatch
{
    bool valid = false;
    double startTime = 0.0;
    uint32_t channelMask = 0;
    uint32_t stride = 0;
    uint32_t vertexCapacity = 0;
    uint32_t indexCapacity = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t meshCount = 0;
    int32_t primitiveMode = 0;
    VertexDeclaration* declaration = nullptr;
    DynamicVBOChunkHandle chunk;
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    const void* sourceData = nullptr;
};

class GfxDevice
{
public:
    explicit GfxDevice(MemoryLabel label = kMemGfxDevice);
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // 0, 1: waits for geometry jobs, destroys the dynamic vertex buffer and the shared state.
    virtual ~GfxDevice();

    // Lifetime, state and plug-ins.
    virtual void InvalidateState();
    virtual void BeforePluginEvent() { InvalidateState(); }
    virtual void AfterPluginEvent() { InvalidateState(); }
    virtual int GetContextLevel() const { return 0; }
    virtual void SetCapsOption(int value);
    virtual void SetMaxBufferedFrames(int count) { m_MaxBufferedFrames = count; }
    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) = 0;
    virtual void SetInvertProjection(bool invert);
    virtual void BlendBarrier() {}
    virtual int GetJobThreadCount() const;
    virtual int GetFixedLimit128() const { return 128; }

    // Render-state objects.
    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetPassOption(int value) { m_PassOption = value; }
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetForceCullMode(int mode) = 0;
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;

    // Matrices.
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix);
    virtual void SetViewMatrix(const Matrix4x4f& matrix);
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix);
    virtual void UpdateViewProjectionMatrix();
    virtual const Matrix4x4f& GetWorldViewMatrix();
    virtual const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    virtual const Matrix4x4f& GetViewMatrix() const { return m_Builtins.matrices[kBuiltinMatrixView]; }
    virtual const Matrix4x4f& GetProjectionMatrix() const { return m_ProjectionAsSet; }
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const { return m_Builtins.matrices[kBuiltinMatrixProjection]; }
    virtual void CalculateDeviceProjection(Matrix4x4f& matrix, bool usesReversedClipDepth, bool invertY) const;
    virtual void SetFrontFaceFlip(bool flip) = 0;

    // Viewport, scissor, textures.
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;
    virtual void SetTextures(int stage, int count, const GfxTextureBinding* bindings) = 0;
    virtual void SetExtraBindings(int, int, const void*) {}
    virtual void SetTextureParams(int32_t textureID, const GfxSamplerDesc& sampler) = 0;

    // Shaders and programs.
    virtual void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) = 0;
    virtual void SetShaderPropertiesShared(const ShaderPropertySheet& sheet) { SetShaderPropertiesCopied(sheet); }
    virtual GpuProgram* CreateGpuProgram(int programType, const char* source, size_t length, const void* output);
    virtual void SetShadersMainThread(const GfxShaderPrograms& programs, const ShaderPropertySheet* localProperties,
                                      const ShaderPropertySheet* globalProperties) = 0;
    virtual bool IsShaderActive(int stage) const = 0;
    virtual void DestroySubProgram(SubProgram* subProgram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void UpdateConstantBuffer(int32_t, int, const void*) {}
    // A program that reads the constant buffer (name id, byte size) was made: a device that keeps
    // buffers makes one now.
    virtual void RegisterConstantBuffer(int32_t, int) {}

    // Buffers.
    virtual GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) = 0;
    virtual void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) = 0;
    virtual void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) = 0;
    virtual void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) = 0;
    virtual void DeleteBuffer(GfxBuffer* buffer) = 0;
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout&) { return nullptr; }

    // Drawing.
    virtual void DrawBuffers(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange*, int, VertexDeclaration*, uint32_t) {}
    virtual void DrawBuffersIndirect(GfxBuffer*, const VertexStreamSource*, int, VertexDeclaration*, int, int32_t, uint32_t) {}

    // Geometry jobs, dynamic batches and shared data.
    virtual void ScheduleGeometryJobs(GeometryJobFunction function, const GeometryJobInstruction* instructions, int count);
    virtual void ScheduleDynamicVBOGeometryJobs(GeometryJobDataFunction function, JobFunction combine, GeometryJobGroupFunction group,
                                                GeometryJobData* entries, int count, int primitiveMode, DynamicVBOChunkHandle* outChunk);
    virtual void SyncGeometryJob(GeometryJobHandle handle);
    virtual void SyncAllGeometryJobs();
    virtual void WaitOnAsyncJobs();
    virtual void BeginDynamicBatch(uint32_t channelMask, uint32_t stride, VertexDeclaration* declaration, const void* sourceData,
                                   uint32_t maxVertices, uint32_t maxIndices, int primitiveMode);
    // flags with kTransformVerticesSprite: the vertices are 20-byte sprite vertices transformed by the sprite
    // kernels with those flags and extra as the constant colour; otherwise they are in the batch's layout.
    virtual void AddDynamicBatchMesh(const Matrix4x4f& matrix, const void* vertices, uint32_t firstVertex, uint32_t vertexCount,
                                     const uint16_t* indices, uint32_t indexCount, uint32_t flags, intptr_t extra);
    virtual void EndDynamicBatch(int transformType);
    virtual void AddBatchStat();
    virtual void ReleaseSharedMeshData(SharedMeshData* data);
    virtual void ReleaseSharedTextureData(SharedTextureData* data);
    virtual void ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* arg);

    // GPU skinning.
    virtual GpuSkinPoseBuffer* CreateGPUSkinPoseBuffer() { return nullptr; }
    virtual void DeleteGPUSkinPoseBuffer(GpuSkinPoseBuffer*) {}
    virtual void UpdateSkinPoseBuffer(GpuSkinPoseBuffer*, const void*) {}
    virtual void SkinOnGPU(const void*, void*, const void*) {}

    // Render surfaces and targets.
    virtual RenderSurfaceHandle CreateRenderColorSurface(int32_t textureID, int width, int height, int samples, int depth, int dimension,
                                                         int format, uint32_t flags);
    virtual RenderSurfaceHandle CreateRenderDepthSurface(int32_t textureID, int width, int height, int samples, int depth, int dimension,
                                                         int depthFormat, uint32_t flags);
    virtual void DestroyRenderSurface(RenderSurfaceHandle& handle);
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle) {}
    virtual void DiscardContents(RenderSurfaceHandle& handle) = 0;
    virtual void ForgetBoundSurfaces() {}
    virtual void ForgetSurface(RenderSurfaceBase*) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int GetActiveRenderTargetCount() const = 0;
    virtual int GetActiveRenderSurfaces(RenderSurfaceHandle* colors, RenderSurfaceHandle* depth) const;
    virtual int GetCurrentTargetWidth() const;
    virtual int GetCurrentTargetHeight() const;
    virtual bool IsRenderingToBackBuffer() const;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() const { return m_BackBufferColor; }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() const { return m_BackBufferDepth; }
    virtual void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    virtual size_t RenderSurfaceStructSize(bool colorSurface) const = 0;
    virtual RenderSurfaceBase* AllocRenderSurface(bool colorSurface);
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface);
    virtual bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, int format) = 0;
    virtual bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int format) = 0;
    virtual void SetSurfaceOptionA(RenderSurfaceBase*, int) {}
    virtual void SetSurfaceOptionB(RenderSurfaceBase*, int) {}
    virtual void ClearColorSurface(RenderSurfaceBase*, const ColorRGBAf&) {}
    virtual void ClearDepthStencilSurface(RenderSurfaceBase*, int, float, uint32_t) {}
    virtual void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) = 0;
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) const;
    virtual void AliasRenderSurfacePlatform(RenderSurfaceBase*, int32_t) {}
    virtual bool IsRenderTargetSizeSupported(int width, int height) const;
    virtual void SetSurfaceOptionC(RenderSurfaceBase*, int) {}

    // Textures.
    virtual int32_t CreateTextureID();
    virtual void FreeTextureID(int32_t) {}
    virtual void RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture, int dimension);
    virtual void UnregisterNativeTexture(int32_t textureID);
    virtual void UploadTexture2D(int32_t textureID, const GfxTextureUpload& upload) = 0;
    virtual void UploadTextureSubData2D(int32_t textureID, const GfxTextureUpload& upload) = 0;
    virtual void UploadTextureCube(int32_t textureID, const GfxTextureUpload& upload) = 0;
    virtual void UploadTexture3D(int32_t textureID, const GfxTextureUpload& upload) = 0;
    virtual void DeleteTexture(int32_t textureID) = 0;
    virtual void UploadTexture2DArray(int32_t, const GfxTextureUpload&) {}
    virtual void UploadTextureCubeArray(int32_t, const GfxTextureUpload&) {}
    virtual void GenerateMips(RenderSurfaceBase*) {}
    virtual void CopyTexture(int32_t, int32_t) {}
    virtual void CopyTextureElement(int32_t, int, int, int32_t, int, int) {}
    virtual void CopyTextureRegion(int32_t, int, int, const RectInt&, int32_t, int, int, int, int) {}
    virtual void CreateSparseTexture(int32_t, int, int, int, int, int32_t& outTileWidth, int32_t& outTileHeight)
    {
        outTileWidth = 1;
        outTileHeight = 1;
    }
    virtual void UploadSparseTextureTile(int32_t, int, int, int, const void*, int, int) {}

    // Frame.
    virtual bool IsReadyForFrame() const = 0;
    virtual void ProcessPendingReleases() {}
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual void PresentFrameForDisplay(int) { PresentFrame(); }
    virtual void SetDynamicVBOFrame(uint32_t frameIndex);
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() { return true; }
    virtual void DeviceNoOp139() {}
    virtual void FlushCommands() {}
    virtual void FinishRendering() = 0;
    virtual int InsertCPUFence() { return 0; }
    virtual int GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(int) {}
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}

    // Immediate mode and read-back.
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    virtual void ImmediateBegin(int mode, int channelMask);
    virtual void ImmediateEnd();
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) = 0;
    virtual void BeforeDrawCall() = 0;
    virtual void AfterDrawCall() {}
    virtual void SetActiveContext(void*) {}

    // Statistics and depth bias.
    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveDrawStats();
    virtual void RestoreDrawStats();
    virtual void SynchronizeStats() {}
    virtual void SetGlobalDepthBias(float bias, float slopeBias);
    virtual void GetGlobalDepthBias(float& outBias, float& outSlopeBias) const;

    // Debug names and hooks.
    virtual void SetTextureName(int32_t, const char*) {}
    virtual void SetRenderSurfaceName(RenderSurfaceBase*, const char*) {}
    virtual void SetBufferName(GfxBuffer*, const char*) {}
    virtual void SetGpuProgramName(GpuProgram*, const char*) {}
    virtual void SetBatchingMode(int) {}
    virtual void OnCommandBufferCommand(int) {}
    virtual void RecreateResources() = 0;
    virtual void FlushRecording() {}

    // Native access and formats.
    virtual int GetDefaultRenderTargetFormat() const { return 0; }
    virtual int GetDefaultHDRRenderTargetFormat() const { return 2; }
    virtual void* GetNativeDevice() { return nullptr; }
    virtual intptr_t GetNativeTexturePointer(int32_t) { return 0; }
    virtual void* GetNativeVertexBufferPointer(GfxBuffer*) { return nullptr; }
    virtual void* GetNativeIndexBufferPointer(GfxBuffer*) { return nullptr; }
    virtual void* GetNativeComputeBufferPointer(int32_t) { return nullptr; }
    virtual RenderSurfaceBase* GetRealRenderSurface(RenderSurfaceBase* surface) { return surface; }

    // Plug-in events.
    typedef void (*PluginEventAndDataCallback)(int eventID, void* data);
    typedef void (*PluginEventCallback)(int eventID);
    virtual void IssuePluginEventAndData(PluginEventAndDataCallback callback, int eventID, void* data);
    virtual void IssuePluginCustomBlit(PluginEventAndDataCallback callback, void* data) { IssuePluginEventAndData(callback, 6, data); }
    virtual void InvokeRenderPluginCallbacks(int eventData);
    virtual void IssuePluginEvent(PluginEventCallback callback, int eventID);

    // Compute.
    virtual int32_t CreateComputeBufferID();
    virtual void FreeComputeBufferID(int32_t) {}
    virtual void SetComputeBufferData(int32_t, const void*, size_t, size_t) {}
    virtual void GetComputeBufferData(int32_t, void*, size_t, size_t) {}
    virtual void SetComputeBufferCounterValue(int32_t, uint32_t) {}
    virtual void CopyComputeBufferCount(int32_t, int32_t, uint32_t) {}
    virtual void SetRandomWriteTargetTexture(int, int32_t) {}
    virtual void SetRandomWriteTargetBuffer(int, int32_t) {}
    virtual void ClearRandomWriteTargets() {}
    virtual bool HasActiveRandomWriteTarget() const { return false; }
    virtual GpuComputeProgram* CreateComputeProgram(const uint8_t*, size_t) { return nullptr; }
    virtual void DestroyComputeProgram(GpuComputeProgram*&) {}
    // Reflects a compute program into its kernel's binding lists, the members of its constant buffers
    // and its loose uniforms; updateOnly keeps the kernel's lists and moves their entries to the
    // program's bindings.
    virtual void ResolveComputeResources(GpuComputeProgram*, ComputeKernelResources&, ComputeBlockUniformLists&, dynamic_array<ComputeUniform>&,
                                         bool) {}
    virtual void CreateComputeConstantBuffers(int, const uint32_t*, int32_t*) {}
    // Releases the buffers and zeroes each id it released in the caller's array.
    virtual void DestroyComputeConstantBuffers(int, int32_t*) {}
    // uniform is a ComputeUniform.
    virtual void SetComputeUniform(GpuComputeProgram*, const void*, size_t, const void*) {}
    // For each buffer with a binding of 0 or more: when its bit of dirtyMask is set it takes sizes[i]
    // bytes of data from offsets[i]; then it is bound at its binding.
    virtual void UpdateComputeConstantBuffers(int /*count*/, const int32_t* /*ids*/, uint32_t /*dirtyMask*/, const uint8_t* /*data*/,
                                              const uint32_t* /*sizes*/, const uint32_t* /*offsets*/, const int32_t* /*bindings*/) {}
    virtual void UpdateComputeResources(const ComputeResourceBindings&) {}
    virtual void SetComputeProgram(GpuComputeProgram*) {}
    virtual void DispatchComputeProgram(GpuComputeProgram*, int, int, int) {}
    virtual void DispatchComputeProgramIndirect(GpuComputeProgram*, int32_t, uint32_t) {}

    // Procedural draws (an instance count of 0 means 1).
    virtual void DrawNullGeometry(int, int, int) {}
    virtual void DrawNullGeometryIndirect(int, int32_t, uint32_t) {}
    virtual void DrawIndexedNullGeometry(int, GfxBuffer*, int, int, int) {}
    virtual void DrawIndexedNullGeometryIndirect(int, GfxBuffer*, int32_t, uint32_t) {}

    // Stereo, displays and VR.
    virtual void SetStereoTarget(int) {}
    virtual void SetSinglePassStereo(int) {}
    virtual void IssueVRDeviceEvent(int eventType, intptr_t data);
    virtual bool QueryDeviceFlag() const { return true; }
    virtual void* GetDeviceCacheTag() const { return nullptr; }
    virtual int GetActiveDisplay() const { return 0; }
    virtual void SetActiveDisplay(int) {}

    // Asynchronous uploads and state transfer.
    virtual void UpdateAsyncResourceUploads(int timeSliceMs, int bufferSizeMB, bool persistent);
    // Steps the upload manager (mode 2) until the upload of the fence is done.
    virtual void SyncAsyncResourceUpload(int fence, int timeSliceMs, int bufferSizeMB);
    // Returns once the streamed upload (request, version) has finished (the texture module's step).
    virtual void WaitForAsyncUpload(int32_t textureID, const void* request, uint32_t version, int bufferSizeMB);
    virtual bool HasPendingAsyncWork() const { return false; }
    virtual bool NeedsJobSyncAtFrameEnd() const { return true; }
    virtual void SaveDeviceState(GfxDeviceState& out) const;
    virtual void RestoreDeviceState(const GfxDeviceState& state);
    virtual void CopyStateFrom(const GfxDevice& other);
    typedef void (*AsyncCommandFunction)(GfxAsyncCommandItem* item, void* userData);
    virtual void ExecuteAsync(int count, AsyncCommandFunction function, GfxAsyncCommandItem** items, void* userData, const JobWaitHandle& dependency);
    virtual RenderSurfaceBase* CreateRenderSurfaceHandle() { return nullptr; }
    virtual void InitRenderSurfaceHandle(RenderSurfaceHandle& handle, RenderSurfaceBase* surface, int) { handle = surface; }
    virtual void DeleteRenderSurfaceHandle(RenderSurfaceHandle& handle) { handle = nullptr; }
    virtual DynamicVBO* CreateDynamicVBO() = 0;
    virtual void SetRenderTargetsImpl(const RenderTargetSetup& setup) = 0;

    // Non-virtual operations of the base.
    void SetRenderTargets(const RenderTargetSetup& setup);
    RenderSurfaceBase* AliasRenderSurface(int32_t textureID, const RenderSurfaceBase* source);
    VertexStreamSource GetDefaultVertexStream(DefaultVertexStreamKind kind, int vertexCount);
    void SetStereoEyeIndex(int eye);
    void IssueVRDeviceEventFromVector(int eventType, const dynamic_array<int32_t>& values);
    void ReloadGraphicsResources(uint32_t flags);
    // The device's dynamic vertex buffer, created on first use by CreateDynamicVBO (once across threads).
    static DynamicVBO& DynamicVertexBuffers(GfxDevice& device);
    // Waits for the last dynamic-VBO job group and releases its chunk (before the chunk is drawn).
    void CompleteDynamicVBOGeometryJobs() { CompletePreviousDynamicVBOGroup(); }
    // The shared clean-up the derived devices run first in their destructors: waits for geometry jobs
    // (which may still end buffer writes through the derived device), destroys the immediate-mode state
    // and deletes the default vertex streams.
    void CleanupSharedState();

    // Shared state.
    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }
    // A number no other device of this process has had or will have (never 0), so a cache of objects made on a
    // device can tell a device made again at the same address from the one it was filled for.
    uint64_t GetSerial() const { return m_Serial; }
    BuiltinShaderValues& GetBuiltinValues() { return m_Builtins; }
    const BuiltinShaderValues& GetBuiltinValues() const { return m_Builtins; }
    GfxRenderStateBlock& GetRenderState() { return m_RenderState; }
    const GfxRenderStateBlock& GetRenderState() const { return m_RenderState; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    int GetRenderer() const { return m_Renderer; }
    void SetRenderer(int renderer) { m_Renderer = renderer; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    int GetPassOption() const { return m_PassOption; }
    bool IsThreadable() const { return m_Threadable; }
    void SetThreadable(bool threadable) { m_Threadable = threadable; }
    bool IsRecording() const { return m_Recording; }
    void SetRecording(bool recording) { m_Recording = recording; }
    uint32_t GetMatrixChangeMask() const { return m_MatrixChangeMask; }
    void ClearMatrixChangeMask() { m_MatrixChangeMask = 0; }
    int32_t GetMultisampleDefault() const { return m_MultisampleDefault; }
    void SetMultisampleDefault(int32_t value) { m_MultisampleDefault = value; }
    // Whether the front face is clockwise: the user-backface flag equals the odd-negative-scale flag.
    bool IsFrontFaceClockwise() const { return m_RenderState.userBackface == m_RenderState.oddNegativeScale; }
    ImmediateModeState& GetImmediateModeState() { return *m_Immediate; }
    VersionedHandleAllocator& GetGeometryJobHandles() { return m_GeometryJobHandles; }
    void AddAsyncJobFence(const JobWaitHandle& fence) { m_AsyncJobFences.push_back(fence); }
    DeviceDynamicBatch& GetDynamicBatch() { return m_DynamicBatch; }
    int GetBufferListCount() const;

protected:
    // Buffer-list bookkeeping for the back ends' CreateBuffer and DeleteBuffer.
    void LinkBuffer(GfxBuffer* buffer);
    void UnlinkBuffer(GfxBuffer* buffer);
    void ResetBuiltinAttributes();
    void CreateGeometryJobState();
    void DestroyGeometryJobState();
    void CompletePreviousDynamicVBOGroup();

    MemoryLabel m_MemoryLabel;
    uint64_t m_Serial;
    BuiltinShaderValues m_Builtins;
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionAsSet;
    Matrix4x4f m_WorldViewMatrix;
    bool m_WorldViewDirty;
    GfxRenderStateBlock m_RenderState;
    GfxDeviceStats m_Stats;
    GfxDeviceStats::Counters m_SavedCounters;
    bool m_Recording;
    bool m_Threadable;
    int32_t m_PassOption;
    uint32_t m_MatrixChangeMask;
    int32_t m_Renderer;
    int32_t m_MaxBufferedFrames;
    int32_t m_MultisampleDefault;
    RenderSurfaceBase* m_BackBufferColor;
    RenderSurfaceBase* m_BackBufferDepth;
    ImmediateModeState* m_Immediate;
    Mutex m_GeometryJobMutex;
    GeometryJobRecords* m_GeometryJobs;
    DynamicVBOGroupState* m_DynamicVBOGroup;
    VersionedHandleAllocator m_GeometryJobHandles;
    dynamic_array<JobWaitHandle> m_AsyncJobFences;
    dynamic_array<JobWaitHandle> m_AsyncJobFencesSecondary;
    std::atomic<DynamicVBO*> m_DynamicVBO;
    GfxBuffer* m_BufferListSentinel;
    GfxBuffer* m_DefaultStreams[kDefaultStreamKindCount];
    uint32_t m_DefaultStreamCapacity[kDefaultStreamKindCount];
    DeviceDynamicBatch m_DynamicBatch;
};

// The base of both back ends: it builds the parameter streams itself and refuses SetShadersMainThread.
class GfxThreadableDevice : public GfxDevice
{
public:
    explicit GfxThreadableDevice(MemoryLabel label = kMemGfxDevice) : GfxDevice(label) {}

    void SetShadersMainThread(const GfxShaderPrograms& programs, const ShaderPropertySheet* localProperties,
                              const ShaderPropertySheet* globalProperties) override;

    // 233: a client adopts the device (false on the main thread, true when the worker thread starts).
    virtual void OnClientAttach(bool) {}
    // 234: the threadable form of SetShadersMainThread.
    virtual void SetShadersThreadable(const GfxShaderPrograms& programs, const GpuProgramParamTable* const* paramTables,
                                      const uint8_t* const* valueStreams) = 0;
    // 235: context initialisation of the OpenGL ES device (sets the threadable flag); null elsewhere.
    virtual void* InitializeThreadableContext() { return nullptr; }
};

// The programs of one pass, one per stage (null when the stage has none).
struct GfxShaderPrograms
{
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParamTable* paramTables[kShaderStageCount] = {};
};
