/*
 * A traced pixel contour is turned into a polygon: it is cut into stretches where its direction
 * changes, each stretch is split until straight chords fit it, and the resulting vertices are
 * pushed along their normals. The bounds stored by ComputeBounds later serve as the clip box for
 * outlines, so they must be computed before ClipToBounds runs. Clipping and the removal of
 * redundant points treat the point list as closed, with the last point joined to the first.
 */
#include "Runtime/Sprites/SpriteOutlinePath.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Sprites/SpriteOutlineGeometry.h"
#include "Runtime/Sprites/SpriteOutlineTracing.h"

using namespace outline_detail;

namespace
{
// Corners of a traced contour: where its walking direction leaves the first direction of the
// current stretch (and that one's two neighbours), or a stretch has seen three directions.
std::vector<size_t> FindCorners(const std::vector<OutlineCorner>& c)
{
    // Index 0 is always a corner, so the first stretch has a start and the last one a place to
    // wrap to.
    std::vector<size_t> corners{0};
    const size_t n = c.size();
    unsigned seen = 0;
    int reference = -1;
    for (size_t i = 0; i < n; ++i)
    {
        const OutlineCorner& next = c[(i + 1) % n];
        // A repeated corner has no direction and is passed over.
        if (next == c[i])
            continue;
        // Taken from the next corner back to this one; since directions are only compared with
        // each other, the reversal does not matter.
        const int d = OutlineDirectionOf(c[i].x - next.x, c[i].y - next.y);
        if (i != 0 && reference >= 0)
        {
            // Directions form a ring of eight, and adding 7 steps back by one without going
            // negative. For reference 0, directions 7 and 1 are allowed.
            const bool offReference = d != reference && d != (reference + 1) % 8 && d != (reference + 7) % 8;
            // Catches a stretch that uses both neighbours: after 0 and 1, a step in direction 7
            // makes three and starts a new stretch.
            if (offReference || __builtin_popcount(seen | (1u << d)) >= 3)
            {
                corners.push_back(i);
                seen = 0;
                reference = -1;
            }
        }
        seen |= 1u << d;
        if (reference < 0)
            reference = d;
    }
    return corners;
}

// Splits the stretch from `a` to `b` (indices into c, b may be c.size() for the wrap to 0) at
// its farthest point from the chord while that is more than half a pixel off; appends the end
// point of every final piece.
void SplitStretch(const std::vector<OutlineCorner>& c, size_t a, size_t b, std::vector<OutlineCorner>& out)
{
    struct Piece
    {
        size_t a, b;
    };
    // An explicit stack keeps long contours from causing deep recursion.
    std::vector<Piece> stack{{a, b}};
    const size_t n = c.size();
    while (!stack.empty())
    {
        const Piece p = stack.back();
        stack.pop_back();
        const OutlineCorner& pa = c[p.a % n];
        const OutlineCorner& pb = c[p.b % n];
        // Coefficients of the chord's line u * x + v * y + w = 0, which passes through both end
        // points.
        const float u = float(pa.y - pb.y), v = float(pb.x - pa.x);
        const float w = -float(pa.x) * u - float(pa.y) * v;
        // Stays negative when the piece has no points between its ends, so the test below cannot
        // split it.
        float best = -1.0f;
        size_t split = 0;
        for (size_t i = p.a + 1; i < p.b; ++i)
        {
            const float d = std::fabs(u * float(c[i].x) + v * float(c[i].y) + w);
            if (d > best)
            {
                best = d;
                split = i;
            }
        }
        // The value is not divided by the chord length; dividing by the larger of |u| and |v|
        // would give the offset along one axis. For the chord (0,0)-(4,1) and the point (2,1) it
        // is 2 against a limit of 2, so the piece stays whole.
        if (best > std::max(std::fabs(u), std::fabs(v)) * 0.5f)
        {
            // The first piece is finished first: push it last.
            stack.push_back(Piece{split, p.b});
            stack.push_back(Piece{p.a, split});
        }
        else
            out.push_back(pb);
    }
}

// Gives the missing coordinate where an edge crosses the boundary. From inside point (2,2) with
// slope 2, the boundary y = 4 is met at x = 2 + 2 / 2 = 3. An infinite slope is a vertical edge,
// whose x does not change.
double ClipCoordinate(double insideA, double insideB, float slope, double boundary, bool vertical)
{
    // Vertical boundary x = boundary: y = inside.y + slope * (boundary - inside.x).
    if (vertical)
        return insideB + double(slope) * (boundary - insideA);
    // Horizontal boundary y = boundary: x = inside.x + (boundary - inside.y) / slope.
    if (!std::isfinite(slope) || slope == 0.0f)
        return insideA;
    return insideA + (boundary - insideB) / double(slope);
}

// One Sutherland-Hodgman pass: keeps the side where sign * (coordinate - boundary) >= 0.
std::vector<OutlinePoint> ClipAgainst(const std::vector<OutlinePoint>& in, bool vertical, float boundary, float sign)
{
    std::vector<OutlinePoint> out;
    const size_t n = in.size();
    // A sign of 1 keeps coordinates at or above the boundary, -1 those at or below it; points on
    // the boundary stay.
    const auto inside = [&](const OutlinePoint& p) { return sign * ((vertical ? p.x : p.y) - boundary) >= 0.0f; };
    const auto intersect = [&](const OutlinePoint& in1, const OutlinePoint& out1) {
        // Infinite for a vertical edge, but such an edge cannot cross a vertical boundary, so only
        // the horizontal case has to handle it.
        const float slope = (out1.y - in1.y) / (out1.x - in1.x);
        OutlinePoint p;
        if (vertical)
        {
            // The boundary value is assigned directly, so rounding cannot leave the point slightly
            // outside.
            p.x = boundary;
            p.y = float(ClipCoordinate(in1.x, in1.y, slope, boundary, true));
        }
        else
        {
            p.x = float(ClipCoordinate(in1.x, in1.y, slope, boundary, false));
            p.y = boundary;
        }
        return p;
    };
    for (size_t i = 0; i < n; ++i)
    {
        // For i = 0 this is the last point, so the closing edge is clipped too.
        const OutlinePoint& s = in[(i + n - 1) % n];
        const OutlinePoint& e = in[i];
        if (inside(e))
        {
            // The inside point goes first in both calls. On entering, the crossing must be added
            // before the point itself to keep the order.
            if (!inside(s))
                out.push_back(intersect(e, s));
            out.push_back(e);
        }
        else if (inside(s))
            out.push_back(intersect(s, e));
    }
    return out;
}

// Distance to the segment, not to its endless line: (5,0) is 2 away from (0,0)-(3,0). A segment of
// zero length gives the distance to its start.
float SegmentDistance(Vec p, Vec a, Vec b)
{
    const Vec ab = Sub(b, a);
    const float lengthSquared = Dot(ab, ab);
    float t = lengthSquared > 0.0f ? Dot(Sub(p, a), ab) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const Vec d = Sub(p, Add(a, Scale(ab, t)));
    return std::sqrt(Dot(d, d));
}
}

void OutlinePath::SetRectSize(int rectWidth, int rectHeight)
{
    width = rectWidth;
    height = rectHeight;
    ComputeBounds();
}

void OutlinePath::ComputeBounds()
{
    if (points.empty())
    {
        minX = minY = maxX = maxY = 0;
        return;
    }
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const OutlinePoint& p : points)
    {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Points pushed beyond the rectangle do not widen the bounds: x from -1 to 11 in a width of 10
    // gives 0 to 10.
    const float w = float(width), h = float(height);
    minX = std::clamp(x0, 0.0f, w);
    minY = std::clamp(y0, 0.0f, h);
    maxX = std::clamp(x1, 0.0f, w);
    maxY = std::clamp(y1, 0.0f, h);
}

void OutlinePath::Refine(const std::vector<OutlineCorner>& traced, float pushOut)
{
    points.clear();
    // Too few corners for a polygon, so they are copied without normals or push.
    if (traced.size() < 3)
    {
        for (const OutlineCorner& c : traced)
            points.push_back(OutlinePoint{float(c.x), float(c.y)});
        return;
    }
    const std::vector<size_t> corners = FindCorners(traced);
    std::vector<OutlineCorner> refined;
    // The last stretch ends at traced.size(), which wraps to corner 0. As each stretch adds only
    // the ends of its pieces, shared corners are not repeated.
    for (size_t k = 0; k < corners.size(); ++k)
        SplitStretch(traced, corners[k], k + 1 < corners.size() ? corners[k + 1] : traced.size(), refined);
    const size_t n = refined.size();
    points.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        // Neighbours are read from the unpushed corners, so moving one point does not bend the
        // normal of the next.
        const Vec previous{float(refined[(i + n - 1) % n].x), float(refined[(i + n - 1) % n].y)};
        const Vec current{float(refined[i].x), float(refined[i].y)};
        const Vec next{float(refined[(i + 1) % n].x), float(refined[(i + 1) % n].y)};
        const Vec normal = VertexNormal(previous, current, next);
        OutlinePoint& p = points[i];
        p.nx = normal.x;
        p.ny = normal.y;
        // For a counter-clockwise outline the normal points outward, and for a clockwise hole into
        // the hole, so a positive push grows the covered area in both. The corner (4,0) of a 4 x 4
        // square pushed by 1 goes to about (4.71, -0.71).
        p.x = current.x + pushOut * normal.x;
        p.y = current.y + pushOut * normal.y;
    }
}

void OutlinePath::ClipToBounds()
{
    if (points.empty())
        return;
    // An outline keeps inside its own traced bounds; a hole, whose simplification and push may carry a point past
    // the sprite's edge, inside the sprite's rectangle.
    const bool outline = kind == kOutlinePathOutline;
    // Four passes, one for each side, each clipping the result of the one before; a path wholly
    // outside ends up empty.
    points = ClipAgainst(points, true, outline ? minX : 0.0f, 1.0f);
    points = ClipAgainst(points, true, outline ? maxX : float(width), -1.0f);
    points = ClipAgainst(points, false, outline ? minY : 0.0f, 1.0f);
    points = ClipAgainst(points, false, outline ? maxY : float(height), -1.0f);
}

void OutlinePath::RoundPoints()
{
    for (OutlinePoint& p : points)
    {
        // Halves go up for negative values too: 2.5 becomes 3 and -2.5 becomes -2.
        p.x = std::floor(p.x + 0.5f);
        p.y = std::floor(p.y + 0.5f);
    }
}

// Drops points that lie on the segment between their neighbours, including duplicates such as
// rounding can create. A degenerate path may be left with fewer than three points.
void CleanOutlinePoints(std::vector<OutlinePoint>& points)
{
    const float kTolerance = 0.0001f;
    // After an erase the index stays put, so the next point is tested against the same
    // predecessor. Writing i + 1 < size avoids unsigned underflow on an empty list.
    for (size_t i = 1; i + 1 < points.size();)
    {
        if (SegmentDistance(PositionOf(points[i]), PositionOf(points[i - 1]), PositionOf(points[i + 1])) <= kTolerance)
            points.erase(points.begin() + ptrdiff_t(i));
        else
            ++i;
    }
    // The loop leaves out both end points because their neighbours wrap around; they are tested
    // here and below.
    if (points.size() >= 3 && SegmentDistance(PositionOf(points[0]), PositionOf(points.back()), PositionOf(points[1])) <= kTolerance)
        points.erase(points.begin());
    // Read again, since the first point may just have been removed.
    const size_t n = points.size();
    if (n >= 3 && SegmentDistance(PositionOf(points[n - 1]), PositionOf(points[n - 2]), PositionOf(points[0])) <= kTolerance)
        points.pop_back();
}
