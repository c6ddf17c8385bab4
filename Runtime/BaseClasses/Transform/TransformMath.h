// World-space computations over one hierarchy: each walks the parent indices from a node to the
// root (or back down) and reads only the local records; nothing is cached.
// Conventions: quaternions (x, y, z, w) with the Hamilton product, world = parent · child, column
// vectors, a node's rotation-and-scale matrix R(q)·diag(s).
#pragma once
#include <cmath>
#include <cstdint>
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Foundation/Math/Matrix3x3.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"

// R(q)·v with the rotation matrix of q taken as it is (q is not normalised again).
inline Vector3f RotateByQuaternionMatrix(const Quaternionf& q, const Vector3f& v)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float m00 = 1.0f - 2.0f * (y * y + z * z), m10 = 2.0f * (x * y + z * w), m20 = 2.0f * (x * z - y * w);
    const float m01 = 2.0f * (x * y - z * w), m11 = 1.0f - 2.0f * (x * x + z * z), m21 = 2.0f * (y * z + x * w);
    const float m02 = 2.0f * (x * z + y * w), m12 = 2.0f * (y * z - x * w), m22 = 1.0f - 2.0f * (x * x + y * y);
    return Vector3f(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z);
}

// Flips q.x when sy·sz < 0, q.y when sx·sz < 0, q.z when sx·sy < 0; only the signs count.
inline Quaternionf AdjustRotationForSignedScale(const Vector3f& s, const Quaternionf& q)
{
    const bool nx = s.x < 0.0f, ny = s.y < 0.0f, nz = s.z < 0.0f;
    const bool zx = s.x == 0.0f, zy = s.y == 0.0f, zz = s.z == 0.0f;
    Quaternionf r = q;
    if (!zy && !zz && ny != nz)
        r.x = -r.x;
    if (!zx && !zz && nx != nz)
        r.y = -r.y;
    if (!zx && !zy && nx != ny)
        r.z = -r.z;
    return r;
}

// 0 for a component below 1e-9 in magnitude, else its reciprocal.
inline float InverseScaleComponent(float s)
{
    return std::fabs(s) < 1e-9f ? 0.0f : 1.0f / s;
}
inline Vector3f InverseScale(const Vector3f& s)
{
    return Vector3f(InverseScaleComponent(s.x), InverseScaleComponent(s.y), InverseScaleComponent(s.z));
}

// q/√n with n = x² + y² + z² + w² when n > 1e-30, else the identity.
inline Quaternionf NormalizeRotationOrIdentity(const Quaternionf& q)
{
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(n > 1e-30f))
        return Quaternionf::identity();
    const float length = std::sqrt(n);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// R(q)·diag(s).
Matrix3x3f RotationScaleMatrix(const Quaternionf& q, const Vector3f& s);
// diag(inverse s)·R(conj q): the inverse of one level's rotation and scale.
Matrix3x3f InverseRotationScaleMatrix(const Quaternionf& q, const Vector3f& s);

Vector3f ComputeWorldPosition(const TransformHierarchy& h, int32_t node);
Quaternionf ComputeWorldRotation(const TransformHierarchy& h, int32_t node);
void ComputeWorldPositionAndRotation(const TransformHierarchy& h, int32_t node, Vector3f& position, Quaternionf& rotation);
Matrix4x4f ComputeLocalToWorldMatrix(const TransformHierarchy& h, int32_t node);
Matrix4x4f ComputeWorldToLocalMatrix(const TransformHierarchy& h, int32_t node);
Matrix4x4f ComputeLocalToWorldRigidMatrix(const TransformHierarchy& h, int32_t node);
Matrix4x4f ComputeWorldToLocalRigidMatrix(const TransformHierarchy& h, int32_t node);
// RS(root) · ... · RS(node).
Matrix3x3f ComputeWorldRotationAndScale(const TransformHierarchy& h, int32_t node);
// R(world rotation)ᵀ · world rotation-and-scale: scale and skew in world space.
Matrix3x3f ComputeWorldScaleMatrix(const TransformHierarchy& h, int32_t node);
// The product of the ancestors' inverse rotation-and-scale matrices, parent first (identity for the root).
Matrix3x3f ComputeInverseParentRotationAndScale(const TransformHierarchy& h, int32_t node);
uint32_t ComputeWorldTransformType(const TransformHierarchy& h, int32_t node);
Vector3f TransformPointToWorld(const TransformHierarchy& h, int32_t node, const Vector3f& point);
Vector3f TransformDirectionToWorld(const TransformHierarchy& h, int32_t node, const Vector3f& direction);
// World point into the space of node (from the root down to the node itself).
Vector3f InverseTransformPointOfNode(const TransformHierarchy& h, int32_t node, const Vector3f& point);
// World rotation into the space of node.
Quaternionf WorldToLocalRotationOfNode(const TransformHierarchy& h, int32_t node, const Quaternionf& rotation);
// Both conversions in one walk from the root down to node.
void WorldToLocalPositionAndRotation(const TransformHierarchy& h, int32_t node, Vector3f& position, Quaternionf& rotation);

// The same computations one float at a time: what platforms without 4-wide vectors run, and the
// reference the vector forms equal bit for bit.
namespace TransformMathScalar
{
Vector3f ComputeWorldPosition(const TransformHierarchy& h, int32_t node);
Matrix4x4f ComputeLocalToWorldMatrix(const TransformHierarchy& h, int32_t node);
Matrix3x3f ComputeWorldRotationAndScale(const TransformHierarchy& h, int32_t node);
}
