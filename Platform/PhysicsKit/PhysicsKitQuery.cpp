/*
 * Casts rays through a scene's Bullet world and turns what Bullet finds into kit hits that the
 * host's filter has accepted. Both public queries first get usable end points from RayEnds, then
 * hand a FilteredRay to Bullet, which calls it back for each candidate. Each candidate is traced
 * to its kit shape by HitShape, passed through the two filter stages, and then either delivered as
 * a touch or kept as the nearest block. The fraction handed back to Bullet shortens the ray only
 * when a block is kept, so touches never hide what lies behind them.
 */
#include "Platform/PhysicsKit/PhysicsKitQuery.h"
#include <algorithm>
#include <cmath>
#include <btBulletDynamicsCommon.h>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitBullet.h"
#include "Platform/PhysicsKit/PhysicsKitMesh.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"

namespace physx
{
namespace
{
// Bullet reports compound children by index (shape part -1); a hit on a triangle mesh child keeps the mesh's own
// record instead (its part and triangle), so that child is found by casting the ray at each mesh child.
PxShape* HitShape(const btCollisionWorld::LocalRayResult& result, const btVector3& from, const btVector3& to, int32_t& faceIndex)
{
    faceIndex = -1;
    const btCollisionShape* shape = result.m_collisionObject->getCollisionShape();
    if (shape == nullptr || !shape->isCompound())
        return nullptr;
    const btCompoundShape* compound = static_cast<const btCompoundShape*>(shape);
    const int children = compound->getNumChildShapes();
    if (children == 0)
        return nullptr;
    const btCollisionWorld::LocalShapeInfo* info = result.m_localShapeInfo;
    if (info == nullptr || info->m_shapePart < 0)
    {
        // A missing or out-of-range child index falls back to the first child: with 5 children,
        // index 2 picks child 2, while index 7 or no record at all picks child 0.
        const int child = info != nullptr && info->m_triangleIndex >= 0 && info->m_triangleIndex < children ? info->m_triangleIndex : 0;
        return static_cast<PxShape*>(compound->getChildShape(child)->getUserPointer());
    }
    const btTransform rayFrom(btQuaternion::getIdentity(), from), rayTo(btQuaternion::getIdentity(), to);
    PxShape* found = nullptr;
    for (int i = 0; i < children && found == nullptr; ++i)
    {
        PxShape* candidate = static_cast<PxShape*>(compound->getChildShape(i)->getUserPointer());
        if (candidate == nullptr || candidate->getGeometry().type != PxGeometryType::eTRIANGLEMESH)
            continue;
        // The child is tested alone, so its world transform has to be composed from the object's
        // transform and the child's place in the compound.
        btCollisionWorld::ClosestRayResultCallback probe(from, to);
        const btTransform world = result.m_collisionObject->getWorldTransform() * compound->getChildTransform(i);
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(result.m_collisionObject), compound->getChildShape(i), world, probe);
        // The child whose own hit lies at the same fraction as the reported one is taken as the
        // source. The tolerance is a fraction of the ray, so on a ray 1000 long it allows 0.01 of
        // distance; the first match ends the search.
        if (probe.hasHit() && std::fabs(probe.m_closestHitFraction - result.m_hitFraction) <= 1e-5f)
            found = candidate;
    }
    if (found == nullptr)
        return nullptr;
    const PxTriangleMesh& mesh = *found->getGeometry().triangleMesh;
    // Bullet's triangle number is translated through the mesh's remap table. An index outside the
    // table leaves faceIndex at -1, but the shape still counts as hit.
    if (info->m_triangleIndex >= 0 && uint32_t(info->m_triangleIndex) < mesh.getNbTriangles())
        faceIndex = int32_t(mesh.getTrianglesRemap()[info->m_triangleIndex]);
    return found;
}

struct FilteredRay : btCollisionWorld::RayResultCallback
{
    FilteredRay(const btVector3& from, const btVector3& to, float length, PxQueryFilterCallback& filter, PxRaycastCallback* touches)
        : m_From(from), m_To(to), m_Length(length), m_Filter(filter), m_Touches(touches)
    {
    }

    // The return value tells Bullet how much of the ray is still of interest. Every rejected hit
    // returns the current fraction unchanged, so the search goes on as if that hit did not exist.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        int32_t faceIndex = -1;
        PxShape* shape = HitShape(result, m_From, m_To, faceIndex);
        if (shape == nullptr || (shape->getFlags() & eSCENE_QUERY_SHAPE) == 0)
            return m_closestHitFraction;
        const PxQueryHitType type = m_Filter.preFilter(*shape, *shape->getActor());
        if (type == PxQueryHitType::eNONE)
            return m_closestHitFraction;
        PxRaycastHit hit;
        hit.shape = shape;
        hit.actor = shape->getActor();
        // Fraction times length is a distance only because the direction has unit length: 0.25 of
        // a ray 40 long is 10.
        hit.distance = result.m_hitFraction * m_Length;
        hit.faceIndex = faceIndex;
        hit.position = FromBullet(m_From.lerp(m_To, result.m_hitFraction));
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                    : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = FromBullet(normal.normalized());
        if (m_Filter.postFilter(hit) == PxQueryHitType::eNONE)
            return m_closestHitFraction;
        // The preFilter answer picks touch or block; postFilter can only drop the hit. Without a
        // receiver, as in PxRaycastClosest, a touch falls through and competes as a block.
        if (type == PxQueryHitType::eTOUCH && m_Touches != nullptr)
        {
            m_Touches->onTouch(hit);
            ++m_TouchCount;
            return m_closestHitFraction;
        }
        if (result.m_hitFraction <= m_closestHitFraction)
        {
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            m_Closest = hit;
        }
        return m_closestHitFraction;
    }

    btVector3 m_From;
    btVector3 m_To;
    float m_Length;
    PxQueryFilterCallback& m_Filter;
    PxRaycastCallback* m_Touches;
    PxRaycastHit m_Closest;
    uint32_t m_TouchCount = 0;
};

bool RayEnds(const PxVec3& origin, const PxVec3& direction, float maxDistance, btVector3& from, btVector3& to, float& length)
{
    // An infinite distance is cut to the longest ray. The negated test below turns away zero,
    // negative and NaN lengths alike, before any end point is written.
    length = std::min(maxDistance, kPxMaxRayLength);
    if (!(length > 0.0f))
        return false;
    from = ToBullet(origin);
    to = from + ToBullet(direction) * length;
    return true;
}
}  // namespace

bool PxRaycastClosest(const PxScene& scene, const PxVec3& origin, const PxVec3& direction, float maxDistance, PxQueryFilterCallback& filter,
                      PxRaycastHit& hit)
{
    btVector3 from;
    btVector3 to;
    float length = 0.0f;
    if (!RayEnds(origin, direction, maxDistance, from, to, length))
        return false;
    FilteredRay ray(from, to, length, filter, nullptr);
    scene.getWorld().rayTest(from, to, ray);
    // The collision object is set only when a block is kept, so null means nothing blocked and the
    // caller's hit stays unwritten.
    if (ray.m_collisionObject == nullptr)
        return false;
    hit = ray.m_Closest;
    return true;
}

uint32_t PxRaycastAll(const PxScene& scene, const PxVec3& origin, const PxVec3& direction, float maxDistance, PxQueryFilterCallback& filter,
                      PxRaycastCallback& callback)
{
    btVector3 from;
    btVector3 to;
    float length = 0.0f;
    if (!RayEnds(origin, direction, maxDistance, from, to, length))
        return 0;
    // Blocks shorten this ray but are not reported to the caller; only touches reach the callback
    // and the count.
    FilteredRay ray(from, to, length, filter, &callback);
    scene.getWorld().rayTest(from, to, ray);
    return ray.m_TouchCount;
}
}  // namespace physx
