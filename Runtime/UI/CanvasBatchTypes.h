// The records a canvas batches with: one element per piece of geometry a canvas renderer hands over,
// the per-submesh render records built from them each rebuild, the material batches and the draw
// items (one texture and clip rectangle each) that drawing walks, and the per-record geometry
// instances the vertex fill writes.
#pragma once
#include <algorithm>
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"

namespace UI
{
enum
{
    kCanvasMaxSubMeshes = 8,
    // 16-bit indices are relative to a draw item's base vertex.
    kCanvasMaxDrawItemVertices = 65535,
};

// Extra vertex channels of a canvas (m_AdditionalShaderChannelsFlag).
enum CanvasShaderChannels : int32_t
{
    kCanvasChannelTexCoord1 = 1,
    kCanvasChannelTexCoord2 = 2,
    kCanvasChannelTexCoord3 = 4,
    kCanvasChannelNormal = 8,
    kCanvasChannelTangent = 16,
};

// A box as minimum and maximum corners; empty is +infinity minimum, -infinity maximum.
struct CanvasBox
{
    Vector3f min;
    Vector3f max;

    static CanvasBox Empty();
    bool IsEmpty() const;
    // Inline: the records and fill loops take the union of thousands of boxes.
    void Encapsulate(const CanvasBox& other)
    {
        min = Vector3f(std::min(min.x, other.min.x), std::min(min.y, other.min.y), std::min(min.z, other.min.z));
        max = Vector3f(std::max(max.x, other.max.x), std::max(max.y, other.max.y), std::max(max.z, other.max.z));
    }
};

struct CanvasElement
{
    int32_t materials[kCanvasMaxSubMeshes] = {};
    SubMesh subMeshes[kCanvasMaxSubMeshes];
    int32_t materialCount = 0;
    int32_t textureID = 0;
    int32_t alphaTextureID = 0;
    Vector4f texelSize;
    SharedMeshData* mesh = nullptr;   // one reference held
    int32_t elementIndex = 0;
    Matrix4x4f localToCanvas;
    CanvasBox localBounds = CanvasBox::Empty();
    CanvasBox canvasBounds = CanvasBox::Empty();
    Vector4f rectA;                   // (min x, min y, -max x, -max y)
    Vector4f rectB;                   // (max x, max y, -min x, -min y)
    // Beside the colour: a colour change writes both, so they share a cache line in most elements.
    int32_t changeKind = 0;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    float groupAlpha = 1.0f;
    Vector4f clipRect;                // x, y, width, height
    uint8_t alphaTexture = 0;
    uint8_t clip = 0;
    uint8_t nestedCanvas = 0;
    uint8_t flat = 1;
    uint8_t cull = 0;
};

// canvasBounds from localBounds and the matrix, then the rect packings and the flat flag.
void UpdateElementCanvasBounds(CanvasElement& element);

struct CanvasRenderRecord
{
    CanvasRenderRecord() = default;
    // Built where it stays from an element (CollectCanvasRecords), each field written once: the record of the
    // element's submesh subMeshIndex, or for a negative index the placeholder of a nested canvas (no material, mesh or
    // texture).
    CanvasRenderRecord(const CanvasElement& element, int subMeshIndex);

    int32_t material = 0;
    int32_t textureID = 0;
    int32_t alphaTextureID = 0;
    Vector4f texelSize;
    SharedMeshData* mesh = nullptr;   // one reference held while the record lives
    SubMesh subMesh;
    int32_t recordIndex = 0;
    Matrix4x4f localToCanvas;
    Vector4f rectA;
    Vector4f rectB;
    CanvasBox canvasBounds;
    ColorRGBAf color;
    float groupAlpha = 1.0f;
    Vector4f clipRect;
    uint8_t alphaTexture = 0;
    uint8_t clip = 0;
    uint8_t nestedCanvas = 0;
    uint8_t flat = 1;
    uint8_t valid = 0;
};

struct CanvasSortKey
{
    int32_t recordIndex;
    int32_t depth;
    int32_t material;
    uint32_t texture;
};

// What the depth pass reads of a record, packed apart from the record so that the serial pass walks one small array:
// the rect packings and the cells the record covers (half-open; cellX0 > cellX1 for a record ordered by hierarchy:
// a placeholder, one that is not flat, or one over too many cells). Plain data (no constructor), like the other
// per-record arrays of a build below, so that making room for thousands costs no constructor loop.
struct CanvasDepthInput
{
    float rectA[4];
    float rectB[4];
    int32_t cellX0;
    int32_t cellX1;
    int32_t cellY0;
    int32_t cellY1;

    bool InGrid() const { return cellX0 <= cellX1; }
};

// The fields that decide whether two records may share a draw, packed apart from the record.
struct CanvasBatchIdentity
{
    int32_t material;
    int32_t textureID;
    int32_t alphaTextureID;
    uint8_t alphaTexture;
    uint8_t clip;
    uint8_t nestedCanvas;
    uint8_t flat;
    float clipRect[4];
};

// A sort key as two unsigned words that order as (depth, material signed, texture unsigned, record index).
struct CanvasPackedKey
{
    uint64_t high;
    uint64_t low;

    uint32_t RecordIndex() const { return uint32_t(low); }
};

inline bool operator<(const CanvasPackedKey& a, const CanvasPackedKey& b)
{
    return a.high < b.high || (a.high == b.high && a.low < b.low);
}

// What the grouping walk reads of each sorted record, written beside the sorted order by the jobs that produce it.
struct CanvasSortedBrief
{
    uint32_t vertexCount;
    uint32_t indexCount;
    uint8_t nestedCanvas;
    // Batch and draw-item fields equal bit for bit to the previous sorted record's: the record joins whatever that
    // one joined, as far as material, texture and clipping go.
    uint8_t sameAsPrevious;
};

// Where the grouping puts one drawn record: its sorted position, its draw item's base vertex and its place in the
// canvas buffers. The fill jobs complete instances from these.
struct CanvasInstancePlace
{
    int32_t sortedIndex;
    int32_t baseVertex;
    uint32_t bufferVertex;
    uint32_t bufferIndex;
};

struct CanvasBatch
{
    uint8_t nestedCanvas = 0;
    int32_t material = 0;
    int32_t firstDrawItem = 0;
    int32_t drawItemCount = 0;
};

// The per-draw properties of a draw item, as the UI shaders read them.
struct CanvasDrawProperties
{
    int32_t mainTex = 0;            // "_MainTex"
    Vector4f mainTexTexelSize;      // "_MainTex_TexelSize"
    int32_t alphaTex = 0;           // "_AlphaTex"
    Vector4f textureSampleAdd;      // "_TextureSampleAdd"
    float useClipRect = 0.0f;       // "_UseClipRect"
    Vector4f clipRect;              // "_ClipRect" as (x min, y min, x max, y max)
};

struct CanvasDrawItem
{
    CanvasDrawProperties properties;
    DrawBuffersRange range;
};

struct CanvasGeometryInstance
{
    const CanvasRenderRecord* record = nullptr;   // the record it draws
    SharedMeshData* mesh = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    Matrix4x4f localToCanvas;
    ColorRGBAf color;
    int32_t baseVertex = 0;          // of the draw item
    // Where the instance's vertices and indices start in the canvas buffers: every instance's place
    // is known before the fill, so ranges of instances fill in parallel.
    uint32_t bufferVertex = 0;
    uint32_t bufferIndex = 0;
    uint8_t valid = 0;
};

// What the records of a build add up to.
struct CanvasRecordTotals
{
    int32_t recordCount = 0;
    int64_t vertexCount = 0;
    int64_t indexCount = 0;
    CanvasBox bounds = CanvasBox::Empty();
};

// Vertex stride of the canvas vertex layout for a channel mask: 24 bytes (position, colour, first
// texture coordinate) plus 12 for normal, 8 per extra texture coordinate and 16 for tangent.
uint32_t CanvasVertexStride(int32_t channelFlags);
// The device channel mask (bits of ShaderChannel) of that layout.
uint32_t CanvasVertexChannelMask(int32_t channelFlags);
}  // namespace UI
