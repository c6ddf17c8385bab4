/*
 * Turns a sprite's border grid into a quad mesh of a requested size. GenerateSpriteTilingMesh lays
 * out the sections, counts their quads, sizes the mesh on the calling thread and submits a job
 * that fills it; when the counts are zero or out of range it writes one stretched quad itself.
 * Counting and filling both take their tiles from ComputeAxisTiles, so the buffers match what the
 * job writes. The mesh reference and the job data pass to the job once it is submitted, and are
 * released on the spot after the fallback quad.
 */
#include "Runtime/Sprites/SpriteTiling.h"
#include <climits>
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"

namespace
{
const uint32_t kTilingChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

// A count for a "%d" in a message: counts that overflowed an int print as its largest value.
int PrintableCount(double count)
{
    // NaN fails this comparison as well, so it prints as INT_MAX rather than as 0.
    if (!(count < double(INT_MAX)))
        return INT_MAX;
    return count > 0.0 ? int(count) : 0;
}

// One axis of the grid: the three spans (texture length, local length) and what was recorded.
struct AxisSpans
{
    // The first `count` entries of the arrays are set. `index` keeps the original band, 0 to 2, so
    // leaving one out does not renumber the others.
    int count = 0;
    int index[3];
    float textureStart[3], textureLength[3], localStart[3], localLength[3];
};

// Splits one axis into first border, middle and last border, and records the spans that have
// length in both spaces. Borders wider than the size shrink together: borders 2 and 2 on size 3
// get scale 0.75, so they become 1.5 each, while the middle comes out at -1 and is left out.
AxisSpans ComputeAxisSpans(float firstBorder, float lastBorder, float size, float spriteSize)
{
    const float absSize = std::fabs(size);
    const float borderSum = firstBorder + lastBorder;
    const float scale = borderSum > absSize ? absSize / borderSum : 1.0f;
    const float texture[3] = {firstBorder, spriteSize - borderSum, lastBorder};
    const float local[3] = {firstBorder * scale, absSize - borderSum, lastBorder * scale};
    AxisSpans spans;
    float textureRun = 0.0f, localRun = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (texture[i] > 0.0f && local[i] > 0.0f)
        {
            const int k = spans.count++;
            spans.index[k] = i;
            spans.textureStart[k] = textureRun;
            spans.textureLength[k] = texture[i];
            spans.localStart[k] = localRun;
            spans.localLength[k] = local[i];
        }
        // The starts advance past a left-out span too. With sprite size 10 and borders of 2, the
        // last border's texture starts at 8 even when the middle has no room.
        textureRun += texture[i] > 0.0f ? texture[i] : 0.0f;
        localRun += local[i] > 0.0f ? local[i] : 0.0f;
    }
    return spans;
}

// Tiles of one section along one axis. `count` is what the fill walks up to (fractional in
// continuous tiling: the last tile is cut); `tiles` the whole number of quads that walk writes.
struct AxisTiles
{
    double count;
    double tiles;
    float tileSize;
};

// At least one tile comes back, even for a ratio under 1. With threshold 0.5, ratio 2.6 gives 3
// tiles for texture size 1, as 0.6 exceeds 0.5, but 2 for texture size 2, where the limit is 1.
double AdaptiveTileCount(double ratio, float textureSize, float threshold)
{
    double whole = std::floor(ratio);
    // The fraction of a tile is weighed against the tile's size in local units.
    if (ratio - whole > double(textureSize) * double(threshold))
        whole += 1.0;
    return whole < 1.0 ? 1.0 : whole;
}

AxisTiles ComputeAxisTiles(int32_t drawMode, bool adaptive, float threshold, float size, float textureSize)
{
    if (drawMode != kSpriteTilingTiled)
        return AxisTiles{1.0, 1.0, size};
    const double ratio = double(size) / double(textureSize);
    if (adaptive)
    {
        const double count = AdaptiveTileCount(ratio, textureSize, threshold);
        return AxisTiles{count, count, float(double(size) / count)};
    }
    // Continuous tiling keeps the texture size and a fractional count: ratio 2.6 stays 2.6 with 3
    // quads, while 3.0 needs exactly 3.
    const double whole = std::trunc(ratio);
    return AxisTiles{ratio, ratio > whole ? whole + 1.0 : whole, textureSize};
}

// Tile i of an axis: it spans start..end, and its far texture coordinate is cut with it (a cut
// tile keeps the left or bottom part of its texture).
struct TileStep
{
    float start, end, textureCut;
};

TileStep StepTile(const AxisTiles& axis, int i, float origin, bool adaptive, float textureLow, float textureHigh)
{
    // A count of 2.6 leaves 0.6 for tile 2, so it spans 0.6 of a tile, and texture coordinates 0.2
    // to 0.7 are cut at 0.7 * 0.6 + 0.2 * 0.4 = 0.5. Each start is computed as i * tileSize from
    // the origin, not as a running sum, so rounding errors do not build up.
    const double rest = axis.count - double(i);
    const float f = rest > 1.0 || adaptive ? 1.0f : float(rest);
    return TileStep{origin + float(i) * axis.tileSize, origin + (float(i) + f) * axis.tileSize,
                    textureHigh * f + textureLow * (1.0f - f)};
}

void ResizeTilingMesh(SharedMeshData& mesh, uint32_t vertexCount, uint32_t indexCount)
{
    VertexData& data = mesh.vertexData;
    const uint32_t current = data.GetChannelMask();
    // The first mask names the channels the tiling needs and the mesh lacks, the second those it
    // has beyond them.
    data.Resize(vertexCount, kTilingChannels & ~current, current & ~kTilingChannels, kDefaultVertexStreamMasks,
                kDefaultVertexChannelFormats);
    // The index buffer is sized in bytes, and each index takes two.
    mesh.m_IndexBuffer.resize_initialized(size_t(indexCount) * 2, 0);
    SubMesh sub;
    sub.indexCount = indexCount;
    sub.vertexCount = vertexCount;
    mesh.m_SubMeshes.clear_elements();
    mesh.m_SubMeshes.push_back(sub);
}

struct TilingVertexWriter
{
    StrideIterator positions;
    StrideIterator uvs;

    void Write(uint32_t vertex, float x, float y, float u, float v) const
    {
        const float p[3] = {x, y, 0.0f};
        const float t[2] = {u, v};
        std::memcpy(positions.pointer + size_t(vertex) * positions.stride, p, sizeof(p));
        std::memcpy(uvs.pointer + size_t(vertex) * uvs.stride, t, sizeof(t));
    }
};

// The corners arrive as bottom-left, bottom-right, top-right, top-left, starting at v. The
// triangles are v, v+2, v+1 and v, v+3, v+2, and 16-bit indices can hold them because
// GenerateSpriteTilingMesh caps the vertex count.
void WriteQuadIndices(uint16_t* indices, uint32_t first, uint32_t v)
{
    const uint16_t quad[6] = {uint16_t(v), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v), uint16_t(v + 3), uint16_t(v + 2)};
    std::memcpy(indices + first, quad, sizeof(quad));
}

void WriteFallbackQuad(SharedMeshData& mesh, const Vector2f& origin, const Vector2f& size, const Vector4f& uv)
{
    ResizeTilingMesh(mesh, 4, 6);
    const TilingVertexWriter writer{mesh.vertexData.ChannelAccess(kShaderChannelVertex),
                                    mesh.vertexData.ChannelAccess(kShaderChannelTexCoord0)};
    if (writer.positions.pointer == nullptr || writer.uvs.pointer == nullptr)
        return;
    // The corners go bottom-left, top-left, top-right, bottom-right here, unlike the tiles' order,
    // so the quad has its own index list with the same winding.
    writer.Write(0, origin.x, origin.y, uv.x, uv.y);
    writer.Write(1, origin.x, origin.y + size.y, uv.x, uv.w);
    writer.Write(2, origin.x + size.x, origin.y + size.y, uv.z, uv.w);
    writer.Write(3, origin.x + size.x, origin.y, uv.z, uv.y);
    const uint16_t indices[6] = {0, 1, 3, 1, 2, 3};
    std::memcpy(mesh.GetIndices(), indices, sizeof(indices));
}
}

int ComputeSliceSections(const Vector4f& border, const Vector2f& origin, const Vector2f& size, const Vector2f& spriteSize,
                         SpriteSliceSection* sections)
{
    const AxisSpans columns = ComputeAxisSpans(border.x, border.z, size.x, spriteSize.x);
    const AxisSpans rows = ComputeAxisSpans(border.y, border.w, size.y, spriteSize.y);
    // The spans are computed from the absolute size, so a negative one is moved back by its
    // length: origin 2 and size -4 give cells from -2 to 2.
    const float shiftX = size.x < 0.0f ? size.x : 0.0f;
    const float shiftY = size.y < 0.0f ? size.y : 0.0f;
    int count = 0;
    for (int r = 0; r < rows.count; ++r)
    {
        for (int c = 0; c < columns.count; ++c)
        {
            SpriteSliceSection& s = sections[count++];
            s.sectionIndex = rows.index[r] * 3 + columns.index[c];
            s.textureStart = Vector2f(columns.textureStart[c], rows.textureStart[r]);
            s.textureSize = Vector2f(columns.textureLength[c], rows.textureLength[r]);
            s.size = Vector2f(columns.localLength[c], rows.localLength[r]);
            s.position = Vector2f(origin.x + columns.localStart[c] + shiftX, origin.y + rows.localStart[r] + shiftY);
        }
    }
    return count;
}

SpriteTilingCounts CountTiledGeometry(float adaptiveThreshold, int32_t drawMode, bool adaptive, const SpriteSliceSection* sections,
                                      int sectionCount)
{
    SpriteTilingCounts counts{0.0, 0.0};
    for (int i = 0; i < sectionCount; ++i)
    {
        const SpriteSliceSection& s = sections[i];
        const AxisTiles x = ComputeAxisTiles(drawMode, adaptive, adaptiveThreshold, s.size.x, s.textureSize.x);
        const AxisTiles y = ComputeAxisTiles(drawMode, adaptive, adaptiveThreshold, s.size.y, s.textureSize.y);
        // A section of 2.6 by 1.5 continuous tiles counts 3 * 2 = 6 quads, so 24 vertices and 36
        // indices.
        const double tiles = x.tiles * y.tiles;
        counts.vertexCount += 4.0 * tiles;
        counts.indexCount += 6.0 * tiles;
    }
    return counts;
}

void FillTiledSpriteMesh(SpriteTilingMeshJobData& data)
{
    SharedMeshData& mesh = *data.mesh;
    const TilingVertexWriter writer{mesh.vertexData.ChannelAccess(kShaderChannelVertex),
                                    mesh.vertexData.ChannelAccess(kShaderChannelTexCoord0)};
    const uint32_t allocatedVertices = mesh.vertexData.GetVertexCount();
    const uint32_t allocatedIndices = mesh.GetIndexCount();
    if (writer.positions.pointer == nullptr || writer.uvs.pointer == nullptr)
        return;
    uint16_t* indices = mesh.GetIndices();
    const bool adaptive = data.adaptive != 0;
    const float threshold = data.adaptiveThreshold[0];
    const float ua = data.uvRect.x, va = data.uvRect.y;
    const float extentU = data.uvRect.z - ua, extentV = data.uvRect.w - va;
    uint32_t vertex = 0, index = 0;
    for (int i = 0; i < data.sectionCount; ++i)
    {
        const SpriteSliceSection& s = data.sections[i];
        const AxisTiles x = ComputeAxisTiles(data.drawMode, adaptive, threshold, s.size.x, s.textureSize.x);
        const AxisTiles y = ComputeAxisTiles(data.drawMode, adaptive, threshold, s.size.y, s.textureSize.y);
        // The room is checked against the quads the walk below writes (whole tiles, cut ones
        // included), so it can never run past the buffers.
        const double tiles = x.tiles * y.tiles;
        const double neededVertices = double(vertex) + 4.0 * tiles;
        const double neededIndices = double(index) + 6.0 * tiles;
        if (!(neededVertices <= double(allocatedVertices)) || !(neededIndices <= double(allocatedIndices)))
        {
            VELMO_LOG_ERROR_FORMAT("Only allocated %d,%d but needs %d, %d for Sprite tiling generation", int(allocatedVertices),
                                   int(allocatedIndices), PrintableCount(neededVertices), PrintableCount(neededIndices));
            // The submesh covers what was written, never indices left over from an earlier mesh.
            if (!mesh.m_SubMeshes.empty())
            {
                mesh.m_SubMeshes[0].indexCount = index;
                mesh.m_SubMeshes[0].vertexCount = vertex;
            }
            return;
        }
        // Texture spans are in local units, so dividing by the natural size gives the fraction of
        // the sprite's texture rectangle: start 2 and size 6 of 10 become 0.2 and 0.8 of the
        // extent.
        const float uL = ua + extentU * (s.textureStart.x / data.spriteSize.x);
        const float uR = ua + extentU * ((s.textureStart.x + s.textureSize.x) / data.spriteSize.x);
        const float vB = va + extentV * (s.textureStart.y / data.spriteSize.y);
        const float vT = va + extentV * ((s.textureStart.y + s.textureSize.y) / data.spriteSize.y);
        for (int iy = 0; double(iy) < y.count; ++iy)
        {
            const TileStep ty = StepTile(y, iy, s.position.y, adaptive, vB, vT);
            // Comparing with the fractional count visits the cut tile as well: 2.6 gives ix 0, 1
            // and 2.
            for (int ix = 0; double(ix) < x.count; ++ix)
            {
                const TileStep tx = StepTile(x, ix, s.position.x, adaptive, uL, uR);
                writer.Write(vertex, tx.start, ty.start, uL, vB);
                writer.Write(vertex + 1, tx.end, ty.start, tx.textureCut, vB);
                writer.Write(vertex + 2, tx.end, ty.end, tx.textureCut, ty.textureCut);
                writer.Write(vertex + 3, tx.start, ty.end, uL, ty.textureCut);
                WriteQuadIndices(indices, index, vertex);
                vertex += 4;
                index += 6;
            }
        }
    }
}

void SpriteTilingMeshJob(void* jobData)
{
    SpriteTilingMeshJobData* data = static_cast<SpriteTilingMeshJobData*>(jobData);
    FillTiledSpriteMesh(*data);
    // The release comes after the fill, since the job relies on this reference to keep the mesh
    // alive.
    data->mesh->Release();
    VELMO_DELETE(data, kMemTempJobAlloc);
}

bool GenerateSpriteTilingMesh(JobWaitHandle& handle, SharedMeshData* mesh, const Vector2f& requestedSize, int32_t drawMode,
                              bool adaptive, const SpriteTilingSource& sprite, float adaptiveThreshold)
{
    if (mesh == nullptr)
    {
        VELMO_LOG_ERROR("Sprite tiling generation needs a mesh");
        return false;
    }
    // A job still behind the handle writes this mesh: resizing under it would corrupt it.
    if (!handle.IsEmpty())
        WaitForJobCompletion(handle);

    // Puts the pivot at the local zero point: pivot 0.5 and size 4 start the grid at -2.
    const Vector2f origin(-sprite.pivot.x * requestedSize.x, -sprite.pivot.y * requestedSize.y);
    const Vector4f uvRect(sprite.uvBottomLeft.x, sprite.uvBottomLeft.y, sprite.uvTopRight.x, sprite.uvTopRight.y);
    SpriteTilingMeshJobData* data = VELMO_NEW(SpriteTilingMeshJobData, kMemTempJobAlloc)();
    SpriteTilingCounts counts{0.0, 0.0};
    const float ppu = sprite.pixelsToUnits;
    // The scale divides the pixel values below. Zero, negative, NaN or infinite values leave the
    // counts at 0, which leads to the fallback quad.
    if (ppu > 0.0f && std::isfinite(ppu))
    {
        const Vector4f border(sprite.border.x / ppu, sprite.border.y / ppu, sprite.border.z / ppu, sprite.border.w / ppu);
        data->spriteSize = Vector2f(sprite.rectSize.x / ppu, sprite.rectSize.y / ppu);
        data->sectionCount = ComputeSliceSections(border, origin, requestedSize, data->spriteSize, data->sections);
        counts = CountTiledGeometry(adaptiveThreshold, drawMode, adaptive, data->sections, data->sectionCount);
    }
    else
    {
        VELMO_LOG_ERROR_FORMAT("Sprite tiling needs a positive pixels-per-unit value, not %g", double(ppu));
    }

    // Negated comparisons: a non-finite count fails them and takes the fallback.
    const bool inRange = counts.vertexCount >= 1.0 && counts.vertexCount <= double(kMaxSpriteTilingVertices) &&
                         counts.indexCount >= 1.0 && counts.indexCount <= double(kMaxSpriteTilingIndices);
    // Four vertices and six indices a quad make the vertex limit bite first: 16383 quads need
    // 65532 vertices and 98298 indices, and one more quad is too many.
    if (inRange)
    {
        data->uvRect = uvRect;
        for (float& lane : data->adaptiveThreshold)
            lane = adaptiveThreshold;
        data->adaptive = adaptive ? 1 : 0;
        data->mesh = mesh;
        data->drawMode = drawMode;
        // Sizing happens before the submit because the job never resizes. The casts are exact, as
        // the counts are whole numbers within the limits.
        ResizeTilingMesh(*mesh, uint32_t(counts.vertexCount), uint32_t(counts.indexCount));
        // From here the job owns the data and the mesh reference, so this function must touch
        // neither.
        SubmitJob(handle, &SpriteTilingMeshJob, data, 0);
        return true;
    }

    // Zero counts mean no section with area or a bad scale already reported, so no size message
    // follows.
    if (counts.vertexCount != 0.0 && counts.indexCount != 0.0)
        VELMO_LOG_ERROR_FORMAT("Cannot generate 9 slice most likely because the size is too big. Requires %d vertices and %d indices",
                               PrintableCount(counts.vertexCount), PrintableCount(counts.indexCount));
    WriteFallbackQuad(*mesh, origin, requestedSize, uvRect);
    mesh->Release();
    VELMO_DELETE(data, kMemTempJobAlloc);
    return false;
}
