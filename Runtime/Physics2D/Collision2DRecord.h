// What the 2D manager records of each pair of colliders that touches: one entry per pair, one
// contact record per Box2D contact of the pair.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Collider2D;
class b2Fixture;

enum CollisionState2D : int32_t
{
    kCollisionState2DNone = 0,
    kCollisionState2DEnter = 1,
    kCollisionState2DExit = 2,
    kCollisionState2DEnterExit = 3,
    kCollisionState2DStay = 4,
};

struct ContactRecord2D
{
    bool removed = false;
    bool enabled = true;
    b2Fixture* lowFixture = nullptr;
    b2Fixture* highFixture = nullptr;
    int32_t lowChildIndex = 0;
    int32_t highChildIndex = 0;
    int32_t pointCount = 0;
    Vector2f normal = Vector2f(0, 0);
    Vector2f points[2] = {Vector2f(0, 0), Vector2f(0, 0)};
    Vector2f relativeVelocities[2] = {Vector2f(0, 0), Vector2f(0, 0)};
    float separations[2] = {0, 0};
    float normalImpulses[2] = {0, 0};
    float tangentImpulses[2] = {0, 0};
};

struct Collision2DRecord
{
    dynamic_array<ContactRecord2D> contacts{kMemPhysics2D};
    CollisionState2D state = kCollisionState2DNone;
    int32_t touching = 0;
    void* lowBody = nullptr;
    void* highBody = nullptr;
    Collider2D* lowCollider = nullptr;
    Collider2D* highCollider = nullptr;
    bool enabled = true;
    bool trigger = false;
    bool carried = false;
    Collider2D* receiver = nullptr;
};

// The key of both of the manager's tables: the pair ordered by instance identifier.
struct ColliderPair2D
{
    Collider2D* low;
    Collider2D* high;
    bool operator==(const ColliderPair2D& o) const { return low == o.low && high == o.high; }
};
