// GfxDeviceGLES: the engine's graphics device over OpenGL ES 2 and 3. It keeps a record per GL context
// (framebuffers, vertex array), shadows GL state at three levels (the GL interface, the device state
// record below, each context's framebuffer manager), interns fixed-function state objects, and runs
// programs, textures, buffers, render targets and draws through the GL interface.
#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/OpenGLES/BufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/RenderStatesGLES.h"
#include "Runtime/GfxDevice/OpenGLES/SparseTexturesGLES.h"
#include "Runtime/GfxDevice/OpenGLES/VertexDeclarationGLES.h"

class ConstantBufferSetGLES;
class GlslGpuProgramGLES;
struct TextureRecordGLES;
struct ComputeBufferRecordGLES;
class DataBufferGLES;

enum { kSamplerCacheSizeGLES = 512 };

// The device state record: what the device last told GL beyond the GL interface's own shadow.
struct DeviceStateGLES
{
    GLInterfaceGLES* gl = nullptr;
    bool dirty = true;
    struct TextureUnit
    {
        uint32_t name;
        GLenum target;
        int32_t sampler;
    } units[kGLMaxTextureUnits];
    int32_t usedUnits = 0;
    int32_t activeUnit = -1;
    uint32_t samplers[kSamplerCacheSizeGLES] = {};
    GlslGpuProgramGLES* program = nullptr;
    const GpuProgramParamTable* paramTable = nullptr;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceStencilState* stencil = nullptr;
    const DeviceRasterState* raster = nullptr;
    RenderStateCachesGLES caches;
    RectInt viewport = {0, 0, 0, 0};
    RectInt scissor = {0, 0, 0, 0};
    int32_t stencilRef = -1;
    bool oddNegativeScale = false;
    bool scissorEnabled = false;
    bool srgbRequested = false;
    bool srgbApplied = false;
    int32_t linearOnlyTarget = -1;
    int32_t randomWriteCount = -1;   // highest random-write index in use, -1 for none
    int32_t randomWriteTexture[8] = {};
    int32_t randomWriteBuffer[8] = {};
    // Memory barriers: when each kind was last issued, the running serial, what a coming draw or
    // dispatch needs, and the kinds the next flush may issue.
    uint64_t barrierSerial[13] = {};
    uint64_t barrierCounter = 1;
    uint32_t pendingBarriers = 0;
    uint32_t barrierFilter = 0x3C2F;
    const DeviceDepthState* noDepthState = nullptr;
    const DeviceBlendState* noColorState = nullptr;
};

// One of the six built-in matrices of the current program.
struct BuiltinMatrixSlotGLES
{
    bool present = false;
    const BuiltinMatrixBinding* entry = nullptr;
    int32_t constantBufferSlot = -1;
};

class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // Lifetime, state and plug-ins.
    void InvalidateState() override;
    void BeforePluginEvent() override;
    void AfterPluginEvent() override;
    int GetContextLevel() const override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetInvertProjection(bool) override {}
    void BlendBarrier() override;

    // Render states.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int mode) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetFrontFaceFlip(bool flip) override;

    // Viewport, scissor, textures.
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_State.scissorEnabled; }
    RectInt GetScissorRect() const override;
    void SetTextures(int stage, int count, const GfxTextureBinding* bindings) override;
    void SetTextureParams(int32_t textureID, const GfxSamplerDesc& sampler) override;

    // Programs.
    void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) override;
    bool IsShaderActive(int stage) const override;
    void DestroySubProgram(SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void UpdateConstantBuffer(int32_t id, int size, const void* data) override;
    void RegisterConstantBuffer(int32_t id, int size) override;
    void SetShadersThreadable(const GfxShaderPrograms& programs, const GpuProgramParamTable* const* paramTables,
                              const uint8_t* const* valueStreams) override;

    // Buffers and drawing.
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                     VertexDeclaration* declaration, uint32_t channelMask) override;
    // The int after the declaration is the topology; the arguments buffer is a compute buffer id.
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, VertexDeclaration* declaration,
                             int topology, int32_t argumentsBufferID, uint32_t argumentsOffset) override;
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(int topology, int32_t argumentsBufferID, uint32_t argumentsOffset) override;
    void DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indexBuffer, int32_t argumentsBufferID, uint32_t argumentsOffset) override;
    void DrawIndexedNullGeometry(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex) override;
    void BeforeDrawCall() override;
    void AfterDrawCall() override {}

    // Render surfaces and targets.
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    // Blits the current target's depth into the destination depth surface (the colour handle is not
    // read); nothing without framebuffer blits.
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle destination) override;
    // Debug labels of the GL objects behind engine objects (only with the debug-label extension).
    void SetTextureName(int32_t textureID, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    // GL names for native plug-ins: a buffer's storage, a compute buffer's; 0 for none.
    uint32_t GetNativeBufferName(const GfxBuffer* buffer) const;
    uint32_t GetNativeComputeBufferName(int32_t bufferID) const;
    // The same names through the device interface (the name as the pointer-sized value).
    void* GetNativeVertexBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeIndexBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeComputeBufferPointer(int32_t bufferID) override;
    // The capabilities' back-buffer format hint; half-float RGBA when that renders, else the default.
    int GetDefaultRenderTargetFormat() const override;
    int GetDefaultHDRRenderTargetFormat() const override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    size_t RenderSurfaceStructSize(bool) const override { return sizeof(RenderSurfaceGLES); }
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, int format) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    // Lets the VR device give the GL texture of a surface it allocates; true when it did (no storage made here).
    bool OfferSurfaceToVRDevice(RenderSurfaceGLES& surface, TextureRecordGLES& record);
    // The framebuffer of the back buffer in the current context, 0 without one.
    uint32_t DisplayFramebuffer();
    void AliasRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t newTextureID) override;
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    void SetStereoTarget(int eye) override;

    // Textures.
    void RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture, int dimension) override;
    void UnregisterNativeTexture(int32_t textureID) override;
    void UploadTexture2D(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTextureSubData2D(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTextureCube(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTexture3D(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTexture2DArray(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTextureCubeArray(int32_t textureID, const GfxTextureUpload& upload) override;
    void DeleteTexture(int32_t textureID) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    void CopyTexture(int32_t source, int32_t destination) override;
    void CopyTextureElement(int32_t source, int sourceElement, int sourceMip, int32_t destination, int destinationElement, int destinationMip) override;
    void CopyTextureRegion(int32_t source, int sourceElement, int sourceMip, const RectInt& region, int32_t destination, int destinationElement,
                           int destinationMip, int destinationX, int destinationY) override;
    intptr_t GetNativeTexturePointer(int32_t textureID) override;
    // Refused (a 1 x 1 page, an error) without sparse-texture support; tiles of an id that is not
    // sparse are ignored, data shorter than the tile is refused.
    void CreateSparseTexture(int32_t textureID, int width, int height, int format, int mipCount, int32_t& outTileWidth,
                             int32_t& outTileHeight) override;
    void UploadSparseTextureTile(int32_t textureID, int tileX, int tileY, int mip, const void* data, int size, int rowBytes) override;
    void ForgetSparseTexture(int32_t textureID);

    // Frame.
    bool IsReadyForFrame() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override;
    void FlushCommands() override;
    void FinishRendering() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    // GPU skinning through transform feedback (SkinningGLES.h: the update takes a SkinPoseUpdateGLES,
    // the skinning a SkinJobGLES).
    GpuSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GpuSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GpuSkinPoseBuffer* buffer, const void* update) override;
    void SkinOnGPU(const void* job, void*, const void*) override;

    // Compute and random-write targets.
    // Uniform blocks of compute programs: each buffer gets a compute buffer id; 0 without compute.
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, int32_t* outIDs) override;
    void DestroyComputeConstantBuffers(int count, int32_t* ids) override;
    // For each i with a binding of 0 or more and a registered id: a dirty buffer (bit i) takes the
    // i-th size of data from the i-th offset, in a fresh buffer when the GPU may still read the old
    // one, then it is bound at its uniform-block binding. Sizes past a buffer are refused.
    void UpdateComputeConstantBuffers(int count, const int32_t* ids, uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes,
                                      const uint32_t* offsets, const int32_t* bindings) override;
    // Textures sampled at their units, buffers read at their bindings, random-write targets as images
    // or written buffers; unknown ids bind nothing.
    void UpdateComputeResources(const ComputeResourceBindings& resources) override;
    void ResolveComputeResources(GpuComputeProgram* program, ComputeKernelResources& kernel, ComputeBlockUniformLists& blockUniformLists,
                                 dynamic_array<ComputeUniform>& looseUniforms, bool updateOnly) override;
    // Binds a texture for shader writes at an image unit; id 0 or an unknown texture binds nothing.
    void BindImageTarget(int32_t textureID, int unit);
    void SetComputeBufferData(int32_t id, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(int32_t id, void* destination, size_t size, size_t offset) override;
    void SetRandomWriteTargetTexture(int index, int32_t textureID) override;
    void SetRandomWriteTargetBuffer(int index, int32_t bufferID) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override { return m_State.randomWriteCount != -1; }
    GpuComputeProgram* CreateComputeProgram(const uint8_t* source, size_t size) override;
    void DestroyComputeProgram(GpuComputeProgram*& program) override;
    void SetComputeUniform(GpuComputeProgram* program, const void* uniformDesc, size_t byteSize, const void* data) override;
    void SetComputeProgram(GpuComputeProgram* program) override;
    void DispatchComputeProgram(GpuComputeProgram* program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(GpuComputeProgram* program, int32_t argumentsBufferID, uint32_t offset) override;
    // Binds a compute buffer at a storage binding for the next dispatch or draw; a written buffer
    // makes the next reader wait for a shader-storage barrier.
    // counterSpec: the counter's GL binding in the low 16 bits and its byte offset in the shared counter
    // buffer in the high 16 bits; -1 binds no counter.
    void BindComputeBuffer(int32_t bufferID, int binding, bool markWritten, int32_t counterSpec = -1);
    // The compute buffer's texture-buffer view (made on first use, re-attached when its storage changed).
    TextureRecordGLES* BufferTextureView(ComputeBufferRecordGLES& record, DataBufferGLES& storage);
    void SetComputeBufferCounterValue(int32_t bufferID, uint32_t value) override;
    void CopyComputeBufferCount(int32_t sourceID, int32_t destinationID, uint32_t destinationOffset) override;
    void FlushPendingBarriers();
    // Issues the barrier of a kind at once when the resource was written after its last one.
    void IssueBarrierIfStale(uint64_t writeSerial, int kind);
    uint64_t BarriersIssued() const { return m_BarriersIssued; }

    // Read-back.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    // A multisampled current colour target cannot be read or copied from: it is resolved whole into a
    // single-sample surface of its own format, whose framebuffer is then read. Null when the target is
    // not multisampled (read it directly) or cannot be resolved.
    RenderSurfaceHandle ResolveCurrentIntoTemporary(FramebufferHandleGLES& readFrom);
    void SetActiveContext(void* context) override;

    void RecreateResources() override;
    DynamicVBO* CreateDynamicVBO() override;
    void* InitializeThreadableContext() override;

    // Set-up: the GL interface, the master context, the default states. False without a context.
    bool Init(int32_t level);

    // Device-level helpers the GLES routines share.
    void BindTextureUnit(uint32_t name, GLenum target, int unit, int samplerIndex);
    // Makes program current with its patch size and clip distances; drivers whose caps ask for it
    // get the same program bound again (through 0), as they lose its uniform state otherwise.
    void SetProgram(uint32_t program, bool hasTessellation, int patchVertices, uint32_t clipDistanceMask);
    TextureRecordGLES* GetOrCreateTextureRecord(int32_t textureID);
    TextureRecordGLES* FindTextureRecord(int32_t textureID) const;
    FramebufferManagerGLES& GetCurrentFramebufferManager();
    GLVertexArrayName GetCurrentVertexArray();
    GLInterfaceGLES& GL() { return m_GL; }
    DeviceStateGLES& State() { return m_State; }
    // Whether the next texture upload first waits for the GPU (armed each frame when the caps ask).
    bool IsFinishBeforeUploadArmed() const { return m_FinishBeforeUpload; }
    ConstantBufferSetGLES& ConstantBuffers() { return *m_ConstantBuffers; }
    ContextTableGLES& ContextTable() { return *m_ContextTable; }
    ComputeBufferMapGLES& ComputeBuffers() { return m_ComputeBuffers; }
    dynamic_array<RenderSurfaceBase*>& MipmapList() { return m_MipmapList; }
    void GenerateQueuedMipmaps();
    void SetOddNegativeScale(bool odd);
    // Interned variants of the current (or given) objects for the clear path.
    const DeviceBlendState* WithWriteMask(const DeviceBlendState* state, uint8_t mask);
    const DeviceDepthState* WithDepthWrite(const DeviceDepthState* state, bool write);
    const DeviceStencilState* WithStencilWriteMask(const DeviceStencilState* state, uint8_t mask);
    const DeviceDepthState* InternDepthState(uint16_t packed) { return m_State.caches.InternDepth((packed & 0xFF) != 0, packed >> 8); }

private:
    void ResetDeviceState();
    void ApplyBlendState(const DeviceBlendState* state, int count);
    void WriteBuiltinMatrix(int slot, const Matrix4x4f& matrix);
    void ReleaseAllContextObjects();
    // The GL buffer of a registered arguments buffer bound for an indirect draw with the command
    // barrier allowed, or 0 (nothing is drawn) when the id is not registered or the arguments do not fit.
    uint32_t PrepareIndirectArguments(int32_t argumentsBufferID, uint32_t argumentsOffset, uint32_t argumentsSize);
    void ResetDefaultStates();
    bool UploadTextureCommon(int32_t textureID, const GfxTextureUpload& upload, GLenum target, int layers);
    void CopyTextureImpl(int32_t source, int32_t destination, int kind, int sourceElement, int sourceMip, const RectInt* region,
                         int destinationElement, int destinationMip, int destinationX, int destinationY);

    ContextTableGLES* m_ContextTable = nullptr;
    GLInterfaceGLES m_GL;
    DeviceStateGLES m_State;
    bool m_FinishBeforeUpload = false;
    VertexDeclarationCacheGLES m_VertexDeclarations;
    BuiltinMatrixSlotGLES m_BuiltinMatrices[6];
    ComputeBufferMapGLES m_ComputeBuffers;
    std::map<int32_t, DataBufferGLES*> m_ComputeConstantBuffers;
    ConstantBufferSetGLES* m_ConstantBuffers = nullptr;
    dynamic_array<RenderSurfaceBase*> m_MipmapList{kMemDynamicArray};
    dynamic_array<uint8_t> m_ScratchStream{kMemDynamicArray};
    std::map<int32_t, SparseTextureGLES> m_SparseTextures;
    // A buffer written through its CPU copy: the range handed out and the copy.
    struct PendingBufferWrite
    {
        size_t offset = 0;
        size_t size = 0;
        bool mapped = false;  // the caller writes into the mapped storage, not the copy
        std::vector<uint8_t> copy;
    };
    std::unordered_map<GfxBuffer*, PendingBufferWrite> m_BufferWrites;
    int32_t m_Level = 0;
    uint64_t m_BarriersIssued = 0;
    // The attribute binding of the last draw, valid while the GL interface's attribute generation is
    // the one it left: the same input binds nothing again.
    struct BoundVertexInput
    {
        const VertexDeclaration* declaration = nullptr;
        uint32_t channelMask = 0;
        uint32_t programMask = 0;
        uint32_t firstVertex = 0;
        uint32_t streamCount = 0;
        VertexStreamGLES streams[8] = {};
        uint32_t generation = ~0u;
    } m_BoundInput;
    void BindVertexInput(uint32_t channelMask, const VertexDeclaration& declaration, const VertexStreamGLES* streams, uint32_t firstVertex,
                         uint32_t streamCount, uint32_t vertexCount);
    // 256 four-byte counters shared by the compute buffers bound with one, and who holds each slot.
    DataBufferGLES* m_CounterBuffer = nullptr;
    ComputeBufferRecordGLES* m_CounterSlots[256] = {};
    void BindCounter(ComputeBufferRecordGLES& record, int binding, int offset);
    void CopyCounter(uint32_t from, uint32_t fromOffset, uint32_t to, uint32_t toOffset);
    void* m_MasterNative = nullptr;   // the master context's native value, kept under the marker 1
};

// The factory the device choice calls (renderer 8 ES 2, 11 ES 3, 17 desktop core); null when Init fails.
GfxDevice* CreateGfxDeviceGLES(int requestedRenderer);
// The level name of the set-up log line (" <OpenGL ES 3.0>", or its "(no extensions)" form when
// clamped).
const char* GLFeatureLevelName(int32_t level, bool clamped);
// Installs the factory and the GLSL program builder into the device hooks.
void InstallGfxDeviceGLES();

// The back buffer's framebuffer of the graphics-thread device when it is the OpenGL ES device (the window a
// headset library presents into), else 0.
uint32_t GfxDeviceGLESDisplayFramebuffer();
