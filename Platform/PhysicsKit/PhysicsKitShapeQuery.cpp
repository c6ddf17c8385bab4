/*
 * Answers three geometric questions without adding anything to the scene. The box overlap and the
 * single-shape ray wrap a Bullet shape in a temporary collision object on the stack and let Bullet
 * test it, the first against the whole world and the second against that object alone. The point
 * distance is plain arithmetic in the geometry's own frame. Bullet results come back to kit shapes
 * through the user pointer each shape leaves on its Bullet shape.
 */
#include "Platform/PhysicsKit/PhysicsKitShapeQuery.h"
#include <algorithm>
#include <cmath>
#include <btBulletDynamicsCommon.h>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitBullet.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"

namespace physx
{
namespace
{
// Every contact of the probe box: the other side's wrapper holds the compound child (or the ghost's own shape),
// whose user pointer is the kit shape. Contacts Bullet keeps within its margin but apart do not count.
struct OverlapCollector : btCollisionWorld::ContactResultCallback
{
    OverlapCollector(const btCollisionObject& probe, PxQueryFilterCallback& filter, PxOverlapCallback& callback)
        : m_Probe(probe), m_Filter(filter), m_Callback(callback)
    {
        // All bits are set in both group and mask, so Bullet's own filter rejects no object that
        // has a group and mask bit; the choice is left to the shape flags and the pre-filter.
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int, const btCollisionObjectWrapper* b, int, int) override
    {
        if (point.getDistance() > 0.0f)
            return 0.0f;
        // Bullet may pass the probe on either side of the pair.
        const btCollisionObjectWrapper* other = a->getCollisionObject() == &m_Probe ? b : a;
        PxShape* shape = static_cast<PxShape*>(other->getCollisionShape()->getUserPointer());
        if (shape == nullptr || (shape->getFlags() & eSCENE_QUERY_SHAPE) == 0)
            return 0.0f;
        // The search returns the array's size when nothing is found. A box resting on a shape with
        // four contact points therefore delivers it once.
        if (m_Seen.findLinearSearch(shape) != m_Seen.size())
            return 0.0f;
        // Recorded before the filter is asked, so a rejected shape is not asked about again at its
        // next contact point.
        m_Seen.push_back(shape);
        if (m_Filter.preFilter(*shape, *shape->getActor()) == PxQueryHitType::eNONE)
            return 0.0f;
        m_Callback.onOverlap(*shape);
        ++m_Count;
        return 0.0f;
    }

    const btCollisionObject& m_Probe;
    PxQueryFilterCallback& m_Filter;
    PxOverlapCallback& m_Callback;
    btAlignedObjectArray<PxShape*> m_Seen;
    uint32_t m_Count = 0;
};

btTransform ShapeWorldTransform(const PxShape& shape)
{
    // The local pose applies first, then the actor's: a shape at local x = 1 on an unrotated actor
    // at x = 5 sits at x = 6.
    return ToBullet(shape.getActor()->getGlobalPose()) * ToBullet(shape.getLocalPose());
}

bool Finite(const PxVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

uint32_t PxOverlapBox(const PxScene& scene, const PxVec3& halfExtents, const PxTransform& pose, PxQueryFilterCallback& filter,
                      PxOverlapCallback& callback)
{
    if (!PxGeometryHolder::Box(halfExtents).isValid() || !Finite(pose.p))
        return 0;
    btBoxShape box(ToBullet(halfExtents));
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(ToBullet(pose));
    OverlapCollector collector(probe, filter, callback);
    scene.getWorld().contactTest(&probe, collector);
    return collector.m_Count;
}

bool PxRaycastShape(const PxShape& shape, const PxVec3& origin, const PxVec3& direction, float maxDistance, PxRaycastHit& hit)
{
    const float length = std::min(maxDistance, kPxMaxRayLength);
    // A NaN distance passes through std::min unchanged and is refused here, together with zero and
    // negative lengths.
    if (!(length > 0.0f) || shape.getActor() == nullptr)
        return false;
    const btVector3 from = ToBullet(origin);
    const btVector3 to = from + ToBullet(direction) * length;
    const btTransform world = ShapeWorldTransform(shape);
    btCollisionObject object;
    object.setCollisionShape(&shape.getBulletShape());
    object.setWorldTransform(world);
    btCollisionWorld::ClosestRayResultCallback closest(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to), &object,
                                    &shape.getBulletShape(), world, closest);
    // A ray from inside the shape does not hit it, as in the scene's queries.
    if (!closest.hasHit() || !(closest.m_closestHitFraction > 0.0f))
        return false;
    hit.shape = const_cast<PxShape*>(&shape);
    hit.actor = shape.getActor();
    // The fraction is a share of the capped length: 0.25 of a 10 m ray is 2.5 m.
    hit.distance = closest.m_closestHitFraction * length;
    hit.position = FromBullet(closest.m_hitPointWorld);
    hit.normal = FromBullet(closest.m_hitNormalWorld.normalized());
    hit.faceIndex = -1;
    return true;
}

float PxPointDistance(const PxGeometryHolder& geometry, const PxTransform& pose, const PxVec3& point, PxVec3& closest)
{
    // Set before any return, so the output holds the point itself even when the result is -1.
    closest = point;
    if (!geometry.isValid())
        return -1.0f;
    const btTransform world = ToBullet(pose);
    const btVector3 local = world.invXform(ToBullet(point));
    btVector3 nearest = local;
    switch (geometry.type)
    {
        case PxGeometryType::eBOX:
        {
            const btVector3 half = ToBullet(geometry.halfExtents);
            // With half extents of 1, the local point (3, 0.5, 0) clamps to (1, 0.5, 0), a
            // distance of 2. A point inside is left unchanged and gives 0.
            nearest.setValue(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                             std::clamp(local.z(), -half.z(), half.z()));
            break;
        }
        case PxGeometryType::eSPHERE:
        case PxGeometryType::eCAPSULE:
        {
            // A sphere is a capsule of no length: the nearest point of the axis, then the radius towards the point.
            const btVector3 axis(std::clamp(local.x(), -geometry.halfHeight, geometry.halfHeight), 0.0f, 0.0f);
            const btVector3 out = local - axis;
            const float length = out.length();
            // For radius 0.5 and halfHeight 1, the local point (3, 0, 0) has its axis point at x =
            // 1 and its nearest point at x = 1.5. Points within the radius skip this, which also
            // keeps a zero length out of the division.
            if (length > geometry.radius)
                nearest = axis + out * (geometry.radius / length);
            break;
        }
        // Mesh geometries end here too, valid or not.
        default: return -1.0f;
    }
    const float distance = (local - nearest).length();
    // A point inside keeps its exact coordinates instead of a rounded trip through the local
    // frame.
    if (distance > 0.0f)
        closest = FromBullet(world * nearest);
    return distance;
}
}  // namespace physx
