// Collision meshes of the kit: a convex mesh (the hull of a point set, at most 256 vertices) and a triangle mesh
// (16- or 32-bit triangles in a bounding-volume tree, with the remap from its triangles to the source's). Both are
// made only from cooked bytes (PhysicsKitCooking.h) and counted: every shape using one holds a reference, and the
// mesh is freed when the last one goes.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKitVector.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace physx
{
class PxInputStream;

// The cooked format: a magic, the version, then counts that must agree with the bytes that follow.
constexpr uint32_t kPxCookedConvexMagic = 0x58564356u;    // "VCVX"
constexpr uint32_t kPxCookedTriangleMagic = 0x48534d56u;  // "VMSH"
constexpr uint32_t kPxCookedVersion = 1;
// More than any 16-bit mesh can hold, so no count read from bytes asks for unbounded memory.
constexpr uint32_t kPxCookedMaxVertices = 1u << 20;
constexpr uint32_t kPxCookedMaxTriangles = 1u << 21;

class PxRefCounted
{
public:
    void acquireReference() { ++m_References; }
    // The creator's reference goes with release(); shapes take their own.
    void release();
    uint32_t getReferenceCount() const { return m_References; }

protected:
    virtual ~PxRefCounted() = default;

private:
    uint32_t m_References = 1;
};

class PxConvexMesh final : public PxRefCounted
{
public:
    uint32_t getNbVertices() const { return uint32_t(m_Vertices.size()); }
    const PxVec3* getVertices() const { return m_Vertices.data(); }
    // From cooked bytes; null (reported) when they are not a convex mesh of this version or their counts disagree.
    static PxConvexMesh* create(PxInputStream& stream);

private:
    std::vector<PxVec3> m_Vertices;
};

class PxTriangleMesh final : public PxRefCounted
{
public:
    ~PxTriangleMesh() override;
    uint32_t getNbVertices() const { return uint32_t(m_Vertices.size()); }
    const PxVec3* getVertices() const { return m_Vertices.data(); }
    uint32_t getNbTriangles() const { return uint32_t(m_Remap.size()); }
    const uint32_t* getTriangles() const { return m_Indices.data(); }
    // The source triangle of each of the mesh's triangles.
    const uint32_t* getTrianglesRemap() const { return m_Remap.data(); }
    btBvhTriangleMeshShape& getBulletShape() const { return *m_Shape; }
    // False once the kit's foundation went: its tree was freed with the allocator it was made by.
    bool isUsable() const { return m_Shape != nullptr; }
    static PxTriangleMesh* create(PxInputStream& stream);
    // The foundation's release: every live mesh's Bullet tree goes while the host's allocator still serves Bullet.
    static void retireAll();

private:
    std::vector<PxVec3> m_Vertices;
    std::vector<uint32_t> m_Indices;
    std::vector<uint32_t> m_Remap;
    std::unique_ptr<btTriangleIndexVertexArray> m_Array;
    std::unique_ptr<btBvhTriangleMeshShape> m_Shape;
};
}  // namespace physx
