// A kit shape: one geometry with its local pose on an actor, its material, flags and the two filter records.
#pragma once
#include <cstdint>
#include <memory>
#include "Platform/PhysicsKit/PhysicsKitFilter.h"
#include "Platform/PhysicsKit/PhysicsKitGeometry.h"
#include "Platform/PhysicsKit/PhysicsKitVector.h"

class btCollisionShape;

namespace physx
{
class PxMaterial;
class PxRigidActor;

enum PxShapeFlag : uint32_t
{
    eSIMULATION_SHAPE = 1,
    eSCENE_QUERY_SHAPE = 2,
    eTRIGGER_SHAPE = 4,
    eVISUALIZATION = 8,
};

class PxShape
{
public:
    ~PxShape();
    PxRigidActor* getActor() const { return m_Actor; }
    const PxGeometryHolder& getGeometry() const { return m_Geometry; }
    // Refused with a report for an invalid geometry or one of another type.
    void setGeometry(const PxGeometryHolder& geometry);
    const PxTransform& getLocalPose() const { return m_LocalPose; }
    void setLocalPose(const PxTransform& pose);
    uint32_t getFlags() const { return m_Flags; }
    // A trigger cannot also be a simulation shape: such a set is refused with a report.
    void setFlags(uint32_t flags);
    const PxFilterData& getSimulationFilterData() const { return m_SimulationFilter; }
    // Writing the record (even unchanged) makes the scene filter the shape's pairs again.
    void setSimulationFilterData(const PxFilterData& data);
    const PxFilterData& getQueryFilterData() const { return m_QueryFilter; }
    void setQueryFilterData(const PxFilterData& data) { m_QueryFilter = data; }
    float getContactOffset() const { return m_ContactOffset; }
    void setContactOffset(float value);
    float getRestOffset() const { return m_RestOffset; }
    void setRestOffset(float value) { m_RestOffset = value; }
    PxMaterial* getMaterial() const { return m_Material; }
    void setMaterials(PxMaterial* const* materials, uint32_t count);
    uint32_t getFilterRevision() const { return m_FilterRevision; }
    btCollisionShape& getBulletShape() const { return *m_Bullet; }

    void* userData = nullptr;

private:
    friend class PxRigidActor;
    PxShape(PxRigidActor& actor, const PxGeometryHolder& geometry, PxMaterial& material, uint32_t flags);
    void buildBulletShape();
    static void acquireMeshes(const PxGeometryHolder& geometry);
    static void releaseMeshes(const PxGeometryHolder& geometry);

    PxRigidActor* m_Actor;
    PxGeometryHolder m_Geometry;
    PxMaterial* m_Material;
    uint32_t m_Flags;
    PxTransform m_LocalPose;
    PxFilterData m_SimulationFilter;
    PxFilterData m_QueryFilter;
    float m_ContactOffset = 0.02f;
    float m_RestOffset = 0.0f;
    uint32_t m_FilterRevision = 0;
    std::unique_ptr<btCollisionShape> m_Bullet;
};
}  // namespace physx
