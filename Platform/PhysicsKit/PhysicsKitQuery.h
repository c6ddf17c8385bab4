// Scene queries: rays against the shapes of a scene, with the host's filter asked before (per shape) and after
// (per hit) a hit counts. Touches are every hit the filter keeps; a block ends the ray at the nearest one.
#pragma once
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKitVector.h"

namespace physx
{
class PxRigidActor;
class PxScene;
class PxShape;

enum class PxQueryHitType : int32_t
{
    eNONE = 0,
    eTOUCH = 1,
    eBLOCK = 2,
};

struct PxRaycastHit
{
    PxShape* shape = nullptr;
    PxRigidActor* actor = nullptr;
    PxVec3 position;
    PxVec3 normal;
    float distance = 0.0f;
    int32_t faceIndex = -1;
};

class PxQueryFilterCallback
{
public:
    virtual ~PxQueryFilterCallback() = default;
    virtual PxQueryHitType preFilter(const PxShape& shape, const PxRigidActor& actor) = 0;
    virtual PxQueryHitType postFilter(const PxRaycastHit& hit) = 0;
};

// Receives the touches of a ray in delivery order.
class PxRaycastCallback
{
public:
    virtual ~PxRaycastCallback() = default;
    virtual void onTouch(const PxRaycastHit& hit) = 0;
};

// Longest ray the kit casts: Bullet's arithmetic loses the hit beyond it.
constexpr float kPxMaxRayLength = 1.0e7f;

// The nearest blocking hit along the ray (direction of unit length); false when none.
bool PxRaycastClosest(const PxScene& scene, const PxVec3& origin, const PxVec3& direction, float maxDistance, PxQueryFilterCallback& filter,
                      PxRaycastHit& hit);
// Every touch along the ray to callback; the count delivered.
uint32_t PxRaycastAll(const PxScene& scene, const PxVec3& origin, const PxVec3& direction, float maxDistance, PxQueryFilterCallback& filter,
                      PxRaycastCallback& callback);
}  // namespace physx
