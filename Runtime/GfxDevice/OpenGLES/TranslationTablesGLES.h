// The engine's enumerations in GL terms: graphics formats, vertex formats, topologies, blend, compare
// and stencil values, texture dimensions and sampler types. The format and vertex-format tables follow
// the capabilities of the context they were built for. A value outside a table is logged and answers
// the table's neutral entry.
#pragma once
#include <cstdint>
#include "Runtime/GfxDevice/OpenGLES/GLIncludes.h"

struct GraphicsCaps;

struct GLFormatDescGLES
{
    uint32_t internalFormat;
    uint32_t format;  // 0 for compressed formats
    uint32_t type;    // 0 for compressed formats
    uint32_t flags;   // bit 0: allocate with immutable texture storage
};
enum { kGLFormatImmutableStorage = 1u };

struct GLVertexFormatGLES
{
    uint32_t type;
    int32_t kind;  // 0 float, 1 integer, 2 normalised integer
};

class TranslationTablesGLES
{
public:
    enum { kFormatCount = 142, kVertexFormatCount = 13 };

    void Build(const GraphicsCaps& caps, int32_t level);

    const GLFormatDescGLES& GetFormatDesc(uint32_t graphicsFormat) const;
    GLVertexFormatGLES GetVertexFormat(uint32_t vertexFormat) const;
    GLenum GetFramebufferTarget(int readNotDraw) const { return m_FramebufferTargets[readNotDraw ? 1 : 0]; }

    static int32_t GetTextureDimension(GLenum target);
    static GLenum GetTextureTarget(int32_t dimension);
    static int32_t GetSamplerDimension(GLenum samplerType);
    static uint32_t GetGraphicsFormatOfGL(GLenum internalFormat);

    static GLenum Topology(int32_t topology);
    static GLenum BlendFactor(int32_t factor);
    static GLenum BlendOperation(int32_t operation);
    static GLenum CompareFunction(int32_t function);
    static GLenum StencilOperation(int32_t operation);
    static GLenum BufferTarget(int32_t kind);
    static GLenum BufferUsageHint(int32_t usage);

private:
    GLFormatDescGLES m_Formats[kFormatCount] = {};
    GLVertexFormatGLES m_VertexFormats[kVertexFormatCount] = {};
    GLenum m_FramebufferTargets[2] = {GL_FRAMEBUFFER, GL_FRAMEBUFFER};
};
