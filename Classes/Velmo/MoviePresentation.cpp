/*
 * Draws one video texture as a quad over a surface's offscreen target, or over its system
 * framebuffer when it has no target. The draw call makes the surface's context current for its own
 * scope, fetches a program that is linked on first use, sets the state it depends on and draws a
 * four-vertex strip. It neither clears nor presents: pixels the quad leaves uncovered keep their
 * content, and showing the result is up to the caller.
 */
#include "Classes/Velmo/MoviePresentation.h"
#include <GLES2/gl2.h>
#include <algorithm>
#include "Classes/Velmo/DisplaySurface.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"
#include "Platform/EGL/EaglContext.h"

namespace
{
const char* kVertexShader =
    "attribute vec2 position;\n"
    "attribute vec2 uv;\n"
    "varying vec2 v_uv;\n"
    "void main() { v_uv = uv; gl_Position = vec4(position, 0.0, 1.0); }\n";
// The texture holds BGRA bytes uploaded as BGRA: sampling gives colours in their places.
const char* kFragmentShader =
    "precision mediump float;\n"
    "varying vec2 v_uv;\n"
    "uniform sampler2D movie;\n"
    "void main() { gl_FragColor = vec4(texture2D(movie, v_uv).rgb, 1.0); }\n";

GLuint Compile(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// One program per context group; made on first use.
GLuint MovieProgram()
{
    static GLuint program = 0;
    // Only a linked program is stored, so a failed compile or link leaves zero here and the next
    // call tries again.
    if (program != 0)
        return program;
    GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0)
        return 0;
    GLuint made = glCreateProgram();
    glAttachShader(made, vertex);
    glAttachShader(made, fragment);
    // Attribute locations take effect at link time, so they are bound first; the draw call relies
    // on 0 and 1 without asking.
    glBindAttribLocation(made, 0, "position");
    glBindAttribLocation(made, 1, "uv");
    glLinkProgram(made);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(made, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        glDeleteProgram(made);
        return 0;
    }
    program = made;
    return program;
}
}  // namespace

bool DrawMovieFrameOverSurface(VelmoDisplaySurfaceGLES* surface, uint32_t texture, float videoWidth, float videoHeight, bool aspectFill)
{
    if (surface == nullptr || texture == 0 || videoWidth <= 0 || videoHeight <= 0)
        return false;
    // Has to come before MovieProgram, which may compile and link in the current context; the
    // previous context comes back on every return below.
    ScopedContextSwitch scope(surface->context);
    GLuint program = MovieProgram();
    if (program == 0)
        return false;
    const bool target = surface->targetFB != 0;
    const float w = static_cast<float>(target ? surface->targetW : surface->systemW);
    const float h = static_cast<float>(target ? surface->targetH : surface->systemH);
    GlesBindFramebuffer(kGlesFramebufferDraw, target ? surface->targetFB : surface->systemFB);
    glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Aspect fit inside the surface (fill: over it, the quad reaching past its edges); the rows run top down, so v
    // flips.
    const float scale = aspectFill ? std::max(w / videoWidth, h / videoHeight) : std::min(w / videoWidth, h / videoHeight);
    // Half extents in clip space, where 1 reaches the surface's edge. A 1920x1080 video on a
    // 1024x768 surface fits at scale 0.533, giving x = 1 and y = 0.75; filling uses 0.711, giving
    // x = 1.33 and y = 1.
    const float x = videoWidth * scale / w;
    const float y = videoHeight * scale / h;
    const GLfloat vertices[] = {-x, -y, 0, 1, x, -y, 1, 1, -x, y, 0, 0, x, y, 1, 0};
    glUseProgram(program);
    // With a buffer bound, the pointers below would be taken as offsets into it. The local array
    // is enough, since glDrawArrays reads it before returning.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), vertices);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), vertices + 2);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(program, "movie"), 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    return true;
}
