// Conversions between the kit's records and Bullet's, for the kit's own sources.
#pragma once
#include <LinearMath/btTransform.h>
#include "Platform/PhysicsKit/PhysicsKitVector.h"

namespace physx
{
inline btVector3 ToBullet(const PxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline btQuaternion ToBullet(const PxQuat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}

// Bullet's constructor takes the rotation first, then the position.
inline btTransform ToBullet(const PxTransform& t)
{
    return btTransform(ToBullet(t.q), ToBullet(t.p));
}

inline PxVec3 FromBullet(const btVector3& v)
{
    return PxVec3(v.x(), v.y(), v.z());
}

inline PxTransform FromBullet(const btTransform& t)
{
    // Bullet keeps rotation as a matrix, so the quaternion is computed anew. It may come back with
    // all signs reversed, which is the same rotation, so do not compare it by component with the
    // one put in.
    const btQuaternion q = t.getRotation();
    PxTransform result;
    result.p = FromBullet(t.getOrigin());
    result.q = PxQuat(q.x(), q.y(), q.z(), q.w());
    return result;
}
}  // namespace physx
