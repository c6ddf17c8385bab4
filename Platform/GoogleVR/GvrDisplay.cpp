/*
 * Draws two eye textures side by side onto the display, each through a grid that bends the picture
 * for the lens. Present saves the GL state, builds the program and grids on first use, finds the
 * display's framebuffer and size, draws one half per eye and puts the state back on each way out
 * after the save. The GL objects stay in s_Resources across frames until Release; an id of 0 there
 * means not yet made. Present and Release need the GL context that owns these objects to be
 * current.
 */
#include "Platform/GoogleVR/GvrDisplay.h"
#include <GLES3/gl3.h>
#include <cstddef>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
GvrDisplayFramebuffer s_Display = nullptr;

// A 41 x 41 grid per eye: positions evenly over the half, each carrying the buffer point the lens shows there.
constexpr int kGridSide = 41;

// position runs from 0 to 1 over the whole display and becomes clip space -1 to 1: x 0.75, the
// middle of eye 1's half, becomes 0.5.
const char* const kVertex =
    "#version 300 es\n"
    "in vec2 position;\n"
    "in vec2 source;\n"
    "out vec2 uv;\n"
    "void main() { uv = source; gl_Position = vec4(position * 2.0 - 1.0, 0.0, 1.0); }\n";
// Outside the buffer the lens shows nothing.
const char* const kFragment =
    "#version 300 es\n"
    "precision mediump float;\n"
    "uniform sampler2D eye;\n"
    "uniform vec4 area;\n"
    "in vec2 uv;\n"
    "out vec4 color;\n"
    "void main() {\n"
    "  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) { color = vec4(0.0, 0.0, 0.0, 1.0); return; }\n"
    "  color = vec4(texture(eye, vec2(mix(area.x, area.y, uv.x), mix(area.z, area.w, uv.y))).rgb, 1.0);\n"
    "}\n";

// failed stays set after a program could not be made, so later frames do not compile again;
// Release clears it. indexCount is one eye's share, not the whole list.
struct Resources
{
    GLuint program = 0, buffer = 0, indices = 0, vertexArray = 0;
    GLint eyeLocation = -1, areaLocation = -1;
    bool failed = false;
    int indexCount = 0;
};
Resources s_Resources;

GLuint Compile(GLenum stage, const char* text)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    VELMO_LOG_ERROR_FORMAT("gvr: the distortion shader does not compile: %s", log);
    glDeleteShader(shader);
    return 0;
}

bool MakeProgram()
{
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertex), fragment = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (vertex == 0 || fragment == 0)
    {
        // One of the two may have compiled; glDeleteShader ignores the 0 of the other.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations take effect at the link, so they are bound before it; FillGrids relies on 0 and 1.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "source");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        VELMO_LOG_ERROR("gvr: the distortion program does not link.");
        glDeleteProgram(program);
        return false;
    }
    s_Resources.program = program;
    s_Resources.eyeLocation = glGetUniformLocation(program, "eye");
    s_Resources.areaLocation = glGetUniformLocation(program, "area");
    return true;
}

// Both eyes' grids in one buffer (eye 0 first), and their triangles in one index list (eye 0's half first).
void FillGrids(void (*distort)(void*, int, const float*, float*), void* context)
{
    std::vector<float> vertices;
    vertices.reserve(2 * kGridSide * kGridSide * 4);
    for (int eye = 0; eye < 2; ++eye)
        for (int row = 0; row < kGridSide; ++row)
            for (int column = 0; column < kGridSide; ++column)
            {
                // Dividing by 40 puts the last column and row exactly on 1, so the grid reaches
                // the edges of its half.
                const float point[2] = {float(column) / float(kGridSide - 1), float(row) / float(kGridSide - 1)};
                float shown[2] = {point[0], point[1]};
                if (distort != nullptr)
                    distort(context, eye, point, shown);
                // Four floats per vertex: x squeezed into the eye's half, y, then the lens's
                // point. Eye 1's column 20 has point 0.5 and lands at x 0.75.
                vertices.push_back(0.5f * float(eye) + 0.5f * point[0]);
                vertices.push_back(point[1]);
                vertices.push_back(shown[0]);
                vertices.push_back(shown[1]);
            }
    std::vector<uint16_t> indices;
    for (int eye = 0; eye < 2; ++eye)
        for (int row = 1; row < kGridSide; ++row)
            for (int column = 1; column < kGridSide; ++column)
            {
                // a is one corner of a cell and b the vertex one row before it. For eye 0, row 1,
                // column 1, a is 42 and b is 1, giving triangles 42, 1, 0 and 0, 41, 42. Both eyes
                // together have 2 x 1681 = 3362 vertices, which 16 bits can number.
                const uint16_t a = uint16_t(eye * kGridSide * kGridSide + row * kGridSide + column), b = uint16_t(a - kGridSide);
                const uint16_t quad[6] = {a, b, uint16_t(b - 1), uint16_t(b - 1), uint16_t(a - 1), a};
                indices.insert(indices.end(), quad, quad + 6);
            }
    s_Resources.indexCount = int(indices.size() / 2);
    // The vertex array is bound first because it records the index buffer and attribute pointers
    // set after it.
    glGenVertexArrays(1, &s_Resources.vertexArray);
    glBindVertexArray(s_Resources.vertexArray);
    glGenBuffers(1, &s_Resources.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, s_Resources.buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &s_Resources.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s_Resources.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<const void*>(2 * sizeof(float)));
}

// The display's size from its first colour attachment.
bool DisplaySize(GLuint framebuffer, GLint& width, GLint& height)
{
    if (framebuffer == 0)
    {
        // The default framebuffer is sized by the viewport in force, so Present must call this
        // before it sets its own.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        width = viewport[2];
        height = viewport[3];
        return width > 0 && height > 0;
    }
    // These queries ask the draw framebuffer binding, so the caller must have bound the
    // framebuffer there.
    GLint type = GL_NONE, name = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    if (type == GL_RENDERBUFFER)
    {
        // SavedState does not cover the renderbuffer binding, so it is kept and put back here.
        GLint previous = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(name));
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(previous));
    }
    else
    {
        // A texture's level size is a GL ES 3.1 query: such a display is sized by the viewport.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        width = viewport[2];
        height = viewport[3];
    }
    return width > 0 && height > 0;
}

// The GL state the draw changes, taken before and put back after, so the engine's own state cache stays true.
struct SavedState
{
    // The index buffer binding is not listed, as it belongs to the vertex array object and returns
    // with it.
    GLint program, vertexArray, arrayBuffer, drawFramebuffer, readFramebuffer, activeTexture, texture, sampler;
    GLint viewport[4];
    GLboolean colorMask[4];
    GLfloat clearColor[4];
    GLboolean blend, depth, scissor, cull, stencil;
    void Take()
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        // The active unit is read before unit 0 is made active; the texture and sampler queries
        // then answer for unit 0, the one the draw uses.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        stencil = glIsEnabled(GL_STENCIL_TEST);
    }
    static void Enable(GLenum capability, GLboolean on)
    {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }
    void Restore() const
    {
        glUseProgram(GLuint(program));
        glBindVertexArray(GLuint(vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
        // Unit 0 is still active here, so the texture goes back where Take found it; only then is
        // the caller's unit made active.
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glBindSampler(0, GLuint(sampler));
        glActiveTexture(GLenum(activeTexture));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        Enable(GL_BLEND, blend);
        Enable(GL_DEPTH_TEST, depth);
        Enable(GL_SCISSOR_TEST, scissor);
        Enable(GL_CULL_FACE, cull);
        Enable(GL_STENCIL_TEST, stencil);
    }
};
}  // namespace

void InstallGvrDisplayFramebuffer(GvrDisplayFramebuffer framebuffer)
{
    s_Display = framebuffer;
}

namespace gvr_display
{
bool Present(const EyeSource eyes[2], void (*distort)(void*, int, const float*, float*), void* context)
{
    if (s_Resources.failed)
        return false;
    // Taken before the program and grids are made, since making them also changes bindings.
    SavedState saved;
    saved.Take();
    if (s_Resources.program == 0 && !MakeProgram())
    {
        s_Resources.failed = true;
        saved.Restore();
        return false;
    }
    // distort is asked only while no grid exists: its results stay in the buffer, and another lens
    // takes effect only after Release.
    if (s_Resources.vertexArray == 0)
        FillGrids(distort, context);
    const GLuint display = s_Display != nullptr ? s_Display() : 0;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, display);
    GLint width = 0, height = 0;
    // A context without a window has no framebuffer 0 to show on.
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || !DisplaySize(display, width, height))
    {
        saved.Restore();
        return false;
    }
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    // The clear obeys the scissor test and the colour mask, so both are reset before it. Its black
    // remains in a half whose eye has no texture.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(s_Resources.program);
    glBindVertexArray(s_Resources.vertexArray);
    // A sampler object left on unit 0 would override the eye texture's own filtering and wrapping.
    glBindSampler(0, 0);
    glUniform1i(s_Resources.eyeLocation, 0);
    for (int eye = 0; eye < 2; ++eye)
    {
        if (eyes[eye].texture == 0)
            continue;
        glBindTexture(GL_TEXTURE_2D, eyes[eye].texture);
        // The shader mixes x from uv[0] to uv[1] and y from uv[2] to uv[3]: with 0, 0.5, 0, 1 the
        // lens point 0.5, 0.5 samples 0.25, 0.5. Its edge test comes before the mix, so a point
        // outside one eye's area turns black instead of showing the other eye's part of a shared
        // texture.
        glUniform4fv(s_Resources.areaLocation, 1, eyes[eye].uv);
        // Each eye has 40 x 40 cells of 6 indices, 9600 in all, so eye 1 starts at byte 19200.
        glDrawElements(GL_TRIANGLES, s_Resources.indexCount, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(size_t(eye) * size_t(s_Resources.indexCount) * sizeof(uint16_t)));
    }
    saved.Restore();
    return true;
}

void Release()
{
    if (s_Resources.program != 0)
        glDeleteProgram(s_Resources.program);
    if (s_Resources.vertexArray != 0)
        glDeleteVertexArrays(1, &s_Resources.vertexArray);
    if (s_Resources.buffer != 0)
        glDeleteBuffers(1, &s_Resources.buffer);
    if (s_Resources.indices != 0)
        glDeleteBuffers(1, &s_Resources.indices);
    // The zeroed ids make the next Present build everything again, also after a failure.
    s_Resources = Resources();
}
}  // namespace gvr_display
