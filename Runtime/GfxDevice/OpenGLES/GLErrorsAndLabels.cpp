// Draining the GL error queue into the log, and debug labels on GL objects.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// Reports per call before the rest of the queue is left alone: a broken frame must not flood the log.
enum { kMaxReportedErrors = 10 };

// Indexed by the kind passed to SetObjectLabel and GetObjectLabel, so the order must follow the
// object kind constants. An omitted entry would become 0 without a compile error.
const GLenum kObjectIdentifiers[kGLObjectKindCount] = {
    0x9151, 0x8B48, 0x8B40, 0x9154, 0x9153, 0x8E22, 0x82E6, 0x1702, 0x8D41, 0x8D40,
};
}  // namespace

// Returns string literals, so the caller never frees the text and may keep the pointer.
const char* GLInterfaceGLES::GLErrorText(GLenum error)
{
    switch (error)
    {
        case 0x0500: return "GL_INVALID_ENUM: enum argument out of range";
        case 0x0501: return "GL_INVALID_VALUE: Numeric argument out of range";
        case 0x0502: return "GL_INVALID_OPERATION: Operation illegal in current state";
        case 0x0503: return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
        case 0x0504: return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
        case 0x0505: return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
        case 0x0506: return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
        default: return "Unknown error";
    }
}

void GLInterfaceGLES::ReportGLError(const char* message, const char* errorText, const char* file, int line)
{
    if (message == nullptr)
    {
        ReportLogMessage(errorText, 0, file, line, kLogModeAssert);
        return;
    }
    core::string text(message);
    text += ": ";
    text += errorText;
    ReportLogMessage(text.c_str(), 0, file, line, kLogModeAssert);
}

// True means that no error was pending, or that glGetError is not loaded and nothing could be
// asked.
bool GLInterfaceGLES::CheckGLError(const char* message, const char* file, int line)
{
    if (gl.glGetError == nullptr)
        return true;
    int reported = 0;
    // GL can hold several error flags and each call hands back and clears one. Stopping after the
    // first would blame the rest on a later, innocent call.
    for (;;)
    {
        const GLenum error = gl.glGetError();
        if (error == GL_NO_ERROR)
            return reported == 0;
        ReportGLError(message, GLErrorText(error), file, line);
        // Counted after reporting: the eleventh error is still logged, then 11 > 10 ends the loop.
        // The bound also ends it if the driver keeps returning errors.
        if (++reported > kMaxReportedErrors)
        {
            ConsolePrintf("GLES: error count exceeds %i, stop reporting errors\n", kMaxReportedErrors);
            return false;
        }
    }
}

void GLInterfaceGLES::SetObjectLabel(int kind, uint32_t object, const char* label)
{
    if (!GraphicsCapsInstance().gles.hasDebugLabelEXT || gl.glLabelObjectEXT == nullptr)
        return;
    // Checked before the table is indexed with kind.
    if (kind < 0 || kind >= kGLObjectKindCount || label == nullptr)
        return;
    // Length 0 tells the extension that the label is null-terminated.
    gl.glLabelObjectEXT(kObjectIdentifiers[kind], object, 0, label);
}

void GLInterfaceGLES::GetObjectLabel(int kind, uint32_t object, int bufferSize, int* length, char* buffer)
{
    // On either early return length and buffer stay unwritten, so the caller must initialise them.
    if (!GraphicsCapsInstance().gles.hasDebugLabelEXT || gl.glGetObjectLabelEXT == nullptr)
        return;
    if (kind < 0 || kind >= kGLObjectKindCount || buffer == nullptr || bufferSize <= 0)
        return;
    gl.glGetObjectLabelEXT(kObjectIdentifiers[kind], object, bufferSize, length, buffer);
}
