// Drawing requests turned into device calls: one submesh or a whole mesh at once, the draw and clean-up
// callbacks of mesh render nodes, procedural draws without geometry, clearing the render target (with a
// quad when the device cannot clear the viewport alone) and the full-screen quad of texture blits.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDevice;
class Mesh;
class ShaderPropertySheet;
class VertexFormat;
struct RenderNodeQueue;
struct VertexStreamSet;

// Draws the submesh (clamped to the last; -1 is the last) from a filled stream set; false when nothing
// was drawn.
bool DrawSubMeshFromStreams(GfxDevice& device, const VertexStreamSet& set, const Mesh& mesh, uint32_t channelMask, int subMesh);
void DrawMeshSubMesh(GfxDevice& device, uint32_t channelMask, Mesh& mesh, int subMesh, Mesh* additional = nullptr);
// The submesh (clamped to the last) drawn instanceCount times in one draw; false when nothing was drawn.
bool DrawMeshSubMeshInstanced(GfxDevice& device, uint32_t channelMask, Mesh& mesh, int subMesh, int instanceCount);
// The submesh's streams drawn with the draw arguments the compute buffer holds at the offset.
bool DrawMeshSubMeshIndirect(GfxDevice& device, uint32_t channelMask, Mesh& mesh, int subMesh, int32_t argumentBuffer, uint32_t argumentOffset);
// Every submesh in order for -1; the device's world matrix is as it was afterwards.
void DrawMeshNow(GfxDevice& device, uint32_t channelMask, Mesh& mesh, int subMesh, const Matrix4x4f& matrix, int transformType = 1);

// Text and GUI meshes: on the Metal devices (renderers 16 and 18) the mesh's vertices and indices are copied
// into a dynamic-buffer chunk of the format's packed layout and drawn from there; elsewhere submesh 0 is
// drawn from the mesh's buffers.
struct DynamicMeshFormat
{
    uint32_t channelMask;
    VertexFormat* format;
};
void DrawMeshThroughDynamicBuffer(GfxDevice& device, uint32_t channelMask, Mesh& mesh, const DynamicMeshFormat& format);

// Mesh render node callbacks: the node's payload is a MeshRenderingData.
void DrawMeshNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, int subMesh);
// The same with the channels the applied pass's program reads: a device that gives a program's inputs
// consecutive locations in channel order needs exactly those channels to place each one where it reads.
void DrawMeshNodeChannels(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, int subMesh, uint32_t channelMask);
void ReleaseMeshNode(RenderNodeQueue& queue, int nodeIndex);

void DrawProcedural(GfxDevice& device, int topology, int vertexCount, int instanceCount);
void DrawProceduralIndirect(GfxDevice& device, int topology, int32_t argumentBuffer, uint32_t argumentOffset);

// Clears the whole target through the device, or with a quad when the viewport covers less of it.
void ClearRenderTarget(GfxDevice& device, uint32_t clearFlags, const ColorRGBAf& color, uint32_t stencil, const ShaderPropertySheet* properties,
                       float depth);
// The quad clear applies pass (flags & 7) of the built-in clear shader (ApplyBuiltinClearPass) or of the
// hook a test installs; it answers the channel mask the pass wants, or false when it cannot apply the pass,
// and then the quad clear draws nothing. A null hook restores the clear shader.
typedef bool (*ClearPassHook)(GfxDevice& device, int pass, const ShaderPropertySheet* properties, uint32_t& channelMask);
void SetClearPassHook(ClearPassHook hook);
void ClearWithQuad(GfxDevice& device, uint32_t clearFlags, const ColorRGBAf& color, const ShaderPropertySheet* properties);

// Screen-space drawing in the unit square: identity world and view, an orthographic 0..1 projection with the clear
// shader's near -1 and far 100; the device's matrices are put back when the scope ends.
class UnitOrthoMatrices
{
public:
    explicit UnitOrthoMatrices(GfxDevice& device);
    ~UnitOrthoMatrices();
    UnitOrthoMatrices(const UnitOrthoMatrices&) = delete;
    UnitOrthoMatrices& operator=(const UnitOrthoMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
};

struct FullscreenQuadRect
{
    float x, y, width, height;
};
// Four 20-byte vertices (position, first texture coordinate) of a quads chunk; flip swaps the rows.
bool BuildFullscreenQuad(GfxDevice& device, bool flip, const FullscreenQuadRect& uv, DynamicVBOChunkHandle& chunk);
void DrawFullscreenQuad(GfxDevice& device, uint32_t channelMask, const DynamicVBOChunkHandle& chunk);
