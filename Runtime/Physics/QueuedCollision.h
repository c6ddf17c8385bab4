// The report of one touching pair a step delivers as "OnCollisionEnter", "OnCollisionStay" or "OnCollisionExit":
// both bodies and colliders, the summed impulse, the relative velocity and the contact points; side says which
// of the two receives it.
#pragma once
#include <cstdint>
#include <vector>
#include "Runtime/Foundation/Math/Vector3.h"

class Collider;
class Rigidbody;

struct QueuedContactPoint
{
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f position;
    // From collider 1 towards collider 0.
    Vector3f normal;
    float separation = 0.0f;
};

struct QueuedCollision
{
    uint32_t events = 0;
    Rigidbody* bodies[2] = {nullptr, nullptr};
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f impulse = Vector3f(0.0f, 0.0f, 0.0f);
    // Velocity of side 0 minus that of side 1.
    Vector3f relativeVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    std::vector<QueuedContactPoint> contacts;
    // 0: the receiver is side 0, 1: side 1.
    int side = 0;

    Collider* Receiver() const { return colliders[side]; }
    Collider* Other() const { return colliders[1 - side]; }
    // The normal of a contact as the receiver sees it (pointing towards it).
    Vector3f NormalForReceiver(const QueuedContactPoint& point) const { return side == 0 ? point.normal : -point.normal; }
    // The other side's velocity relative to the receiver.
    Vector3f RelativeVelocityForReceiver() const { return side == 0 ? -relativeVelocity : relativeVelocity; }
};
