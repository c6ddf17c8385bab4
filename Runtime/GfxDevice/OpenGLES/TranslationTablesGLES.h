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
    // The graphics format of a render-texture colour format (0..25) in its sRGB form when it has one
    // and srgb asks for it; 0 (none) outside the table.
    static uint32_t RenderTextureColorFormat(int32_t renderTextureFormat, bool srgb);

    static GLenum Topology(int32_t topology);
    static GLenum BlendFactor(int32_t factor);
    static GLenum BlendOperation(int32_t operation);
    static GLenum CompareFunction(int32_t function);
    static GLenum StencilOperation(int32_t operation);
    static GLenum BufferTarget(int32_t kind);
    static GLenum BufferUsageHint(int32_t usage);
    // Sampling: wrap 0 repeat, 1 clamp, 2 mirror, 3 mirror once (mirror without hasMirrorOnce);
    // filter 0 point, 1 bilinear, 2 trilinear.
    static GLenum WrapMode(int32_t wrap, bool hasMirrorOnce);
    static GLenum MagFilter(int32_t filter);
    static GLenum MinFilter(int32_t filter, bool hasMipmaps);
    static GLenum SwizzleSource(int32_t source);
    static GLenum SRGBDecode(int32_t decode);
    // Blit kinds: 0 colour, 1 depth, 2 stencil, 3 colour and depth.
    static GLbitfield BlitMask(int32_t kind);
    // Read-buffer choices: 0 none, 2 back buffer, 3 + n colour attachment n (1 means "leave alone").
    static GLenum ReadBuffer(int32_t choice);

private:
    GLFormatDescGLES m_Formats[kFormatCount] = {};
    GLVertexFormatGLES m_VertexFormats[kVertexFormatCount] = {};
    GLenum m_FramebufferTargets[2] = {GL_FRAMEBUFFER, GL_FRAMEBUFFER};
};
