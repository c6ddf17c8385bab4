// Vertex removal of outline paths. A vertex whose removal only adds to the covered region costs
// the area it adds; one whose removal would cut into the region is removed by moving its two
// neighbours out along their normals until the edge between them passes through it, and costs
// the area that adds. The cheapest removals go first, never making the polygon cross itself.
#include <cmath>
#include <cstring>
#include "Runtime/Sprites/SpriteOutlineGeometry.h"
#include "Runtime/Sprites/SpriteOutlinePath.h"

using namespace outline_detail;

namespace
{
const float kNotRemovable = -1.0f;

// Floats within `ulps` units in the last place (by their bit patterns).
bool WithinUlps(float a, float b, int32_t ulps)
{
    int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    if (ia < 0)
        ia = int32_t(0x80000000u - uint32_t(ia));
    if (ib < 0)
        ib = int32_t(0x80000000u - uint32_t(ib));
    const int64_t d = int64_t(ia) - int64_t(ib);
    return (d < 0 ? -d : d) <= ulps;
}

int32_t TurnOf(Vec previous, Vec vertex, Vec next)
{
    const float z = Cross(Sub(next, previous), Sub(vertex, previous));
    if (z > 0.0f)
        return 1;
    if (z < 0.0f)
        return -1;
    return (previous.y == next.y ? next.x < previous.x : previous.y < next.y) ? 1 : -1;
}

// Whether segment a-b crosses an edge of the polygon (edges that share an end point with it,
// and edges nearly parallel to it, do not count).
bool CrossesPolygon(const std::vector<OutlinePoint>& points, Vec a, Vec b)
{
    const size_t n = points.size();
    const Vec d = Sub(b, a);
    for (size_t i = 0; i < n; ++i)
    {
        const Vec p = PositionOf(points[i]);
        const Vec q = PositionOf(points[(i + 1) % n]);
        const auto same = [](Vec u, Vec w) { return u.x == w.x && u.y == w.y; };
        if (same(p, a) || same(p, b) || same(q, a) || same(q, b))
            continue;
        const Vec e = Sub(q, p);
        const float det = Cross(d, e);
        if (std::fabs(det) < 0.00001f)
            continue;
        const Vec ap = Sub(p, a);
        const float s = Cross(ap, e) / det;
        const float t = Cross(ap, d) / det;
        if (s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f)
            return true;
    }
    return false;
}

struct Neighbours
{
    size_t q, p, v, n, r;
};

Neighbours NeighboursOf(size_t v, size_t count)
{
    return Neighbours{(v + count - 2) % count, (v + count - 1) % count, v, (v + 1) % count, (v + 2) % count};
}

// The move t of a turn -1 vertex and the area its removal adds; false when it cannot go.
bool ComputeMoveCost(const std::vector<OutlinePoint>& pts, size_t index, float& move, float& cost)
{
    const Neighbours k = NeighboursOf(index, pts.size());
    const Vec V = PositionOf(pts[k.v]), P = PositionOf(pts[k.p]), N = PositionOf(pts[k.n]);
    const Vec Q = PositionOf(pts[k.q]), R = PositionOf(pts[k.r]);
    const Vec m{pts[k.p].nx, pts[k.p].ny}, kn{pts[k.n].nx, pts[k.n].ny};
    const float mk = Dot(m, kn);
    if (mk < 0.0f || WithinUlps(mk, 0.0f, 10) || WithinUlps(mk, 1.0f, 10))
        return false;
    const float a = Cross(kn, m);
    const float b = Cross(Sub(P, N), m) + Cross(Sub(kn, m), Sub(V, P));
    const float c = Cross(Sub(P, N), Sub(V, P));
    float t;
    if (std::fabs(a) < 0.00001f)
    {
        if (std::fabs(b) <= 0.00001f)
            return false;
        t = c / b;
    }
    else
    {
        const float discriminant = b * b - 4.0f * a * c;
        if (discriminant < 0.0f)
            return false;
        const float root = std::sqrt(discriminant);
        const float t1 = (b - root) * 0.5f / a, t2 = (b + root) * 0.5f / a;
        const float lo = std::fmin(t1, t2), hi = std::fmax(t1, t2);
        t = lo > 0.0f && hi > 0.0f ? lo : hi;
    }
    if (!(t >= 0.0f))
        return false;
    const Vec P2 = Add(P, Scale(m, t)), N2 = Add(N, Scale(kn, t));
    move = t;
    cost = Cross(Sub(V, N), Sub(N2, V)) + Cross(Sub(V, P2), Sub(P, P2)) + Cross(Sub(P2, Q), Sub(P, Q)) + Cross(Sub(R, N2), Sub(N, N2));
    return true;
}

void UpdateVertex(std::vector<OutlinePoint>& pts, size_t index)
{
    const size_t count = pts.size();
    OutlinePoint& pt = pts[index];
    const Vec previous = PositionOf(pts[(index + count - 1) % count]);
    const Vec next = PositionOf(pts[(index + 1) % count]);
    const Vec normal = VertexNormal(previous, PositionOf(pt), next);
    pt.nx = normal.x;
    pt.ny = normal.y;
    pt.turn = TurnOf(previous, PositionOf(pt), next);
}

void UpdateCost(std::vector<OutlinePoint>& pts, size_t index)
{
    const size_t count = pts.size();
    OutlinePoint& pt = pts[index];
    const Vec previous = PositionOf(pts[(index + count - 1) % count]);
    const Vec next = PositionOf(pts[(index + 1) % count]);
    pt.move = 0.0f;
    if (pt.turn > 0)
    {
        const float z = Cross(Sub(next, previous), Sub(PositionOf(pt), previous));
        pt.cost = z < 0.0f ? kNotRemovable : z;
        return;
    }
    float move = 0.0f, cost = 0.0f;
    if (ComputeMoveCost(pts, index, move, cost))
    {
        pt.move = move;
        pt.cost = cost;
    }
    else
        pt.cost = kNotRemovable;
}

// Removes the cheapest vertex that can go; false when none can.
bool RemoveOneVertex(std::vector<OutlinePoint>& pts, std::vector<int32_t>& dirty)
{
    const size_t count = pts.size();
    if (count < 5)
        return false;
    for (;;)
    {
        size_t best = count;
        float bestCost = 0.0f;
        for (size_t i = 0; i < count; ++i)
        {
            if (pts[i].cost < 0.0f)
                continue;
            const float c = pts[i].cost + pts[i].inherited;
            if (best == count || c < bestCost)
            {
                best = i;
                bestCost = c;
            }
        }
        if (best == count)
            return false;
        const Neighbours k = NeighboursOf(best, count);
        OutlinePoint& v = pts[best];
        const Vec P = PositionOf(pts[k.p]), N = PositionOf(pts[k.n]);
        Vec P2 = P, N2 = N;
        bool crosses;
        if (v.turn < 0)
        {
            P2 = Add(P, Scale(Vec{pts[k.p].nx, pts[k.p].ny}, v.move));
            N2 = Add(N, Scale(Vec{pts[k.n].nx, pts[k.n].ny}, v.move));
            crosses = CrossesPolygon(pts, PositionOf(pts[k.q]), P2) || CrossesPolygon(pts, P2, N2) ||
                      CrossesPolygon(pts, N2, PositionOf(pts[k.r]));
        }
        else
            crosses = CrossesPolygon(pts, P, N);
        if (crosses)
        {
            v.cost = kNotRemovable;
            continue;
        }
        const bool moved = v.turn < 0;
        const float removedCost = v.cost;
        pts[k.p].x = P2.x;
        pts[k.p].y = P2.y;
        pts[k.n].x = N2.x;
        pts[k.n].y = N2.y;
        pts[k.p].inherited += removedCost;
        pts[k.n].inherited += removedCost;
        std::vector<size_t> touched = moved ? std::vector<size_t>{k.q, k.p, k.n, k.r} : std::vector<size_t>{k.p, k.n};
        pts.erase(pts.begin() + ptrdiff_t(best));
        for (size_t t : touched)
            dirty.push_back(int32_t(t > best ? t - 1 : t));
        return true;
    }
}
}

void OutlinePath::Simplify(float reduction)
{
    points = unsimplified;
    const size_t count = points.size();
    if (count < 5)
        return;
    const float keep = 1.0f - std::fmin(reduction, 1.0f);
    size_t target = size_t(std::fmax(keep * float(count), 0.0f));
    target = target < 5 ? 5 : target;
    m_Dirty.clear();
    for (size_t i = 0; i < count; ++i)
    {
        points[i].inherited = 0.0f;
        m_Dirty.push_back(int32_t(i));
    }
    // Stops at the target itself: a reduction of 0 keeps every vertex.
    while (points.size() > target)
    {
        for (int32_t i : m_Dirty)
            UpdateVertex(points, size_t(i));
        for (int32_t i : m_Dirty)
            UpdateCost(points, size_t(i));
        m_Dirty.clear();
        if (!RemoveOneVertex(points, m_Dirty))
            break;
    }
}
