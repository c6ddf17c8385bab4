/*
 * Turns closed contours into triangles or small convex polygons by running the GLU tessellator
 * over vertices gathered beforehand. tessAddContour fills the input, and tessTesselate passes it
 * to GLU, whose callbacks write corner indices and crossing points into the TESStesselator they
 * receive as polygon data. The vertices in use are then renumbered, and for polygon sizes above 3
 * the triangles are merged. Input survives a tessellation while the output is cleared at the start
 * of each, so the getters describe the latest run and their pointers last until the next run or
 * the delete.
 */
#include "Platform/Tessellator/Tessellator.h"
#include <GL/glu.h>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <new>
#include <utility>
#include <vector>

// The GLU tessellator keeps pointers to the coordinates it is handed until the polygon ends, so
// the input is collected first and fed to it in one pass. Every output vertex is an input vertex
// or one made by the combine callback; triangles name them by index.
struct TESStesselator
{
    // Used for the block that holds this object; the vectors inside allocate from the standard
    // heap.
    TESSalloc alloc;
    std::vector<double> coordinates;   // x, y, z per input vertex
    // Contour c covers the vertices from entry c up to entry c + 1. A triangle followed by a
    // square gives 0, 3, 7.
    std::vector<size_t> contourStarts; // first vertex of every contour, then the total
    std::vector<double> combined;      // x, y, z per vertex made where edges cross
    // Three entries per triangle, numbered over the input vertices and then the combined ones,
    // before unused vertices are dropped.
    std::vector<TESSindex> triangleCorners;
    std::vector<TESSreal> vertices;
    std::vector<TESSindex> vertexIndices;
    std::vector<TESSindex> elements;
    int vertexSize = 2;
    // The stride of elements as they are now, not as requested: it stays 3 until the merge has
    // rewritten them.
    int polySize = 3;
    bool failed = false;
};

namespace
{
void* DefaultAlloc(void*, unsigned int size)
{
    return std::malloc(size);
}

void DefaultFree(void*, void* ptr)
{
    std::free(ptr);
}

// Vertex "data" pointers carry an index: input vertices 0..n-1, combined ones n, n+1, ...
void* IndexAsData(size_t index)
{
    // The index is shifted by one so that vertex 0 doesn't become a null pointer.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(index + 1));
}

size_t DataAsIndex(void* data)
{
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(data)) - 1;
}

// With independent triangles the primitive type doesn't vary, so there is nothing to note.
void GLAPIENTRY OnBegin(GLenum, void*) {}

// Setting an edge-flag callback makes the tessellator emit independent triangles only.
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}

// Corners arrive one at a time, and each run of three in triangleCorners is a triangle.
void GLAPIENTRY OnVertex(void* vertexData, void* polygonData)
{
    TESStesselator* tess = static_cast<TESStesselator*>(polygonData);
    tess->triangleCorners.push_back(TESSindex(DataAsIndex(vertexData)));
}

// Keeps just the position of the crossing; the source vertices and their weights are ignored,
// which is why such a vertex has no input index later.
void GLAPIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** outData, void* polygonData)
{
    TESStesselator* tess = static_cast<TESStesselator*>(polygonData);
    // Numbering goes on after the input: with 8 input vertices and one combined already, the next
    // gets 9.
    const size_t index = tess->coordinates.size() / 3 + tess->combined.size() / 3;
    tess->combined.insert(tess->combined.end(), coords, coords + 3);
    *outData = IndexAsData(index);
}

// GLU goes on after reporting an error, so it is remembered here and checked by RunGlu when the
// polygon has ended.
void GLAPIENTRY OnError(GLenum, void* polygonData)
{
    static_cast<TESStesselator*>(polygonData)->failed = true;
}

GLdouble GluWindingRule(int rule)
{
    switch (rule)
    {
        case TESS_WINDING_ODD: return GLU_TESS_WINDING_ODD;
        case TESS_WINDING_POSITIVE: return GLU_TESS_WINDING_POSITIVE;
        case TESS_WINDING_NEGATIVE: return GLU_TESS_WINDING_NEGATIVE;
        case TESS_WINDING_ABS_GEQ_TWO: return GLU_TESS_WINDING_ABS_GEQ_TWO;
        // Covers TESS_WINDING_NONZERO and also any value outside the enum.
        default: return GLU_TESS_WINDING_NONZERO;
    }
}

// Leaves coordinates and contourStarts alone, so the same contours can be tessellated again with
// other settings.
void ClearOutput(TESStesselator* tess)
{
    tess->combined.clear();
    tess->triangleCorners.clear();
    tess->vertices.clear();
    tess->vertexIndices.clear();
    tess->elements.clear();
}

bool RunGlu(TESStesselator* tess, int windingRule, const TESSreal* normal)
{
    GLUtesselator* glu = gluNewTess();
    if (glu == nullptr)
        return false;
    // GLU takes every callback as one generic function pointer type and picks the real signature
    // by the enum beside it, so the two must match; the compiler can't check it.
    gluTessCallback(glu, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gluTessCallback(glu, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
    gluTessCallback(glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(glu, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    gluTessCallback(glu, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
    gluTessProperty(glu, GLU_TESS_WINDING_RULE, GluWindingRule(windingRule));
    // With no normal set GLU would work one out from the vertices. Fixing it to +z keeps the sign
    // of the winding tied to the contour's direction, which the positive and negative rules depend
    // on.
    if (normal != nullptr)
        gluTessNormal(glu, normal[0], normal[1], normal[2]);
    else
        gluTessNormal(glu, 0.0, 0.0, 1.0);
    gluTessBeginPolygon(glu, tess);
    for (size_t c = 0; c + 1 < tess->contourStarts.size(); ++c)
    {
        gluTessBeginContour(glu);
        // GLU holds on to these addresses, so coordinates must not grow before the polygon ends.
        // OnCombine therefore appends to combined instead.
        for (size_t v = tess->contourStarts[c]; v < tess->contourStarts[c + 1]; ++v)
            gluTessVertex(glu, &tess->coordinates[3 * v], IndexAsData(v));
        gluTessEndContour(glu);
    }
    gluTessEndPolygon(glu);
    gluDeleteTess(glu);
    // No triangles at all still counts as success, since 0 is a multiple of 3.
    return !tess->failed && tess->triangleCorners.size() % 3 == 0;
}

// Greedy merge of the triangles into convex polygons of at most polySize vertices: two pieces that share an
// edge become one when the union is still convex (counter-clockwise turns only) and small enough. Each merge
// removes a piece, and a shared edge is found through a map of directed edges, so the pass stays near linear.
double Cross(const std::vector<TESSreal>& v, int size, TESSindex a, TESSindex b, TESSindex c)
{
    // Only x and y are read, so with three coordinates per vertex the turn is still judged in the
    // xy plane.
    const double ax = v[size_t(a) * size_t(size)], ay = v[size_t(a) * size_t(size) + 1];
    const double bx = v[size_t(b) * size_t(size)], by = v[size_t(b) * size_t(size) + 1];
    const double cx = v[size_t(c) * size_t(size)], cy = v[size_t(c) * size_t(size) + 1];
    // Positive for a left turn from a over b to c, zero when they lie on a line. (0,0), (1,0),
    // (1,1) gives 1 * 1 - 0 * 0 = 1.
    return (bx - ax) * (cy - by) - (by - ay) * (cx - bx);
}

// A piece of at most kMaxPieceCorners corners (the largest polygon size a caller asks for is small).
enum { kMaxPieceCorners = 32 };
struct Piece
{
    TESSindex corners[kMaxPieceCorners];
    int count;
    // A merged piece is marked dead rather than removed, because the edge map refers to pieces by
    // position.
    bool alive;
};

// Tests the turn at each corner, wrapping round the end. Corners on a straight line pass.
bool IsConvex(const std::vector<TESSreal>& v, int size, const TESSindex* polygon, int n)
{
    for (int i = 0; i < n; ++i)
        if (Cross(v, size, polygon[i], polygon[(i + 1) % n], polygon[(i + 2) % n]) < 0.0)
            return false;
    return true;
}

uint64_t EdgeKey(TESSindex from, TESSindex to)
{
    // The order matters: two neighbours with the same orientation walk their shared edge in
    // opposite directions. The cast to 32 bits keeps a negative index from spilling into the upper
    // half.
    return (uint64_t(uint32_t(from)) << 32) | uint32_t(to);
}

void MergeIntoConvexPolygons(TESStesselator* tess, int polySize)
{
    std::vector<Piece> pieces;
    pieces.reserve(tess->elements.size() / 3);
    for (size_t t = 0; t + 2 < tess->elements.size(); t += 3)
    {
        Piece piece{{tess->elements[t], tess->elements[t + 1], tess->elements[t + 2]}, 3, true};
        // Clockwise triangles are turned round, since both the convexity test and the search for
        // reversed edges assume counter-clockwise pieces.
        if (Cross(tess->vertices, tess->vertexSize, piece.corners[0], piece.corners[1], piece.corners[2]) < 0.0)
            std::swap(piece.corners[1], piece.corners[2]);
        pieces.push_back(piece);
    }
    std::unordered_map<uint64_t, size_t> edges;
    edges.reserve(pieces.size() * 3);
    for (size_t p = 0; p < pieces.size(); ++p)
        for (int i = 0; i < 3; ++i)
            edges[EdgeKey(pieces[p].corners[i], pieces[p].corners[(i + 1) % 3])] = p;
    for (size_t p = 0; p < pieces.size(); ++p)
    {
        bool merged = pieces[p].alive;
        // After each merge the search starts over at the first edge, as the grown piece has new
        // neighbours; it stops when no edge can be merged.
        while (merged)
        {
            merged = false;
            Piece& piece = pieces[p];
            for (int i = 0; i < piece.count && !merged; ++i)
            {
                const TESSindex a = piece.corners[i];
                const TESSindex b = piece.corners[(i + 1) % piece.count];
                const auto other = edges.find(EdgeKey(b, a));
                // Skips outline edges with nothing on the other side, an edge that leads back to
                // this piece, and pieces already absorbed.
                if (other == edges.end() || other->second == p || !pieces[other->second].alive)
                    continue;
                const Piece& neighbour = pieces[other->second];
                // The two shared corners count once in the union, so two triangles make 3 + 3 - 2
                // = 4. As polySize is at most kMaxPieceCorners, this also keeps joined within its
                // array.
                if (piece.count + neighbour.count - 2 > polySize)
                    continue;
                int at = 0;
                while (at < neighbour.count && neighbour.corners[at] != a)
                    ++at;
                if (at == neighbour.count)
                    continue;
                // This piece from b round to a, then the neighbour's corners strictly between a and b.
                Piece joined{{}, 0, true};
                // Piece 0, 1, 2 meets neighbour 2, 1, 3 on the edge from 1 to 2, so i is 1. This
                // loop writes 2, 0, 1; in the neighbour a is at position 1, and the next loop adds
                // 3, giving 2, 0, 1, 3.
                for (int k = 0; k < piece.count; ++k)
                    joined.corners[joined.count++] = piece.corners[(i + 1 + k) % piece.count];
                for (int k = 1; k + 1 < neighbour.count; ++k)
                    joined.corners[joined.count++] = neighbour.corners[(at + k) % neighbour.count];
                if (!IsConvex(tess->vertices, tess->vertexSize, joined.corners, joined.count))
                    continue;
                // Copied out because erasing the edge from b to a invalidates the iterator.
                const size_t gone = other->second;
                edges.erase(EdgeKey(a, b));
                edges.erase(EdgeKey(b, a));
                // The neighbour's outer edges now belong to piece p. An entry that another piece
                // has claimed under the same key is left alone.
                for (int k = 0; k < neighbour.count; ++k)
                {
                    const auto edge = edges.find(EdgeKey(neighbour.corners[k], neighbour.corners[(k + 1) % neighbour.count]));
                    if (edge != edges.end() && edge->second == gone)
                        edge->second = p;
                }
                pieces[gone].alive = false;
                piece = joined;
                merged = true;
            }
        }
    }
    tess->elements.clear();
    // Each polygon takes polySize slots: with a size of 6, a quad ends in two TESS_UNDEF.
    for (const Piece& piece : pieces)
        if (piece.alive)
            for (int k = 0; k < polySize; ++k)
                tess->elements.push_back(k < piece.count ? piece.corners[k] : TESS_UNDEF);
    // tessGetElementCount divides by this, so it has to change together with elements.
    tess->polySize = polySize;
}
}

TESStesselator* tessNewTess(TESSalloc* alloc)
{
    TESSalloc a{&DefaultAlloc, nullptr, &DefaultFree, nullptr};
    // The caller's hooks are taken as a pair or not at all, so memory is not obtained from one
    // heap and returned to another. memrealloc may be null, as it isn't called here.
    if (alloc != nullptr && alloc->memalloc != nullptr && alloc->memfree != nullptr)
        a = *alloc;
    void* memory = a.memalloc(a.userData, sizeof(TESStesselator));
    if (memory == nullptr)
        return nullptr;
    TESStesselator* tess = new (memory) TESStesselator;
    tess->alloc = a;
    // The leading 0 is the start of the first contour; each tessAddContour then appends one end.
    tess->contourStarts.push_back(0);
    return tess;
}

void tessDeleteTess(TESStesselator* tess)
{
    if (tess == nullptr)
        return;
    // The hooks live inside the object, so they are copied out before the destructor runs.
    const TESSalloc a = tess->alloc;
    tess->~TESStesselator();
    a.memfree(a.userData, tess);
}

void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count)
{
    // A contour with unusable arguments is dropped without a sign to the caller, and the input
    // stays as it was.
    if (tess == nullptr || pointer == nullptr || count <= 0 || size < 2 || size > 3 || stride < int(size * sizeof(TESSreal)))
        return;
    const unsigned char* p = static_cast<const unsigned char*>(pointer);
    for (int i = 0; i < count; ++i, p += stride)
    {
        TESSreal v[3] = {0, 0, 0};
        // Copied bytewise, so the caller's vertices may sit at any alignment inside a larger
        // struct.
        std::memcpy(v, p, size_t(size) * sizeof(TESSreal));
        tess->coordinates.insert(tess->coordinates.end(), {double(v[0]), double(v[1]), double(v[2])});
    }
    tess->contourStarts.push_back(tess->coordinates.size() / 3);
}

int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize, const TESSreal* normal)
{
    if (tess == nullptr)
        return 0;
    // Done before the arguments are checked, so a refused request doesn't leave the previous
    // result readable.
    ClearOutput(tess);
    tess->failed = false;
    if (elementType != TESS_POLYGONS || polySize < 3 || polySize > kMaxPieceCorners || vertexSize < 2 || vertexSize > 3)
        return 0;
    tess->polySize = 3;
    tess->vertexSize = vertexSize;
    if (!RunGlu(tess, windingRule, normal))
    {
        ClearOutput(tess);
        return 0;
    }
    // Output vertices: the ones the triangles use, in the order first used.
    const size_t inputCount = tess->coordinates.size() / 3;
    // TESS_UNDEF marks a vertex not met yet. Corners 4, 2, 7, 4 become 0, 1, 2, 0, and input
    // vertices no triangle uses are left out.
    std::vector<TESSindex> remap(inputCount + tess->combined.size() / 3, TESS_UNDEF);
    for (TESSindex corner : tess->triangleCorners)
    {
        TESSindex& out = remap[size_t(corner)];
        if (out == TESS_UNDEF)
        {
            out = TESSindex(tess->vertexIndices.size());
            const size_t k = size_t(corner);
            const double* c = k < inputCount ? &tess->coordinates[3 * k] : &tess->combined[3 * (k - inputCount)];
            for (int d = 0; d < vertexSize; ++d)
                tess->vertices.push_back(TESSreal(c[d]));
            tess->vertexIndices.push_back(k < inputCount ? TESSindex(k) : TESS_UNDEF);
        }
        tess->elements.push_back(out);
    }
    // Runs after the renumbering because the merge reads the final vertices and elements.
    if (polySize > 3)
        MergeIntoConvexPolygons(tess, polySize);
    return 1;
}

int tessGetVertexCount(TESStesselator* tess)
{
    return tess != nullptr ? int(tess->vertexIndices.size()) : 0;
}

const TESSreal* tessGetVertices(TESStesselator* tess)
{
    return tess != nullptr && !tess->vertices.empty() ? tess->vertices.data() : nullptr;
}

const TESSindex* tessGetVertexIndices(TESStesselator* tess)
{
    return tess != nullptr && !tess->vertexIndices.empty() ? tess->vertexIndices.data() : nullptr;
}

int tessGetElementCount(TESStesselator* tess)
{
    // polySize starts at 3 and is only set to values from 3 to 32, so the division is defined
    // before the first tessellation too.
    return tess != nullptr ? int(tess->elements.size() / size_t(tess->polySize)) : 0;
}

const TESSindex* tessGetElements(TESStesselator* tess)
{
    return tess != nullptr && !tess->elements.empty() ? tess->elements.data() : nullptr;
}
