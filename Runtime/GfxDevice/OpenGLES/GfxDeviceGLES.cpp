// GfxDeviceGLES: creation, set-up, the context table, plug-in brackets, frames, thread ownership,
// context loss and destruction.
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include <new>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/OpenGLES/ConstantBufferSetGLES.h"
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/OpenGLES/PlatformContextGLES.h"
#include "Runtime/GfxDevice/OpenGLES/SkinningGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TextureRecordGLES.h"
#include "Runtime/GfxDevice/PluginDeviceEvents.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

namespace
{
// Builds the OpenGL device, keeps one record per GL context and brings the shadowed GL state back
// in line whenever something else may have changed it. CreateGfxDeviceGLES picks a feature level
// and Init makes the master context, then SetActiveContext creates that context's record, the
// first in the table and its main one. Later context switches, plug-in events and context loss end
// in a reset of the GL interface, the device state record and the framebuffer manager. The master
// context is filed under the marker value 1 instead of its native handle, so callers can name it
// without knowing that handle.
void* const kMasterContextMarker = reinterpret_cast<void*>(intptr_t(1));
int32_t s_PublishedLevel = 0;
DeviceStateGLES* s_CurrentDeviceState = nullptr;

const char* const kPluginErrorLabel = "OPENGL NATIVE PLUG-IN ERROR";
const char* const kDeviceSourceFile = "Runtime/GfxDevice/opengles/GfxDeviceGLES";

// The framebuffer a reset leaves bound for drawing: the record's display framebuffer once it has one
// of this context, else the window's.
FramebufferHandleGLES DefaultFramebufferOf(const ContextRecordGLES& record, const GLInterfaceGLES& gl)
{
    const FramebufferHandleGLES handle = record.framebuffers.DefaultFramebuffer();
    // The context is compared because framebuffer names belong to one context: a name kept from
    // another one could mean a different object here. Name 0 is GL's own name for the window's
    // framebuffer.
    return handle.context == gl.GetContext() ? handle : FramebufferHandleGLES{0, gl.GetContext()};
}

int32_t LevelForRenderer(int renderer)
{
    switch (renderer)
    {
        case kRendererOpenGLES2: return kGLES20;
        case kRendererGLSL: return kGLCore45;
        case kRendererOpenGLES3: return kGLES31AEP;
        default: return kGLLevelNone;
    }
}
}

const char* GLFeatureLevelName(int32_t level, bool clamped)
{
    // Both tables are indexed by the level value, so their order must follow the level constants,
    // and a new level needs an entry at the same place in each. Level 2, for example, gives "
    // <OpenGL ES 3.0>".
    static const char* const kNames[kGLLevelCount] = {
        " <OpenGL>", " <OpenGL ES 2.0>", " <OpenGL ES 3.0>", " <OpenGL ES 3.1>", " <OpenGL ES 3.1 AEP>", " <OpenGL 3.2>", " <OpenGL 3.3>",
        " <OpenGL 4.0>", " <OpenGL 4.1>", " <OpenGL 4.2>", " <OpenGL 4.3>", " <OpenGL 4.4>", " <OpenGL 4.5>"};
    static const char* const kClamped[kGLLevelCount] = {
        " <OpenGL>", " <OpenGL ES 2.0 (no extensions)>", " <OpenGL ES 3.0 (no extensions)>", " <OpenGL ES 3.1 (no extensions)>",
        " <OpenGL ES 3.1 AEP (no extensions)>", " <OpenGL 3.2 (no extensions)>", " <OpenGL 3.3 (no extensions)>",
        " <OpenGL 4.0 (no extensions)>", " <OpenGL 4.1 (no extensions)>", " <OpenGL 4.2 (no extensions)>", " <OpenGL 4.3 (no extensions)>",
        " <OpenGL 4.4 (no extensions)>", " <OpenGL 4.5 (no extensions)>"};
    // An out-of-range level falls back to entry 0, the plain " <OpenGL>", so the result is never
    // null and can go straight into a log line.
    if (level < 0 || level >= kGLLevelCount)
        level = 0;
    return clamped ? kClamped[level] : kNames[level];
}

GfxDevice* CreateGfxDeviceGLES(int requestedRenderer)
{
    int32_t level = LevelForRenderer(requestedRenderer);
    // An ES 3 request starts at the 3.1 AEP level and is then set by the API version reported.
    // Versions 2 to 5 map to levels 1 to 4, so 3 becomes level 2 (ES 3.0) and 5 becomes level 4
    // (ES 3.1 AEP). Any other value leaves the starting level. A reported 2 therefore turns an ES
    // 3 request into an ES 2.0 device.
    if (requestedRenderer == kRendererOpenGLES3)
    {
        const int api = GetGLESApiVersion();
        if (api >= 2 && api <= 5)
            level = api - 1;
    }
    void* block = VELMO_MALLOC_ALIGNED(kMemGfxDevice, sizeof(GfxDeviceGLES), 16);
    if (block == nullptr)
        return nullptr;
    // The object is built in place in an aligned block, so a failed Init has to be undone in two
    // steps: the explicit destructor call, then the release of the block. The destructor copes
    // with a device whose Init stopped early.
    GfxDeviceGLES* device = new (block) GfxDeviceGLES();
    if (!device->Init(level))
    {
        device->~GfxDeviceGLES();
        VELMO_FREE(kMemGfxDevice, block);
        return nullptr;
    }
    return device;
}

namespace
{
GfxDevice* CreateBackend(int renderer, uint32_t)
{
    // Other renderers are refused here, since LevelForRenderer would give them kGLLevelNone and a
    // device would still be attempted.
    if (renderer != kRendererOpenGLES2 && renderer != kRendererOpenGLES3 && renderer != kRendererGLSL)
        return nullptr;
    return CreateGfxDeviceGLES(renderer);
}
}

void InstallGfxDeviceGLES()
{
    // Only function pointers are stored, so this needs neither a GL context nor an existing
    // device.
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    hooks.createBackendDevice = &CreateBackend;
    hooks.createGlslGpuProgram = &CreateGlslGpuProgramGLES;
}

GfxDeviceGLES::GfxDeviceGLES() : GfxThreadableDevice(kMemGfxDevice)
{
    // TextureUnit has no default member values, so this loop is what gives the units a defined
    // start: no texture, no target, and sampler -1 for none. BindTextureUnit compares against
    // these values before it calls GL.
    for (DeviceStateGLES::TextureUnit& unit : m_State.units)
        unit = DeviceStateGLES::TextureUnit{0, 0, -1};
}

// Order matters throughout: the context must exist before the GL interface can load, and the
// interface before anything that creates GL objects. Both failure returns come before the context
// table is allocated, and the destructor reads a null table as "never initialised". A new failure
// return placed after that allocation would make the destructor send shutdown events for a device
// that never announced itself.
bool GfxDeviceGLES::Init(int32_t level)
{
    const PlatformContextHooksGLES& platform = GetPlatformContextHooksGLES();
    s_PublishedLevel = level;
    // The argument is the major version wanted: 2 for the ES 2.0 level, 3 for all others, desktop
    // levels included.
    if (!platform.createMasterContext(level == kGLES20 ? 2 : 3))
        return false;
    s_CurrentDeviceState = &m_State;
    if (level == kGLES20)
        SetRenderer(kRendererOpenGLES2);
    else if (level >= kGLES30 && level <= kGLES31AEP)
        SetRenderer(kRendererOpenGLES3);
    else if (level >= kGLCore32 && level <= kGLCore45)
        SetRenderer(kRendererGLSL);

    // Without a GL version the context gives nothing to render with: start-up reports the failure.
    if (!m_GL.Init(level))
        return false;
    m_Level = level;
    s_PublishedLevel = level;
    m_State.gl = &m_GL;
    SetCurrentGLInterfaceGLES(&m_GL);
    m_ContextTable = VELMO_NEW(ContextTableGLES, kMemGfxDevice)();
    m_ConstantBuffers = VELMO_NEW(ConstantBufferSetGLES, kMemGfxDevice)(DataBufferPoolGLES::Instance());
    if (!TextureIdMap::IsInitialized())
        TextureIdMap::Initialize();
    ResetDefaultStates();

    // The native handle is noted before the first SetActiveContext, so that a later call with that
    // handle is turned into the marker and finds the same record instead of making a second one
    // for the master context.
    m_MasterNative = platform.currentContext();
    SetActiveContext(kMasterContextMarker);

    const GraphicsCaps& caps = GraphicsCapsInstance();
    if (caps.gles.hasDebugOutput && m_GL.gl.glDebugMessageInsert != nullptr)
        m_GL.gl.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0, GL_DEBUG_SEVERITY_NOTIFICATION, -1,
                                     "OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    ConsolePrintf("OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; Context handle %d\n", IsGLESFeatureLevel(level) ? " ES " : " ",
                  caps.gles.majorVersion, caps.gles.minorVersion, GLFeatureLevelName(level, caps.gles.forceClamped),
                  int(intptr_t(platform.currentContext())));
    InvalidateState();
    m_FinishBeforeUpload = caps.gles.finishBeforeFirstTextureUpload;
    m_RenderState.globalDepthBias = 0.0f;
    m_RenderState.globalSlopeDepthBias = 0.0f;
    m_RenderState.userBackface = false;
    m_RenderState.dirty = true;
    // Listeners are told last, when the context record, default states and buffers exist and they
    // can already use the device. The destructor sends the matching shutdown events.
    SendPluginDeviceEvent(kPluginDeviceEventInitialize, GetRenderer());
    DispatchGfxDeviceEvent(kPluginDeviceEventInitialize, GetRenderer());
    return true;
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    const bool initialised = m_ContextTable != nullptr;
    if (initialised)
    {
        // The deletions below are GL calls and need a current context, and the shutdown listeners
        // may still want to free their own GL objects, so the master context is made current
        // before either.
        GetPlatformContextHooksGLES().makeMasterCurrent();
        SendPluginDeviceEvent(kPluginDeviceEventShutdown, GetRenderer());
        DispatchGfxDeviceEvent(kPluginDeviceEventShutdown, GetRenderer());
    }
    CleanupSharedState();
    // The dynamic vertex buffer gives its buffers back through this device: it goes while the device
    // is still whole.
    if (DynamicVBO* vbo = m_DynamicVBO.exchange(nullptr))
        VELMO_DELETE(vbo, kMemGfxDevice);
    if (initialised)
    {
        ReleaseSkinningProgramsGLES(m_GL);
        // The constant buffers were built on the buffer pool, and the counter and compute constant
        // buffers are released one by one, so all of them go before the pool itself is destroyed.
        VELMO_DELETE(m_ConstantBuffers, kMemGfxDevice);
        m_ConstantBuffers = nullptr;
        if (m_CounterBuffer != nullptr)
            m_CounterBuffer->Release();
        m_CounterBuffer = nullptr;
        for (auto& entry : m_ComputeConstantBuffers)
            entry.second->Release();
        m_ComputeConstantBuffers.clear();
        DataBufferPoolGLES::Destroy();
        if (GraphicsCapsInstance().gles.hasSamplerObjects)
            for (uint32_t& sampler : m_State.samplers)
                m_GL.DeleteSamplerObject(sampler);
        for (auto& entry : m_ContextTable->records)
        {
            // Records were built in place in aligned blocks by SetActiveContext, so each is
            // destroyed by hand and its block freed. The table only holds pointers and would not
            // do this itself.
            entry.second->framebuffers.Destroy();
            entry.second->~ContextRecordGLES();
            VELMO_FREE(kMemGfxDevice, entry.second);
        }
        VELMO_DELETE(m_ContextTable, kMemGfxDevice);
        m_ContextTable = nullptr;
    }
    // The shared pointers are cleared only while they still point into this device, so destroying
    // an old device leaves those of a newer one alone. This also runs after a failed Init, which
    // may already have set the first of them.
    if (s_CurrentDeviceState == &m_State)
        s_CurrentDeviceState = nullptr;
    if (CurrentGLInterfaceGLES() == &m_GL)
        SetCurrentGLInterfaceGLES(nullptr);
}

// Moves the device's bookkeeping to another context. It does not make that context current on the
// platform, so the caller must have done so, as the GL calls below go to whichever context is
// current. Everything from the state reset down runs even when the context is the same as before,
// which makes a repeated call a full resynchronisation. Without a context table it does nothing.
void GfxDeviceGLES::SetActiveContext(void* context)
{
    if (m_ContextTable == nullptr)
        return;
    ContextTableGLES& table = *m_ContextTable;
    const PlatformContextHooksGLES& platform = GetPlatformContextHooksGLES();
    // The master context can arrive as its native handle or as the marker; both are folded into
    // the marker so that it has a single record. The null test keeps a null context from matching
    // a master handle that is itself null.
    if (context != nullptr && context == m_MasterNative)
        context = kMasterContextMarker;
    bool found = false;
    if (context == kMasterContextMarker)
    {
        void* native = platform.currentContext();
        // The GL interface gets the real native handle, not the marker, because object handles are
        // stamped with the interface's context and later compared with it. If no context is
        // current, the invalid value is used.
        m_GL.SetContext(native != nullptr ? native : kInvalidGLContext);
        if (!table.records.empty())
        {
            table.currentValue = table.mainValue;
            table.current = table.main;
            found = true;
        }
    }
    else
        m_GL.SetContext(context);
    if (!found && context != table.currentValue)
    {
        auto it = table.records.find(context);
        if (it != table.records.end())
        {
            table.currentValue = context;
            table.current = it->second;
        }
        else
        {
            void* block = VELMO_MALLOC_ALIGNED(kMemGfxDevice, sizeof(ContextRecordGLES), 16);
            ContextRecordGLES* record = new (block) ContextRecordGLES(context, *this, m_GL);
            const bool first = table.records.empty();
            table.records.emplace(context, record);
            table.currentValue = context;
            table.current = record;
            // The first record becomes the main one, to which the marker and RecreateResources
            // return. Init makes the first call with the marker, so that record is the master
            // context's.
            if (first)
            {
                table.mainValue = context;
                table.main = record;
            }
        }
    }
    m_GL.ResetState(DefaultFramebufferOf(*table.current, m_GL));
    // Vertex array objects are not shared between contexts, so each record gets its own on first
    // activation. Below ES 3.0 none is made; the handle's context stays null and the binding is
    // skipped.
    if (table.current->vertexArray.context == nullptr && GraphicsCapsInstance().gles.atLeastGLES30)
        table.current->vertexArray = m_GL.GenVertexArray();
    if (table.current->vertexArray.context != nullptr)
    {
        m_GL.SetDefaultVertexArray(table.current->vertexArray);
        m_GL.BindVertexArray(table.current->vertexArray);
    }
    ResetDeviceState();
    GenerateQueuedMipmaps();
    RenderSurfaceGLES* color = nullptr;
    RenderSurfaceGLES* depth = nullptr;
    // The back-buffer surfaces belong to the context's framebuffer manager, so the device's two
    // pointers are replaced at each switch; otherwise they would still refer to the previous
    // context's surfaces.
    table.current->framebuffers.ResetForContext(color, depth);
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
}

FramebufferManagerGLES& GfxDeviceGLES::GetCurrentFramebufferManager()
{
    // Neither pointer is checked, so this may be called only once Init has made the first record.
    // Code that can run earlier, such as InvalidateState, tests the table first.
    return m_ContextTable->current->framebuffers;
}

uint32_t GfxDeviceGLES::DisplayFramebuffer()
{
    return m_ContextTable != nullptr && m_ContextTable->current != nullptr ? GetCurrentFramebufferManager().DefaultFramebuffer().name : 0;
}

uint32_t GfxDeviceGLESDisplayFramebuffer()
{
    GfxDeviceGLES* device = HasGfxDevice() ? dynamic_cast<GfxDeviceGLES*>(&ApiGfxDevice()) : nullptr;
    return device != nullptr ? device->DisplayFramebuffer() : 0;
}

GLVertexArrayName GfxDeviceGLES::GetCurrentVertexArray()
{
    ContextRecordGLES* record = m_ContextTable != nullptr ? m_ContextTable->current : nullptr;
    if (record == nullptr)
        return GLVertexArrayName{0, nullptr};
    // A stored name that GL no longer knows as a vertex array is replaced by a new one. A handle
    // with a null context means that this context uses none, and is returned as it is.
    if (record->vertexArray.context != nullptr && !m_GL.IsVertexArray(record->vertexArray))
        record->vertexArray = m_GL.GenVertexArray();
    return record->vertexArray;
}

void GfxDeviceGLES::BindTextureUnit(uint32_t name, GLenum target, int unit, int samplerIndex)
{
    if (unit < 0 || unit >= kGLMaxTextureUnits)
        return;
    // The active unit is switched first because a texture binding acts on whichever unit is
    // active.
    if (unit != m_State.activeUnit)
    {
        m_GL.ActiveTextureUnit(unit);
        m_State.activeUnit = unit;
    }
    DeviceStateGLES::TextureUnit& record = m_State.units[unit];
    const GraphicsCaps& caps = GraphicsCapsInstance();
    if (samplerIndex != record.sampler && caps.gles.hasSamplerObjects)
    {
        uint32_t sampler = 0;
        if (samplerIndex >= 0 && samplerIndex < kSamplerCacheSizeGLES)
        {
            uint32_t& cached = m_State.samplers[samplerIndex];
            // Sampler objects are made on first use and kept until the device is destroyed. The
            // index packs four two-bit settings, lowest bits first: index 27 is binary 00 01 10 11
            // and gives 3, 2, 1, 0. An index outside the cache, such as -1, binds sampler 0, which
            // leaves the texture's own parameters in force.
            if (cached == 0)
                cached = m_GL.CreateSamplerObject(samplerIndex & 3, (samplerIndex >> 2) & 3, (samplerIndex >> 4) & 3, (samplerIndex >> 6) & 3, 0);
            sampler = cached;
        }
        m_GL.BindSampler(unit, sampler);
        record.sampler = samplerIndex;
    }
    // usedUnits is one past the highest unit touched: with 2 in use, binding unit 4 makes it 5. A
    // unit beyond that mark is always bound, even if its record happens to match; only below it
    // can the record be relied on to skip the call.
    if (unit >= m_State.usedUnits)
        m_State.usedUnits = unit + 1;
    else if (record.name == name && record.target == target)
        return;
    m_GL.BindTexture(name, target);
    record.name = name;
    record.target = target;
}

void GfxDeviceGLES::SetProgram(uint32_t program, bool hasTessellation, int patchVertices, uint32_t clipDistanceMask)
{
    const GraphicsCapsGLES& gles = GraphicsCapsInstance().gles;
    if (m_GL.CurrentProgram() != program)
        m_GL.UseProgram(program, hasTessellation);
    else if (gles.rebindProgramOnUse)
    {
        m_GL.UseProgram(0, false);
        m_GL.UseProgram(program, hasTessellation);
    }
    // Patch size and clip distances are separate arguments that can change while the program stays
    // the same, so they are passed on even when no program switch was needed.
    if (hasTessellation && gles.hasTessellationShaders)
        m_GL.SetPatchVertices(patchVertices);
    m_GL.SetClipDistances(clipDistanceMask);
    m_State.dirty = true;
}

void GfxDeviceGLES::GenerateQueuedMipmaps()
{
    if (m_MipmapList.empty())
        return;
    // Surfaces whose texture no longer has a record are skipped, and the whole list is emptied
    // afterwards, so they are not tried again.
    for (RenderSurfaceBase* surface : m_MipmapList)
        if (const TextureRecordGLES* record = FindTextureRecord(surface->textureID))
            m_GL.GenerateMipmaps(record->glName, record->target);
    m_MipmapList.clear();
}

// Drops what the device believes about GL and sets known values again. The early return lets it
// run before a context exists, with only the dirty flag set. The front face is sent explicitly
// after the resets because it depends on the device's current flip setting, not on a fixed
// default.
void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_State.dirty = true;
    if (m_ContextTable == nullptr || m_ContextTable->current == nullptr)
        return;
    m_GL.ResetState(DefaultFramebufferOf(*m_ContextTable->current, m_GL));
    ResetDeviceState();
    m_GL.gl.glFrontFace(IsFrontFaceClockwise() ? GL_CW : GL_CCW);
    GetCurrentFramebufferManager().Invalidate();
}

void GfxDeviceGLES::BeforePluginEvent()
{
    if (m_ContextTable == nullptr)
        return;
    // Render target changes can still be pending at this point; they are applied now so that the
    // plug-in draws into the target the engine last set.
    GetCurrentFramebufferManager().ApplyPending();
    m_GL.CheckGLError(kPluginErrorLabel, kDeviceSourceFile, __LINE__);
}

void GfxDeviceGLES::AfterPluginEvent()
{
    if (m_ContextTable == nullptr)
        return;
    // Errors are checked before the state is reset, as the reset makes GL calls of its own whose
    // errors would otherwise be reported as the plug-in's.
    m_GL.CheckGLError(kPluginErrorLabel, kDeviceSourceFile, __LINE__);
    InvalidateState();
}

int GfxDeviceGLES::GetContextLevel() const
{
    return GraphicsCapsInstance().gles.featureLevel;
}

void GfxDeviceGLES::BlendBarrier()
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    // Without coherent support, advanced blend modes give undefined results where draws overlap
    // unless a barrier separates them. With coherent support GL keeps the order itself, and
    // without advanced blending there is nothing to order.
    if (caps.hasAdvancedBlend && !caps.hasAdvancedBlendCoherent && m_GL.gl.glBlendBarrier != nullptr)
        m_GL.gl.glBlendBarrier();
}

void GfxDeviceGLES::BeginFrame()
{
    m_RenderState.insideFrame = true;
    m_RenderState.dirty = true;
    GetCurrentFramebufferManager().BindDefaultWithDontCare();
}

void GfxDeviceGLES::EndFrame()
{
    GetCurrentFramebufferManager().InvalidateBackBufferDepthStencil();
    DataBufferPoolGLES::Instance().AdvanceFrame();
    if (GraphicsCapsInstance().gles.finishBeforeFirstTextureUpload)
        m_FinishBeforeUpload = true;
    m_RenderState.insideFrame = false;
    m_RenderState.dirty = true;
}

void GfxDeviceGLES::PresentFrame()
{
    if (GraphicsCapsInstance().gles.requiresOpaqueBackBuffer)
    {
        // Only the alpha channel of the window's buffer is cleared; the colour mask ends on all channels,
        // which the current blend state is told of.
        GetCurrentFramebufferManager().MakeCurrent(0);
        if (const DeviceBlendState* writeAll = WithWriteMask(m_State.blend, 15))
            SetBlendState(writeAll);
        const float opaque[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        m_GL.Clear(GL_COLOR_BUFFER_BIT, opaque, true, 0, 1.0f);
    }
    GetPlatformContextHooksGLES().present();
}

bool GfxDeviceGLES::HandleInvalidState()
{
    // After a loss the objects have to be rebuilt before the state is reset, since the reset binds
    // some of them. The result is true in either case.
    if (GetPlatformContextHooksGLES().isContextLost())
        RecreateResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES::RecreateResources()
{
    // The names held by the pool died with the old context, so they are dropped before the reload
    // starts creating new buffers.
    DataBufferPoolGLES::Instance().ForgetAll();
    ReleaseSkinningProgramsGLES(m_GL);
    ReloadGraphicsResources(7);
    for (auto& entry : m_ContextTable->records)
    {
        entry.second->framebuffers.Destroy();
        // A null context in the handle means "no array yet", so the next SetActiveContext on this
        // record generates one instead of binding a dead name.
        entry.second->vertexArray = GLVertexArrayName{0, nullptr};
    }
    // current goes back to the main record, so currentValue must not keep the old context. Were it
    // left at context A, a later SetActiveContext(A) would see no change, skip the lookup and go
    // on using the main record for A.
    m_ContextTable->currentValue = kInvalidGLContext;
    m_ContextTable->current = m_ContextTable->main;
    InvalidateState();
}

void GfxDeviceGLES::FlushCommands()
{
    m_GL.Submit(0);
}

void GfxDeviceGLES::FinishRendering()
{
    m_GL.Submit(1);
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    GetPlatformContextHooksGLES().makeMasterCurrent();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    // The submit must come before the context is released, as GL commands need a current context.
    // It also hands over this thread's pending work before another thread takes the context with
    // AcquireThreadOwnership.
    m_GL.Submit(0);
    GetPlatformContextHooksGLES().clearCurrent();
}

void* GfxDeviceGLES::InitializeThreadableContext()
{
    // No second context is created, hence the null result: the one master context passes between
    // threads through AcquireThreadOwnership and ReleaseThreadOwnership.
    SetThreadable(true);
    return nullptr;
}
