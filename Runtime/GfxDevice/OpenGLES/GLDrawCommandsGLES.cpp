// The GL interface's less common commands: captured, indirect and compute work, buffer copies and the
// stencil set-up. Each skips its call (with an error) when the context lacks the entry point, so a
// capability the driver did not give is never called through.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TranslationTablesGLES.h"

namespace
{
bool Present(const void* function, const char* what)
{
    if (function != nullptr)
        return true;
    VELMO_LOG_ERROR_FORMAT("GLES: %s is not available on this context, nothing is issued", what);
    return false;
}
}  // namespace

void GLInterfaceGLES::DrawArraysCapture(int topology, int count)
{
    if (count <= 0 || !Present(reinterpret_cast<const void*>(gl.glBeginTransformFeedback), "transform feedback"))
        return;
    const GLenum mode = PrimitiveMode(topology);
    gl.glBeginTransformFeedback(mode);
    gl.glDrawArrays(mode, 0, count);
    gl.glEndTransformFeedback();
}

void GLInterfaceGLES::DrawArraysIndirect(int topology, uint32_t buffer, uintptr_t offset)
{
    if (!Present(reinterpret_cast<const void*>(gl.glDrawArraysIndirect), "glDrawArraysIndirect"))
        return;
    BindBufferTarget(kGLBufferDrawIndirect, GL_DRAW_INDIRECT_BUFFER, buffer);
    gl.glDrawArraysIndirect(TranslationTablesGLES::Topology(topology), reinterpret_cast<const void*>(offset));
}

void GLInterfaceGLES::DrawElementsIndirect(int topology, uint32_t buffer, uintptr_t offset)
{
    if (!Present(reinterpret_cast<const void*>(gl.glDrawElementsIndirect), "glDrawElementsIndirect"))
        return;
    BindBufferTarget(kGLBufferDrawIndirect, GL_DRAW_INDIRECT_BUFFER, buffer);
    gl.glDrawElementsIndirect(TranslationTablesGLES::Topology(topology), GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset));
}

void GLInterfaceGLES::DispatchCompute(int x, int y, int z)
{
    if (x <= 0 || y <= 0 || z <= 0 || !Present(reinterpret_cast<const void*>(gl.glDispatchCompute), "glDispatchCompute"))
        return;
    gl.glDispatchCompute(static_cast<GLuint>(x), static_cast<GLuint>(y), static_cast<GLuint>(z));
}

void GLInterfaceGLES::DispatchComputeIndirect(uint32_t buffer, uintptr_t offset)
{
    if (!Present(reinterpret_cast<const void*>(gl.glDispatchComputeIndirect), "glDispatchComputeIndirect"))
        return;
    BindBufferTarget(kGLBufferDispatchIndirect, GL_DISPATCH_INDIRECT_BUFFER, buffer);
    gl.glDispatchComputeIndirect(static_cast<GLintptr>(offset));
}

void GLInterfaceGLES::CopyBufferSubData(uint32_t source, uint32_t destination, ptrdiff_t sourceOffset,
                                        ptrdiff_t destinationOffset, ptrdiff_t size)
{
    if (size <= 0 || sourceOffset < 0 || destinationOffset < 0 ||
        !Present(reinterpret_cast<const void*>(gl.glCopyBufferSubData), "glCopyBufferSubData"))
        return;
    // Buffer updates may be routed to the array target on this context: the copy writes through
    // whichever target the destination was bound to.
    const GLenum write = BindBuffer(destination, kGLBufferCopyWrite);
    BindBufferTarget(kGLBufferCopyRead, GL_COPY_READ_BUFFER, source);
    gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, write, sourceOffset, destinationOffset, size);
}

void GLInterfaceGLES::SetStencil(const GLStencilDescription* description, int reference)
{
    if (description == nullptr)
        return;
    if (m_Caching && description == m_Stencil && reference == m_StencilReference)
    {
        CountHit();
        return;
    }
    Miss();
    m_Stencil = description;
    m_StencilReference = reference;
    if (description->enabled)
        Enable(kGLEnableStencilTest);
    else
        Disable(kGLEnableStencilTest);
    const GLStencilDescription::Face* faces[2] = {&description->front, &description->back};
    const GLenum names[2] = {GL_FRONT, GL_BACK};
    for (int i = 0; i < 2; ++i)
    {
        const GLStencilDescription::Face& face = *faces[i];
        gl.glStencilFuncSeparate(names[i], TranslationTablesGLES::CompareFunction(face.compare), reference, description->readMask);
        gl.glStencilOpSeparate(names[i], TranslationTablesGLES::StencilOperation(face.failOp),
                               TranslationTablesGLES::StencilOperation(face.depthFailOp),
                               TranslationTablesGLES::StencilOperation(face.passOp));
    }
    gl.glStencilMask(description->writeMask);
}
