// Vertex declarations on OpenGL ES: a declaration is the mesh's channel layout, kept as a record; the
// attribute pointers are set at draw time from it, the bound streams and the program's channel mask.
// Programs bind their attribute names to consecutive locations in channel order, and the binder
// gives the channels of the mask the same consecutive numbers.
#pragma once
#include <cstdint>
#include "Runtime/GfxDevice/LayoutVertexDeclarationCache.h"

class GLInterfaceGLES;

class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelLayout& layout) : VertexDeclaration(layout) {}
};

class VertexDeclarationCacheGLES : public LayoutVertexDeclarationCache
{
};

// One bound vertex stream: its GL buffer name (0: none) and stride.
struct VertexStreamGLES
{
    uint32_t buffer;
    uint32_t stride;
};

// The device's default vertex stream of a kind (0 general, 1 for normals and tangents) covering a
// vertex count.
typedef VertexStreamGLES (*DefaultVertexStreamGLES)(int kind, uint32_t vertexCount);

// Sets the attribute arrays of one draw: the channels of channelMask. Attribute locations are consecutive over
// programMask, the channels the linked program gave locations to (GlslGpuProgramGLES::AttributeMask; all bits: the
// draw's own mask), so a draw whose mask names fewer or more channels than the program still feeds each attribute its
// own channel; a channel the program has no location for is not bound. A channel whose stream index equals
// streamCount reads the default stream (none when defaultVertexCount is 0); attributes beyond the device's maximum
// are reported and left unbound; attributes 1.. that were not set are disabled.
void BindVertexAttributesGLES(GLInterfaceGLES& gl, uint32_t channelMask, const VertexDeclaration& declaration,
                              const VertexStreamGLES* streams, uint32_t firstVertex, uint32_t streamCount,
                              uint32_t defaultVertexCount, DefaultVertexStreamGLES defaultStream, uint32_t programMask = 0xFFFFFFFFu);
