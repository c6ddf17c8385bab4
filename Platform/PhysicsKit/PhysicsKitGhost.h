// Inside the kit: a trigger or query-only shape as a collision object of its own, with a one-child compound so
// that the scene's shape-pair filter sees it like every other shape.
#pragma once
#include <memory>
#include <btBulletCollisionCommon.h>
#include "Platform/PhysicsKit/PhysicsKitActor.h"

namespace physx
{
struct PxRigidActor::Ghost
{
    PxShape* shape = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionObject> object;
};
}  // namespace physx
