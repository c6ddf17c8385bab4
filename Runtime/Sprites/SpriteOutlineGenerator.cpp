/*
 * Two identical corner masks are built from the pixel block: one is used up as contours are traced
 * and erased from it, while the other stays untouched to tell outlines from holes. Contours that
 * are large enough become refined paths, and once all of them are collected, one shared reduction
 * value drives their simplification, clipping and rounding. Tessellation and the bounds query work
 * on whatever paths are stored, whether traced or added ready-made, so paths must be in place
 * before either is called.
 */
#include "Runtime/Sprites/SpriteOutlineGenerator.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include "Platform/Tessellator/Tessellator.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Sprites/SpriteOutlineTracing.h"

namespace
{
// Compared with the absolute area, so small outlines and small holes are dropped alike; exactly 4
// is kept.
const float kMinimumContourArea = 4.0f;
// The automatic detail's scale: covered square pixels per kept vertex.
const float kAutomaticDetailScale = 1.0f / 2457.6f;
// Larger pixel blocks than this are not traced: their masks alone would take gigabytes.
const size_t kMaxTracedPixels = size_t(1) << 28;

// Applied to x and y separately, so the matching region around a vertex is a square and not a
// circle.
const float kWeldTolerance = 0.00001f;

// Welds tessellated corners: a corner takes the index of the first vertex whose x and y both lie
// within the tolerance, else it becomes a new vertex. Vertices are filed in a grid of cells two
// tolerances wide, so only the 3 x 3 cells around a corner need searching.
class VertexWelder
{
public:
    // The array must be empty at the start: vertices already in it are not filed in the grid and
    // would never be matched.
    explicit VertexWelder(dynamic_array<Vector2f>& vertices) : m_Vertices(vertices) {}

    // False when the vertex would be one too many for 16-bit indices.
    bool Weld(float x, float y, uint16_t& index)
    {
        const int64_t cx = Cell(x), cy = Cell(y);
        // Buckets have no useful order, so the lowest matching index is searched for; this keeps
        // the result independent of the hash table.
        size_t best = SIZE_MAX;
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dx = -1; dx <= 1; ++dx)
            {
                // Different cells may share a key, but the coordinate test below rejects vertices
                // that are not really close.
                const auto range = m_Cells.equal_range(Key(cx + dx, cy + dy));
                for (auto it = range.first; it != range.second; ++it)
                {
                    const Vector2f& v = m_Vertices[it->second];
                    if (it->second < best && std::fabs(v.x - x) <= kWeldTolerance && std::fabs(v.y - y) <= kWeldTolerance)
                        best = it->second;
                }
            }
        if (best != SIZE_MAX)
        {
            index = uint16_t(best);
            return true;
        }
        // Tested only after the search, so a full array still welds corners onto existing
        // vertices. The highest index handed out is 65535.
        if (m_Vertices.size() >= kMaxSpriteOutlineVertices)
            return false;
        index = uint16_t(m_Vertices.size());
        // The size before the push is the new vertex's index, so this must precede push_back.
        m_Cells.emplace(Key(cx, cy), m_Vertices.size());
        m_Vertices.push_back(Vector2f(x, y));
        return true;
    }

private:
    static int64_t Cell(float v)
    {
        // Far or non-finite coordinates share the outermost cells rather than overflow.
        const double c = std::floor(double(v) / (2.0 * double(kWeldTolerance)));
        // The limit of 1e15 fits in 64 bits with room for the neighbour steps of -1 and +1; NaN
        // goes to the negative end.
        return c > 1e15 ? int64_t(1e15) : (c < -1e15 || !(c == c) ? int64_t(-1e15) : int64_t(c));
    }
    // Unsigned arithmetic, so negative cells and the large product wrap around in a defined way.
    static uint64_t Key(int64_t x, int64_t y) { return uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y); }

    dynamic_array<Vector2f>& m_Vertices;
    std::unordered_multimap<uint64_t, size_t> m_Cells;
};
}

void SpriteOutlineGenerator::Generate(const uint8_t* pixels, int width, int height, uint8_t alphaTolerance, int detectHoles,
                                      int extrude, float reduction, float pushOut)
{
    // Cleared before the input is checked, so a rejected call leaves no paths from an earlier one.
    m_Paths.clear();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    // Widened before multiplying, as the product could overflow an int. A block of 16384 x 16384
    // is exactly at the limit and is still traced.
    if (size_t(width) * size_t(height) > kMaxTracedPixels)
    {
        VELMO_LOG_ERROR_FORMAT("Sprite outline generation skipped: %d x %d pixels is too large to trace", width, height);
        return;
    }
    m_Reference.Build(pixels, width, height, alphaTolerance, extrude);
    m_Working.Build(pixels, width, height, alphaTolerance, extrude);
    const bool keepHoles = (detectHoles & 1) != 0;
    const bool automaticDetail = reduction < 0.0f;
    float areaSum = 0.0f;
    OutlineCorner start;
    while (m_Working.FindFirstSet(start))
    {
        // A corner that is set in the untouched mask starts an outline; one set only in the
        // working mask was put there by an earlier erase and starts a hole.
        const bool outline = m_Reference.Test(start.x, start.y);
        float area = 0.0f;
        std::vector<OutlineCorner> contour = TraceOutlineContour(m_Working, start, area);
        // Must happen before any of the skips below: a contour left in the mask would be found
        // again and the loop would not end.
        EraseOutlineContour(m_Working, contour);
        if (std::fabs(area) < kMinimumContourArea)
            continue;
        // Outlines run counter-clockwise (positive area), holes clockwise.
        if ((outline && area < 0.0f) || (!outline && area > 0.0f))
            std::reverse(contour.begin(), contour.end());
        area = std::fabs(area);
        // With automatic detail a hole must cover at least a quarter of the block: in 100 x 40
        // pixels, a hole of 999 is dropped and one of 1000 kept.
        if (!outline && (!keepHoles || (automaticDetail && area < 0.25f * float(width) * float(height))))
            continue;
        OutlinePath path;
        path.width = width;
        path.height = height;
        path.kind = outline ? kOutlinePathOutline : kOutlinePathHole;
        path.area = area;
        // The order matters: the bounds are taken from the pushed-out points and clamped to the
        // width and height set above, and the copy is made before simplification changes the
        // points.
        path.Refine(contour, pushOut);
        path.ComputeBounds();
        path.unsimplified = path.points;
        areaSum += outline ? area : -area;
        m_Paths.push_back(std::move(path));
    }
    if (automaticDetail)
    {
        // An outline of n points counts n - 2, the triangles of a simple polygon; a hole counts a
        // flat 2.
        float vertexBudget = 0.0f;
        for (const OutlinePath& p : m_Paths)
            vertexBudget += p.kind == kOutlinePathOutline ? float(p.points.size()) - 2.0f : 2.0f;
        // For example, one outline of 42 points covering 24576 square pixels gives 1 - 10 / 40 =
        // 0.75. A large area with few points clamps to 0, which keeps every vertex.
        reduction = vertexBudget > 0.0f ? std::clamp(1.0f - kAutomaticDetailScale * areaSum / vertexBudget, 0.0f, 1.0f) : 0.0f;
    }
    // A second loop, because the automatic reduction depends on the area and points of all paths.
    // Clipping follows simplification, which may move points outside the bounds.
    for (OutlinePath& p : m_Paths)
    {
        p.Simplify(reduction);
        p.ClipToBounds();
        p.RoundPoints();
    }
}

// Appends to the stored paths and takes the points as given, without refining, simplifying or
// rounding them.
void SpriteOutlineGenerator::AddPath(const Vector2f* points, size_t count, int width, int height, OutlinePathKind kind)
{
    OutlinePath path;
    path.kind = kind;
    for (size_t i = 0; i < count; ++i)
        path.points.push_back(OutlinePoint{points[i].x, points[i].y});
    // Also computes the bounds, so it has to follow the filling of the points.
    path.SetRectSize(width, height);
    path.unsimplified = path.points;
    m_Paths.push_back(std::move(path));
}

void SpriteOutlineGenerator::Tessellate(dynamic_array<Vector2f>& vertices, dynamic_array<uint16_t>& indices, bool snap) const
{
    if (m_Paths.empty())
        return;
    vertices.clear();
    indices.clear();
    TESStesselator* tess = tessNewTess(nullptr);
    if (tess == nullptr)
        return;
    for (const OutlinePath& path : m_Paths)
    {
        // Cleaned as a copy, so the stored path keeps its points. The tessellator copies the
        // coordinates, so the copy may go after each turn.
        std::vector<OutlinePoint> cleaned = path.points;
        CleanOutlinePoints(cleaned);
        // The stride steps over the other fields of a point; x and y must stay adjacent floats.
        if (!cleaned.empty())
            tessAddContour(tess, 2, &cleaned[0].x, int(sizeof(OutlinePoint)), int(cleaned.size()));
    }
    // Outlines run counter-clockwise and holes clockwise. A simplified hole may cross its outline: under the
    // positive rule the part outside adds nothing (under non-zero its -1 would be covered, outside the sprite).
    bool holes = false;
    for (const OutlinePath& path : m_Paths)
        holes = holes || path.kind == kOutlinePathHole;
    if (tessTesselate(tess, holes ? TESS_WINDING_POSITIVE : TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr))
    {
        const TESSreal* coordinates = tessGetVertices(tess);
        const TESSindex* elements = tessGetElements(tess);
        const int triangles = tessGetElementCount(tess);
        VertexWelder welder(vertices);
        for (int t = 0; t < triangles; ++t)
            for (int k = 0; k < 3; ++k)
            {
                const TESSindex e = elements[3 * t + k];
                uint16_t index;
                // The undefined check comes first so that such an element is never used to index
                // the coordinates.
                if (e == TESS_UNDEF || !welder.Weld(coordinates[2 * e], coordinates[2 * e + 1], index))
                {
                    VELMO_LOG_ERROR("Sprite outline tessellation failed: more than 65536 vertices");
                    // Both arrays are emptied so that the caller never receives part of a mesh.
                    vertices.clear();
                    indices.clear();
                    tessDeleteTess(tess);
                    return;
                }
                indices.push_back(index);
            }
        // Snapping comes after welding, so indices stay valid, but separate vertices may land on
        // the same whole pixel.
        if (snap)
            for (Vector2f& v : vertices)
                v = Vector2f(std::floor(v.x + 0.5f), std::floor(v.y + 0.5f));
    }
    tessDeleteTess(tess);
}

bool SpriteOutlineGenerator::GetBounds(SpriteOutlineRect& out) const
{
    if (m_Paths.empty())
        return false;
    // These are the stored, clamped bounds, not ones measured again from the simplified points.
    float x0 = m_Paths[0].minX, y0 = m_Paths[0].minY, x1 = m_Paths[0].maxX, y1 = m_Paths[0].maxY;
    for (const OutlinePath& p : m_Paths)
    {
        x0 = std::min(x0, p.minX);
        y0 = std::min(y0, p.minY);
        x1 = std::max(x1, p.maxX);
        y1 = std::max(y1, p.maxY);
    }
    out = SpriteOutlineRect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

OutlinePath SpriteOutlineGenerator::GetPath(size_t index) const
{
    // An index out of range gives a default-constructed path instead of an error.
    if (index >= m_Paths.size())
        return OutlinePath();
    OutlinePath copy = m_Paths[index];
    CleanOutlinePoints(copy.points);
    return copy;
}
