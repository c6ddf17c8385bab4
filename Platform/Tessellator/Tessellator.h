// Polygon tessellation: contours in, triangles out. The engine's outline code calls these
// functions; they run over the GLU tessellator of the system's Mesa utility library.
// Output is TESS_POLYGONS: triangles for a polygon size of 3, and for a larger size the triangles
// greedily merged into convex polygons of at most that many vertices (unused corners TESS_UNDEF);
// a tessellation that fails, or asks for anything else, yields no elements.
#pragma once
#include <cstddef>

typedef float TESSreal;
typedef int TESSindex;
typedef struct TESStesselator TESStesselator;

enum TessWindingRule
{
    TESS_WINDING_ODD,
    TESS_WINDING_NONZERO,
    TESS_WINDING_POSITIVE,
    TESS_WINDING_NEGATIVE,
    TESS_WINDING_ABS_GEQ_TWO,
};

enum TessElementType
{
    TESS_POLYGONS,
    TESS_CONNECTED_POLYGONS,
    TESS_BOUNDARY_CONTOURS,
};

// An output vertex made where edges cross has no input vertex.
#define TESS_UNDEF (~(TESSindex)0)

// Allocation hooks; a null TESSalloc (or null functions) selects the process heap.
struct TESSalloc
{
    void* (*memalloc)(void* userData, unsigned int size);
    void* (*memrealloc)(void* userData, void* ptr, unsigned int size);
    void (*memfree)(void* userData, void* ptr);
    void* userData;
};

TESStesselator* tessNewTess(TESSalloc* alloc);
void tessDeleteTess(TESStesselator* tess);

// Adds one closed contour of count vertices; size is the coordinates per vertex (2 or 3; z is 0
// when 2), stride the bytes from one vertex to the next.
void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count);

// Tessellates every contour added so far. Returns 1 on success, 0 on failure (then there are no
// elements). polySize must lie between 3 and 32 and vertexSize be 2 or 3; normal may be null (the contours are taken
// to lie in the xy plane).
int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize, const TESSreal* normal);

int tessGetVertexCount(TESStesselator* tess);
// vertexSize coordinates per output vertex.
const TESSreal* tessGetVertices(TESStesselator* tess);
// For every output vertex the index of the input vertex it came from (in the order added), or TESS_UNDEF.
const TESSindex* tessGetVertexIndices(TESStesselator* tess);
int tessGetElementCount(TESStesselator* tess);
// polySize vertex indices per element; a polygon with fewer corners ends with TESS_UNDEF.
const TESSindex* tessGetElements(TESStesselator* tess);
