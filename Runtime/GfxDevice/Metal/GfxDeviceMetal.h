// GfxDeviceMetal: the graphics device over our Metal layer. This holds its set-up, frame (command buffers,
// frames in flight, presenting the drawable), render passes over the active render targets, fixed-function
// state objects and the command context. Slots that later work fills answer the base defaults.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "Platform/MetalKit/MTKObject.h"
#include "Runtime/Foundation/Threads/CountingSemaphore.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/LayoutVertexDeclarationCache.h"
#include "Runtime/GfxDevice/Metal/BufferMetal.h"
#include "Runtime/GfxDevice/Metal/ComputeProgramMetal.h"
#include "Runtime/GfxDevice/Metal/MetalCommandContext.h"
#include "Runtime/GfxDevice/Metal/MetalPipelineCache.h"
#include "Runtime/GfxDevice/Metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/Metal/MetalStates.h"
#include "Runtime/GfxDevice/Metal/MetalTextures.h"
#include "Runtime/GfxDevice/Metal/RenderSurfaceMetal.h"

class MTKDevice;
class MTKBuffer;
class MTKRenderPipelineState;
class MTKCommandBuffer;
class GpuProgramMetal;
class MTKRenderCommandEncoder;
class MTKSamplerState;
class MTKTexture;
class MTKComputePipelineState;
struct MetalTextureCopy;
struct MetalClearShaderResources;

// The frame counters the completion of command buffers reads and writes from the layer's completion thread.
struct MetalFrameCounters
{
    std::atomic<uint32_t> current{1};
    std::atomic<uint32_t> completed{0};
};
MetalFrameCounters& GetMetalFrameCounters();

// Level, slice and depth plane of an attachment from the binding's mip level, cube face and depth slice, by the
// surface's dimension (2 2D, 3 3D, 4 cube, 5 2D array).
struct MetalAttachmentPlace
{
    uint32_t level, slice, depthPlane;
};
MetalAttachmentPlace MetalPlaceAttachment(int dimension, int mipLevel, int cubeFace, int depthSlice, uint32_t textureLevels);

class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    static const int kFramesInFlight = 4;

    // Null (nothing allocated) when the main display has no layer device.
    static GfxDeviceMetal* Create();
    // The Metal device of the process while one exists (plug-ins reach it at each call).
    static GfxDeviceMetal* Current();
    ~GfxDeviceMetal() override;

    // Lifetime and state.
    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetInvertProjection(bool invert) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetFrontFaceFlip(bool flip) override;

    // Viewport and scissor (given in the engine's orientation; flipped for the back buffer).
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    // Textures and programs: a pass's programs, their constants (each stage's blocks, written from its value
    // stream) and the textures each stage's table binds.
    void SetTextures(int stage, int count, const GfxTextureBinding* bindings) override;
    void SetTextureParams(int32_t textureID, const GfxSamplerDesc& sampler) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) override;
    void SetShadersThreadable(const GfxShaderPrograms& programs, const GpuProgramParamTable* const* paramTables,
                              const uint8_t* const* valueStreams) override;
    bool IsShaderActive(int stage) const override;
    void DestroySubProgram(SubProgram*) override {}
    void DestroyGpuProgram(GpuProgram* program) override;
    intptr_t GetNativeTexturePointer(int32_t textureID) override;
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    // A compute buffer's data by id; a range outside its data is refused with a message.
    void SetComputeBufferData(int32_t id, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(int32_t id, void* destination, size_t size, size_t offset) override;
    // Compute (GfxDeviceMetalCompute.cpp): a program's blob is its Metal text and then its thread-group size.
    // SetComputeProgram opens the compute encoder the next dispatch uses and ends; reading a buffer a kernel
    // wrote waits for the command buffer that wrote it (committing the current one when it is that one).
    GpuComputeProgram* CreateComputeProgram(const uint8_t* blob, size_t size) override;
    void DestroyComputeProgram(GpuComputeProgram*& program) override;
    void SetComputeProgram(GpuComputeProgram* program) override;
    void UpdateComputeConstantBuffers(int count, const int32_t* ids, uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes,
                                      const uint32_t* offsets, const int32_t* bindings) override;
    void UpdateComputeResources(const ComputeResourceBindings& bindings) override;
    void DispatchComputeProgram(GpuComputeProgram* program, int x, int y, int z) override;
    // CPU-read arguments (without GPU indirect support) and GPU-read ones alike must lie inside the buffer's data.
    void DispatchComputeProgramIndirect(GpuComputeProgram* program, int32_t bufferID, uint32_t offset) override;
    void SetComputeBufferCounterValue(int32_t bufferID, uint32_t value) override;
    // The source's counter into the destination's data on the GPU, after the kernels recorded before it.
    void CopyComputeBufferCount(int32_t sourceID, int32_t destinationID, uint32_t destinationOffset) override;
    // Uploads check the format and the bytes each level needs before anything reaches the layer; a refused upload
    // logs why and leaves the texture as it was.
    void UploadTexture2D(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTextureSubData2D(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTextureCube(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTexture3D(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTexture2DArray(int32_t textureID, const GfxTextureUpload& upload) override;
    void UploadTextureCubeArray(int32_t textureID, const GfxTextureUpload& upload) override;
    void CopyTexture(int32_t source, int32_t destination) override;
    void CopyTextureElement(int32_t source, int sourceElement, int sourceMip, int32_t destination, int destinationElement, int destinationMip) override;
    void CopyTextureRegion(int32_t source, int sourceElement, int sourceMip, const RectInt& region, int32_t destination, int destinationElement,
                           int destinationMip, int destinationX, int destinationY) override;
    void DeleteTexture(int32_t textureID) override;
    // A render texture's levels made from its first on the GPU (surfaces with mipmaps only).
    void GenerateMips(RenderSurfaceBase* surface) override;
    // Debug names: the layer objects' labels (a render surface's resolve and stencil textures too).
    void SetTextureName(int32_t textureID, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    // A layer texture made outside the device (retained) under an engine id; it binds like an uploaded one.
    void RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture, int dimension) override;
    void UnregisterNativeTexture(int32_t textureID) override;

    // Render targets.
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_Active.depth; }
    int GetActiveRenderTargetCount() const override { return m_Active.colorCount; }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    size_t RenderSurfaceStructSize(bool) const override { return sizeof(RenderSurfaceMetal); }
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, int renderTextureFormat) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int depthKind) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) const override;

    // External surfaces: records over textures made elsewhere (the display's drawables), with no textures of their
    // own. Setup makes the record when given none (SetupExternalRenderSurface describes it). RegisterExternalTexture
    // puts the texture under the surface's texture id, giving the surface a new id when it has none, and answers the
    // id (0, with a message, without a surface or a texture). A back-buffer colour surface that is external has the
    // texture it shows registered so whenever the device takes it and when the frame's drawable is acquired.
    RenderSurfaceMetal* CreateExternalSurface(bool color, int width, int height);
    RenderSurfaceMetal* SetupExternalSurface(RenderSurfaceMetal* surface, bool color, int32_t textureID, const MetalExternalSurfaceDesc& desc);
    int32_t RegisterExternalTexture(RenderSurfaceMetal* surface, MTKTexture* texture);

    // Frame.
    bool IsReadyForFrame() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override;

    // Read-back and drawing: the next parts of the back end fill these.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override {}
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                     VertexDeclaration* declaration, uint32_t channelMask) override;
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    // CPU indirect draws: the arguments are read from the compute buffer's data (3 words, or 4 with an index
    // buffer), refused with a message when they do not lie inside it.
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, VertexDeclaration* declaration, int topology,
                             int32_t argumentsBufferID, uint32_t argumentsOffset) override;
    void DrawNullGeometryIndirect(int topology, int32_t argumentsBufferID, uint32_t argumentsOffset) override;
    // Bound at each draw as the fragment stage's texture or buffer at their index; an index above 7 is warned about.
    void SetRandomWriteTargetTexture(int index, int32_t textureID) override;
    void SetRandomWriteTargetBuffer(int index, int32_t bufferID) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override;
    void RecreateResources() override {}
    DynamicVBO* CreateDynamicVBO() override;
    // One declaration per distinct channel layout: it keeps the layout, which a pipeline's vertex descriptor is
    // made from, so meshes of one layout share their pipelines.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout) override
    {
        return m_VertexDeclarations.GetVertexDeclaration(layout);
    }
    void* GetNativeDevice() override;

    // For the render-pass, plug-in and frame paths and their tests.
    void EnsureRenderPass();
    void CloseRenderPass();
    bool IsRenderPassOpen() const { return m_RenderPassOpen; }
    MetalCommandContext& CommandContext() { return m_Commands; }
    MTKDevice* LayerDevice() const { return m_LayerDevice; }
    const RenderTargetSetup& ActiveRenderTargets() const { return m_Active; }
    RectInt ActiveViewport() const { return m_ActiveViewport; }
    int32_t BackBufferRefreshFrame() const { return m_BackBufferRefreshFrame; }
    uint32_t BackBufferRefreshCount() const { return m_BackBufferRefreshCount; }
    uint32_t PassesOpened() const { return m_PassesOpened; }
    // Someone else (a plug-in handed the encoder) may draw into the open pass: what its stencil holds is unknown.
    void ForgetStencilContents() { m_StencilZero = false; }
    int32_t CurrentStencilReference() const { return m_StencilRef; }
    const MetalStateCaches& StateCaches() const { return m_States; }
    // The depth-stencil state a draw would send now, and whether it would be sent (a depth attachment exists);
    // the stencil reference is sent either way.
    MTKDepthStencilState* CurrentDepthStencilState(bool& sendState);
    int32_t FrameSemaphoreCount() const { return m_FrameSemaphore.Count(); }
    // Ends the open pass (later passes load what it drew) and answers the command buffer, for work in an encoder
    // of its own (the final blit); null when no command buffer can be had.
    MTKCommandBuffer* CommandBufferOutsidePass();

    // The programs the next draw uses (the pass's programs once programs are applied on this device).
    void SetCurrentPrograms(const GpuProgramMetal* vertex, const GpuProgramMetal* fragment);
    // Everything a draw needs before it is encoded: the open pass, the pipeline of the programs, the mesh's layout
    // and strides and the targets' formats (sent when it changed), then the depth-stencil state and stencil
    // reference and the raster state when they changed. Null when the draw must be skipped (no program, or the
    // pipeline could not be made). inputMask is the channels the vertex program reads.
    MTKRenderPipelineState* PrepareDraw(const VertexChannelLayout* layout, const uint32_t* strides, int streamCount, uint32_t inputMask,
                                        uint32_t* outFirstBuffer = nullptr);
    const MetalPipelineCache& PipelineCache() const { return m_Pipelines; }
    // The main scratch buffer (4 MiB chunks): dynamic geometry and per-draw constants, ticked as each frame begins.
    MetalScratchBuffer& MainScratch() { return m_MainScratch; }
    static const uint32_t kMainScratchRegionSize = 0x400000;
    const ComputeBufferMap& ComputeBuffers() const { return m_ComputeBuffers; }
    // The texture record of an id (null when it has none), and the samplers made so far.
    MetalTextureRecord* FindTexture(int32_t textureID) const;
    const MetalSamplerCache& Samplers() const { return m_Samplers; }
    // The bytes of one constant block of a stage (0 vertex, 1 fragment) as the next draw sends them.
    const std::vector<uint8_t>* ConstantBlock(int stage, size_t index) const
    {
        return stage >= 0 && stage < 2 && index < m_Constants[stage].blocks.size() ? &m_Constants[stage].blocks[index] : nullptr;
    }

    static const int kMetalStageTextures = 16;

private:
    struct MetalStageConstants
    {
        std::vector<std::vector<uint8_t>> blocks;  // one per constant buffer of the stage's table
        bool dirty = true;
    };
    MetalTextureRecord& TextureRecordFor(int32_t textureID);
    // Puts the texture shaders read of a surface (the resolved one of a multisampled surface) under its id.
    void RegisterSurfaceTexture(const RenderSurfaceMetal& surface);
    // Drops the surface's id from the records when the record still holds the surface's own texture.
    void ForgetSurfaceTexture(const RenderSurfaceMetal& surface);
    // Read-back: waits for the work recorded so far, reads a rectangle (engine orientation, bottom row first) of
    // the surface into the destination and goes on in a new command buffer; false, destination untouched, when
    // the rectangle leaves the surface or the surface cannot be read.
    bool ReadSurfaceInto(ImageReference& destination, RenderSurfaceMetal& surface, int left, int bottom, int width, int height);
    // A grab between pixel formats: the rectangle is read back (the GPU waited for), converted into the target's
    // format and written into the target's texture at (0, 0); refused with a message for a target format no engine
    // image has.
    void GrabConverting(RenderSurfaceMetal& source, MTKTexture& destination, int x, int y, int width, int height);
    // Ends the open pass so that work after a read or a copy loads what the pass drew.
    void SuspendRenderPass();
    // One slice and level, whole (no region) or a rectangle of it.
    void CopyTextureElementPart(int32_t source, int sourceElement, int sourceMip, const RectInt* region, int32_t destination, int destinationElement,
                                int destinationMip, int destinationX, int destinationY);
    // Checks and encodes a texture copy (the request is described in the copies' file).
    void EncodeTextureCopy(int32_t source, int32_t destination, const MetalTextureCopy& request);
    // The copy between two textures: a blit-encoder copy when their formats are one, else the final blit.
    void EncodeTexturesCopy(MTKTexture* source, MTKTexture* destination, const MetalTextureCopy& request);
    // A copy between pixel formats: each whole image of the request drawn through the final blit; refused with a
    // message where a draw cannot do it (a rectangle, a destination that is not a colour target, volumes).
    void BlitTextureCopy(MTKTexture* source, MTKTexture* destination, const MetalTextureCopy& request);
    // dimension 2 2D, 3 3D, 4 cube.
    bool UploadLevels(int32_t textureID, const GfxTextureUpload& upload, int dimension);
    void ReleaseTextures();
    void ReleaseTextureRecord(int32_t textureID, MetalTextureRecord* record);
    MTKTexture* ZeroTexture(int dimension);
    // Point, clamped: the sampler a texture without a record of its own is read with.
    MTKSamplerState* ZeroSampler();
    void BindStageTextures(MTKRenderCommandEncoder* encoder);
    void ApplyStageStream(int stage, const uint8_t* stream, size_t length = 0);
    void WritePerDrawMatrices();
    bool SendConstants(MTKRenderCommandEncoder* encoder);
    uint32_t VertexInputMask() const;
    bool ReadIndirectArguments(int32_t bufferID, uint32_t offset, uint32_t words, uint32_t* out) const;
    void SetRandomWriteTarget(int index, int32_t textureID, int32_t bufferID);
    bool SendComputePipeline();
    BufferMetal* BindComputeBuffer(int32_t bufferID, int index, bool written);
    void BindComputeTexture(int32_t textureID, int index, int samplerIndex, bool written);
    bool BoundComputeResourcesFit(const ComputeProgramMetal& program);
    void RecordComputeWriter(int32_t bufferID);
    void WaitForComputeWriter(int32_t bufferID);
    void ReleaseComputeWriters();
    // The random-write targets in use as the fragment stage's texture or buffer at their index (a buffer recorded
    // as written by the current command buffer).
    // False, with a message, when the fragment function writes a target that is not set or cannot be written.
    bool BindDrawRandomWriteTargets(MTKRenderCommandEncoder* encoder, const MTKRenderPipelineState& pipeline);
    // The pipeline, constants, textures and default stream of a draw; the first vertex-buffer index of the streams.
    MTKRenderCommandEncoder* PrepareDrawCall(const VertexChannelLayout* layout, const VertexStreamSource* streams, int streamCount,
                                             uint32_t* outFirstBuffer = nullptr);
    void BindStreams(MTKRenderCommandEncoder* encoder, const VertexStreamSource* streams, int streamCount, uint32_t firstBuffer, int64_t baseVertex);
    // A quad range's indices as triangles in the main scratch buffer; false when they do not lie in the buffer.
    bool QuadIndicesAsTriangles(const BufferMetal* indices, bool wideIndices, const DrawBuffersRange& range, ScratchAllocation& out);
    // An unindexed quad range's vertices as triangle indices (32-bit past vertex 65535) in the main scratch buffer.
    bool QuadVerticesAsTriangles(const DrawBuffersRange& range, ScratchAllocation& out, bool& wideIndices);

    explicit GfxDeviceMetal(MTKDevice* device);
    void EnsureCommandBuffer();
    // A quad of the built-in clear programs over the viewport, inside the open pass (colour, depth and stencil as
    // the flags say; stencil becomes 0, depth the quad's depth).
    void ClearWithShader(uint32_t clearFlags, const ColorRGBAf& color);
    // Whether a stencil clear inside the open pass may end it and open the same targets again with the other
    // attachments loaded and the stencil cleared: what the quad would leave, without shading every pixel.
    bool StencilClearRestartsPass(uint32_t clearFlags, uint32_t stencil) const;
    // Before a draw: whether the open pass's stencil is still all 0 afterwards.
    void NoteStencilWrites();
    MetalClearShaderResources* ClearShader();
    void DrawClearQuad(const ColorRGBAf& color);
    void ReleaseClearShader();
    void OpenRenderPass(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
    void ApplyRenderTargets(const RenderTargetSetup& setup);
    // The back buffer as the only target (colour surface 0 and the depth surface), its whole size as the viewport.
    void FallBackToBackBuffer();
    // Whether the active binding holds the surface as one of its colour targets or as depth.
    bool IsBound(const RenderSurfaceBase* surface) const;
    void SendViewport();
    void SendScissor();
    RectInt FlipForBackBuffer(const RectInt& rect) const;
    void RefreshBackBuffer();
    // The display's colour surface, when external, gets what it shows now (the resolved texture of a multisampled
    // one) registered under its id.
    void RegisterDisplayTexture(RenderSurfaceBase* color);
    void FinishFrame();
    void StartNextFrame();
    RenderSurfaceMetal* ColorTarget0() const;
    // Prints a message the first time this device meets it: a surface made again each frame (a temporary render
    // texture) that cannot be made reports its cause once, not once a frame.
    void ReportOnce(const std::string& message);

    MTKDevice* m_LayerDevice;
    MetalScratchBuffer m_MainScratch;
    ComputeBufferMap m_ComputeBuffers;
    MetalCommandContext m_Commands;
    MetalStateCaches m_States;
    MetalPipelineCache m_Pipelines;
    LayoutVertexDeclarationCache m_VertexDeclarations;
    const GpuProgramMetal* m_VertexProgram = nullptr;
    const GpuProgramMetal* m_FragmentProgram = nullptr;
    MTKRenderPipelineState* m_LastPipeline = nullptr;
    CountingSemaphore m_FrameSemaphore;
    RenderSurfaceMetal m_BackColor{};
    RenderSurfaceMetal m_BackDepth{};
    RenderTargetSetup m_Active;
    bool m_RenderPassOpen = false;
    RectInt m_Viewport{};
    RectInt m_Scissor{};
    RectInt m_ActiveViewport{};
    RectInt m_ActiveScissor{};
    bool m_ScissorEnabled = false;
    int64_t m_FormatSetIndex = -1;
    int32_t m_BackBufferRefreshFrame = -1;
    uint32_t m_BackBufferRefreshCount = 0;
    uint32_t m_PassesOpened = 0;
    // The open pass's stencil is 0 everywhere: it opened clearing it to 0 and no draw since could change it.
    bool m_StencilZero = false;

    const MetalBlendState* m_Blend = nullptr;
    const MetalDepthState* m_Depth = nullptr;
    const MetalStencilState* m_Stencil = nullptr;
    const MetalRasterState* m_Raster = nullptr;
    int32_t m_StencilRef = 0;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_InvertProjection = false;
    int32_t m_ForceCull = -1;
    bool m_UserBackface = false;
    float m_DepthBias = 0.0f;
    float m_SlopeBias = 0.0f;
    MTKBuffer* m_DefaultVertexStream = nullptr;
    MetalClearShaderResources* m_ClearShader = nullptr;

    const GpuProgramParamTable* m_StageTables[2] = {};
    MetalStageConstants m_Constants[2];
    // Each stage's blocks as last copied into the main scratch buffer: a block whose bytes did not change is bound
    // again from there while its frame is the current one (scratch memory is not reused within a frame), so the
    // draw's constants keep their offset and the layer sends no new one.
    struct MetalSentConstants
    {
        ScratchAllocation allocation;
        std::vector<uint8_t> bytes;
    };
    std::vector<MetalSentConstants> m_SentConstants[2];
    void ReleaseSentConstants();
    dynamic_array<uint8_t> m_ScratchStream{kMemGfxDevice};
    // The records this device registered in the process-wide texture-id map (pooled), released with it.
    std::map<int32_t, MetalTextureRecord*> m_TextureRecords;
    int32_t m_TextureIDs[2][kMetalStageTextures] = {};
    MetalSamplerCache m_Samplers;
    MTKTexture* m_ZeroTextures[5] = {};  // 2D, 3D, cube, 2D array, cube array
    MTKSamplerState* m_ZeroSampler = nullptr;
    int32_t m_RandomWriteTextures[8] = {};
    int32_t m_RandomWriteBuffers[8] = {};
    // The program of the open compute encoder, the pipeline last sent to it, and by compute buffer id the command
    // buffer (retained) that last wrote it on the GPU.
    ComputeProgramMetal* m_ComputeProgram = nullptr;
    MTKComputePipelineState* m_LastComputePipeline = nullptr;
    std::map<int32_t, MTKCommandBuffer*> m_ComputeWriters;
    // What the open compute encoder has bound, checked against the kernel before a dispatch.
    MetalComputeBound m_ComputeBound;
    std::set<std::string> m_Reported;
};

// The command buffer of the Metal device that issues API calls, retained and autoreleased; null between a commit
// and the next begin, and when no Metal device exists. The app shell presents the drawable on it.
MTKCommandBuffer* CurrentMetalCommandBuffer();

// Runs the member function on the object inside an autorelease pool of its own, so the Metal objects the call
// autoreleased are freed when it ends (the graphics worker runs each recorded command this way).
template <typename Object, typename Data>
void RunInAutoreleasePool(Object* object, void (Object::*function)(Data), Data data)
{
    void* pool = MTKAutoreleasePoolPush();
    (object->*function)(data);
    MTKAutoreleasePoolPop(pool);
}

// Registers the Metal device with device choice (renderer 16); other renderers go to the back end installed
// before it. Once per process.
void InstallGfxDeviceMetal();
