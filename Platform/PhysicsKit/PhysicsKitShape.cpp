/*
 * Ties one geometry of an actor to the Bullet collision shape that stands for it. The constructor
 * takes a reference on the geometry's mesh and builds the Bullet shape; a geometry change swaps
 * the references and builds again, and the destructor undoes both. Changes of geometry, pose or
 * flags end in shapesChanged() on the actor, while changes of flags or filter record raise a
 * revision counter. Refused arguments are reported and leave the shape as it was.
 */
#include "Platform/PhysicsKit/PhysicsKitShape.h"
#include <cmath>
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitBullet.h"
#include "Platform/PhysicsKit/PhysicsKitFoundation.h"
#include "Platform/PhysicsKit/PhysicsKitMesh.h"
#include "Platform/PhysicsKit/PhysicsKitPhysics.h"

namespace physx
{
PxShape::PxShape(PxRigidActor& actor, const PxGeometryHolder& geometry, PxMaterial& material, uint32_t flags)
    : m_Actor(&actor), m_Geometry(geometry), m_Material(&material), m_Flags(flags)
{
    acquireMeshes(m_Geometry);
    buildBulletShape();
}

PxShape::~PxShape()
{
    // The scaled triangle shape refers to the mesh's own Bullet shape, so it has to go before the
    // reference that keeps the mesh alive.
    m_Bullet.reset();
    releaseMeshes(m_Geometry);
}

void PxShape::acquireMeshes(const PxGeometryHolder& geometry)
{
    if (geometry.convexMesh != nullptr)
        geometry.convexMesh->acquireReference();
    if (geometry.triangleMesh != nullptr)
        geometry.triangleMesh->acquireReference();
}

void PxShape::releaseMeshes(const PxGeometryHolder& geometry)
{
    if (geometry.convexMesh != nullptr)
        geometry.convexMesh->release();
    if (geometry.triangleMesh != nullptr)
        geometry.triangleMesh->release();
}

void PxShape::buildBulletShape()
{
    switch (m_Geometry.type)
    {
        case PxGeometryType::eSPHERE: m_Bullet = std::make_unique<btSphereShape>(m_Geometry.radius); break;
        case PxGeometryType::eCAPSULE:
            // Bullet's height runs between the centres of the two caps: radius 0.5 and halfHeight
            // 1 give a height of 2 and a total length of 3.
            m_Bullet = std::make_unique<btCapsuleShapeX>(m_Geometry.radius, 2.0f * m_Geometry.halfHeight);
            break;
        case PxGeometryType::eBOX: m_Bullet = std::make_unique<btBoxShape>(ToBullet(m_Geometry.halfExtents)); break;
        case PxGeometryType::eCONVEXMESH:
        {
            const PxConvexMesh& mesh = *m_Geometry.convexMesh;
            auto hull = std::make_unique<btConvexHullShape>(&mesh.getVertices()[0].x, int(mesh.getNbVertices()), int(sizeof(PxVec3)));
            hull->setLocalScaling(ToBullet(m_Geometry.meshScale));
            // The hull is the surface: no margin around it.
            hull->setMargin(0.001f);
            m_Bullet = std::move(hull);
            break;
        }
        case PxGeometryType::eTRIANGLEMESH:
            // The mesh's triangle tree is shared between shapes; the scale is all that this
            // wrapper adds.
            m_Bullet = std::make_unique<btScaledBvhTriangleMeshShape>(&m_Geometry.triangleMesh->getBulletShape(), ToBullet(m_Geometry.meshScale));
            break;
        // An empty shape keeps m_Bullet non-null, as the line below and getBulletShape()
        // dereference it.
        case PxGeometryType::eINVALID: m_Bullet = std::make_unique<btEmptyShape>(); break;
    }
    // Queries find the kit shape through this pointer, so each rebuild must set it again.
    m_Bullet->setUserPointer(this);
}

void PxShape::setGeometry(const PxGeometryHolder& geometry)
{
    if (!geometry.isValid() || geometry.type != m_Geometry.type)
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxShape::setGeometry: invalid geometry, or one of another type");
        return;
    }
    // Taking the new reference first matters when the same mesh comes back with another scale: its
    // count goes 1, 2, 1 and never touches 0.
    acquireMeshes(geometry);
    releaseMeshes(m_Geometry);
    m_Geometry = geometry;
    buildBulletShape();
    m_Actor->shapesChanged();
}

void PxShape::setLocalPose(const PxTransform& pose)
{
    m_LocalPose = pose;
    m_Actor->shapesChanged();
}

void PxShape::setFlags(uint32_t flags)
{
    if ((flags & eTRIGGER_SHAPE) != 0 && (flags & eSIMULATION_SHAPE) != 0)
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxShape::setFlags: a trigger shape cannot be a simulation shape");
        return;
    }
    // Equal flags neither raise the revision nor disturb the actor.
    if (flags == m_Flags)
        return;
    m_Flags = flags;
    ++m_FilterRevision;
    m_Actor->shapesChanged();
}

void PxShape::setSimulationFilterData(const PxFilterData& data)
{
    m_SimulationFilter = data;
    ++m_FilterRevision;
}

void PxShape::setContactOffset(float value)
{
    // The negated comparison also refuses NaN, which fails every ordering test.
    if (!(value > 0.0f) || !std::isfinite(value))
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxShape::setContactOffset: the offset must be positive");
        return;
    }
    m_ContactOffset = value;
}

void PxShape::setMaterials(PxMaterial* const* materials, uint32_t count)
{
    if (count == 0 || materials == nullptr || materials[0] == nullptr)
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxShape::setMaterials: a shape needs one material");
        return;
    }
    // Only the first entry is kept, whatever the count.
    m_Material = materials[0];
}
}  // namespace physx
