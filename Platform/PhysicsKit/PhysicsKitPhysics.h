// The kit's physics object: the factory of materials and scenes, made once over the foundation.
#pragma once
#include <cstdint>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKitMaterial.h"
#include "Platform/PhysicsKit/PhysicsKitVector.h"

namespace physx
{
class PxFoundation;
class PxRigidDynamic;
class PxRigidStatic;
class PxScene;
class PxConvexMesh;
class PxTriangleMesh;
class PxInputStream;
struct PxSceneDesc;

// Material indices are 16 bits wide in the kit's contact records; shape handles 18 bits.
constexpr uint32_t kPxMaxMaterials = 65535;
constexpr uint32_t kPxMaxShapes = 262143;

struct PxTolerancesScale
{
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;
};

class PxPhysics
{
public:
    PxMaterial* createMaterial(float staticFriction, float dynamicFriction, float restitution);
    uint32_t getNbMaterials() const { return uint32_t(m_Materials.size()); }
    // Materials in creation order.
    PxMaterial* getMaterial(uint32_t index) const { return index < m_Materials.size() ? m_Materials[index] : nullptr; }
    // Null (with a report) for a description without a filter shader or dispatcher.
    PxScene* createScene(const PxSceneDesc& desc);
    PxRigidStatic* createRigidStatic(const PxTransform& pose);
    PxRigidDynamic* createRigidDynamic(const PxTransform& pose);
    // From cooked bytes (PhysicsKitCooking.h); null (reported) when the bytes are not a mesh of that kind.
    PxConvexMesh* createConvexMesh(PxInputStream& stream);
    PxTriangleMesh* createTriangleMesh(PxInputStream& stream);
    // Live shapes of every actor.
    uint32_t getNbShapes() const { return m_ShapeCount; }
    // Moves the live-shape count, so the shape limit can be met without making that many shapes.
    void adjustShapeCountForTests(int32_t delta) { m_ShapeCount = uint32_t(int64_t(m_ShapeCount) + delta); }
    void shapeCreated() { ++m_ShapeCount; }
    void shapeDestroyed() { --m_ShapeCount; }
    const PxTolerancesScale& getTolerancesScale() const { return m_Scale; }
    PxFoundation& getFoundation() const { return *m_Foundation; }
    void release();

private:
    friend PxPhysics* PxCreatePhysics(uint32_t, PxFoundation&, const PxTolerancesScale&);
    friend class PxMaterial;
    PxPhysics(PxFoundation& foundation, const PxTolerancesScale& scale) : m_Foundation(&foundation), m_Scale(scale) {}
    void releaseMaterial(PxMaterial& material);
    PxFoundation* m_Foundation;
    PxTolerancesScale m_Scale;
    std::vector<PxMaterial*> m_Materials;
    uint32_t m_ShapeCount = 0;
};

// Null when the version differs, another physics object exists or the scale is not positive.
PxPhysics* PxCreatePhysics(uint32_t version, PxFoundation& foundation, const PxTolerancesScale& scale);
}  // namespace physx
