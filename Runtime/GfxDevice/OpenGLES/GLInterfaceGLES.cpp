/*
 * Sets up the GL interface on the calling thread's current context and answers questions about its
 * driver. Init loads the entry points, lets capability detection lower the level, and only then
 * builds the tables and resets the state. The extension queries read the driver through the loaded
 * table and choose between one long string and an indexed list by the settled level. The current
 * interface and the vertex-rebind wrapper's data are file-wide variables, so they are shared
 * between interfaces instead of belonging to one.
 */
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include <cstring>
#include "Platform/EGL/EaglContext.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/GfxDevice/OpenGLES/GLCapabilityRulesGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

void* const kInvalidGLContext = reinterpret_cast<void*>(uintptr_t(0xDEADDEADDEADDEADull));

namespace
{
// Indexed directly by GLFeatureLevel, so the rows must keep the enum's order. Row 4 repeats the
// 3.1 of row 3 because the extension-pack level adds no version number; desktop starts at row 5
// with 3.2.
const GLFeatureLevelInfo kLevelInfo[kGLLevelCount] = {
    {0, 0, 0},        {2, 0, 0xE3},     {3, 0, 0xFF7},    {3, 1, 0xCFF7},   {3, 1, 0xCFF7},
    {3, 2, 0x201FFF}, {3, 3, 0x201FFF}, {4, 0, 0x201FFF}, {4, 1, 0x233FFF}, {4, 2, 0x233FFF},
    {4, 3, 0x23FFFF}, {4, 4, 0x23FFFF}, {4, 5, 0x23FFFF},
};

GLInterfaceGLES* s_Current = nullptr;
}  // namespace

const GLFeatureLevelInfo& GetGLFeatureLevelInfo(int32_t level)
{
    if (level < 0 || level >= kGLLevelCount)
        return kLevelInfo[0];
    return kLevelInfo[level];
}

GLInterfaceGLES* CurrentGLInterfaceGLES() { return s_Current; }
void SetCurrentGLInterfaceGLES(GLInterfaceGLES* gl) { s_Current = gl; }

GLInterfaceGLES::GLInterfaceGLES() : m_Context(kInvalidGLContext)
{
    // Null marks an entry point that was not loaded, which is what the null tests before the calls
    // rely on.
    std::memset(&gl, 0, sizeof(gl));
    m_OwnerThread = static_cast<uint64_t>(CurrentThreadId());
    // 0 is a real binding in GL, meaning no buffer, so the shadow starts from the invalid name
    // instead.
    for (uint32_t& b : m_Buffers)
        b = kInvalidGLName;
    for (int i = 0; i < kGLMaxTextureUnits; ++i)
    {
        m_UnitTexture[i] = 0;
        m_UnitTarget[i] = GL_TEXTURE_2D;
        m_UnitSampler[i] = kInvalidGLName;
    }
}

GLInterfaceGLES::~GLInterfaceGLES()
{
    // A newer interface may have become current in the meantime; it must stay so when an older one
    // is destroyed.
    if (s_Current == this)
        s_Current = nullptr;
}

bool GLInterfaceGLES::Init(int32_t& level)
{
    EaglContext* context = EaglContext::CurrentContext();
    m_Context = context != nullptr ? context->NativeContext() : kInvalidGLContext;
    s_Current = this;
    GraphicsCaps& caps = GraphicsCapsInstance();
    caps.gles.featureLevel = level;
    LoadEntryPoints(level);
    // GL answers a null version string when no context is current, so this catches both a missing
    // loader and a missing context.
    if (gl.glGetString == nullptr || gl.glGetString(GL_VERSION) == nullptr)
        return false;
    // Detection may lower level, so m_Level and the tables take their value after this call, not
    // from the request.
    DetectCapabilitiesGLES(*this, caps, level);
    if (level == kGLLevelNone)
        return false;
    m_Level = level;
    m_Tables.Build(caps, level);
    // Has to follow detection, which fills the caps, and precede ResetState, so that binds made
    // from there on already go through the wrapper.
    if (caps.gles.rebindVertexBufferAfterIndexBind)
        InstallVertexRebindWorkaround();
    FillFormatSupportFromUsageGLES(caps);
    ResetState();
    return true;
}

namespace
{
// The driver's glBindBuffer under the vertex-rebind workaround, and the array buffer it last bound.
PFNGLBINDBUFFERPROC s_WrappedBindBuffer = nullptr;
GLuint s_RememberedArrayBuffer = 0;

// Drivers that lose the array-buffer binding when an index buffer is bound get it bound again.
void GL_APIENTRY BindBufferWithVertexRebind(GLenum target, GLuint buffer)
{
    // Binding array buffer 7 and then index buffer 9 reaches the driver as three calls: array 7,
    // index 9, array 7 again.
    s_WrappedBindBuffer(target, buffer);
    if (target == GL_ARRAY_BUFFER)
        s_RememberedArrayBuffer = buffer;
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        s_WrappedBindBuffer(GL_ARRAY_BUFFER, s_RememberedArrayBuffer);
}
}  // namespace

void GLInterfaceGLES::InstallVertexRebindWorkaround()
{
    if (gl.glBindBuffer == nullptr)
        return;
    // Installing twice must not record the wrapper as the driver's function, or it would call
    // itself without end.
    if (gl.glBindBuffer != &BindBufferWithVertexRebind && gl.glBindBuffer != s_WrappedBindBuffer)
        s_WrappedBindBuffer = gl.glBindBuffer;
    gl.glBindBuffer = &BindBufferWithVertexRebind;
    s_RememberedArrayBuffer = 0;
}

void GLInterfaceGLES::ForgetRememberedArrayBuffer()
{
    // Does nothing for a table without the wrapper. Otherwise the next index-buffer bind binds
    // array buffer 0 after it, until another array buffer is bound.
    if (gl.glBindBuffer == &BindBufferWithVertexRebind)
        s_RememberedArrayBuffer = 0;
}

bool GLInterfaceGLES::QueryExtension(const char* name) const
{
    if (name == nullptr || name[0] == '\0' || CommandLine::HasArgument("no-extensions"))
        return false;
    // ES 2.0 has only the single space-separated string; later levels are read entry by entry
    // through glGetStringi.
    if (m_Level == kGLES20)
    {
        if (gl.glGetString == nullptr)
            return false;
        const char* list = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
        if (list == nullptr)
            return false;
        const size_t length = std::strlen(name);
        // A whole entry only: a longer name that merely begins with this one does not count.
        for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name))
        {
            // The character before a match is read only when the match is not at the start of the
            // list. Searching for "GL_EXT_foo" in "GL_EXT_foo_bar GL_EXT_foo" refuses the first
            // match, which is followed by an underscore, and accepts the second at the terminator.
            const bool starts = at == list || at[-1] == ' ';
            const char after = at[length];
            if (starts && (after == ' ' || after == '\0'))
                return true;
        }
        return false;
    }
    if (gl.glGetStringi == nullptr)
        return false;
    const int32_t count = ExtensionCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const char* entry = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (entry != nullptr && std::strcmp(entry, name) == 0)
            return true;
    }
    return false;
}

int32_t GLInterfaceGLES::ExtensionCount() const
{
    // The driver's count is outside input: an absurd one would make every query walk it.
    const int32_t count = GetInteger(GL_NUM_EXTENSIONS);
    if (count > kMostGLExtensions)
    {
        if (!m_WarnedExtensionCount)
        {
            // Each indexed query comes through here, so the flag keeps the warning to one per
            // interface; it is mutable because the queries are const.
            m_WarnedExtensionCount = true;
            VELMO_LOG_WARNING(FormatString("OpenGL: the driver reports %d extensions; only the first %d are read", count, kMostGLExtensions).c_str());
        }
        return kMostGLExtensions;
    }
    return count < 0 ? 0 : count;
}

core::string GLInterfaceGLES::GetExtensionString() const
{
    core::string result(kMemString);
    if (m_Level == kGLES20 || gl.glGetStringi == nullptr)
    {
        const char* list = GetDriverString(3);
        if (list != nullptr)
            result = list;
        return result;
    }
    const int32_t count = ExtensionCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const char* entry = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        // The separator goes before each entry, so the indexed form starts with a space, and a
        // null entry still leaves its space behind.
        result += " ";
        if (entry != nullptr)
            result += entry;
    }
    return result;
}

const char* GLInterfaceGLES::GetDriverString(int kind) const
{
    if (gl.glGetString == nullptr || kind < 0 || kind > 3)
        return nullptr;
    // The four names are consecutive in GL, from GL_VENDOR at 0x1F00 to GL_EXTENSIONS at 0x1F03,
    // so kind 2 gives 0x1F02, GL_VERSION.
    return reinterpret_cast<const char*>(gl.glGetString(static_cast<GLenum>(GL_VENDOR + kind)));
}

void GLInterfaceGLES::Submit(int kind)
{
    if (kind == 0 && gl.glFlush != nullptr)
        gl.glFlush();
    else if (kind == 1 && gl.glFinish != nullptr)
        gl.glFinish();
}

int32_t GLInterfaceGLES::GetInteger(GLenum name) const
{
    // Stays 0 when the function is not loaded or the driver rejects the name, since GL writes
    // nothing on an error.
    GLint value = 0;
    if (gl.glGetIntegerv != nullptr)
        gl.glGetIntegerv(name, &value);
    return value;
}

bool GLInterfaceGLES::SetContext(void* handle)
{
    if (handle == kInvalidGLContext)
        return false;
    // Only the record changes: the context is not made current, and the state shadow is left as it
    // was.
    m_Context = handle;
    return true;
}
