/*
 * Holds the state and bookkeeping that graphics devices have in common, and leaves the API work to
 * platform methods such as SetRenderTargetsImpl and CreateColorSurfacePlatform. Setters store
 * values in the render state and the builtin shader values and mark them dirty; the world-view
 * matrix is computed only when asked for. Render surfaces are zeroed records that the platform
 * methods complete, and buffers sit in a circular list around a sentinel. Work tied to other
 * systems goes through optional hooks and does nothing when a hook is null. CleanupSharedState has
 * to run before destruction, because the destructor does not delete the default vertex streams.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/GfxDevice/SharedDeviceData.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

void BuiltinShaderValues::Reset()
{
    dirty = true;
    for (Vector4f& v : vectors)
        v = Vector4f(0, 0, 0, 0);
    // The eight light positions start as (1, 0, 0, 0), so this has to follow the loop that zeroes
    // every vector.
    for (int i = 0; i < 8; ++i)
        vectors[kBuiltinVectorLightPosition0 + i].x = 1.0f;
    for (Matrix4x4f& m : matrices)
        m.SetZero();
    for (BuiltinTextureSlot& slot : textures)
        slot = BuiltinTextureSlot{0, 0, 1, 0, -1};
}

// Mirrors a rectangle between top-left and bottom-left origins. With a target height of 100, y 10
// and height 20 give edges 70 and 90, so the result is y 70, height 20. Taking the smaller and
// larger edge also turns a negative height into a positive one.
RectInt FlipRectY(const RectInt& rect, int targetHeight)
{
    int a = targetHeight - rect.y - rect.height;
    int b = targetHeight - rect.y;
    int y = a < b ? a : b;
    // Clamping moves only the lower edge, and the height is then measured from it. With a target
    // height of 100, y 90 and height 20 give edges -10 and 10, which become y 0, height 10. A
    // rectangle wholly below zero ends with height 0.
    if (y < 0)
        y = 0;
    int top = a > b ? a : b;
    int height = top - y;
    if (height < 0)
        height = 0;
    return RectInt{rect.x, y, rect.width, height};
}

GfxDeviceStats::GfxDeviceStats() {}

// A negative byte count means "keep the earlier value", so a caller can change the size without
// knowing the formats.
void GfxDeviceStats::SetScreenParams(int width, int height, int colorBytes, int depthBytes, int extraBytes)
{
    screenWidth = width;
    screenHeight = height;
    if (colorBytes >= 0)
        colorBytesPerPixel = colorBytes;
    if (depthBytes >= 0)
        depthBytesPerPixel = depthBytes;
    if (extraBytes >= 0)
        extraBytesPerPixel = extraBytes;
    // The cast comes first so that the whole product is computed in 64 bits. For example, 1920 x
    // 1080 with 4 + 4 + 0 bytes per pixel gives 16588800.
    screenBytes = int64_t(screenWidth) * screenHeight * (colorBytesPerPixel + depthBytesPerPixel + extraBytesPerPixel);
}

// Clears the per-draw counters only; the screen figures and the accumulated frameTime keep their
// values.
void GfxDeviceStats::ResetCounters()
{
    counters = Counters();
}

void GfxDeviceStats::AddDrawCall(int primitives, int vertices)
{
    ++counters.drawCalls;
    counters.triangles += primitives;
    counters.vertices += vertices;
}

namespace
{
// Incremented before use, so the first device gets serial 1 and 0 never belongs to a device. Being
// atomic, it gives distinct serials even to devices created on different threads.
std::atomic<uint64_t> s_LastDeviceSerial{0};
}

GfxDevice::GfxDevice(MemoryLabel label)
    : m_MemoryLabel(label), m_Serial(++s_LastDeviceSerial), m_WorldViewDirty(true), m_Recording(false), m_Threadable(false), m_PassOption(0), m_MatrixChangeMask(0),
      m_Renderer(kRendererNone), m_MaxBufferedFrames(1), m_MultisampleDefault(0), m_BackBufferColor(nullptr), m_BackBufferDepth(nullptr),
      m_Immediate(nullptr), m_GeometryJobs(nullptr), m_DynamicVBOGroup(nullptr), m_GeometryJobHandles(label), m_AsyncJobFences(label),
      m_AsyncJobFencesSecondary(label), m_DynamicVBO(nullptr)
{
    m_WorldMatrix.SetIdentity();
    m_ProjectionAsSet.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    m_Immediate = VELMO_NEW(ImmediateModeState, kMemGfxDevice)(*this);
    // The sentinel is a buffer record that stands for both ends of the list. An empty list is the
    // sentinel linked to itself, which lets LinkBuffer and UnlinkBuffer work without tests for a
    // first or last element.
    m_BufferListSentinel = VELMO_NEW(GfxBuffer, label)(GfxBufferDesc());
    m_BufferListSentinel->listPrev = m_BufferListSentinel;
    m_BufferListSentinel->listNext = m_BufferListSentinel;
    for (int i = 0; i < kDefaultStreamKindCount; ++i)
    {
        m_DefaultStreams[i] = nullptr;
        m_DefaultStreamCapacity[i] = 0;
    }
    CreateGeometryJobState();
}

GfxDevice::~GfxDevice()
{
    // Geometry jobs must finish before anything they may still write to is torn down, so this
    // stays the first step.
    SyncAllGeometryJobs();
    // The pointer is swapped out before the delete, so a later load sees null and not a destroyed
    // object.
    DynamicVBO* vbo = m_DynamicVBO.exchange(nullptr);
    if (vbo != nullptr)
        VELMO_DELETE(vbo, kMemGfxDevice);
    DestroyGeometryJobState();
    // Buffers still in the list point at the sentinel, so they must be unlinked before this;
    // UnlinkBuffer writes to both neighbours.
    VELMO_DELETE(m_BufferListSentinel, m_MemoryLabel);
    if (m_Immediate != nullptr)
        VELMO_DELETE(m_Immediate, kMemGfxDevice);
}

// Releases what the device created for its own drawing. Each pointer is set to null afterwards, so
// a second call finds nothing to free, and GetDefaultVertexStream builds a stream again on its
// next request.
void GfxDevice::CleanupSharedState()
{
    SyncAllGeometryJobs();
    if (m_Immediate != nullptr)
    {
        VELMO_DELETE(m_Immediate, kMemGfxDevice);
        m_Immediate = nullptr;
    }
    for (int i = 0; i < kDefaultStreamKindCount; ++i)
    {
        if (m_DefaultStreams[i] != nullptr)
            DeleteBuffer(m_DefaultStreams[i]);
        m_DefaultStreams[i] = nullptr;
        m_DefaultStreamCapacity[i] = 0;
    }
}

void GfxDevice::ResetBuiltinAttributes()
{
    if (m_Immediate != nullptr)
        m_Immediate->ResetAttributes();
}

// Puts only the backface and forced cull settings back to their defaults. The rest of the render
// state keeps its values and is marked dirty.
void GfxDevice::InvalidateState()
{
    m_RenderState.userBackface = false;
    m_RenderState.forceCullMode = -1;
    m_RenderState.dirty = true;
    ResetBuiltinAttributes();
}

// The tier is written to the shared caps object, not to this device, so it affects everything that
// reads those caps.
void GfxDevice::SetCapsOption(int value)
{
    GraphicsCapsInstance().activeTier = value;
}

// Reports 1 when graphics jobs are off or the hook is missing, so callers can divide work by the
// result without handling zero in that case.
int GfxDevice::GetJobThreadCount() const
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    bool jobs = hooks.graphicsJobsEnabled != nullptr && hooks.graphicsJobsEnabled();
    return jobs ? GetJobWorkerThreadCount() : 1;
}

// Matrices.

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    SetWorldMatrix(matrix);
    // Bit 4 of the type marks a mirrored transform; type 5, for instance, has it set. Mirroring
    // reverses triangle winding, so the front face has to flip with it.
    bool odd = (transformType & 4) != 0;
    m_RenderState.oddNegativeScale = odd;
    SetFrontFaceFlip(odd);
}

void GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    m_WorldViewDirty = true;
}

// Also resets the world matrix to identity, so callers must set the view first and the world
// matrix after it. The view-projection product uses the device projection stored at this moment.
void GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_Builtins.matrices[kBuiltinMatrixView] = matrix;
    InvertMatrix3x3Of4x4(matrix, m_Builtins.matrices[kBuiltinMatrixInverseView]);
    m_WorldMatrix.SetIdentity();
    m_WorldViewDirty = true;
    m_Builtins.dirty = true;
    Matrix4x4Product(m_Builtins.matrices[kBuiltinMatrixProjection], matrix, m_Builtins.matrices[kBuiltinMatrixViewProjection]);
    m_MatrixChangeMask |= 1;
}

// Stores two forms: the projection converted for the API, which shaders use, and the matrix as it
// was passed in. The view-projection product is not recomputed here; UpdateViewProjectionMatrix or
// the next SetViewMatrix does that.
void GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Builtins.dirty = true;
    Matrix4x4f device = matrix;
    const GraphicsCaps& caps = GraphicsCapsInstance();
    // The conversion is taken from the API device when there is one, so a device that stands in
    // front of it produces the same clip space.
    GfxDevice* api = HasGfxDevice() ? &ApiGfxDevice() : this;
    api->CalculateDeviceProjection(device, caps.usesOpenGLProjection, m_RenderState.invertProjection);
    m_Builtins.matrices[kBuiltinMatrixProjection] = device;
    m_ProjectionAsSet = matrix;
    m_MatrixChangeMask |= 2;
}

void GfxDevice::UpdateViewProjectionMatrix()
{
    m_Builtins.dirty = true;
    Matrix4x4Product(m_Builtins.matrices[kBuiltinMatrixProjection], m_Builtins.matrices[kBuiltinMatrixView],
                     m_Builtins.matrices[kBuiltinMatrixViewProjection]);
}

// The product is cached until SetWorldMatrix or SetViewMatrix marks it stale. The returned
// reference is to the cached member, so its contents change when a later call recomputes it.
const Matrix4x4f& GfxDevice::GetWorldViewMatrix()
{
    if (m_WorldViewDirty)
    {
        Matrix4x4Product(m_Builtins.matrices[kBuiltinMatrixView], m_WorldMatrix, m_WorldViewMatrix);
        m_WorldViewDirty = false;
    }
    return m_WorldViewMatrix;
}

void GfxDevice::CalculateDeviceProjection(Matrix4x4f& m, bool usesReversedClipDepth, bool invertY) const
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    if (usesReversedClipDepth)
    {
        // In this branch clip depth keeps its -w to w range. Reversed depth then needs only a
        // change of sign, and invertY is not applied.
        if (caps.usesReversedZ)
            for (int c = 0; c < 4; ++c)
                m.m_Data[2 + 4 * c] = -m.m_Data[2 + 4 * c];
        return;
    }
    if (invertY)
        for (int c = 0; c < 4; ++c)
            m.m_Data[1 + 4 * c] = -m.m_Data[1 + 4 * c];
    // Remaps clip depth from -w..w to 0..w by mixing the z row with the w row. At z = -w the
    // result is -0.5w + 0.5w = 0, and at z = w it is w. With reversed depth the scale is negative,
    // so the same two points give w and 0.
    float s = caps.usesReversedZ ? -0.5f : 0.5f;
    for (int c = 0; c < 4; ++c)
        m.m_Data[2 + 4 * c] = s * m.m_Data[2 + 4 * c] + 0.5f * m.m_Data[3 + 4 * c];
}

void GfxDevice::SetInvertProjection(bool invert)
{
    // The flip below negates the stored projection in place, so repeating it for an unchanged
    // value would undo it. This early return prevents that.
    if (m_RenderState.invertProjection == invert)
        return;
    m_RenderState.invertProjection = invert;
    m_RenderState.dirty = true;
    m_Builtins.vectors[kBuiltinVectorProjectionParams].x = invert ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_Builtins.matrices[kBuiltinMatrixProjection];
    projection.m_Data[5] = -projection.m_Data[5];
    projection.m_Data[13] = -projection.m_Data[13];
    m_MatrixChangeMask |= 2;
    m_Builtins.dirty = true;
    UpdateViewProjectionMatrix();
}

// Programs.

GpuProgram* GfxDevice::CreateGpuProgram(int programType, const char* source, size_t length, const void* output)
{
    GfxDevice& api = HasGfxDevice() ? ApiGfxDevice() : *this;
    return CreateGpuProgramForRenderer(api.GetRenderer(), programType, source, length, output);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    if (program != nullptr)
        VELMO_DELETE(program, kMemShader);
}

void GfxThreadableDevice::SetShadersMainThread(const GfxShaderPrograms&, const ShaderPropertySheet*, const ShaderPropertySheet*)
{
    VELMO_LOG_ERROR("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

// Render surfaces and targets.

void GfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    int count = setup.colorCount < 0 ? 0 : setup.colorCount > kMaxColorRenderTargets ? kMaxColorRenderTargets : setup.colorCount;
    for (int i = 0; i < count; ++i)
    {
        if (setup.color[i] != nullptr && !setup.color[i]->colorSurface)
        {
            VELMO_LOG_ERROR("SetRenderTargets: Cannot set a depth surface as a color render target");
            return;
        }
    }
    if (setup.depth != nullptr && setup.depth->colorSurface)
    {
        VELMO_LOG_ERROR("SetRenderTargets: Cannot set a color surface as a depth render target");
        return;
    }
    m_RenderState.mipLevel = setup.mipLevel;
    m_RenderState.depthSlice = setup.depthSlice;
    m_RenderState.cubemapFace = setup.cubemapFace;
    m_RenderState.dirty = true;
    SetRenderTargetsImpl(setup);
}

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool colorSurface)
{
    // A backend may use a larger record than the base, so the size comes from
    // RenderSurfaceStructSize. No constructor runs: the bytes are zeroed, and so a backend's extra
    // fields must be meaningful as zero.
    size_t size = RenderSurfaceStructSize(colorSurface);
    if (size < sizeof(RenderSurfaceBase))
        size = sizeof(RenderSurfaceBase);
    RenderSurfaceBase* surface = static_cast<RenderSurfaceBase*>(VELMO_MALLOC_ALIGNED(kMemGfxDevice, size, 16));
    std::memset(surface, 0, size);
    surface->samples = 1;
    surface->colorSurface = colorSurface;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        VELMO_FREE(kMemGfxDevice, surface);
}

namespace
{
void FillSurfaceRecord(RenderSurfaceBase* surface, int32_t textureID, int width, int height, int samples, int depth, int dimension, uint32_t flags)
{
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    surface->depth = depth;
    surface->flags = flags;
    surface->dimension = dimension;
    surface->backBuffer = false;
    // The format is set only when both the flag and the capability are present; otherwise it stays
    // at the zero left by AllocRenderSurface.
    if ((flags & kSurfaceCreateFlagFormat0x2000) != 0 && GraphicsCapsInstance().hasSurfaceFormat0x2000)
        surface->format = 0x102;
}
}

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(int32_t textureID, int width, int height, int samples, int depth, int dimension, int format,
                                                        uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(true);
    FillSurfaceRecord(surface, textureID, width, height, samples, depth, dimension, flags);
    // A platform failure still returns a record, so callers have to test kSurfacePlatformFailed
    // and not look for null. The flag is added after FillSurfaceRecord because that call
    // overwrites flags.
    if (!CreateColorSurfacePlatform(surface, format))
        surface->flags |= kSurfacePlatformFailed;
    return surface;
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(int32_t textureID, int width, int height, int samples, int depth, int dimension,
                                                        int depthFormat, uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(false);
    FillSurfaceRecord(surface, textureID, width, height, samples, depth, dimension, flags);
    if (!CreateDepthSurfacePlatform(surface, depthFormat))
        surface->flags |= kSurfacePlatformFailed;
    return surface;
}

// Back buffer records are left alone, and the handle is then not cleared. For other surfaces the
// async jobs are waited for first, since they may still use the surface. Only the caller's handle
// becomes null; other copies of it are left dangling.
void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    if (handle == nullptr || handle->backBuffer)
        return;
    WaitOnMainDeviceAsyncJobs();
    DestroyRenderSurfacePlatform(handle);
    DeallocRenderSurface(handle);
    handle = nullptr;
}

// The colour array must have room for GetActiveRenderTargetCount entries, as its size is not
// passed. The depth pointer may be null.
int GfxDevice::GetActiveRenderSurfaces(RenderSurfaceHandle* colors, RenderSurfaceHandle* depth) const
{
    int count = GetActiveRenderTargetCount();
    for (int i = 0; i < count; ++i)
        colors[i] = GetActiveRenderColorSurface(i);
    if (depth != nullptr)
        *depth = GetActiveRenderDepthSurface();
    return count;
}

// The size is read from colour target 0, so it is 0 when that is missing, even if a depth surface
// is bound.
int GfxDevice::GetCurrentTargetWidth() const
{
    RenderSurfaceHandle surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->width : 0;
}

int GfxDevice::GetCurrentTargetHeight() const
{
    RenderSurfaceHandle surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->height : 0;
}

bool GfxDevice::IsRenderingToBackBuffer() const
{
    RenderSurfaceHandle surface = GetActiveRenderColorSurface(0);
    return surface != nullptr && surface->backBuffer;
}

// Copies into the existing back buffer records and does not replace the pointers, so handles to
// them stay valid and show the new description.
void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color != nullptr && m_BackBufferColor != nullptr)
    {
        CopyRenderSurfaceDesc(m_BackBufferColor, color);
        // The copy brought the source's backBuffer value with it, so the mark is set again.
        // Without it, DestroyRenderSurface could free the record.
        m_BackBufferColor->backBuffer = true;
    }
    if (depth != nullptr && m_BackBufferDepth != nullptr)
    {
        CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
        m_BackBufferDepth->backBuffer = true;
    }
}

// Copies raw bytes, with the size chosen by the source's kind. The destination must therefore be a
// record of the same kind.
void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) const
{
    std::memcpy(destination, source, RenderSurfaceStructSize(source->colorSurface));
}

RenderSurfaceBase* GfxDevice::AliasRenderSurface(int32_t textureID, const RenderSurfaceBase* source)
{
    RenderSurfaceBase* surface = AllocRenderSurface(source->colorSurface);
    CopyRenderSurfaceDesc(surface, source);
    // This has to follow the copy, which would otherwise put the source's texture ID back. The
    // source ID is passed separately so the platform can link the two.
    surface->textureID = textureID;
    AliasRenderSurfacePlatform(surface, source->textureID);
    return surface;
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height) const
{
    int maximum = GraphicsCapsInstance().maxRenderbufferSize;
    return width <= maximum && height <= maximum;
}

// Textures.

int32_t GfxDevice::CreateTextureID()
{
    return NextTextureID();
}

void GfxDevice::RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture, int)
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    if (hooks.assignNativeTexture != nullptr)
        hooks.assignNativeTexture(textureID, reinterpret_cast<void*>(nativeTexture));
}

void GfxDevice::UnregisterNativeTexture(int32_t textureID)
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    if (hooks.removeNativeTexture != nullptr)
        hooks.removeNativeTexture(textureID);
}

int32_t GfxDevice::CreateComputeBufferID()
{
    return NextComputeBufferID();
}

// Frame.

void GfxDevice::SetDynamicVBOFrame(uint32_t frameIndex)
{
    DynamicVBO* vbo = m_DynamicVBO.load(std::memory_order_acquire);
    if (vbo != nullptr)
        vbo->NewFrame(frameIndex);
}

// Waits from the newest fence to the oldest and then empties the list. Fences in
// m_AsyncJobFencesSecondary are not covered here.
void GfxDevice::WaitOnAsyncJobs()
{
    for (size_t i = m_AsyncJobFences.size(); i > 0; --i)
        WaitForJobCompletion(m_AsyncJobFences[i - 1]);
    m_AsyncJobFences.resize_uninitialized(0);
    // Pending releases come after the waits, because a running job could still be using what they
    // free.
    if (GetGraphicsJobsEnabled())
        ProcessPendingReleases();
}

// Statistics.

void GfxDevice::ResetFrameStats()
{
    m_Stats.ResetCounters();
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.active = true;
    m_Stats.frameStartTime = GfxRealtimeSinceStartup();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.active = false;
    // The time is added, not assigned, so frameTime sums over several begin and end pairs.
    m_Stats.frameTime += float(GfxRealtimeSinceStartup() - m_Stats.frameStartTime);
}

// There is a single slot, so save and restore pairs cannot nest: a second save overwrites the
// first. Draws counted between the two calls vanish from the totals on restore.
void GfxDevice::SaveDrawStats()
{
    m_SavedCounters = m_Stats.counters;
}

void GfxDevice::RestoreDrawStats()
{
    m_Stats.counters = m_SavedCounters;
}

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_RenderState.globalDepthBias = bias;
    m_RenderState.globalSlopeDepthBias = slopeBias;
    m_RenderState.dirty = true;
}

void GfxDevice::GetGlobalDepthBias(float& outBias, float& outSlopeBias) const
{
    outBias = m_RenderState.globalDepthBias;
    outSlopeBias = m_RenderState.globalSlopeDepthBias;
}

// Plug-ins and VR.

void GfxDevice::IssuePluginEventAndData(PluginEventAndDataCallback callback, int eventID, void* data)
{
    if (callback != nullptr)
        callback(eventID, data);
}

void GfxDevice::InvokeRenderPluginCallbacks(int eventData)
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    if (HasGfxDevice() && hooks.invokeRenderPluginCallbacks != nullptr)
        hooks.invokeRenderPluginCallbacks(ApiGfxDevice(), eventData);
}

// BeforePluginEvent and AfterPluginEvent run even when the callback is null.
// IssuePluginEventAndData calls its callback without them.
void GfxDevice::IssuePluginEvent(PluginEventCallback callback, int eventID)
{
    BeforePluginEvent();
    if (callback != nullptr)
        callback(eventID);
    AfterPluginEvent();
}

void GfxDevice::IssueVRDeviceEvent(int eventType, intptr_t data)
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    if (hooks.issueVRDeviceEvent != nullptr)
        hooks.issueVRDeviceEvent(eventType, data);
}

// Only the first value is sent, and an empty vector sends 0.
void GfxDevice::IssueVRDeviceEventFromVector(int eventType, const dynamic_array<int32_t>& values)
{
    IssueVRDeviceEvent(eventType, values.empty() ? 0 : values[0]);
}

void GfxDevice::SetStereoEyeIndex(int eye)
{
    m_RenderState.stereoEye = eye;
    // The shader value is reduced to 0 or 1, while the render state keeps the index as given; eye
    // 2 is stored as 2 but reaches shaders as 1.
    m_Builtins.vectors[kBuiltinVectorStereoEyeIndex].x = eye != 0 ? 1.0f : 0.0f;
    m_Builtins.dirty = true;
    m_RenderState.dirty = true;
}

void GfxDevice::UpdateAsyncResourceUploads(int timeSliceMs, int bufferSizeMB, bool persistent)
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    if (hooks.updateAsyncResourceUploads != nullptr)
        hooks.updateAsyncResourceUploads(*this, timeSliceMs, bufferSizeMB, persistent);
}

void GfxDevice::SyncAsyncResourceUpload(int fence, int timeSliceMs, int bufferSizeMB)
{
    bool (*step)(GfxDevice&, int, int, int, int) = GetGfxDeviceHooks().asyncResourceUploadStep;
    if (step == nullptr)
        return;
    // Blocks the calling thread until the step reports completion. There is no timeout here, so a
    // fence that is never reached would keep the loop running.
    while (!step(*this, fence, 2, timeSliceMs, bufferSizeMB))
    {
    }
}

void GfxDevice::WaitForAsyncUpload(int32_t textureID, const void* request, uint32_t version, int bufferSizeMB)
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    if (hooks.waitForAsyncUpload != nullptr)
        hooks.waitForAsyncUpload(*this, textureID, request, version, bufferSizeMB);
}

// State transfer.

void GfxDevice::SaveDeviceState(GfxDeviceState& out) const
{
    out.builtins = m_Builtins;
    out.world = m_WorldMatrix;
    out.projectionAsSet = m_ProjectionAsSet;
    out.worldView = m_WorldViewMatrix;
    out.worldViewDirty = m_WorldViewDirty;
    out.renderState = m_RenderState;
}

// Copies fields only and makes no platform call. The matrix change mask and the statistics are not
// part of the saved state.
void GfxDevice::RestoreDeviceState(const GfxDeviceState& state)
{
    m_Builtins = state.builtins;
    m_WorldMatrix = state.world;
    m_ProjectionAsSet = state.projectionAsSet;
    m_WorldViewMatrix = state.worldView;
    m_WorldViewDirty = state.worldViewDirty;
    m_RenderState = state.renderState;
}

void GfxDevice::CopyStateFrom(const GfxDevice& other)
{
    // Going through a GfxDeviceState leaves the list of transferred fields to the save and restore
    // methods, so a new field needs adding only there. The heap allocation keeps the block off the
    // stack.
    GfxDeviceState* state = VELMO_NEW(GfxDeviceState, kMemTempAlloc)();
    other.SaveDeviceState(*state);
    RestoreDeviceState(*state);
    VELMO_DELETE(state, kMemTempAlloc);
}

// Default vertex streams.

VertexStreamSource GfxDevice::GetDefaultVertexStream(DefaultVertexStreamKind kind, int vertexCount)
{
    const uint32_t elementSize = kind == kDefaultStreamWide ? 28 : 8;
    uint32_t count = vertexCount < 1 ? 1 : uint32_t(vertexCount);
    if (m_DefaultStreams[kind] != nullptr && m_DefaultStreamCapacity[kind] >= count)
        return VertexStreamSource{m_DefaultStreams[kind], elementSize};
    if (m_DefaultStreams[kind] != nullptr)
        DeleteBuffer(m_DefaultStreams[kind]);
    // Capacity is rounded up to a power of two, so slowly growing requests seldom rebuild the
    // buffer. A request for 100 vertices gives 128 elements, which is 1024 bytes at 8 bytes each
    // or 3584 at 28.
    uint32_t capacity = 1;
    while (capacity < count)
        capacity <<= 1;
    const uint32_t words = elementSize / 4;
    dynamic_array<uint32_t> data(kMemTempAlloc);
    data.resize_uninitialized(size_t(capacity) * words);
    const float wide[7] = {0, 0, -1, 1, 0, 0, -1};
    for (uint32_t i = 0; i < capacity; ++i)
    {
        uint32_t* element = data.data() + size_t(i) * words;
        if (kind == kDefaultStreamColorSlot)
        {
            element[0] = 0xFFFFFFFFu;
            element[1] = 0;
        }
        else if (kind == kDefaultStreamNormalSlot)
        {
            element[0] = 0x00FF0000u;
            element[1] = 0x000000FFu;
        }
        else
            std::memcpy(element, wide, sizeof(wide));
    }
    GfxBufferDesc desc;
    desc.size = uint64_t(capacity) * elementSize;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = elementSize;
    m_DefaultStreams[kind] = CreateBuffer(desc, data.data(), 0);
    // If creation fails the capacity stays 0 and the returned source holds a null buffer; the next
    // call tries again.
    m_DefaultStreamCapacity[kind] = m_DefaultStreams[kind] != nullptr ? capacity : 0;
    return VertexStreamSource{m_DefaultStreams[kind], elementSize};
}

void GfxDevice::ReloadGraphicsResources(uint32_t flags)
{
    // Everything made on the lost context is gone: owners drop their objects first and make them again
    // once the reload is done.
    InvokeGfxDeviceCleanupCallbacks();
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    // The flags are independent bits, so 5 reloads textures and then render textures. The shader
    // bit only logs an error.
    if ((flags & 4) != 0 && hooks.reloadAllTextures != nullptr)
        hooks.reloadAllTextures();
    if ((flags & 2) != 0)
        VELMO_LOG_ERROR("Cannot reload shaders on this platform");
    if ((flags & 1) != 0)
    {
        if (hooks.releaseRenderTextures != nullptr)
            hooks.releaseRenderTextures();
        if (hooks.recreateRenderTextures != nullptr)
            hooks.recreateRenderTextures();
    }
    InvokeGfxDeviceCreatedCallbacks();
    // Runs last, once the created callbacks have let owners make their objects again.
    GetGfxDeviceCallbacks().rebuildGeometry.Invoke();
}

// Despite the name, the items run here one after another on the calling thread, once the
// dependency has completed. The caller still owns the dependency handle. Each item gets its device
// before the function runs and is cleaned up straight after, so the function must not keep it.
void GfxDevice::ExecuteAsync(int count, AsyncCommandFunction function, GfxAsyncCommandItem** items, void* userData, const JobWaitHandle& dependency)
{
    WaitForJobCompletionKeepHandle(dependency);
    for (int i = 0; i < count; ++i)
    {
        GfxAsyncCommandItem* item = items[i];
        item->device = this;
        function(item, userData);
        item->Cleanup();
    }
}

// Buffer list.

void GfxDevice::LinkBuffer(GfxBuffer* buffer)
{
    buffer->listPrev = m_BufferListSentinel->listPrev;
    buffer->listNext = m_BufferListSentinel;
    m_BufferListSentinel->listPrev->listNext = buffer;
    m_BufferListSentinel->listPrev = buffer;
}

void GfxDevice::UnlinkBuffer(GfxBuffer* buffer)
{
    // A null listPrev marks a buffer that is in no list, so unlinking twice does nothing. This
    // relies on the links being cleared below.
    if (buffer->listPrev == nullptr)
        return;
    buffer->listPrev->listNext = buffer->listNext;
    buffer->listNext->listPrev = buffer->listPrev;
    buffer->listPrev = buffer->listNext = nullptr;
}

int GfxDevice::GetBufferListCount() const
{
    int count = 0;
    for (GfxBuffer* b = m_BufferListSentinel->listNext; b != m_BufferListSentinel; b = b->listNext)
        ++count;
    return count;
}

// Shared data.

namespace
{
// Returns true only to the caller that takes the count from 1 to 0, who must then delete the
// object; going from 2 to 1 returns false. The acquire-release order makes the other owners'
// earlier writes visible before that delete. Null gives false, so callers need no test of their
// own.
template<class T>
bool DropReference(T* object)
{
    if (object == nullptr)
        return false;
    if (object->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return false;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return true;
}
}

void GfxDevice::ReleaseSharedMeshData(SharedMeshData* data)
{
    if (data != nullptr)
        data->Release();
}

void GfxDevice::ReleaseSharedTextureData(SharedTextureData* data)
{
    // The object is freed with the label it carries, which must match the one it was allocated
    // with.
    if (DropReference(data))
        VELMO_DELETE(data, data->memoryLabel);
}

void GfxDevice::ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* arg)
{
    if (DropReference(arg))
        VELMO_DELETE(arg, arg->memoryLabel);
}

// Immediate mode.

void GfxDevice::ImmediateVertex(float x, float y, float z) { m_Immediate->Vertex(x, y, z); }
// These forwarders use m_Immediate without a null test, so they must not be called after
// CleanupSharedState has deleted it.
void GfxDevice::ImmediateNormal(float x, float y, float z) { m_Immediate->Normal(x, y, z); }
void GfxDevice::ImmediateColor(float r, float g, float b, float a) { m_Immediate->Color(r, g, b, a); }
void GfxDevice::ImmediateTexCoordAll(float x, float y, float z) { m_Immediate->TexCoordAll(x, y, z); }
void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z) { m_Immediate->TexCoord(unit, x, y, z); }
void GfxDevice::ImmediateBegin(int mode, int channelMask) { m_Immediate->Begin(mode, channelMask); }
void GfxDevice::ImmediateEnd() { m_Immediate->End(); }
