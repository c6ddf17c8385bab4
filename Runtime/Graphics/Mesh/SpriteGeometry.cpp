/*
 * Turns a rectangle of a texture into a sprite mesh and derives boundary points and texture
 * coordinates from mesh vertices. The rectangle is widened to whole pixels, the covered pixels or
 * the caller's own paths go to the tracer, and its tessellation is moved to the pivot, scaled to
 * units and written as one submesh with 16-bit indices. The transform record keeps the matching
 * scale and offset, so ComputeSpriteUVs can lead a vertex back to its texture pixel. The tracer
 * carries state between calls: it needs paths, set or traced, before it tessellates or gives
 * bounds.
 */
#include "Runtime/Graphics/Mesh/SpriteGeometry.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"

namespace
{
const uint32_t kSpriteChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
}

bool SpriteRectToPixelBounds(int textureWidth, int textureHeight, const SpriteRect& rect, int& x0, int& y0, int& x1, int& y1)
{
    // Rounding outward keeps partly covered pixels: x 10.5 with width 4.2 gives 10 to 15. In a
    // texture 64 wide, an upper bound of 65 passes and is clamped to 64, while 66 is refused. The
    // lower side has no such slack, and a refused rectangle leaves the outputs unclamped.
    x0 = int(std::floor(rect.x));
    y0 = int(std::floor(rect.y));
    x1 = int(std::ceil(rect.x + rect.width));
    y1 = int(std::ceil(rect.y + rect.height));
    if (x0 < 0 || y0 < 0 || x1 > textureWidth + 1 || y1 > textureHeight + 1)
        return true;
    x1 = std::min(x1, textureWidth);
    y1 = std::min(y1, textureHeight);
    return false;
}

void ResizeSpriteVertexData(SharedMeshData& renderData, uint32_t vertexCount)
{
    VertexData& data = renderData.vertexData;
    VertexStreamMasks streams;
    VertexChannelFormats formats;
    data.GetStreamMasks(streams);
    data.GetChannelFormats(formats);
    if (data.GetChannelMask() == 0)
    {
        std::memcpy(streams, kDefaultVertexStreamMasks, sizeof(streams));
        std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    }
    // Existing data keeps at most position and the first texture coordinate; other channels are
    // passed to Resize as the set to drop. With position, normal and that coordinate present,
    // nothing is added and the normal goes.
    const uint32_t keep = (data.GetChannelMask() != 0 ? data.GetChannelMask() : 1u) & kSpriteChannels;
    data.Resize(vertexCount, keep & ~data.GetChannelMask(), data.GetChannelMask() & ~keep, streams, formats);
}

void ResizeSpriteIndexBuffer(SharedMeshData& renderData, uint32_t indexCount)
{
    // Sized in bytes, two for each index: 6 indices take 12.
    renderData.m_IndexBuffer.resize_initialized(size_t(indexCount) * 2, 0);
}

namespace
{
SpriteOutlineTracerFactory s_TracerFactory = nullptr;
}

void SetSpriteOutlineTracerFactory(SpriteOutlineTracerFactory factory)
{
    s_TracerFactory = factory;
}

SpriteOutlineTracerFactory GetSpriteOutlineTracerFactory()
{
    return s_TracerFactory;
}

SpriteOutlineTracer* CreateSpriteOutlineTracer()
{
    return s_TracerFactory != nullptr ? s_TracerFactory() : nullptr;
}

bool GenerateSpriteGeometry(const SpritePixelSource* texture, const SpriteGeometryRequest& request, SpriteOutlineTracer& tracer, SpriteOutline* outline,
                            SharedMeshData* renderData, float* bounds, SpriteTransformRecord* transform)
{
    if (texture == nullptr)
        return false;
    const int textureWidth = texture->GetDataWidth();
    const int textureHeight = texture->GetDataHeight();
    int x0, y0, x1, y1;
    if (textureWidth <= 0 || textureHeight <= 0 || SpriteRectToPixelBounds(textureWidth, textureHeight, request.rect, x0, y0, x1, y1))
        return false;
    const int w = x1 - x0;
    const int h = y1 - y0;
    // The pivot counts from the middle of the area, and ox, oy place it from the area's lower
    // corner. For a rectangle at x 10, 4 wide, with pivot 0, ox is 2 and the recorded offset 12.
    // At 100 pixels per unit the left edge lies at (0 - 2) / 100 = -0.02, and -0.02 * 100 + 12
    // leads back to pixel 10.
    const float ox = float(w) / 2 + request.pivot.x - (request.rect.x - float(x0));
    const float oy = float(h) / 2 + request.pivot.y - (request.rect.y - float(y0));
    if (transform != nullptr)
        *transform = SpriteTransformRecord{request.pixelsPerUnit, ox + request.rect.x, request.pixelsPerUnit, oy + request.rect.y};

    if (outline != nullptr && !outline->empty())
    {
        // Given paths count from the middle of the area, the tracer's from its corner: in a 40 x
        // 20 area, point (0, 0) becomes (20, 10). Shifting a copy leaves the caller's outline
        // unchanged.
        SpriteOutline shifted = *outline;
        for (SpriteOutlinePath& path : shifted)
            for (Vector2f& p : path)
                p = Vector2f(p.x + float(w) / 2, p.y + float(h) / 2);
        tracer.SetPaths(shifted, w, h);
    }
    else
    {
        dynamic_array<ColorRGBA32> area(kMemDefault);
        dynamic_array<ColorRGBA32> whole(kMemDefault);
        area.resize_uninitialized(size_t(w) * size_t(h));
        whole.resize_uninitialized(size_t(textureWidth) * size_t(textureHeight));
        if (!texture->GetPixels32ToBuffer(whole.data()))
        {
            VELMO_LOG_ERROR("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?");
            return false;
        }
        // The source only hands out the full texture, so the area is cut out row by row. Each row
        // is filled completely, which is why the uninitialized buffer is enough.
        for (int row = 0; row < h; ++row)
            std::memcpy(area.data() + size_t(row) * size_t(w), whole.data() + size_t(y0 + row) * size_t(textureWidth) + size_t(x0),
                        size_t(w) * sizeof(ColorRGBA32));
        whole.clear();
        SpriteOutlineTracer::Settings settings;
        settings.detail = request.detail;
        settings.alphaTolerance = request.alphaTolerance;
        settings.extrude = std::min<uint32_t>(std::max<uint32_t>(request.extrude, 1), 32);
        settings.holeMode = request.holeMode;
        // Detail and simplification run opposite ways: 0.25 becomes 0.75, and 1 or more becomes 0.
        // A negative value goes through unchanged.
        settings.simplification = request.tessellationDetail >= 0 ? 1.0f - std::min(request.tessellationDetail, 1.0f) : request.tessellationDetail;
        tracer.Trace(area.data(), w, h, settings);
        if (outline != nullptr)
        {
            // Paths come back in pixels relative to the pivot.
            for (const SpriteOutlinePath& traced : tracer.GetPaths())
            {
                SpriteOutlinePath path;
                for (const Vector2f& p : traced)
                    path.push_back(Vector2f(p.x - ox, p.y - oy));
                outline->push_back(path);
            }
        }
    }

    if (renderData != nullptr)
    {
        std::vector<Vector2f> vertices;
        std::vector<uint16_t> indices;
        tracer.Tessellate(!request.tightMesh, vertices, indices);
        // Without triangles the render data stays as it was, yet the call still succeeds and fills
        // the bounds.
        if (!indices.empty())
        {
            ResizeSpriteVertexData(*renderData, uint32_t(vertices.size()));
            StrideIterator positions = renderData->vertexData.ChannelAccess(kShaderChannelVertex);
            for (size_t v = 0; v < vertices.size() && positions.pointer != nullptr; ++v)
            {
                const Vector3f p((vertices[v].x - ox) / request.pixelsPerUnit, (vertices[v].y - oy) / request.pixelsPerUnit, 0.0f);
                std::memcpy(positions.pointer + v * positions.stride, &p, sizeof(p));
            }
            // Reversing the whole list flips the winding of each triangle, and the triangle order
            // with it: 0 1 2, 2 1 3 becomes 3 1 2, 2 1 0.
            std::reverse(indices.begin(), indices.end());
            ResizeSpriteIndexBuffer(*renderData, uint32_t(indices.size()));
            std::memcpy(renderData->m_IndexBuffer.data(), indices.data(), indices.size() * 2);
            SubMesh sub;
            sub.indexCount = uint32_t(indices.size());
            sub.vertexCount = uint32_t(vertices.size());
            renderData->m_SubMeshes.clear_elements();
            renderData->m_SubMeshes.push_back(sub);
        }
    }
    if (bounds != nullptr && !tracer.GetBounds(bounds[0], bounds[1], bounds[2], bounds[3]))
    {
        // With no bounds from the tracer, the whole area stands in, as x, y, width and height in
        // pixels.
        bounds[0] = bounds[1] = 0;
        bounds[2] = float(w);
        bounds[3] = float(h);
    }
    return true;
}

void ExtractMeshBoundary(const uint16_t* indices, uint32_t indexCount, const Vector3f* positions, std::vector<Vector2f>& out)
{
    struct Edge
    {
        uint16_t a, b;
        int count;
    };
    // Edges in the order they are first met, counted by their unordered vertex pair.
    std::vector<Edge> edges;
    std::unordered_map<uint32_t, size_t> slots;
    for (uint32_t t = 0; t + 2 < indexCount; t += 3)
    {
        const uint16_t v[3] = {indices[t], indices[t + 1], indices[t + 2]};
        for (int e = 0; e < 3; ++e)
        {
            const uint16_t a = v[e], b = v[(e + 1) % 3];
            // The smaller index takes the high half, so both directions of an edge share a key:
            // 2-5 and 5-2 give 131077. The stored edge keeps the direction in which it was first
            // met.
            const uint32_t key = a < b ? (uint32_t(b) | (uint32_t(a) << 16)) : (uint32_t(a) | (uint32_t(b) << 16));
            auto found = slots.find(key);
            if (found == slots.end())
            {
                slots.emplace(key, edges.size());
                edges.push_back(Edge{a, b, 1});
            }
            else
                ++edges[found->second].count;
        }
    }
    std::vector<Edge> boundary;
    for (const Edge& e : edges)
        if (e.count == 1)
            boundary.push_back(e);
    // Each step swaps in an edge that starts where the previous one ended. Triangles 0 1 2 and 0 2
    // 3 share edge 0-2, which leaves 0-1, 1-2, 2-3, 3-0 and so the points 0, 1, 2, 3. If no edge
    // continues the chain, the one already in place begins the next.
    for (size_t i = 1; i < boundary.size(); ++i)
        for (size_t j = i; j < boundary.size(); ++j)
            if (boundary[j].a == boundary[i - 1].b)
            {
                std::swap(boundary[i], boundary[j]);
                break;
            }
    out.clear();
    for (const Edge& e : boundary)
        out.push_back(Vector2f(positions[e.a].x, positions[e.a].y));
}

void ComputeSpriteUVs(Vector2f* uvs, const Vector3f* positions, uint32_t count, const SpritePixelSource& texture, const Vector2f& scale,
                      const SpriteTransformRecord& transform, const SpriteRect& textureRect, const Vector2f& uvScale, int flipMode)
{
    if (flipMode < 0 || flipMode > 3)
        return;
    const float width = float(texture.GetDataWidth());
    const float height = float(texture.GetDataHeight());
    const float left = textureRect.x / width, right = (textureRect.x + textureRect.width) / width;
    const float bottom = textureRect.y / height, top = (textureRect.y + textureRect.height) / height;
    for (uint32_t i = 0; i < count; ++i)
    {
        float u = (positions[i].x * scale.x + transform.offsetX) / width;
        float v = (positions[i].y * scale.y + transform.offsetY) / height;
        // Mirrors inside the sprite's rectangle, not the whole texture: between 0.2 and 0.6, a u
        // of 0.3 becomes 0.5. The edges are unscaled, so uvScale has to come after the flip.
        if (flipMode & 1)
            u = left + right - u;
        if (flipMode & 2)
            v = bottom + top - v;
        uvs[i] = Vector2f(u * uvScale.x, v * uvScale.y);
    }
}
