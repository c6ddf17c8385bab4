/*
 * Runs rays and boxes against the kit's scene and turns the kit's hits into engine types. A query
 * fetches the scene, builds a CastFilter from the mask and the trigger choice, and lets the kit
 * call that filter for candidate shapes; without a scene it finds nothing. All-hits results go
 * into one shared scratch array, valid only until the next such query or ReleaseQueryScratch. The
 * single-collider functions skip the scene and the filter and work on the collider's own shape or
 * bounds.
 */
#include "Runtime/Physics/PhysicsQuery.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitQuery.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"
#include "Platform/PhysicsKit/PhysicsKitShapeQuery.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsKitState.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"

namespace
{
// Which shapes a query sees: its layer mask, its choice about triggers, bodies that detect collisions.
class CastFilter final : public physx::PxQueryFilterCallback
{
public:
    // With block set, an accepted shape counts as a blocking hit, as the closest-hit query needs;
    // without it the shape is a touch, so the kit goes on and reports the others too.
    CastFilter(bool block, int32_t layerMask, int32_t triggerInteraction) : m_Type(block ? physx::PxQueryHitType::eBLOCK : physx::PxQueryHitType::eTOUCH), m_LayerMask(uint32_t(layerMask))
    {
        if (triggerInteraction == kQueryTriggersIgnore)
            m_HitTriggers = false;
        else if (triggerInteraction == kQueryTriggersCollide)
            m_HitTriggers = true;
        else
        {
            // A value that is neither ignore nor collide defers to the manager's setting, or
            // includes triggers when no manager is loaded. It is read once here, so it stays fixed
            // for the whole query.
            PhysicsManager* manager = GetPhysicsManagerIfLoaded();
            m_HitTriggers = manager == nullptr || manager->GetQueriesHitTriggers();
        }
    }
    // Runs before the exact shape test, so a rejected shape costs no geometry work.
    physx::PxQueryHitType preFilter(const physx::PxShape& shape, const physx::PxRigidActor& actor) override
    {
        if ((shape.getFlags() & physx::eTRIGGER_SHAPE) != 0 && !m_HitTriggers)
            return physx::PxQueryHitType::eNONE;
        // An actor without a body in userData passes this test; only a body that has collision
        // detection off hides its shapes.
        if (const Rigidbody* body = static_cast<const Rigidbody*>(actor.userData); body != nullptr && !body->GetDetectCollisions())
            return physx::PxQueryHitType::eNONE;
        // Masking with 31 keeps the shift below within 32 bits. Layer 5 tests bit 1u << 5 = 32 of
        // the mask.
        const uint32_t layer = shape.getQueryFilterData().word0 & 31u;
        return (m_LayerMask & (1u << layer)) != 0 ? m_Type : physx::PxQueryHitType::eNONE;
    }
    physx::PxQueryHitType postFilter(const physx::PxRaycastHit& hit) override
    {
        // A ray that starts inside a shape does not hit it.
        return hit.distance > 0.0f ? m_Type : physx::PxQueryHitType::eNONE;
    }

private:
    physx::PxQueryHitType m_Type;
    uint32_t m_LayerMask;
    bool m_HitTriggers = true;
};

// Copies a kit hit into the engine's form. The shape's userData must hold its Collider, since the
// pointer is cast without a check.
RaycastHit ToHit(const physx::PxRaycastHit& kit)
{
    RaycastHit hit;
    hit.point = Vector3f(kit.position.x, kit.position.y, kit.position.z);
    hit.normal = Vector3f(kit.normal.x, kit.normal.y, kit.normal.z);
    hit.faceIndex = kit.faceIndex;
    hit.distance = kit.distance;
    // The kit hit's barycentric position is not carried over, so callers see zero here.
    hit.barycentric = Vector2f(0.0f, 0.0f);
    hit.collider = static_cast<Collider*>(kit.shape->userData);
    return hit;
}

// Only positive infinity is replaced; every other value, negative ones included, reaches the kit
// as given.
float QueryDistance(float maxDistance)
{
    // +infinity is the largest float; the kit casts as far as it can.
    return std::isinf(maxDistance) && maxDistance > 0.0f ? std::numeric_limits<float>::max() : maxDistance;
}

physx::PxVec3 ToKit(const Vector3f& v)
{
    return physx::PxVec3(v.x, v.y, v.z);
}

// The one array behind every all-hits query. It is shared without a lock, so two such queries must
// not overlap.
dynamic_array<RaycastHit>& Scratch()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<RaycastHit>& s_Hits = *new dynamic_array<RaycastHit>(kMemPhysics);
    // Room for a full batch once, reused by every later query.
    if (s_Hits.capacity() == 0)
        s_Hits.reserve(128);
    return s_Hits;
}

// Appends each touch to an array it only refers to, so that array must outlive the query.
struct CollectTouches final : physx::PxRaycastCallback
{
    explicit CollectTouches(dynamic_array<RaycastHit>& hits) : m_Hits(hits) {}
    void onTouch(const physx::PxRaycastHit& hit) override { m_Hits.push_back(ToHit(hit)); }
    dynamic_array<RaycastHit>& m_Hits;
};
}  // namespace

void ReleaseQueryScratch()
{
    // Given back while the memory manager still runs; the next query after a restart reserves again.
    dynamic_array<RaycastHit> empty(kMemPhysics);
    // The swap hands the buffer to the local array, which frees it on return. The shared array
    // object itself stays, with no capacity, so Scratch reserves 128 places at its next use.
    Scratch().swap(empty);
}

bool NormalizeQueryDirection(const Vector3f& direction, Vector3f& unit)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Written as a negated comparison so that a NaN length fails too. Components around 1e20
    // overflow when squared, giving an infinite length that is also refused; unit is left
    // unwritten.
    if (!(length > 1e-5f) || !std::isfinite(length))
        return false;
    // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    unit = direction / length;
    return true;
}

// The direction goes to the kit as it is, so the caller normalises it first. On false, hit keeps
// its old contents.
bool RaycastClosest(const PhysicsRay& ray, RaycastHit& hit, int32_t layerMask, int32_t triggerInteraction, float maxDistance)
{
    physx::PxScene* scene = GetKitScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(true, layerMask, triggerInteraction);
    physx::PxRaycastHit kit;
    if (!physx::PxRaycastClosest(*scene, ToKit(ray.origin), ToKit(ray.direction), QueryDistance(maxDistance), filter, kit))
        return false;
    hit = ToHit(kit);
    return true;
}

bool RaycastAny(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, float maxDistance)
{
    // Runs the full closest-hit search and drops the details, so it costs as much as
    // RaycastClosest.
    RaycastHit hit;
    return RaycastClosest(ray, hit, layerMask, triggerInteraction, maxDistance);
}

const dynamic_array<RaycastHit>& RaycastAllHits(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, float maxDistance)
{
    dynamic_array<RaycastHit>& hits = Scratch();
    // Emptied, not freed: the one reservation serves every query.
    hits.clear_elements();
    physx::PxScene* scene = GetKitScene();
    if (scene == nullptr)
        return hits;
    // Touch mode, so one hit does not end the search or hide those behind it.
    CastFilter filter(false, layerMask, triggerInteraction);
    CollectTouches touches(hits);
    physx::PxRaycastAll(*scene, ToKit(ray.origin), ToKit(ray.direction), QueryDistance(maxDistance), filter, touches);
    return hits;
}

namespace
{
// Passes each overlapped shape's collider on to the engine's collector as the kit finds it; shapes
// without a collider in userData are skipped.
struct CollectOverlaps final : physx::PxOverlapCallback
{
    explicit CollectOverlaps(PhysicsOverlapCollector& collector) : m_Collector(collector) {}
    void onOverlap(physx::PxShape& shape) override
    {
        if (Collider* collider = static_cast<Collider*>(shape.userData))
            m_Collector.OnOverlap(*collider);
    }
    PhysicsOverlapCollector& m_Collector;
};

physx::PxTransform ToKitPose(const Vector3f& position, const Quaternionf& rotation)
{
    return physx::PxTransform{ToKit(position), physx::PxQuat(rotation.x, rotation.y, rotation.z, rotation.w)};
}
}  // namespace

void OverlapBox(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation, int32_t layerMask, int32_t triggerInteraction,
                PhysicsOverlapCollector& collector)
{
    physx::PxScene* scene = GetKitScene();
    // The rotation may be off unit length by 0.01 at most: 1.005 is accepted and normalised below,
    // while 1.02, an all-zero quaternion or NaN ends the query with nothing reported.
    const float length = Magnitude(rotation);
    if (scene == nullptr || !(std::fabs(length - 1.0f) <= 1e-2f))
        return;
    // The mask and the trigger choice apply as in the ray queries.
    CastFilter filter(false, layerMask, triggerInteraction);
    CollectOverlaps overlaps(collector);
    physx::PxOverlapBox(*scene, ToKit(halfExtents), ToKitPose(center, Normalize(rotation)), filter, overlaps);
}

// No CastFilter takes part, so the rule that drops hits at distance zero does not apply here
// either.
bool RaycastCollider(const Collider& collider, const PhysicsRay& ray, float maxDistance, RaycastHit& hit)
{
    const physx::PxShape* shape = collider.GetShape();
    if (shape == nullptr)
        return false;
    physx::PxRaycastHit kit;
    if (!physx::PxRaycastShape(*shape, ToKit(ray.origin), ToKit(ray.direction), QueryDistance(maxDistance), kit))
        return false;
    hit = ToHit(kit);
    return true;
}

// Takes the shape's current offset from its Transform and reapplies it at the requested pose, so
// the collider itself is not moved.
Vector3f ClosestPointOnCollider(const Collider& collider, const Vector3f& position, const Quaternionf& rotation, const Vector3f& point)
{
    // A concave mesh has no inside for the kit's point distance to measure from.
    const bool supported = collider.Is<BoxCollider>() || collider.Is<SphereCollider>() || collider.Is<CapsuleCollider>() ||
                           (collider.Is<MeshCollider>() && static_cast<const MeshCollider&>(collider).GetConvex());
    if (!supported)
    {
        VELMO_LOG_WARNING_OBJECT("Physics.ClosestPoint can only be used with a BoxCollider, SphereCollider, CapsuleCollider and a convex MeshCollider.",
                                 collider.GetInstanceID());
        return point;
    }
    const physx::PxShape* shape = collider.GetShape();
    const Transform* transform = collider.GetTransform();
    if (shape == nullptr || transform == nullptr)
        return point;
    // The shape's place relative to its Transform (the type's centre and axis), put at the pose asked for.
    Vector3f shapePosition, transformPosition;
    Quaternionf shapeRotation, transformRotation;
    collider.GetShapeWorldPose(shapePosition, shapeRotation);
    transform->ComputeWorldPositionAndRotation(transformPosition, transformRotation);
    // With the Transform at (10, 0, 0) and the shape at (11, 0, 0), both unrotated, the offset is
    // (1, 0, 0); asked for at (0, 5, 0), the shape is placed at (1, 5, 0). The offset is in world
    // units, so scale is already in it.
    const Quaternionf inverse = Inverse(transformRotation);
    const Vector3f offset = RotateVectorByQuat(inverse, shapePosition - transformPosition);
    const Quaternionf turn = inverse * shapeRotation;
    const physx::PxTransform pose = ToKitPose(position + RotateVectorByQuat(rotation, offset), rotation * turn);
    physx::PxVec3 closest;
    // A distance that is not positive means there is no separate nearest point, so the input is
    // returned and closest is not read.
    if (!(physx::PxPointDistance(shape->getGeometry(), pose, ToKit(point), closest) > 0.0f))
        return point;
    return Vector3f(closest.x, closest.y, closest.z);
}

Vector3f ClosestPointOnBounds(const Collider& collider, const Vector3f& point, float& squaredDistance)
{
    Vector3f centre, extents;
    collider.GetBounds(centre, extents);
    // The extents must not be negative, because std::clamp requires low <= high.
    const Vector3f low = centre - extents, high = centre + extents;
    // Each axis is clamped on its own. For bounds from -1 to 1, the point (3, 0, 0) gives (1, 0,
    // 0) and squared distance 4; a point inside comes back unchanged with 0.
    const Vector3f nearest(std::clamp(point.x, low.x, high.x), std::clamp(point.y, low.y, high.y), std::clamp(point.z, low.z, high.z));
    squaredDistance = SqrMagnitude(nearest - point);
    return nearest;
}
