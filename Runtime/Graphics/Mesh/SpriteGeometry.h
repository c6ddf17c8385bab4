// The texture side of sprite geometry: a sprite rectangle as pixel bounds, the texture's pixels handed to
// the sprite outline tracer, its outlines and tessellation turned into sprite-local units and render data,
// the boundary loop of a triangle mesh, and texture coordinates of sprite vertices.
#pragma once
#include <cstdint>
#include <vector>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector3.h"

struct SharedMeshData;

struct SpriteRect
{
    float x, y, width, height;
};

typedef std::vector<Vector2f> SpriteOutlinePath;
typedef std::vector<SpriteOutlinePath> SpriteOutline;

// The pixels of a texture's first level (the texture classes answer it; the sprite code passes one in).
class SpritePixelSource
{
public:
    virtual ~SpritePixelSource() {}
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    // width x height pixels, bottom row first; false when the pixels cannot be read.
    virtual bool GetPixels32ToBuffer(ColorRGBA32* out) const = 0;
};

// The sprite outline tracer: traces the alpha of a pixel block into paths and tessellates them.
class SpriteOutlineTracer
{
public:
    struct Settings
    {
        float detail;
        uint8_t alphaTolerance;
        uint32_t extrude;     // 1..32
        int holeMode;
        float simplification;
    };
    virtual ~SpriteOutlineTracer() {}
    // Takes paths given by the caller instead of tracing (already in area pixels).
    virtual void SetPaths(const SpriteOutline& paths, int width, int height) = 0;
    virtual void Trace(const ColorRGBA32* pixels, int width, int height, const Settings& settings) = 0;
    virtual const SpriteOutline& GetPaths() const = 0;
    virtual void Tessellate(bool keepHoles, std::vector<Vector2f>& vertices, std::vector<uint16_t>& indices) = 0;
    // false when there are no bounds.
    virtual bool GetBounds(float& x, float& y, float& width, float& height) const = 0;
};

// The tracer sprite meshes are made with: the sprite module installs its outline generator; without
// one, CreateSpriteOutlineTracer answers null (the caller deletes what it gets).
typedef SpriteOutlineTracer* (*SpriteOutlineTracerFactory)();
void SetSpriteOutlineTracerFactory(SpriteOutlineTracerFactory factory);
SpriteOutlineTracerFactory GetSpriteOutlineTracerFactory();
SpriteOutlineTracer* CreateSpriteOutlineTracer();

struct SpriteGeometryRequest
{
    SpriteRect rect;
    Vector2f pivot;
    float detail = 0.25f;
    uint8_t alphaTolerance = 0;
    uint32_t extrude = 1;
    int holeMode = 0;
    bool tightMesh = true;
    float pixelsPerUnit = 100.0f;
    float tessellationDetail = 0.0f;
};

struct SpriteTransformRecord
{
    float pixelsPerUnitX, offsetX, pixelsPerUnitY, offsetY;
};

// true when the rectangle lies outside the texture (one pixel of overhang is tolerated); otherwise the
// bounds clamped to the texture.
bool SpriteRectToPixelBounds(int textureWidth, int textureHeight, const SpriteRect& rect, int& x0, int& y0, int& x1, int& y1);
// Outline, render data, bounds and transform are each optional (null). An empty outline list receives the
// traced paths; a non-empty one is used instead of tracing. False when nothing could be generated.
bool GenerateSpriteGeometry(const SpritePixelSource* texture, const SpriteGeometryRequest& request, SpriteOutlineTracer& tracer, SpriteOutline* outline,
                            SharedMeshData* renderData, float* bounds, SpriteTransformRecord* transform);
// The edges used by one triangle only, chained into a loop; one point per edge (its first vertex).
void ExtractMeshBoundary(const uint16_t* indices, uint32_t indexCount, const Vector3f* positions, std::vector<Vector2f>& out);
// Flip modes: 0 none, 1 mirror u, 2 mirror v, 3 both; above 3 nothing is written.
void ComputeSpriteUVs(Vector2f* uvs, const Vector3f* positions, uint32_t count, const SpritePixelSource& texture, const Vector2f& scale,
                      const SpriteTransformRecord& transform, const SpriteRect& textureRect, const Vector2f& uvScale, int flipMode);
void ResizeSpriteVertexData(SharedMeshData& renderData, uint32_t vertexCount);
void ResizeSpriteIndexBuffer(SharedMeshData& renderData, uint32_t indexCount);
