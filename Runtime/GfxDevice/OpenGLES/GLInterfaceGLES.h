// GLInterfaceGLES: the one path of the back end's GL calls. It owns the entry-point table, resolved
// for the GL level the device asks for, the context it was set up on, and a shadow of that context's
// GL state so that setters whose value is already in force make no GL call.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/GfxDevice/OpenGLES/GLFunctionList.h"
#include "Runtime/GfxDevice/OpenGLES/TranslationTablesGLES.h"

// GL levels: 1..4 OpenGL ES (2.0, 3.0, 3.1, 3.1 with the Android extension pack), 5..12 desktop core
// (3.2, 3.3, 4.0 .. 4.5).
enum GLFeatureLevel : int32_t
{
    kGLLevelNone = 0,
    kGLES20 = 1,
    kGLES30 = 2,
    kGLES31 = 3,
    kGLES31AEP = 4,
    kGLCore32 = 5,
    kGLCore33 = 6,
    kGLCore40 = 7,
    kGLCore41 = 8,
    kGLCore42 = 9,
    kGLCore43 = 10,
    kGLCore44 = 11,
    kGLCore45 = 12,
    kGLLevelCount = 13,
};

struct GLFeatureLevelInfo
{
    int32_t major;
    int32_t minor;
    uint32_t shaderCaps;
};

// The row of a level; levels outside 0..12 answer row 0.
const GLFeatureLevelInfo& GetGLFeatureLevelInfo(int32_t level);
inline bool IsGLESFeatureLevel(int32_t level) { return level >= kGLES20 && level <= kGLES31AEP; }
inline bool IsDesktopFeatureLevel(int32_t level) { return level >= kGLCore32 && level <= kGLCore45; }

// One pointer per GL function the back end calls; null where it was not loaded.
struct GLFunctions
{
#define VELMO_GL_SLOT(name, type, esLevel, desktopLevel) type name;
    VELMO_GL_FUNCTIONS(VELMO_GL_SLOT)
#undef VELMO_GL_SLOT
};

// The address the driver gives for a GL function name, or null. The driver answers a callable stub
// for any name it is asked (even one that exists nowhere), so callers decide by level and extension
// list whether a name may be asked at all.
void* LookupGLEntryPoint(const char* name);
// The resolver LoadEntryPoints asks (LookupGLEntryPoint unless replaced; null puts it back). Tests
// give scripted drivers this way.
typedef void* (*GLEntryPointResolver)(const char* name);
void SetGLEntryPointResolver(GLEntryPointResolver resolver);

// The invalid-context marker and the name given to a deleted or failed object's variable.
extern void* const kInvalidGLContext;
enum : uint32_t { kInvalidGLName = 0xFFFFFFFFu };

// A vertex array name with the context it belongs to (vertex arrays are not shared).
struct GLVertexArrayName
{
    uint32_t name;
    void* context;
};

// Engine indices of the GL capabilities Enable/Disable switch.
enum GLEnableIndex
{
    kGLEnableBlend = 0,
    kGLEnableCullFace = 1,
    kGLEnableDebugOutput = 2,
    kGLEnableDebugOutputSynchronous = 3,
    kGLEnableDepthTest = 4,
    kGLEnableDither = 5,
    kGLEnableFramebufferSRGB = 6,
    kGLEnableLineSmooth = 7,
    kGLEnableMultisample = 8,
    kGLEnablePolygonOffsetFill = 9,
    kGLEnablePolygonOffsetLine = 10,
    kGLEnableRasterizerDiscard = 11,
    kGLEnableSampleAlphaToCoverage = 12,
    kGLEnableScissorTest = 13,
    kGLEnableStencilTest = 14,
    kGLEnableTextureCubeMapSeamless = 15,
    kGLEnableProgramPointSize = 16,
    kGLEnableCount = 17,
};

// Buffer target kinds: the first six entries of the binding shadow.
enum GLBufferTargetKind
{
    kGLBufferElementArray = 0,
    kGLBufferArray = 1,
    kGLBufferCopyWrite = 2,
    kGLBufferCopyRead = 3,
    kGLBufferDispatchIndirect = 4,
    kGLBufferDrawIndirect = 5,
    kGLBufferTargetKindCount = 6,
};

// Object kinds that can carry a debug label.
enum GLObjectKind
{
    kGLObjectBuffer = 0,
    kGLObjectShader,
    kGLObjectProgram,
    kGLObjectVertexArray,
    kGLObjectQuery,
    kGLObjectTransformFeedback,
    kGLObjectSampler,
    kGLObjectTexture,
    kGLObjectRenderbuffer,
    kGLObjectFramebuffer,
    kGLObjectKindCount,
};

// Shader stages in engine order.
enum GLShaderStage
{
    kGLShaderVertex = 0,
    kGLShaderTessControl,
    kGLShaderTessEvaluation,
    kGLShaderGeometry,
    kGLShaderFragment,
    kGLShaderCompute,
    kGLShaderStageCount,
};

enum
{
    kGLMaxTextureUnits = 32,
    kGLMaxVertexAttributes = 15,
    kGLMaxUniformBufferPoints = 64,
    kGLMaxTransformFeedbackPoints = 4,
    kGLMaxStoragePoints = 24,
    kGLMaxAtomicCounterPoints = 8,
    kGLUniformBindingBase = 6,
    kGLTransformFeedbackBindingBase = kGLUniformBindingBase + kGLMaxUniformBufferPoints,
    kGLStorageBindingBase = kGLTransformFeedbackBindingBase + kGLMaxTransformFeedbackPoints,
    kGLAtomicCounterBindingBase = kGLStorageBindingBase + kGLMaxStoragePoints,
    kGLBufferBindingCount = kGLAtomicCounterBindingBase + kGLMaxAtomicCounterPoints,  // 106
};

// Sampling state handed in by the device: filter 0 point, 1 bilinear, 2 trilinear; wraps 0 repeat,
// 1 clamp, 2 mirror, 3 mirror once; compare mode 0 compare, 1 none, others leave the state alone.
struct GLSamplerSettings
{
    int32_t filter;
    int32_t wrapU, wrapV, wrapW;
    int32_t anisotropy;
    float mipBias;
    bool hasMipmaps;
    int32_t compareMode;
};

// A framebuffer object is meaningful only with the context that made it (they are not shared);
// name 0 is the context's default framebuffer whatever the context.
struct FramebufferHandleGLES
{
    uint32_t name;
    void* context;
    bool operator==(const FramebufferHandleGLES& o) const { return name == o.name && context == o.context; }
};
extern const FramebufferHandleGLES kInvalidFramebufferGLES;
enum { kGLDrawFramebufferSlot = 0, kGLReadFramebufferSlot = 1 };

struct FramebufferBitsGLES
{
    int32_t red, green, blue, alpha, depth, stencil;
    int32_t samples, sampleBuffers, coverageSamples, coverageBuffers;
};

struct GLRectInt
{
    int32_t x, y, width, height;
};

struct GLAttachmentInfo
{
    GLint objectType;
    GLenum target;
    GLint objectName;
};

// A stencil set-up in engine values (compare functions and stencil operations before translation).
struct GLStencilDescription
{
    struct Face
    {
        int32_t compare, passOp, failOp, depthFailOp;
    };
    bool enabled;
    uint8_t readMask, writeMask;
    Face front, back;
};

struct GraphicsCaps;

class GLInterfaceGLES
{
public:
    GLInterfaceGLES();
    ~GLInterfaceGLES();
    GLInterfaceGLES(const GLInterfaceGLES&) = delete;
    GLInterfaceGLES& operator=(const GLInterfaceGLES&) = delete;

    GLFunctions gl;

    // Set-up on the calling thread's current context: records it, becomes the current interface,
    // loads the entry points for level, detects the capabilities (which may lower level) and resets
    // the GL state. Answers false when the context gives no GL at all.
    bool Init(int32_t& level);
    void LoadEntryPoints(int32_t level);
    // For drivers that lose the array-buffer binding when an index buffer is bound: glBindBuffer is
    // replaced by a wrapper that binds the last array buffer again after every index-buffer bind
    // (Init installs it when the caps ask for it).
    void InstallVertexRebindWorkaround();
    int32_t Level() const { return m_Level; }
    // Built by Init for the level and capabilities of this context.
    const TranslationTablesGLES& Tables() const { return m_Tables; }
    void BuildTranslationTables(const GraphicsCaps& caps, int32_t level) { m_Tables.Build(caps, level); }

    // Extensions (all false under the "no-extensions" switch).
    bool QueryExtension(const char* name) const;
    core::string GetExtensionString() const;
    // GL_NUM_EXTENSIONS, at most kMostGLExtensions (with one warning when the driver reports more), never negative.
    int32_t ExtensionCount() const;
    static constexpr int32_t kMostGLExtensions = 4096;
    // glGetString(GL_VENDOR + kind): 0 vendor, 1 renderer, 2 version, 3 extensions; null when none.
    const char* GetDriverString(int kind) const;
    // 0 flush, 1 finish, anything else nothing.
    void Submit(int kind);
    int32_t GetInteger(GLenum name) const;

    void* GetContext() const { return m_Context; }
    // Records handle; the invalid-context marker is refused (false, nothing changes).
    bool SetContext(void* handle);

    // GLSL compile and link; failures are reported and leave the name kInvalidGLName.
    uint32_t CompileShader(int stage, const char* text);
    bool CheckShader(uint32_t& shader);
    void DeleteShader(uint32_t& shader);
    uint32_t CreateProgram(uint32_t vertex, uint32_t hull, uint32_t domain, uint32_t geometry, uint32_t fragment);
    uint32_t CreateProgramFromShader(uint32_t shader);
    void LinkProgram(uint32_t program);
    bool CheckProgram(uint32_t& program);
    void DeleteProgram(uint32_t& program);
    void UseProgram(uint32_t program, bool hasTessellation)
    {
        if (int64_t(program) != m_ProgramHitKey) [[unlikely]]
            UseProgramUncached(program, hasTessellation);
    }
    uint32_t CurrentProgram() const { return m_Program; }

    // Drains the GL error queue into the log (at most eleven reports); true when there was none.
    bool CheckGLError(const char* message, const char* file, int line);
    static void ReportGLError(const char* message, const char* errorText, const char* file, int line);
    static const char* GLErrorText(GLenum error);
    void SetObjectLabel(int kind, uint32_t object, const char* label);
    void GetObjectLabel(int kind, uint32_t object, int bufferSize, int* length, char* buffer);

    // The state cache. Setters return without a GL call when caching is on and the shadow holds the
    // value already.
    // Puts the context into the known default state and fills the shadow to match; ends with
    // defaultFramebuffer (the device's, name 0 for the window's) bound for drawing and 0 for reading.
    void ResetState(FramebufferHandleGLES defaultFramebuffer = FramebufferHandleGLES{0, nullptr});
    bool IsCaching() const { return m_Caching; }
    // Turns the shadow's comparisons off (every setter reaches GL) or on again.
    void SetCaching(bool on)
    {
        m_Caching = on;
        RefreshHitKeys();
    }
    // The hit paths are inline and each is one test of a hit key against the request: the keys hold
    // the shadow only while caching (and not counting hits), and a value no request can equal
    // otherwise, so a redundant setter is a compare and a branch not taken. Everything else, hits
    // counted included, goes through the out-of-line paths.
    void Enable(int index)
    {
        if (static_cast<unsigned>(index) >= kGLEnableCount || !((m_EnableHitBits >> index) & 1u)) [[unlikely]]
            EnableUncached(index);
    }
    void Disable(int index)
    {
        if (static_cast<unsigned>(index) >= kGLEnableCount || !((m_DisableHitBits >> index) & 1u)) [[unlikely]]
            DisableUncached(index);
    }
    bool IsEnabled(int index) const { return static_cast<unsigned>(index) < kGLEnableCount && ((m_EnableBits >> index) & 1u); }
    void SetCullMode(int mode)
    {
        if (int64_t(mode) != m_CullHitKey) [[unlikely]]
            SetCullModeUncached(mode);
    }
    void SetPolygonMode(bool wireframe);
    void SetClipDistances(uint32_t mask);
    void SetPatchVertices(int count);
    GLVertexArrayName GenVertexArray();
    void BindVertexArray(GLVertexArrayName array);
    bool IsVertexArray(GLVertexArrayName array);
    void SetDefaultVertexArray(GLVertexArrayName array) { m_DefaultVertexArray = array; }
    // Points attribute index at a buffer: the vertex format code maps to a GL type, normalisation or an
    // integer binding through the translation tables; an unchanged record makes no GL call.
    void SetVertexAttribute(int index, uint32_t buffer, uint32_t vertexFormat, int components, int stride, uintptr_t offset);
    void EnableVertexAttribute(int index);
    void DisableVertexAttribute(int index);
    uint32_t EnabledAttributeMask() const { return m_AttributeMask; }
    // Changes whenever the attribute state changes (a record, an enable bit, the vertex array, a
    // reset): a caller that bound attributes may skip binding the same ones while it is unchanged.
    uint32_t AttributeGeneration() const { return m_AttributeGeneration; }
    void ActiveTextureUnit(int unit);
    void BindTexture(uint32_t name, GLenum target);
    void BindTextureToUnit(int unit, uint32_t name, GLenum target);
    void DeleteTexture(uint32_t& name);
    void BindSampler(int unit, uint32_t sampler);
    GLenum BindBuffer(uint32_t name, int kind);
    void UnbindBuffer(int kind);
    void BindIndexBuffer(uint32_t name);
    void BindUniformBuffer(int index, uint32_t name);
    void BindTransformFeedbackBuffer(int index, uint32_t name);
    void BindShaderStorageBuffer(int index, uint32_t name);
    void BindAtomicCounterBuffer(int index, uint32_t name);
    uint32_t CreateBuffer(int kind, ptrdiff_t size, const void* data, GLenum usage);
    void BufferData(uint32_t name, int kind, ptrdiff_t size, const void* data, GLenum usage);
    void BufferSubData(uint32_t name, int kind, ptrdiff_t offset, ptrdiff_t size, const void* data);
    void* MapBufferRange(uint32_t name, int kind, ptrdiff_t offset, ptrdiff_t length, GLbitfield access);
    void UnmapBuffer(uint32_t name, int kind);
    // Makes length bytes from offset (within the mapped range) of a range mapped for explicit flushing
    // visible to the GPU.
    void FlushMappedBufferRange(uint32_t name, int kind, ptrdiff_t offset, ptrdiff_t length);
    // Zero-fills a range by mapping it for writing.
    void ClearBuffer(uint32_t name, int kind, ptrdiff_t offset, ptrdiff_t size);
    void DeleteBuffer(uint32_t& name);
    uint32_t BoundBuffer(int bindingIndex) const { return m_Buffers[bindingIndex]; }
    // Set by the index-buffer binds so the device re-binds its vertex input before the next draw.
    bool TakeVertexInputDirty();

    // Draws (engine topology: 0 triangles, 1 triangle strip, 2 quads as triangles, 3 lines, 4 line
    // strip, 5 points) with 16-bit indices.
    void DrawArrays(int topology, int first, int count, int instances);
    void DrawElements(int topology, uintptr_t indexByteOffset, int count, int baseVertex, int instances);
    void Clear(GLbitfield bits, const float color[4], bool alphaOnly, int stencil, float depth);
    // Draws count vertices from 0 into the bound transform-feedback buffers.
    void DrawArraysCapture(int topology, int count);
    // The argument records are read from buffer at offset (no tessellation patches for these).
    void DrawArraysIndirect(int topology, uint32_t buffer, uintptr_t offset);
    void DrawElementsIndirect(int topology, uint32_t buffer, uintptr_t offset);
    void DispatchCompute(int x, int y, int z);
    void DispatchComputeIndirect(uint32_t buffer, uintptr_t offset);
    // Copies size bytes between two buffers through the copy-read and copy-write targets.
    void CopyBufferSubData(uint32_t source, uint32_t destination, ptrdiff_t sourceOffset, ptrdiff_t destinationOffset,
                           ptrdiff_t size);
    // Applies a stencil set-up unless this very description and reference were the last applied
    // (descriptions are interned by the caller, so the pointer identifies the values).
    void SetStencil(const GLStencilDescription* description, int reference);

    // Textures. Every operation that binds a texture does so on the active unit and binds the unit's
    // previous texture back before it returns.
    uint32_t GenTextureName();
    uint32_t CreateTexture(GLenum target, uint32_t format, int mipCount, int width, int height, int depth);
    // Answers the levels allocated (levels smaller than one compressed block are left out).
    int AllocateTexture(uint32_t name, GLenum target, uint32_t format, int mipCount, int width, int height, int depth);
    void UploadTexture(uint32_t name, GLenum target, int faceOrSlice, uint32_t format, int level, int width, int height,
                       int depth, int imageSize, const void* data);
    void UploadTextureRegion(uint32_t name, GLenum target, uint32_t format, int level, int x, int y, int z, int width,
                             int height, int depth, int imageSize, const void* data);
    void CopyImageSubData(uint32_t srcName, GLenum srcTarget, int srcFace, int srcLevel, int srcX, int srcY, int srcZ,
                          uint32_t dstName, GLenum dstTarget, int dstLevel, int dstX, int dstY, int dstZOrFace,
                          int width, int height, int depth, int mipCount, int layerCount);
    void GenerateMipmaps(uint32_t name, GLenum target);
    // On the texture the caller bound to target; false (and no storage) for a size off the tile grid.
    bool AllocateSparseTexture(GLenum target, uint32_t format, int mipCount, int width, int height,
                               int& tileWidth, int& tileHeight, int& sparseLevels);
    void CommitSparsePages(GLenum target, int level, int x, int y, int z, int width, int height, int depth, bool commit);
    void SetTextureBuffer(uint32_t name, uint32_t format, uint32_t buffer);
    // On the texture bound to target.
    void ApplySamplerSettings(GLenum target, const GLSamplerSettings& settings, int srgbDecode);
    void SetTextureSwizzle(GLenum target, int r, int g, int b, int a);
    // After allocating a texture that receives uploads: the swizzle of a BGR or BGRA format stored as RGB or RGBA.
    void SwizzleUploadedChannels(uint32_t name, GLenum target, uint32_t format);
    uint32_t CreateSamplerObject(int filter, int wrapU, int wrapV, int wrapW, int anisotropy);
    void DeleteSamplerObject(uint32_t& name);
    GLenum GetTextureTargetOfName(int32_t dimension, uint32_t name);

    // Framebuffers: slot 0 draw, slot 1 read.
    FramebufferHandleGLES GenFramebuffer();
    void BindFramebuffer(int slot, FramebufferHandleGLES framebuffer);
    FramebufferHandleGLES GetBoundFramebuffer(int slot) const { return m_Framebuffers[slot ? 1 : 0]; }
    void DeleteFramebuffer(FramebufferHandleGLES& framebuffer, FramebufferHandleGLES fallback);
    void BlitFramebuffer(FramebufferHandleGLES source, int readBuffer, FramebufferHandleGLES destination,
                         FramebufferHandleGLES intermediate, GLRectInt sourceRect, GLRectInt destinationRect, int kind);
    void Resolve(FramebufferHandleGLES source, int readBuffer, FramebufferHandleGLES destination, int width, int height, int kind);
    void SetDrawBuffers(int count, const GLenum* attachments);
    GLAttachmentInfo GetAttachmentInfo(FramebufferHandleGLES framebuffer, GLenum attachment);
    FramebufferBitsGLES GetFramebufferBits();
    uint32_t CreateRenderbuffer(int samples, uint32_t format, int width, int height);
    void DeleteRenderbuffer(uint32_t& name);

    // Hits and misses of the cached setters since the last reset of the counters.
    struct CacheCounters
    {
        uint64_t hits;
        uint64_t misses;
    };
    const CacheCounters& Counters() const { return m_Counters; }
    void ResetCounters() { m_Counters = CacheCounters{}; }
    // Hits are counted only while this is on (off from construction): a counter bumped on every
    // redundant setter is a chain of read-modify-writes to one address that costs more than the
    // comparisons it counts. Misses are always counted.
    void SetCountingHits(bool on)
    {
        m_CountingHits = on;
        RefreshHitKeys();
    }

private:
    void EnableUncached(int index);
    void DisableUncached(int index);
    void SetCullModeUncached(int mode);
    void UseProgramUncached(uint32_t program, bool hasTessellation);
    GLenum PrimitiveMode(int topology) const;
    void BindBufferTarget(int bindingIndex, GLenum target, uint32_t name);
    void BindIndexedBuffer(int bindingIndex, GLenum target, int index, uint32_t name);
    void CountHit()
    {
        if (m_CountingHits)
            ++m_Counters.hits;
    }
    bool Hit() { CountHit(); return true; }
    // Recomputes the inline paths' keys after any change of the values, the caching flag or counting.
    void ForgetRememberedArrayBuffer();
    void RefreshHitKeys()
    {
        const bool fast = m_Caching && !m_CountingHits;
        m_EnableHitBits = fast ? m_EnableBits : 0u;
        m_DisableHitBits = fast ? (~m_EnableBits & ((1u << kGLEnableCount) - 1u)) : 0u;
        m_CullHitKey = fast ? int64_t(m_CullMode) : kNoHitKey;
        m_ProgramHitKey = fast ? int64_t(m_Program) : kNoHitKey;
    }
    static constexpr int64_t kNoHitKey = INT64_MIN;  // outside every 32-bit request
    void Miss() { ++m_Counters.misses; }

    int32_t m_Level = 0;
    mutable bool m_WarnedExtensionCount = false;
    void* m_Context;
    TranslationTablesGLES m_Tables;
    uint64_t m_OwnerThread = 0;
    bool m_Caching = false;
    uint32_t m_EnableHitBits = 0;
    uint32_t m_DisableHitBits = 0;
    int64_t m_CullHitKey = kNoHitKey;
    int64_t m_ProgramHitKey = kNoHitKey;
    bool m_CountingHits = false;
    bool m_HasTessellation = false;
    bool m_VertexInputDirty = false;
    uint32_t m_EnableBits = 0;
    uint32_t m_Program = 0;
    uint32_t m_Buffers[kGLBufferBindingCount];
    GLVertexArrayName m_VertexArray = {0, nullptr};
    GLVertexArrayName m_DefaultVertexArray = {0, nullptr};
    uint32_t m_AttributeMask = 0;
    uint32_t m_AttributeGeneration = 0;
    struct AttributeRecord
    {
        uint32_t buffer;
        uint16_t format;
        uint8_t components;
        int32_t stride;
        uintptr_t offset;
    };
    AttributeRecord m_Attributes[kGLMaxVertexAttributes] = {};
    const GLStencilDescription* m_Stencil = nullptr;
    int32_t m_StencilReference = 0;
    int32_t m_CullMode = -1;
    int32_t m_PatchVertices = -1;
    int32_t m_PolygonMode = -1;
    uint32_t m_ClipDistances = 0;
    uint32_t m_ActiveUnit = kInvalidGLName;
    uint32_t m_UnitTexture[kGLMaxTextureUnits];
    GLenum m_UnitTarget[kGLMaxTextureUnits];
    uint32_t m_UnitSampler[kGLMaxTextureUnits];
    CacheCounters m_Counters = {0, 0};
    FramebufferHandleGLES m_Framebuffers[2] = {{0, nullptr}, {0, nullptr}};
};

// The interface set up last (by Init), or null.
GLInterfaceGLES* CurrentGLInterfaceGLES();
void SetCurrentGLInterfaceGLES(GLInterfaceGLES* gl);

// The level a driver's GL version can give for a requested level (the smaller of the two); kGLLevelNone for a
// version no level runs on (negative or above kMostGLVersionPart in either part, desktop below 3.0).
constexpr int32_t kMostGLVersionPart = 99;
int32_t GrantedGLFeatureLevel(int32_t requested, int32_t major, int32_t minor);
// Reads a GL version string into the record's version fields: esVersionNumber and
// driverVersionString from "OpenGL ES <n> <driver...>", fixedVersionString always starting "OpenGL".
void ParseGLVersionString(const char* version, GraphicsCaps& caps);

// Fills the GL part of the capability record for level from the driver; lowers level when the
// context cannot give it. Capabilities whose entry points stayed null are cleared.
void DetectCapabilitiesGLES(GLInterfaceGLES& gl, GraphicsCaps& caps, int32_t& level);
