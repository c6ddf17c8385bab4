// GLSL compile and link. A failed object is deleted at once and its variable takes the invalid
// name, so callers test only the answer.
#include <initializer_list>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"

namespace
{
// Indexed by GLShaderStage and searched backwards by CheckShader, so kStageNames must keep the
// same order.
const GLenum kStageTypes[kGLShaderStageCount] = {
    GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
    GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER,
};
const char* const kStageNames[kGLShaderStageCount] = {
    "vertex shader", "tessellation control shader", "tessellation evaluation shader",
    "geometry evaluation shader", "fragment evaluation shader", "compute evaluation shader",
};
}  // namespace

// Answers the name without looking at the compile result; CheckShader has to be called for that.
// GL copies the source, so text need not outlive the call.
uint32_t GLInterfaceGLES::CompileShader(int stage, const char* text)
{
    if (stage < 0 || stage >= kGLShaderStageCount || text == nullptr)
    {
        VELMO_LOG_ERROR("GLSL compilation skipped: invalid shader stage or missing text");
        return kInvalidGLName;
    }
    const GLuint shader = gl.glCreateShader(kStageTypes[stage]);
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

bool GLInterfaceGLES::CheckShader(uint32_t& shader)
{
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        // GL's length already counts the terminator; the extra zeroed byte keeps the text
        // terminated even if a driver leaves it out. A reported length of 121 gives a buffer of
        // 122.
        std::vector<char> log(static_cast<size_t>(logLength) + 1, '\0');
        gl.glGetShaderInfoLog(shader, logLength, nullptr, log.data());
        GLint sourceLength = 0;
        gl.glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        if (sourceLength >= 1)
        {
            std::vector<char> source(static_cast<size_t>(sourceLength) + 1, '\0');
            gl.glGetShaderSource(shader, sourceLength, nullptr, source.data());
            GLint type = 0;
            // The caller passes only a name, so the stage is asked back from the driver and looked
            // up in the table; an unknown type prints an empty name.
            gl.glGetShaderiv(shader, GL_SHADER_TYPE, &type);
            const char* stageName = "";
            for (int i = 0; i < kGLShaderStageCount; ++i)
                if (kStageTypes[i] == static_cast<GLenum>(type))
                {
                    stageName = kStageNames[i];
                    break;
                }
            ConsolePrintf("-------- Shader compilation failed\n");
            PrintLongText(source.data());
            ConsolePrintf("-------- failed compiling:\n");
            PrintLongText(stageName);
        }
        ConsolePrintf("%s\n", log.data());
    }
    else
    {
        VELMO_LOG_ERROR("GLSL compilation failed, no infolog provided");
    }
    // Comes last because the log, source and type can be read only while the object exists.
    DeleteShader(shader);
    return false;
}

// Both 0 and the invalid name count as no object, so a second call on the same variable does
// nothing. GL keeps a shader that is still attached to a program until it is detached.
void GLInterfaceGLES::DeleteShader(uint32_t& shader)
{
    if (shader == 0 || shader == kInvalidGLName)
        return;
    gl.glDeleteShader(shader);
    shader = kInvalidGLName;
}

// Attaches without linking, so LinkProgram must follow. Absent stages may be 0 or the invalid
// name: vertex 3, fragment 4 and 0 for the others attaches just 3 and 4.
uint32_t GLInterfaceGLES::CreateProgram(uint32_t vertex, uint32_t hull, uint32_t domain, uint32_t geometry, uint32_t fragment)
{
    const GLuint program = gl.glCreateProgram();
    for (uint32_t shader : {vertex, hull, domain, geometry, fragment})
        if (shader != 0 && shader != kInvalidGLName)
            gl.glAttachShader(program, shader);
    return program;
}

// Unlike CreateProgram this links at once, which suits a program made of one shader. The link
// result is still unread until CheckProgram.
uint32_t GLInterfaceGLES::CreateProgramFromShader(uint32_t shader)
{
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, shader);
    gl.glLinkProgram(program);
    return program;
}

void GLInterfaceGLES::LinkProgram(uint32_t program) { gl.glLinkProgram(program); }

bool GLInterfaceGLES::CheckProgram(uint32_t& program)
{
    GLint status = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        std::vector<char> log(static_cast<size_t>(logLength) + 1, '\0');
        gl.glGetProgramInfoLog(program, logLength, nullptr, log.data());
        VELMO_LOG_ERROR_FORMAT("-------- GLSL link error: %s\n\n", log.data());
    }
    else
    {
        VELMO_LOG_ERROR("-------- GLSL link failed, no info log provided.");
    }
    DeleteProgram(program);
    return false;
}

void GLInterfaceGLES::DeleteProgram(uint32_t& program)
{
    if (program == 0 || program == kInvalidGLName)
        return;
    // GL only flags a program for deletion while it is in use, so it is unbound first.
    if (program == m_Program)
    {
        // GL may hand the same name out again; the cache must not take it for the bound program.
        m_Program = 0;
        m_HasTessellation = false;
        // The inline UseProgram compares against the key, not m_Program. With a stale key of 5, a
        // new program that got name 5 would never be bound.
        RefreshHitKeys();
        gl.glUseProgram(0);
    }
    gl.glDeleteProgram(program);
    program = kInvalidGLName;
}

void GLInterfaceGLES::UseProgramUncached(uint32_t program, bool hasTessellation)
{
    // Reached with an unchanged program when hits are being counted, since the inline key then
    // matches no request. Hit always answers true and is there for its counting.
    if (m_Caching && m_Program == program && Hit())
        return;
    Miss();
    // The shadow must be written before RefreshHitKeys, which copies it into the key the next
    // UseProgram tests.
    m_Program = program;
    m_HasTessellation = hasTessellation;
    RefreshHitKeys();
    gl.glUseProgram(program);
}
