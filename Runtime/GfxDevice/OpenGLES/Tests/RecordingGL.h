// A scripted GL driver for the GL interface's tests: every call is recorded as text, queries answer
// from the script, and the resolver answers a callable stub for every name it is asked, as the
// real driver does, and records the names asked.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"

namespace recgl
{
// Stands in for the GL driver: calls made through the function table become lines of text, and
// queries are answered from fields the test sets beforehand. Install points the slots of a
// GLInterfaceGLES table at the functions here, while Resolve serves lookups by name during
// loading. All of them share the one script returned by S(), since plain GL function pointers
// carry no user data. A case therefore starts by assigning a fresh Script, then loads the entry
// points, then calls Install, so that the recording functions replace what the load put in the
// slots.
struct Script
{
    // One line per recorded call, in call order. Several functions leave no line, among them
    // GetError, GetString, GetIntegerv, GenFramebuffers and GenRenderbuffers, so a missing line
    // does not prove that they were not called.
    std::vector<std::string> calls;
    // The names the driver hands out next: each case's script starts them afresh.
    GLuint nextTexture = 300, nextFramebuffer = 50;
    // The size of this list also answers GL_NUM_EXTENSIONS, unless integers holds an entry for
    // that name.
    std::vector<std::string> extensions;  // answered by glGetStringi
    std::string extensionString;          // answered by glGetString(GL_EXTENSIONS)
    // Each glGetError takes one entry away, so a loop that drains errors ends once the queue is
    // empty.
    std::vector<GLenum> errors;           // queued for glGetError, front first
    // infoLogLength and sourceLength are not derived from the texts below: a test that wants a log
    // read back sets both the text and its length.
    GLint compileStatus = 1, linkStatus = 1, infoLogLength = 0, sourceLength = 0;
    // infoLog serves shaders and programs alike, because both info log slots point at the same
    // function.
    std::string infoLog, source;
    GLenum shaderType = GL_VERTEX_SHADER;
    // A set: a name asked twice appears once, and the order of asking is lost.
    std::set<std::string> asked;
    // An entry here wins over samples, readBuffer and the extension count.
    std::map<GLenum, GLint> integers;  // answered by glGetIntegerv
    // Every name passed to glGetIntegerv, in order and with repeats, including names that get no
    // answer.
    std::vector<GLenum> integerQueries;
    // version is also the answer for any string name other than the extensions, vendor and
    // renderer.
    std::string vendor = "OpenGL ES 3.2 scripted", renderer = "OpenGL ES 3.2 scripted", version = "OpenGL ES 3.2 scripted";
    // sparseLevels answers every texture parameter query except GL_TEXTURE_IMMUTABLE_FORMAT.
    GLint immutableFormat = 0, samples = 0, readBuffer = GL_BACK, tileWidth = 0, tileHeight = 0, sparseLevels = 0;
    GLuint nextBufferName = 100;  // each script hands out buffer names from 100 again
};
// The static sits in an inline function, so all translation units that include this header share
// one script. Assigning a new Script to it invalidates string pointers handed out earlier by
// GetString and GetStringi.
inline Script& S()
{
    static Script script;
    return script;
}

// Declared apart from its definition because GCC does not accept the attribute on a definition in
// this position. It makes the compiler check each argument against the format string.
inline void Rec(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Rec(const char* format, ...)
{
    // Text longer than 255 characters is cut by vsnprintf, not written past the end.
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    S().calls.push_back(text);
}

// A stub of exactly a GL entry point's type (a call through another type is undefined, and the sanitizer stops it):
// it does nothing and answers zero.
template <typename Function>
struct TypedStub;
// Takes the result and argument types out of the function pointer type. The primary template has
// no body, so a table type that is not such a pointer fails to compile.
template <typename Result, typename... Arguments>
struct TypedStub<Result(GL_APIENTRY*)(Arguments...)>
{
    // The arguments are ignored, so an output pointer is never written and the caller's variable
    // keeps the value it had.
    static Result GL_APIENTRY Call(Arguments...)
    {
        // Result{} is zero for numbers and null for pointers; a void function must not reach the
        // return.
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }
};

// The stub for a name the back end may ask: a table slot's own name, or the slot's name with an extension's suffix
// (the fallbacks ask "glDrawBuffersEXT" for glDrawBuffers); null for any other name.
inline void* TypedStubFor(const std::string& name)
{
// Expands to one name comparison per table slot. The two level parameters are ignored, so a slot
// is answered whatever level is being loaded.
#define RECGL_TYPED_STUB(slot, type, esLevel, desktopLevel) \
    if (name == #slot)                                      \
        return reinterpret_cast<void*>(&TypedStub<type>::Call);
    // Exact names are tried before any suffix is cut, so a slot whose own name ends in a suffix
    // gets the stub of its own type.
    VELMO_GL_FUNCTIONS(RECGL_TYPED_STUB)
#undef RECGL_TYPED_STUB
    for (const char* suffix : {"EXT", "OES", "KHR", "ARB", "NV", "ANGLE", "APPLE", "IMG", "QCOM", "ARM", "MESA"})
    {
        // For "glDrawBuffersEXT" the size is 16 and the suffix length 3, so the first 13
        // characters, "glDrawBuffers", are looked up again.
        const size_t length = strlen(suffix);
        // The size test keeps the subtraction from wrapping below zero and leaves at least one
        // character. Each recursion shortens the name, so the search ends.
        if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0)
            return TypedStubFor(name.substr(0, name.size() - length));
    }
    // Resolve relies on this null to tell unknown names from table slots.
    return nullptr;
}

// Gives unknown names an address that is not null. Its type takes and returns nothing, so only a
// caller using that same type may call it.
inline void Stub() {}

inline void GL_APIENTRY Enable(GLenum cap) { Rec("glEnable(0x%04X)", cap); }
inline void GL_APIENTRY Disable(GLenum cap) { Rec("glDisable(0x%04X)", cap); }
inline void GL_APIENTRY CullFace(GLenum face) { Rec("glCullFace(0x%04X)", face); }
// The name is written in hexadecimal here, while buffers, textures and programs are in decimal:
// vertex array 10 is recorded as 0xA.
inline void GL_APIENTRY BindVertexArray(GLuint name) { Rec("glBindVertexArray(0x%X)", name); }
inline void GL_APIENTRY BindBuffer(GLenum target, GLuint name) { Rec("glBindBuffer(0x%04X, %u)", target, name); }
inline void GL_APIENTRY BindBufferBase(GLenum target, GLuint index, GLuint name) { Rec("glBindBufferBase(0x%04X, %u, %u)", target, index, name); }
// Writes names[0] only, whatever the count, and the name is not in the recorded text. The first
// buffer of a fresh script is 100, the next 101.
inline void GL_APIENTRY GenBuffers(GLsizei, GLuint* names)
{
    names[0] = S().nextBufferName++;
    Rec("glGenBuffers");
}
// The pointer becomes "data" or "null", which tells an upload from a bare allocation without
// putting a changing address into the expected text. The cast to long fits the size to %ld on
// every platform.
inline void GL_APIENTRY BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    Rec("glBufferData(0x%04X, %ld, %s, 0x%04X)", target, static_cast<long>(size), data ? "data" : "null", usage);
}
// Only the place and size of the update are recorded; a test cannot see the bytes from this line.
inline void GL_APIENTRY BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void*)
{
    Rec("glBufferSubData(0x%04X, %ld, %ld)", target, static_cast<long>(offset), static_cast<long>(size));
}
inline void GL_APIENTRY EnableAttrib(GLuint index) { Rec("glEnableVertexAttribArray(%u)", index); }
inline void GL_APIENTRY DisableAttrib(GLuint index) { Rec("glDisableVertexAttribArray(%u)", index); }
// With a vertex buffer bound, GL takes the pointer argument as a byte offset, so it is recorded as
// a number.
inline void GL_APIENTRY AttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* offset)
{
    Rec("glVertexAttribPointer(%u, %d, 0x%04X, %d, %d, %lu)", index, size, type, normalized, stride,
        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(offset)));
}
// Records the first name only.
inline void GL_APIENTRY DeleteBuffers(GLsizei, const GLuint* names) { Rec("glDeleteBuffers(%u)", names[0]); }
// The mode is in decimal and the index type in hexadecimal: 36 unsigned short indices drawn as
// triangles give "glDrawElements(4, 36, 0x1403)". The index offset is left out.
inline void GL_APIENTRY DrawElements(GLenum mode, GLsizei count, GLenum type, const void*) { Rec("glDrawElements(%u, %d, 0x%04X)", mode, count, type); }
// Here the index type is left out as well, and the last number is the base vertex.
inline void GL_APIENTRY DrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum, const void*, GLint base) { Rec("glDrawElementsBaseVertex(%u, %d, %d)", mode, count, base); }
inline void GL_APIENTRY UseProgram(GLuint program) { Rec("glUseProgram(%u)", program); }
inline void GL_APIENTRY DeleteProgram(GLuint program) { Rec("glDeleteProgram(%u)", program); }
inline void GL_APIENTRY DeleteShader(GLuint shader) { Rec("glDeleteShader(%u)", shader); }
inline void GL_APIENTRY Flush() { Rec("glFlush()"); }
inline void GL_APIENTRY Finish() { Rec("glFinish()"); }
// Fixed text: the object and its label are not recorded.
inline void GL_APIENTRY LabelObject(GLenum, GLuint, GLsizei, const GLchar*) { Rec("glLabelObjectEXT"); }
inline GLenum GL_APIENTRY GetError()
{
    if (S().errors.empty())
        return GL_NO_ERROR;
    // Copied before the erase, which would invalidate a reference to the front element.
    GLenum e = S().errors.front();
    S().errors.erase(S().errors.begin());
    return e;
}
inline const GLubyte* GL_APIENTRY GetString(GLenum name)
{
    // The pointer leads into the script's own string and stays valid only until that string is
    // changed or the script is replaced.
    if (name == GL_EXTENSIONS)
        return reinterpret_cast<const GLubyte*>(S().extensionString.c_str());
    const std::string& text = name == GL_VENDOR ? S().vendor : name == GL_RENDERER ? S().renderer : S().version;
    return reinterpret_cast<const GLubyte*>(text.c_str());
}
inline const GLubyte* GL_APIENTRY GetStringi(GLenum, GLuint index)
{
    // An index past the end answers null and queues no error.
    return index < S().extensions.size() ? reinterpret_cast<const GLubyte*>(S().extensions[index].c_str()) : nullptr;
}
inline void GL_APIENTRY GetIntegerv(GLenum name, GLint* value)
{
    // Recorded before the answer is chosen, so names without an answer are listed too.
    S().integerQueries.push_back(name);
    // Uses find, since operator[] would insert a zero entry that then hides the answers below.
    auto scripted = S().integers.find(name);
    // If no branch matches, *value is left as the caller set it. A scripted GL_NUM_EXTENSIONS of 5
    // with two extensions answers 5, and GetStringi then gives null from index 2 on.
    if (scripted != S().integers.end())
        *value = scripted->second;
    else if (name == GL_NUM_EXTENSIONS)
        *value = static_cast<GLint>(S().extensions.size());
    else if (name == GL_SAMPLES)
        *value = S().samples;
    else if (name == GL_READ_BUFFER)
        *value = S().readBuffer;
}
inline void GL_APIENTRY GetShaderiv(GLuint, GLenum name, GLint* value)
{
    // The shader name is ignored: all shaders of a script share one status, type and length.
    switch (name)
    {
        case GL_COMPILE_STATUS: *value = S().compileStatus; break;
        case GL_INFO_LOG_LENGTH: *value = S().infoLogLength; break;
        case GL_SHADER_SOURCE_LENGTH: *value = S().sourceLength; break;
        case GL_SHADER_TYPE: *value = static_cast<GLint>(S().shaderType); break;
        // Other names leave *value untouched.
        default: break;
    }
}
inline void GL_APIENTRY GetProgramiv(GLuint, GLenum name, GLint* value)
{
    // Link status has its own field, but the log length is the one that shaders use.
    if (name == GL_LINK_STATUS)
        *value = S().linkStatus;
    else if (name == GL_INFO_LOG_LENGTH)
        *value = S().infoLogLength;
}
// Follows GL's rule for text queries: size counts the terminating null, and longer text is cut to
// fit.
inline void CopyOut(const std::string& text, GLsizei size, GLchar* out)
{
    // With size 0, size - 1 would turn into a huge size_t and the whole text would be copied into
    // a buffer with no room.
    if (size <= 0)
        return;
    // For the text "error" and a size of 4, n is min(5, 3) = 3 and the caller gets "err" and the
    // null.
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    text.copy(out, n);
    // std::string::copy adds no terminator.
    out[n] = '\0';
}
// The length output is ignored, so a caller must find the end of the text by its null.
inline void GL_APIENTRY GetShaderInfoLog(GLuint, GLsizei size, GLsizei*, GLchar* out) { CopyOut(S().infoLog, size, out); }
inline void GL_APIENTRY GetShaderSource(GLuint, GLsizei size, GLsizei*, GLchar* out) { CopyOut(S().source, size, out); }

// Textures and framebuffers.
inline const char* Nul(const void* data) { return data ? "data" : "null"; }
// Texture names count up from 300, apart from buffers at 100 and framebuffers at 50, which keeps
// the kinds distinct in the recorded text.
inline void GL_APIENTRY GenTextures(GLsizei, GLuint* names) { names[0] = S().nextTexture++; Rec("glGenTextures"); }
inline void GL_APIENTRY ActiveTexture(GLenum unit) { Rec("glActiveTexture(0x%04X)", unit); }
inline void GL_APIENTRY BindTexture(GLenum target, GLuint name) { Rec("glBindTexture(0x%04X, %u)", target, name); }
inline void GL_APIENTRY TexParameteri(GLenum target, GLenum name, GLint value) { Rec("glTexParameteri(0x%04X, 0x%04X, 0x%X)", target, name, value); }
// %g drops trailing zeros: 1.0 is recorded as 1 and 0.5 as 0.5.
inline void GL_APIENTRY TexParameterf(GLenum target, GLenum name, GLfloat value) { Rec("glTexParameterf(0x%04X, 0x%04X, %g)", target, name, value); }
inline void GL_APIENTRY GetTexParameteriv(GLenum, GLenum name, GLint* value)
{
    // Only the parameter name is recorded; the target is not.
    Rec("glGetTexParameteriv(0x%04X)", name);
    *value = name == GL_TEXTURE_IMMUTABLE_FORMAT ? S().immutableFormat : S().sparseLevels;
}
inline void GL_APIENTRY TexStorage2D(GLenum target, GLsizei levels, GLenum format, GLsizei w, GLsizei h) { Rec("glTexStorage2D(0x%04X, %d, 0x%04X, %d, %d)", target, levels, format, w, h); }
inline void GL_APIENTRY TexStorage3D(GLenum target, GLsizei levels, GLenum format, GLsizei w, GLsizei h, GLsizei d) { Rec("glTexStorage3D(0x%04X, %d, 0x%04X, %d, %d, %d)", target, levels, format, w, h, d); }
inline void GL_APIENTRY TexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint, GLenum format, GLenum type, const void* data)
{
    // The border argument is left out of the text.
    Rec("glTexImage2D(0x%04X, %d, 0x%04X, %d, %d, 0x%04X, 0x%04X, %s)", target, level, internal, w, h, format, type, Nul(data));
}
// Format, type and pixels are left out; a test sees the level and the rectangle.
inline void GL_APIENTRY TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum, GLenum, const void*) { Rec("glTexSubImage2D(0x%04X, %d, %d, %d, %d, %d)", target, level, x, y, w, h); }
inline void GL_APIENTRY CompressedTexImage2D(GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLint, GLsizei size, const void* data)
{
    Rec("glCompressedTexImage2D(0x%04X, %d, 0x%04X, %d, %d, %d, %s)", target, level, internal, w, h, size, Nul(data));
}
inline void GL_APIENTRY GenerateMipmap(GLenum target) { Rec("glGenerateMipmap(0x%04X)", target); }
// Not recorded. The X page size answers tileWidth and any other name tileHeight, both 0 unless the
// test sets them.
inline void GL_APIENTRY GetInternalformativ(GLenum, GLenum, GLenum name, GLsizei, GLint* value) { *value = name == GL_VIRTUAL_PAGE_SIZE_X_EXT ? S().tileWidth : S().tileHeight; }
// The offsets are left out. The last number is 1 for a commit and 0 for a release of the pages.
inline void GL_APIENTRY TexPageCommitment(GLenum, GLint level, GLint, GLint, GLint, GLsizei w, GLsizei h, GLsizei d, GLboolean commit) { Rec("glTexPageCommitment(%d, %d, %d, %d, %d)", level, w, h, d, commit); }
// Leaves no line of its own; the new name first shows when it is bound, as in
// "glBindFramebuffer(0x8D40, 50)".
inline void GL_APIENTRY GenFramebuffers(GLsizei, GLuint* names) { names[0] = S().nextFramebuffer++; }
inline void GL_APIENTRY BindFramebuffer(GLenum target, GLuint name) { Rec("glBindFramebuffer(0x%04X, %u)", target, name); }
inline void GL_APIENTRY DeleteFramebuffers(GLsizei, const GLuint* names) { Rec("glDeleteFramebuffers(%u)", names[0]); }
inline void GL_APIENTRY BlitFramebuffer(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1, GLbitfield mask, GLenum filter)
{
    Rec("glBlitFramebuffer(%d, %d, %d, %d, %d, %d, %d, %d, 0x%X, 0x%04X)", sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
}
inline void GL_APIENTRY ReadBuffer(GLenum buffer) { Rec("glReadBuffer(0x%04X)", buffer); }
// Records the count and the first entry only, so list must point to at least one value even when
// count is 0.
inline void GL_APIENTRY DrawBuffers(GLsizei count, const GLenum* list) { Rec("glDrawBuffers(%d, 0x%04X)", count, list[0]); }
inline void GL_APIENTRY DrawBuffer(GLenum buffer) { Rec("glDrawBuffer(0x%04X)", buffer); }
// Every renderbuffer gets the name 70, so recorded text cannot tell two of them apart.
inline void GL_APIENTRY GenRenderbuffers(GLsizei, GLuint* names) { names[0] = 70; }
inline void GL_APIENTRY BindRenderbuffer(GLenum, GLuint name) { Rec("glBindRenderbuffer(%u)", name); }
inline void GL_APIENTRY RenderbufferStorage(GLenum, GLenum format, GLsizei w, GLsizei h) { Rec("glRenderbufferStorage(0x%04X, %d, %d)", format, w, h); }
inline void GL_APIENTRY RenderbufferStorageMultisample(GLenum, GLsizei samples, GLenum format, GLsizei w, GLsizei h) { Rec("glRenderbufferStorageMultisample(%d, 0x%04X, %d, %d)", samples, format, w, h); }

// Stencil, captured, indirect and compute commands, copies, and the rest of what a state reset calls.
inline void GL_APIENTRY StencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) { Rec("glStencilFuncSeparate(0x%04X, 0x%04X, %d, %u)", face, func, ref, mask); }
inline void GL_APIENTRY StencilOpSeparate(GLenum face, GLenum fail, GLenum zfail, GLenum pass) { Rec("glStencilOpSeparate(0x%04X, 0x%04X, 0x%04X, 0x%04X)", face, fail, zfail, pass); }
inline void GL_APIENTRY StencilMask(GLuint mask) { Rec("glStencilMask(%u)", mask); }
inline void GL_APIENTRY DrawArrays(GLenum mode, GLint first, GLsizei count) { Rec("glDrawArrays(%u, %d, %d)", mode, first, count); }
// The pointer is an offset into the bound indirect buffer, so it is recorded as a number.
inline void GL_APIENTRY DrawArraysIndirect(GLenum mode, const void* offset) { Rec("glDrawArraysIndirect(%u, %lu)", mode, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(offset))); }
inline void GL_APIENTRY DrawElementsIndirect(GLenum mode, GLenum type, const void* offset) { Rec("glDrawElementsIndirect(%u, 0x%04X, %lu)", mode, type, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(offset))); }
inline void GL_APIENTRY DispatchCompute(GLuint x, GLuint y, GLuint z) { Rec("glDispatchCompute(%u, %u, %u)", x, y, z); }
inline void GL_APIENTRY DispatchComputeIndirect(GLintptr offset) { Rec("glDispatchComputeIndirect(%ld)", static_cast<long>(offset)); }
inline void GL_APIENTRY CopyBufferSubData(GLenum read, GLenum write, GLintptr ro, GLintptr wo, GLsizeiptr size)
{
    Rec("glCopyBufferSubData(0x%04X, 0x%04X, %ld, %ld, %ld)", read, write, static_cast<long>(ro), static_cast<long>(wo), static_cast<long>(size));
}
inline void GL_APIENTRY BeginTransformFeedback(GLenum mode) { Rec("glBeginTransformFeedback(%u)", mode); }
inline void GL_APIENTRY EndTransformFeedback() { Rec("glEndTransformFeedback()"); }
inline void GL_APIENTRY DepthMask(GLboolean flag) { Rec("glDepthMask(%d)", flag); }
inline void GL_APIENTRY DepthFunc(GLenum func) { Rec("glDepthFunc(0x%04X)", func); }
// GLboolean is promoted to int in the variable arguments, so each channel prints as 0 or 1.
inline void GL_APIENTRY ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) { Rec("glColorMask(%d, %d, %d, %d)", r, g, b, a); }
inline void GL_APIENTRY BlendFuncSeparate(GLenum a, GLenum b, GLenum c, GLenum d) { Rec("glBlendFuncSeparate(0x%X, 0x%X, 0x%X, 0x%X)", a, b, c, d); }
inline void GL_APIENTRY BlendEquationSeparate(GLenum a, GLenum b) { Rec("glBlendEquationSeparate(0x%X, 0x%X)", a, b); }
inline void GL_APIENTRY FrontFace(GLenum mode) { Rec("glFrontFace(0x%04X)", mode); }
inline void GL_APIENTRY PixelStorei(GLenum name, GLint value) { Rec("glPixelStorei(0x%04X, %d)", name, value); }

// Answers the recording functions above for their names and a stub for any other name.
inline void* Resolve(const char* name)
{
    // Inserted before the lookup, so names that match no slot are listed as well.
    S().asked.insert(name);
    const std::string n(name);
    // These three give scripted answers already while entry points are being loaded, before
    // Install has run; a typed stub would answer null or leave the output unwritten.
    if (n == "glGetString") return reinterpret_cast<void*>(&GetString);
    if (n == "glGetStringi") return reinterpret_cast<void*>(&GetStringi);
    if (n == "glGetIntegerv") return reinterpret_cast<void*>(&GetIntegerv);
    if (void* stub = TypedStubFor(n))
        return stub;
    // The result is never null, so a name being found says nothing about whether the feature is
    // supported.
    return reinterpret_cast<void*>(&Stub);
}

// The interface on the scripted driver with caching on, as after ResetState.
inline void Install(GLInterfaceGLES& gl)
{
    // Plain assignments let the compiler check each signature against its slot, which the casts in
    // Resolve cannot do. Slots not assigned here keep what they held before, such as the typed
    // stubs from a load through Resolve.
    GLFunctions& f = gl.gl;
    f.glEnable = &Enable;
    f.glDisable = &Disable;
    f.glCullFace = &CullFace;
    f.glBindVertexArray = &BindVertexArray;
    f.glBindBuffer = &BindBuffer;
    f.glBindBufferBase = &BindBufferBase;
    f.glDeleteBuffers = &DeleteBuffers;
    f.glGenBuffers = &GenBuffers;
    f.glEnableVertexAttribArray = &EnableAttrib;
    f.glDisableVertexAttribArray = &DisableAttrib;
    f.glVertexAttribPointer = &AttribPointer;
    f.glBufferData = &BufferData;
    f.glBufferSubData = &BufferSubData;
    f.glDrawElements = &DrawElements;
    f.glDrawElementsBaseVertex = &DrawElementsBaseVertex;
    f.glUseProgram = &UseProgram;
    f.glDeleteProgram = &DeleteProgram;
    f.glDeleteShader = &DeleteShader;
    f.glFlush = &Flush;
    f.glFinish = &Finish;
    f.glLabelObjectEXT = &LabelObject;
    f.glGetError = &GetError;
    f.glGetString = &GetString;
    f.glGetStringi = &GetStringi;
    f.glGetIntegerv = &GetIntegerv;
    f.glGetShaderiv = &GetShaderiv;
    f.glGetProgramiv = &GetProgramiv;
    f.glGetShaderInfoLog = &GetShaderInfoLog;
    // Both log queries have the same signature, so one function serves both slots.
    f.glGetProgramInfoLog = &GetShaderInfoLog;
    f.glGetShaderSource = &GetShaderSource;
    f.glGenTextures = &GenTextures;
    f.glActiveTexture = &ActiveTexture;
    f.glBindTexture = &BindTexture;
    f.glTexParameteri = &TexParameteri;
    f.glTexParameterf = &TexParameterf;
    f.glGetTexParameteriv = &GetTexParameteriv;
    f.glTexStorage2D = &TexStorage2D;
    f.glTexStorage3D = &TexStorage3D;
    f.glTexImage2D = &TexImage2D;
    f.glTexSubImage2D = &TexSubImage2D;
    f.glCompressedTexImage2D = &CompressedTexImage2D;
    f.glGenerateMipmap = &GenerateMipmap;
    f.glGetInternalformativ = &GetInternalformativ;
    f.glTexPageCommitment = &TexPageCommitment;
    f.glGenFramebuffers = &GenFramebuffers;
    f.glBindFramebuffer = &BindFramebuffer;
    f.glDeleteFramebuffers = &DeleteFramebuffers;
    f.glBlitFramebuffer = &BlitFramebuffer;
    f.glReadBuffer = &ReadBuffer;
    f.glDrawBuffers = &DrawBuffers;
    f.glDrawBuffer = &DrawBuffer;
    f.glGenRenderbuffers = &GenRenderbuffers;
    f.glBindRenderbuffer = &BindRenderbuffer;
    f.glRenderbufferStorage = &RenderbufferStorage;
    f.glRenderbufferStorageMultisample = &RenderbufferStorageMultisample;
    f.glStencilFuncSeparate = &StencilFuncSeparate;
    f.glStencilOpSeparate = &StencilOpSeparate;
    f.glStencilMask = &StencilMask;
    f.glDrawArrays = &DrawArrays;
    f.glDrawArraysIndirect = &DrawArraysIndirect;
    f.glDrawElementsIndirect = &DrawElementsIndirect;
    f.glDispatchCompute = &DispatchCompute;
    f.glDispatchComputeIndirect = &DispatchComputeIndirect;
    f.glCopyBufferSubData = &CopyBufferSubData;
    f.glBeginTransformFeedback = &BeginTransformFeedback;
    f.glEndTransformFeedback = &EndTransformFeedback;
    f.glDepthMask = &DepthMask;
    f.glDepthFunc = &DepthFunc;
    f.glColorMask = &ColorMask;
    f.glBlendFuncSeparate = &BlendFuncSeparate;
    f.glBlendEquationSeparate = &BlendEquationSeparate;
    f.glFrontFace = &FrontFace;
    f.glPixelStorei = &PixelStorei;
}
}  // namespace recgl
