/*
 * Turns cooked bytes into counted collision meshes and frees them again. Both create functions
 * check the header and counts, size their buffers, then read and check the data; a unique_ptr
 * holds the mesh until the end, so an early return frees it. Triangle meshes also build a Bullet
 * tree over their own arrays and enter a process-wide list, through which retireAll drops the
 * trees while the meshes live on.
 */
#include "Platform/PhysicsKit/PhysicsKitMesh.h"
#include <algorithm>
#include <cmath>
#include <btBulletCollisionCommon.h>
#include "Platform/PhysicsKit/PhysicsKitCallbacks.h"
#include "Platform/PhysicsKit/PhysicsKitFoundation.h"

namespace physx
{
namespace
{
bool ReadWords(PxInputStream& stream, uint32_t* words, uint32_t count)
{
    // Callers bound their counts first, so this cannot overflow: the largest index read, 3 * 2^21
    // words, is 25,165,824 bytes.
    const uint32_t bytes = count * uint32_t(sizeof(uint32_t));
    return stream.read(words, bytes) == bytes;
}

// A header and its counts; false when the bytes end early or say another thing.
bool ReadHeader(PxInputStream& stream, uint32_t magic, uint32_t* counts, uint32_t countWords)
{
    uint32_t header[2] = {};
    if (!ReadWords(stream, header, 2) || header[0] != magic || header[1] != kPxCookedVersion)
        return false;
    return ReadWords(stream, counts, countWords);
}

bool ReadPoints(PxInputStream& stream, std::vector<PxVec3>& points, uint32_t count)
{
    points.resize(count);
    const uint32_t bytes = count * uint32_t(sizeof(PxVec3));
    if (stream.read(points.data(), bytes) != bytes)
        return false;
    // One NaN or infinite coordinate refuses the whole mesh before a tree is built from it.
    for (const PxVec3& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    return true;
}

// The list holds plain pointers and no references, so each mesh must take itself off when
// destroyed.
std::vector<PxTriangleMesh*>& LiveTriangleMeshes()
{
    static std::vector<PxTriangleMesh*> meshes;
    return meshes;
}

void ReportBadBytes(const char* what)
{
    PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "%s", what);
}
}  // namespace

void PxRefCounted::release()
{
    // A mesh used by two shapes counts 3 with its creator's reference, and the third release
    // deletes it. Callers must not touch it after giving up theirs.
    if (m_References > 0 && --m_References == 0)
        delete this;
}

PxConvexMesh* PxConvexMesh::create(PxInputStream& stream)
{
    uint32_t count = 0;
    // Four points are the fewest that can enclose a volume.
    if (!ReadHeader(stream, kPxCookedConvexMagic, &count, 1) || count < 4 || count > kPxCookedMaxVertices)
    {
        ReportBadBytes("PxPhysics::createConvexMesh: the bytes are not a cooked convex mesh");
        return nullptr;
    }
    std::unique_ptr<PxConvexMesh> mesh(new PxConvexMesh());
    if (!ReadPoints(stream, mesh->m_Vertices, count))
    {
        ReportBadBytes("PxPhysics::createConvexMesh: the cooked points are cut short or not finite");
        return nullptr;
    }
    return mesh.release();
}

PxTriangleMesh::~PxTriangleMesh()
{
    std::vector<PxTriangleMesh*>& live = LiveTriangleMeshes();
    // A mesh refused halfway through create was not listed yet; the erase then removes nothing.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void PxTriangleMesh::retireAll()
{
    for (PxTriangleMesh* mesh : LiveTriangleMeshes())
    {
        // The shape points at the array, so it goes first. Vertices, triangles and remap stay
        // readable.
        mesh->m_Shape.reset();
        mesh->m_Array.reset();
    }
}

PxTriangleMesh* PxTriangleMesh::create(PxInputStream& stream)
{
    uint32_t counts[2] = {};
    if (!ReadHeader(stream, kPxCookedTriangleMagic, counts, 2) || counts[0] < 3 || counts[0] > kPxCookedMaxVertices || counts[1] == 0 ||
        counts[1] > kPxCookedMaxTriangles)
    {
        ReportBadBytes("PxPhysics::createTriangleMesh: the bytes are not a cooked triangle mesh");
        return nullptr;
    }
    std::unique_ptr<PxTriangleMesh> mesh(new PxTriangleMesh());
    const uint32_t triangles = counts[1];
    mesh->m_Indices.resize(size_t(triangles) * 3);
    mesh->m_Remap.resize(triangles);
    // The order of these reads is the format's: points, three indices per triangle, one remap word
    // per triangle.
    if (!ReadPoints(stream, mesh->m_Vertices, counts[0]) || !ReadWords(stream, mesh->m_Indices.data(), triangles * 3) ||
        !ReadWords(stream, mesh->m_Remap.data(), triangles))
    {
        ReportBadBytes("PxPhysics::createTriangleMesh: the cooked data are cut short or not finite");
        return nullptr;
    }
    // With 8 points, 7 is the last index allowed. Bullet does not check indices itself when it
    // fetches vertices.
    for (uint32_t index : mesh->m_Indices)
        if (index >= counts[0])
        {
            ReportBadBytes("PxPhysics::createTriangleMesh: a cooked triangle names a vertex past the points");
            return nullptr;
        }
    btIndexedMesh part;
    part.m_numTriangles = int(triangles);
    // Bullet keeps these pointers and copies nothing, so both vectors must stay unresized while
    // the shape exists.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->m_Indices.data());
    part.m_triangleIndexStride = 3 * int(sizeof(uint32_t));
    part.m_numVertices = int(mesh->m_Vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->m_Vertices.data());
    part.m_vertexStride = int(sizeof(PxVec3));
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mesh->m_Array = std::make_unique<btTriangleIndexVertexArray>();
    mesh->m_Array->addIndexedMesh(part, PHY_INTEGER);
    // The constructor builds the tree at once, so the arrays must be filled and checked by now;
    // true asks for quantized bounds.
    mesh->m_Shape = std::make_unique<btBvhTriangleMeshShape>(mesh->m_Array.get(), true);
    LiveTriangleMeshes().push_back(mesh.get());
    return mesh.release();
}
}  // namespace physx
