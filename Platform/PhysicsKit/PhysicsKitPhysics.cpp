/*
 * Makes the one physics object and, through it, materials, scenes, actors and meshes. Functions
 * that check their arguments report a refusal and return null. Materials are kept in a list, which
 * gives them their indices and lets release delete those still alive; the other objects are not
 * tracked here beyond a count of shapes.
 */
#include "Platform/PhysicsKit/PhysicsKitPhysics.h"
#include <algorithm>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitFoundation.h"
#include "Platform/PhysicsKit/PhysicsKitMesh.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"

namespace physx
{
namespace
{
PxPhysics* s_Physics = nullptr;
}

PxPhysics* PxCreatePhysics(uint32_t version, PxFoundation& foundation, const PxTolerancesScale& scale)
{
    if (version != kPxKitVersion)
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxCreatePhysics: version mismatch");
        return nullptr;
    }
    if (s_Physics != nullptr)
    {
        PxReportError(eINVALID_OPERATION, __FILE__, __LINE__, "PxCreatePhysics: a physics object exists already");
        return nullptr;
    }
    // Negating the whole test refuses NaN as well as zero and negative values.
    if (!(scale.length > 0.0f && scale.mass > 0.0f && scale.speed > 0.0f))
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxCreatePhysics: the tolerance scale must be positive");
        return nullptr;
    }
    s_Physics = new PxPhysics(foundation, scale);
    return s_Physics;
}

PxMaterial* PxPhysics::createMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    if (!(staticFriction >= 0.0f && dynamicFriction >= 0.0f && restitution >= 0.0f && restitution <= 1.0f))
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxPhysics::createMaterial: invalid friction or restitution");
        return nullptr;
    }
    // The limit is on live materials, so releasing one makes room for another.
    if (m_Materials.size() >= kPxMaxMaterials)
    {
        PxReportError(eOUT_OF_MEMORY, __FILE__, __LINE__, "PxPhysics::createMaterial: the limit of %u materials is reached", unsigned(kPxMaxMaterials));
        return nullptr;
    }
    PxMaterial* material = new PxMaterial(*this, staticFriction, dynamicFriction, restitution);
    m_Materials.push_back(material);
    return material;
}

void PxPhysics::releaseMaterial(PxMaterial& material)
{
    // Erasing closes the gap, so later materials move down one index: with three listed, removing
    // index 1 makes the former index 2 answer to 1.
    m_Materials.erase(std::remove(m_Materials.begin(), m_Materials.end(), &material), m_Materials.end());
    delete &material;
}

PxScene* PxPhysics::createScene(const PxSceneDesc& desc)
{
    if (desc.filterShader == nullptr || desc.cpuDispatcher == nullptr)
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxPhysics::createScene: the description needs a filter shader and a dispatcher");
        return nullptr;
    }
    return new PxScene(*this, desc);
}

PxRigidStatic* PxPhysics::createRigidStatic(const PxTransform& pose)
{
    return new PxRigidStatic(*this, pose);
}

PxRigidDynamic* PxPhysics::createRigidDynamic(const PxTransform& pose)
{
    return new PxRigidDynamic(*this, pose);
}

void PxPhysics::release()
{
    // Deleted directly, because PxMaterial::release would erase from the list this loop is
    // walking. Material pointers still held elsewhere are dead afterwards.
    for (PxMaterial* material : m_Materials)
        delete material;
    m_Materials.clear();
    // Clearing the pointer lets PxCreatePhysics succeed again.
    if (s_Physics == this)
        s_Physics = nullptr;
    delete this;
}
}  // namespace physx

namespace physx
{
PxConvexMesh* PxPhysics::createConvexMesh(PxInputStream& stream)
{
    // The caller receives the mesh's first reference and gives it back with release; shapes count
    // their own.
    return PxConvexMesh::create(stream);
}

PxTriangleMesh* PxPhysics::createTriangleMesh(PxInputStream& stream)
{
    // The mesh must be made while the foundation exists, since its tree is allocated through the
    // foundation's hooks and retired with it.
    return PxTriangleMesh::create(stream);
}
}  // namespace physx
