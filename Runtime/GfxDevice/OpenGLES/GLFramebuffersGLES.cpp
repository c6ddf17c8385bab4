// Framebuffer objects with the context that made them, blits and resolves (in two steps where the
// driver cannot resolve and scale at once), draw buffers, attachment queries and renderbuffers.
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

// Creates, binds, blits and queries framebuffers while m_Framebuffers shadows the handles bound
// for drawing (0) and reading (1). Binds go through BindFramebuffer, which uses the shadow to skip
// redundant calls, and the blit and query methods use it to put earlier bindings back; a bind made
// around it would leave the shadow stale. A handle pairs the name with its context because
// framebuffer names are not shared between contexts. This constant is what DeleteFramebuffer
// leaves in a deleted handle.
const FramebufferHandleGLES kInvalidFramebufferGLES = {kInvalidGLName, kInvalidGLContext};

FramebufferHandleGLES GLInterfaceGLES::GenFramebuffer()
{
    GLuint name = 0;
    gl.glGenFramebuffers(1, &name);
    return {name, m_Context};
}

void GLInterfaceGLES::BindFramebuffer(int slot, FramebufferHandleGLES framebuffer)
{
    const int index = slot ? 1 : 0;
    FramebufferHandleGLES& shadow = m_Framebuffers[index];
    // The default framebuffer is the same whatever context it was asked through.
    if (framebuffer.name == 0 && shadow.name == 0)
        return;
    if (framebuffer == shadow)
        return;
    // Where the table gives plain GL_FRAMEBUFFER, one bind changes both the draw and the read
    // binding, so both shadows must follow.
    const GLenum target = m_Tables.GetFramebufferTarget(index);
    if (target == GL_FRAMEBUFFER)
        m_Framebuffers[0] = m_Framebuffers[1] = framebuffer;
    else
        shadow = framebuffer;
    // Another context's name would bind an unrelated object here; an invalid name makes GL refuse.
    const GLuint name = framebuffer.name != 0 && framebuffer.context != m_Context ? kInvalidGLName : framebuffer.name;
    gl.glBindFramebuffer(target, name);
}

void GLInterfaceGLES::DeleteFramebuffer(FramebufferHandleGLES& framebuffer, FramebufferHandleGLES fallback)
{
    // Name 0 is the default framebuffer and is never deleted; a handle deleted before is skipped.
    if (framebuffer.name == 0 || framebuffer == kInvalidFramebufferGLES)
        return;
    // A fallback equal to the doomed framebuffer would bind it again, so the default one takes its
    // place.
    const FramebufferHandleGLES replacement = fallback == framebuffer ? FramebufferHandleGLES{0, m_Context} : fallback;
    // Rebinding comes before deletion: GL resets a deleted binding to 0 on its own, which would
    // leave the shadow naming a dead object. With a single target this bind updates both shadows
    // and the read test below no longer matches.
    if (m_Framebuffers[0] == framebuffer)
        BindFramebuffer(kGLDrawFramebufferSlot, replacement);
    if (m_Framebuffers[1] == framebuffer)
        BindFramebuffer(kGLReadFramebufferSlot, replacement);
    // In another context the same number may belong to a different framebuffer; GL ignores names
    // it does not know.
    const GLuint name = framebuffer.context != m_Context ? kInvalidGLName : framebuffer.name;
    gl.glDeleteFramebuffers(1, &name);
    framebuffer = kInvalidFramebufferGLES;
}

void GLInterfaceGLES::BlitFramebuffer(FramebufferHandleGLES source, int readBuffer, FramebufferHandleGLES destination,
                                      FramebufferHandleGLES intermediate, GLRectInt s, GLRectInt d, int kind)
{
    const FramebufferHandleGLES savedDraw = m_Framebuffers[0];
    const FramebufferHandleGLES savedRead = m_Framebuffers[1];

    // GL_SAMPLES describes the draw framebuffer, so the source is bound there just to be measured.
    BindFramebuffer(kGLDrawFramebufferSlot, source);
    const GLint samples = GetInteger(GL_SAMPLES);
    const bool sameSize = s.width == d.width && s.height == d.height;
    const bool multisampled = samples > 1;
    // A multisampled source can be scaled in one blit only with the scaled resolve filter, which
    // needs hasBlitScaled; the branch below handles its absence.
    const GLenum filter = sameSize ? GL_NEAREST : (multisampled ? GL_SCALED_RESOLVE_FASTEST_EXT : GL_LINEAR);

    // The read buffer is state of the framebuffer object, so with separate targets it is read
    // before the source replaces the old one, and written back after savedRead is bound again.
    const GLint savedReadBuffer = GetInteger(GL_READ_BUFFER);
    BindFramebuffer(kGLReadFramebufferSlot, source);
    // A readBuffer of 1 leaves the selection alone. The default framebuffer has no colour
    // attachments, hence GL_BACK.
    if (readBuffer != 1)
        gl.glReadBuffer(source.name == 0 ? GL_BACK : TranslationTablesGLES::ReadBuffer(readBuffer));

    const GLbitfield mask = TranslationTablesGLES::BlitMask(kind);
    if (!sameSize && multisampled && !GraphicsCapsInstance().gles.hasBlitScaled)
    {
        // Resolve at the source size first, then scale the single-sample copy.
        BindFramebuffer(kGLDrawFramebufferSlot, intermediate);
        // A plain multisample resolve cannot scale, so both rectangles are the source's. The
        // intermediate must therefore reach s.x + s.width by s.y + s.height: x 10 and width 20
        // fill columns 10 to 29.
        gl.glBlitFramebuffer(s.x, s.y, s.x + s.width, s.y + s.height, s.x, s.y, s.x + s.width, s.y + s.height, mask, GL_NEAREST);
        BindFramebuffer(kGLReadFramebufferSlot, intermediate);
        BindFramebuffer(kGLDrawFramebufferSlot, destination);
        gl.glBlitFramebuffer(s.x, s.y, s.x + s.width, s.y + s.height, d.x, d.y, d.x + d.width, d.y + d.height, mask, GL_LINEAR);
    }
    else
    {
        BindFramebuffer(kGLDrawFramebufferSlot, destination);
        gl.glBlitFramebuffer(s.x, s.y, s.x + s.width, s.y + s.height, d.x, d.y, d.x + d.width, d.y + d.height, mask, filter);
    }

    BindFramebuffer(kGLReadFramebufferSlot, savedRead);
    if (readBuffer != 1)
        gl.glReadBuffer(static_cast<GLenum>(savedReadBuffer));
    BindFramebuffer(kGLDrawFramebufferSlot, savedDraw);
}

void GLInterfaceGLES::Resolve(FramebufferHandleGLES source, int readBuffer, FramebufferHandleGLES destination, int width, int height, int kind)
{
    // Without blit support nothing is copied and the caller gets no sign of it.
    if (!GraphicsCapsInstance().gles.hasBlitFramebuffer)
        return;
    const GLRectInt rect = {0, 0, width, height};
    // Same sizes never take the two-step path, so the intermediate is never bound.
    BlitFramebuffer(source, readBuffer, destination, {0, reinterpret_cast<void*>(~uintptr_t(0))}, rect, rect, kind);
}

void GLInterfaceGLES::SetDrawBuffers(int count, const GLenum* attachments)
{
    // ES has no glDrawBuffer, so even one attachment goes through glDrawBuffers there. On desktop
    // a count of 1 takes glDrawBuffer, and a count of 0 changes nothing.
    if ((count > 1 || IsGLESFeatureLevel(m_Level)) && gl.glDrawBuffers != nullptr)
        gl.glDrawBuffers(count, attachments);
    else if (count >= 1 && gl.glDrawBuffer != nullptr)
        gl.glDrawBuffer(attachments[0]);
}

GLAttachmentInfo GLInterfaceGLES::GetAttachmentInfo(FramebufferHandleGLES framebuffer, GLenum attachment)
{
    const FramebufferHandleGLES previous = m_Framebuffers[0];
    BindFramebuffer(kGLDrawFramebufferSlot, framebuffer);
    // Values GL does not write, as when it rejects the query, stay as set here.
    GLAttachmentInfo info = {0, GL_FRAMEBUFFER, 0};
    gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &info.objectType);
    gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &info.objectName);
    BindFramebuffer(kGLDrawFramebufferSlot, previous);
    return info;
}

// Describes the framebuffer bound at the time of the call; sample and coverage fields stay 0 where
// the capability is absent, as GL would raise an error for an unknown enum.
FramebufferBitsGLES GLInterfaceGLES::GetFramebufferBits()
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    FramebufferBitsGLES bits = {};
    bits.red = GetInteger(GL_RED_BITS);
    bits.green = GetInteger(GL_GREEN_BITS);
    bits.blue = GetInteger(GL_BLUE_BITS);
    bits.alpha = GetInteger(GL_ALPHA_BITS);
    bits.depth = GetInteger(GL_DEPTH_BITS);
    bits.stencil = GetInteger(GL_STENCIL_BITS);
    if (caps.hasMSAARenderbuffers)
    {
        bits.samples = GetInteger(GL_SAMPLES);
        bits.sampleBuffers = GetInteger(GL_SAMPLE_BUFFERS);
    }
    if (caps.gles.hasNVCoverageSample)
    {
        bits.coverageSamples = GetInteger(GL_COVERAGE_SAMPLES_NV);
        bits.coverageBuffers = GetInteger(GL_COVERAGE_BUFFERS_NV);
    }
    return bits;
}

uint32_t GLInterfaceGLES::CreateRenderbuffer(int samples, uint32_t format, int width, int height)
{
    const GLenum internalFormat = m_Tables.GetFormatDesc(format).internalFormat;
    GLuint name = 0;
    gl.glGenRenderbuffers(1, &name);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, name);
    // Falls back to single-sample storage when multisampling is unavailable, and the returned name
    // does not tell which was made.
    if (samples > 1 && GraphicsCapsInstance().hasMSAARenderbuffers && gl.glRenderbufferStorageMultisample != nullptr)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    // Whatever renderbuffer was bound before the call is not restored.
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return name;
}

void GLInterfaceGLES::DeleteRenderbuffer(uint32_t& name)
{
    if (name == 0 || name == kInvalidGLName)
        return;
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.glDeleteRenderbuffers(1, &name);
    // Makes a second delete through the same variable a no-op.
    name = kInvalidGLName;
}
