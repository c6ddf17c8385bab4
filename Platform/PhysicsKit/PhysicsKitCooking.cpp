/*
 * Turns a caller's points and triangles into the byte form of a triangle or convex mesh. Both cook
 * methods first copy and check the points through ReadPoints, then build the whole result in
 * memory and write only once nothing can be rejected, so bad input leaves the stream untouched.
 * The output is a magic word, a version and the counts, followed by the raw arrays in the
 * machine's byte order.
 */
#include "Platform/PhysicsKit/PhysicsKitCooking.h"
#include <cmath>
#include <cstring>
#include <vector>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include "Platform/PhysicsKit/PhysicsKitCallbacks.h"
#include "Platform/PhysicsKit/PhysicsKitFoundation.h"
#include "Platform/PhysicsKit/PhysicsKitMesh.h"

// Points are copied in, passed to Bullet and written out as raw memory, so padding would shift
// every coordinate.
static_assert(sizeof(physx::PxVec3) == 12, "cooked points are three floats");

namespace physx
{
namespace
{
// A stride of 0 means tightly packed points; with a stride of 16, point 2 starts at byte 32.
// Source data may be unaligned, hence memcpy. After a false return the vector may be partly
// filled.
bool ReadPoints(const PxBoundedData& data, std::vector<PxVec3>& points)
{
    if (data.data == nullptr || data.count == 0 || data.count > kPxCookedMaxVertices)
        return false;
    const uint32_t stride = data.stride != 0 ? data.stride : uint32_t(sizeof(PxVec3));
    points.resize(data.count);
    const unsigned char* bytes = static_cast<const unsigned char*>(data.data);
    for (uint32_t i = 0; i < data.count; ++i)
    {
        std::memcpy(&points[i], bytes + size_t(i) * stride, sizeof(PxVec3));
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z))
            return false;
    }
    return true;
}

void Write(PxOutputStream& stream, const void* data, size_t bytes)
{
    stream.write(data, uint32_t(bytes));
}

void WriteWord(PxOutputStream& stream, uint32_t word)
{
    Write(stream, &word, sizeof(word));
}

// With packed 16-bit indices, corner 1 of triangle 2 lies at byte 2 * 6 + 2 = 14. The result is
// widened to 32 bits, so callers need not care about the source width.
uint32_t IndexAt(const PxBoundedData& triangles, bool sixteenBit, uint32_t triangle, int corner)
{
    const uint32_t stride = triangles.stride != 0 ? triangles.stride : (sixteenBit ? 6u : 12u);
    const unsigned char* at = static_cast<const unsigned char*>(triangles.data) + size_t(triangle) * stride;
    if (sixteenBit)
    {
        uint16_t index = 0;
        std::memcpy(&index, at + corner * 2, 2);
        return index;
    }
    uint32_t index = 0;
    std::memcpy(&index, at + corner * 4, 4);
    return index;
}

// Points of the hull of the points, reduced to at most the limit.
std::vector<PxVec3> HullPoints(const std::vector<PxVec3>& points, uint32_t limit)
{
    btConvexHullComputer hull;
    // Reads the first point, so the list must not be empty; cookConvexMesh makes sure of that with
    // SpansVolume. The two zeros ask for a hull that is not shrunk.
    hull.compute(&points[0].x, int(sizeof(PxVec3)), int(points.size()), 0.0f, 0.0f);
    std::vector<PxVec3> out;
    for (int i = 0; i < hull.vertices.size(); ++i)
        out.push_back(PxVec3(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z()));
    if (out.size() > limit)
    {
        btConvexHullShape shape(&out[0].x, int(out.size()), int(sizeof(PxVec3)));
        // Without this, Bullet's collision margin would push the sampled points outwards.
        shape.setMargin(0.0f);
        btShapeHull reduced(&shape);
        // Samples the hull's outermost points in a fixed set of directions, giving a coarser hull
        // inside the first. The loop below stops at the limit if there are still too many.
        reduced.buildHull(0.0f);
        out.clear();
        for (int i = 0; i < reduced.numVertices() && out.size() < limit; ++i)
            out.push_back(PxVec3(reduced.getVertexPointer()[i].x(), reduced.getVertexPointer()[i].y(), reduced.getVertexPointer()[i].z()));
    }
    return out;
}

btVector3 At(const PxVec3& p)
{
    return btVector3(p.x, p.y, p.z);
}

// Enough spread in three directions to bound a volume: the point farthest from the first, the one farthest from
// that line, then any point off their plane.
bool SpansVolume(const std::vector<PxVec3>& points)
{
    if (points.size() < 4)
        return false;
    const btVector3 a = At(points[0]);
    size_t far = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if ((At(points[i]) - a).length2() > (At(points[far]) - a).length2())
            far = i;
    const btVector3 ab = At(points[far]) - a;
    // Squared length, so this means closer than 1e-6: all points coincide.
    if (ab.length2() < 1e-12f)
        return false;
    // Stays 0 when all points lie on one line; the cross product below is then zero and the set is
    // rejected.
    size_t wide = 0;
    float wideArea = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const float area = ab.cross(At(points[i]) - a).length2();
        if (area > wideArea)
        {
            wideArea = area;
            wide = i;
        }
    }
    const btVector3 normal = ab.cross(At(points[wide]) - a);
    if (normal.length2() < 1e-12f)
        return false;
    const btVector3 unit = normal.normalized();
    for (const PxVec3& p : points)
        if (std::fabs(unit.dot(At(p) - a)) > 1e-5f)
            return true;
    return false;
}
}  // namespace

bool PxCooking::cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const
{
    std::vector<PxVec3> points;
    if (!ReadPoints(desc.points, points) || points.size() < 3)
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxCooking::cookTriangleMesh: the points are missing or not finite");
        return false;
    }
    if (desc.triangles.data == nullptr || desc.triangles.count == 0 || desc.triangles.count > kPxCookedMaxTriangles)
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxCooking::cookTriangleMesh: the mesh has no triangles");
        return false;
    }
    const bool sixteenBit = (desc.flags & e16_BIT_INDICES) != 0;
    const bool flip = (desc.flags & eFLIPNORMALS) != 0;
    std::vector<uint32_t> indices;
    // Entry k is the source number of kept triangle k. If the middle one of three is skipped it
    // holds 0, 2, so results can be traced to the caller's triangles.
    std::vector<uint32_t> remap;
    for (uint32_t t = 0; t < desc.triangles.count; ++t)
    {
        uint32_t i[3] = {IndexAt(desc.triangles, sixteenBit, t, 0), IndexAt(desc.triangles, sixteenBit, t, 1), IndexAt(desc.triangles, sixteenBit, t, 2)};
        // Checked before the degenerate test, so a bad index fails the whole mesh even in a
        // triangle that would be skipped.
        if (i[0] >= points.size() || i[1] >= points.size() || i[2] >= points.size())
        {
            PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxCooking::cookTriangleMesh: triangle %u names a vertex past the points", t);
            return false;
        }
        // A triangle of no area gives no face to hit.
        if (i[0] == i[1] || i[1] == i[2] || i[0] == i[2])
            continue;
        // Swapping two corners reverses the winding and with it the side the face looks to.
        if (flip)
            std::swap(i[1], i[2]);
        indices.insert(indices.end(), i, i + 3);
        remap.push_back(t);
    }
    if (remap.empty())
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxCooking::cookTriangleMesh: every triangle is degenerate");
        return false;
    }
    WriteWord(stream, kPxCookedTriangleMagic);
    WriteWord(stream, kPxCookedVersion);
    // Counts come before the arrays so a reader can size them. All points are written, used or
    // not, because the indices keep their original numbering.
    WriteWord(stream, uint32_t(points.size()));
    WriteWord(stream, uint32_t(remap.size()));
    Write(stream, points.data(), points.size() * sizeof(PxVec3));
    Write(stream, indices.data(), indices.size() * sizeof(uint32_t));
    Write(stream, remap.data(), remap.size() * sizeof(uint32_t));
    return true;
}

bool PxCooking::cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const
{
    std::vector<PxVec3> points;
    if (!ReadPoints(desc.points, points) || !SpansVolume(points))
        return false;
    // Four points are the fewest that enclose a volume, so smaller limits are raised to 4.
    std::vector<PxVec3> hull = HullPoints(points, desc.vertexLimit < 4 ? 4 : desc.vertexLimit);
    // Tested again because reducing the hull can leave too few points or a flat set.
    if (!SpansVolume(hull))
        return false;
    if ((desc.flags & eINFLATE_CONVEX) != 0 && m_Params.skinWidth > 0.0f)
    {
        PxVec3 centre;
        for (const PxVec3& p : hull)
            centre = PxVec3(centre.x + p.x, centre.y + p.y, centre.z + p.z);
        const float n = float(hull.size());
        // The mean of the hull's vertices, which lies inside the hull, so moving away from it
        // always enlarges the shape.
        centre = PxVec3(centre.x / n, centre.y / n, centre.z / n);
        for (PxVec3& p : hull)
        {
            const btVector3 out(p.x - centre.x, p.y - centre.y, p.z - centre.z);
            const float length = out.length();
            if (length > 0.0f)
            {
                // Lengthens the ray from the centre by the skin width: at length 2 and skin 0.1
                // the factor is 1.05. Faces move out by less than the corners do.
                const btVector3 moved = out * ((length + m_Params.skinWidth) / length);
                p = PxVec3(centre.x + moved.x(), centre.y + moved.y(), centre.z + moved.z());
            }
        }
    }
    WriteWord(stream, kPxCookedConvexMagic);
    WriteWord(stream, kPxCookedVersion);
    WriteWord(stream, uint32_t(hull.size()));
    Write(stream, hull.data(), hull.size() * sizeof(PxVec3));
    return true;
}
}  // namespace physx
