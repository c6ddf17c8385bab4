/*
 * Cuts polygons by planes by walking their edges, and builds two larger operations on that step.
 * The bounds function clips each polygon once and grows a box by the projected remainder. The
 * frustum function clips six faces by the six box planes in turn and closes the openings left by
 * the first five with caps made from the cut points, so that later planes cut a closed surface.
 * Its surviving vertices are then carried against the direction to where they leave the box.
 */
#include "Runtime/Foundation/Math/PolygonClipping.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Foundation/Math/Intersection.h"

bool ClipPolygonByPlane(const Vector3f* vertices, int count, const Plane& plane, Vector3f* outVertices, int outCapacity,
                        int& outCount, dynamic_array<Vector3f>* cuts)
{
    outCount = 0;
    if (count <= 2)
        return false;
    // Vertices beyond outCapacity are dropped without a report, while cuts still receives every
    // hit.
    auto emit = [&](const Vector3f& v) {
        if (outCount < outCapacity)
            outVertices[outCount++] = v;
    };
    // A vertex exactly on the plane counts as inside. For a triangle with distances 1, 1, -1 the
    // loop writes vertex 1, the hit on edge 1-2, the hit on edge 2-0 and then vertex 0, so the
    // output need not start at vertex 0.
    bool startInside = plane.GetDistanceToPoint(vertices[0]) >= 0.0f;
    for (int k = 0; k < count; ++k)
    {
        const Vector3f& start = vertices[k];
        const Vector3f& end = vertices[k + 1 < count ? k + 1 : 0];
        const bool endInside = plane.GetDistanceToPoint(end) >= 0.0f;
        if (startInside != endInside)
        {
            Vector3f hit;
            if (SegmentHitsPlane(start, end, plane, hit))
            {
                emit(hit);
                if (cuts != nullptr)
                    cuts->push_back(hit);
            }
        }
        // The end goes out after the hit, which keeps the outline in order when an edge enters the
        // front side.
        if (endInside)
            emit(end);
        startInside = endInside;
    }
    return outCount > 0;
}

void CalculateClippedPolygonBounds(const int* vertexCounts, int polygonCount, const Vector3f* vertices, const Plane& plane,
                                   const Matrix4x4f& m, MinMaxBox& box)
{
    const int kStackVertices = 64;
    Vector3f stackBuffer[kStackVertices];
    dynamic_array<Vector3f> heapBuffer(kMemTempAlloc);
    for (int i = 0; i < polygonCount; ++i)
    {
        const int count = vertexCounts[i];
        // An edge writes at most one hit and its end vertex, hence two slots per edge.
        const int capacity = 2 * count;
        Vector3f* clipped = stackBuffer;
        if (capacity > kStackVertices)
        {
            // Polygons of up to 32 vertices use the stack array. The pointer is fetched after each
            // resize because the storage may have moved.
            heapBuffer.resize_uninitialized(capacity);
            clipped = heapBuffer.data();
        }
        int clippedCount = 0;
        ClipPolygonByPlane(vertices, count, plane, clipped, capacity, clippedCount, nullptr);
        for (int k = 0; k < clippedCount; ++k)
        {
            Vector3f projected;
            m.PerspectiveMultiplyPoint3(clipped[k], projected);
            box.Encapsulate(projected);
        }
        vertices += count;
    }
    // This runs once, after all polygons, and so also limits the extent the box had on entry; z is
    // left as it is. A NaN bound turns into the limit, since fmax and fmin return their other
    // argument.
    box.m_Min.x = std::fmax(box.m_Min.x, -1.0f);
    box.m_Min.y = std::fmax(box.m_Min.y, -1.0f);
    box.m_Max.x = std::fmin(box.m_Max.x, 1.0f);
    box.m_Max.y = std::fmin(box.m_Max.y, 1.0f);
}

namespace
{
// Six faces plus one cap for each of the first five planes. Clipping never splits a polygon in
// two, so nothing else adds to the count.
const int kMaxClipPolygons = 6 + 5;
// Room for any face or cap polygon here: a convex polygon gains at most one vertex per plane,
// and a cap is built from at most two cuts per polygon.
const int kMaxClipVertices = 64;

struct ClipPolygon
{
    Vector3f v[kMaxClipVertices];
    int count;
};

// Orders the cut points of an axis-aligned plane around their centroid, so that they form a
// convex polygon that can itself be clipped.
void OrderAroundCentroid(Vector3f* points, int count, int axis)
{
    // u and w are the two axes lying in the plane: axis 1 gives u = 2 and w = 0. The count must
    // not be 0 because the centroid divides by it; the caller passes at least 3.
    const int u = (axis + 1) % 3;
    const int w = (axis + 2) % 3;
    Vector3f centroid = Vector3f::zero;
    for (int i = 0; i < count; ++i)
        centroid += points[i];
    centroid /= static_cast<float>(count);
    std::sort(points, points + count, [&](const Vector3f& a, const Vector3f& b) {
        return std::atan2(a[w] - centroid[w], a[u] - centroid[u]) < std::atan2(b[w] - centroid[w], b[u] - centroid[u]);
    });
}

// Exit distance of the ray from the box, false when it misses the box.
bool RayExitFromBox(const Vector3f& origin, const Vector3f& direction, const Vector3f& boxMin, const Vector3f& boxMax, float& outExit)
{
    // The interval covers the line in both directions, so a box behind the origin gives a negative
    // exit, which the caller has to reject.
    float tNear = -1e30f;
    float tFar = 1e30f;
    for (int i = 0; i < 3; ++i)
    {
        // The ray runs parallel to this pair of faces: dividing would blow up, and only the
        // origin's position decides.
        if (std::fabs(direction[i]) <= 1e-10f)
        {
            if (origin[i] < boxMin[i] || origin[i] > boxMax[i])
                return false;
            continue;
        }
        float t1 = (boxMin[i] - origin[i]) / direction[i];
        float t2 = (boxMax[i] - origin[i]) / direction[i];
        // A negative component meets the max face first. From 0 along -1 with the range -2..3, t1
        // = 2 and t2 = -3 are swapped.
        if (t1 > t2)
            std::swap(t1, t2);
        tNear = std::fmax(tNear, t1);
        tFar = std::fmin(tFar, t2);
        if (tNear > tFar)
            return false;
    }
    outExit = tFar;
    return true;
}
}

void ClipFrustumByBoxAlongDirection(const Vector3f corners[8], const Vector3f& direction, const Vector3f& boxMin,
                                    const Vector3f& boxMax, dynamic_array<Vector3f>& outPoints)
{
    // Corners 0 to 3 go round one end and 4 to 7 round the other, with corner k joined to k + 4.
    // Corners in another order would not form a closed hull.
    static const int kFaces[6][4] = {
        {0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {4, 5, 1, 0}, {3, 2, 6, 7},
    };
    // The normals point into the box, so a point inside has a distance of 0 or more to all six:
    // boxMin.y = -2 makes the first one y + 2. kPlaneAxis lists their axes in the same order.
    const Plane planes[6] = {
        Plane(0, 1, 0, -boxMin.y), Plane(0, -1, 0, boxMax.y), Plane(1, 0, 0, -boxMin.x),
        Plane(-1, 0, 0, boxMax.x), Plane(0, 0, 1, -boxMin.z), Plane(0, 0, -1, boxMax.z),
    };
    static const int kPlaneAxis[6] = {1, 1, 0, 0, 2, 2};

    ClipPolygon polygons[kMaxClipPolygons];
    ClipPolygon scratch;
    int polygonCount = 6;
    for (int f = 0; f < 6; ++f)
    {
        for (int k = 0; k < 4; ++k)
            polygons[f].v[k] = corners[kFaces[f][k]];
        polygons[f].count = 4;
    }

    dynamic_array<Vector3f> cuts(kMemTempAlloc);
    for (int p = 0; p < 6; ++p)
    {
        cuts.resize_uninitialized(0);
        int kept = 0;
        for (int i = 0; i < polygonCount; ++i)
        {
            // The result goes to scratch because the clipper reads its input while writing.
            // Copying back is then fine, as kept never passes i.
            ClipPolygonByPlane(polygons[i].v, polygons[i].count, planes[p], scratch.v, kMaxClipVertices, scratch.count, &cuts);
            if (scratch.count > 0)
                polygons[kept++] = scratch;
        }
        polygonCount = kept;
        // Fewer than three cuts enclose no area. The last plane needs no cap: nothing is clipped
        // after it, and its cut points are already vertices of the clipped polygons.
        if (p < 5 && cuts.size() > 2)
        {
            ClipPolygon& cap = polygons[polygonCount++];
            // Half the room stays free for vertices gained from later planes. At most 10 polygons
            // with two cuts each meet the fifth plane, so 20 cuts stay below this limit of 32.
            cap.count = static_cast<int>(std::min<size_t>(cuts.size(), kMaxClipVertices / 2));
            std::copy(cuts.begin(), cuts.begin() + cap.count, cap.v);
            OrderAroundCentroid(cap.v, cap.count, kPlaneAxis[p]);
        }
    }
    if (polygonCount == 0)
        return;

    int vertexCount = 0;
    for (int i = 0; i < polygonCount; ++i)
        vertexCount += polygons[i].count;
    outPoints.reserve(outPoints.size() + 2 * vertexCount);
    const Vector3f back = -direction;
    for (int i = 0; i < polygonCount; ++i)
    {
        for (int k = 0; k < polygons[i].count; ++k)
        {
            // A vertex shared by several polygons is added once for each, so outPoints can hold
            // duplicates. The exit is measured in lengths of back, so direction need not be a unit
            // vector.
            const Vector3f& v = polygons[i].v[k];
            outPoints.push_back(v);
            float exit;
            if (RayExitFromBox(v, back, boxMin, boxMax, exit) && exit >= 0.0f)
                outPoints.push_back(v + back * exit);
        }
    }
}
