// Sliced and tiled sprite meshes: the 3 by 3 border grid of a sprite laid out at a requested
// size, the vertex and index counts it needs, and the filling of a mesh with one quad per cell
// (sliced) or repeated tiles per cell (tiled), run as a worker job.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Threads/JobTypes.h"
#include "Runtime/Sprites/SpriteTilingProperty.h"

struct SharedMeshData;

// One drawn cell of the grid. Texture start and size are in local units of the sprite at its
// natural size, from its bottom-left corner; position and size in the renderer's local space.
struct SpriteSliceSection
{
    int32_t sectionIndex;  // row * 3 + column, rows from the bottom, columns from the left
    Vector2f textureStart;
    Vector2f textureSize;
    Vector2f position;
    Vector2f size;
};

enum
{
    kMaxSpriteSliceSections = 9,
    kMaxSpriteTilingVertices = 65534,   // 16-bit indices
    kMaxSpriteTilingIndices = 196604,
};

// What the geometry needs of a sprite.
struct SpriteTilingSource
{
    Vector2f rectSize;       // pixels
    Vector4f border;         // left, bottom, right, top; pixels
    Vector2f pivot;          // normalised across the rectangle
    float pixelsToUnits = 100.0f;
    Vector2f uvBottomLeft;   // texture coordinates of the sprite's bottom-left corner...
    Vector2f uvTopRight;     // ...and of its top-right one (either may be the smaller)
};

// Fills up to nine sections, bottom row first, left to right, leaving out cells without area;
// returns their count. border: left, bottom, right, top in local units; origin: the grid's
// bottom-left corner for a positive size (minus pivot times size). A negative size lays the same
// grid out from origin + size to origin; the texture is not mirrored.
int ComputeSliceSections(const Vector4f& border, const Vector2f& origin, const Vector2f& size, const Vector2f& spriteSize,
                         SpriteSliceSection* sections);

// Counts in double: a tile count may be anything a ratio of floats gives (huge or infinite), and
// the caller checks the range before it becomes an integer.
struct SpriteTilingCounts
{
    double vertexCount;
    double indexCount;
};
SpriteTilingCounts CountTiledGeometry(float adaptiveThreshold, int32_t drawMode, bool adaptive, const SpriteSliceSection* sections,
                                      int sectionCount);

struct alignas(16) SpriteTilingMeshJobData
{
    Vector4f uvRect;              // (ua, va) at the sprite's bottom-left corner, (ub, vb) at its top-right one
    float adaptiveThreshold[4];   // one value in four lanes
    Vector2f spriteSize;          // local units
    SharedMeshData* mesh = nullptr;  // one reference, dropped by the job
    int32_t drawMode = kSpriteTilingSliced;
    int32_t sectionCount = 0;
    uint8_t adaptive = 0;
    SpriteSliceSection sections[kMaxSpriteSliceSections];
};

// Writes every section's vertices and indices into the mesh, which was sized before; never
// resizes it. When the mesh is too small for a section, reports it, stops there and narrows the
// submesh to what was written.
void FillTiledSpriteMesh(SpriteTilingMeshJobData& data);
// The job: fills, drops the job's mesh reference and frees the job data (label "TempJobAlloc").
void SpriteTilingMeshJob(void* jobData);

// Rebuilds `mesh` (which the caller made writable and on which it hands over one reference) for
// the requested size. True when the filling job was scheduled on `handle`; false when the
// fallback quad was written at once (counts out of range, or nothing to draw). Main thread; waits
// first for a job the handle still holds, since that job writes the same mesh.
bool GenerateSpriteTilingMesh(JobWaitHandle& handle, SharedMeshData* mesh, const Vector2f& requestedSize, int32_t drawMode,
                              bool adaptive, const SpriteTilingSource& sprite, float adaptiveThreshold);
