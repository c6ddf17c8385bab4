/*
 * Turns a radius, a height, an axis and a centre into the capsule shape that Collider creates and
 * keeps. The kit's capsule has one fixed axis, so the work is split: ComputeScaledDimensions gives
 * its radius and length under the world scale, and GetShapeWorldPose adds the turn onto the chosen
 * axis. Setters store the value first and then refresh an existing shape, through ApplyGeometry
 * for dimensions and TransformChanged for the pose.
 */
#include "Runtime/Physics/CapsuleCollider.h"
#include <algorithm>
#include <cmath>
#include <string>
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(CapsuleCollider, 136, &ProduceNativeObject<CapsuleCollider>, nullptr, nullptr, nullptr)

namespace
{
// The kit capsule lies along x; these turn it onto y and z.
Quaternionf DirectionRotation(int32_t direction)
{
    // A quarter turn about z takes x to -y, and the one about y takes x to -z. The sign does not
    // matter because a capsule is the same from both ends.
    if (direction == 1)
        return Quaternionf(0.0f, 0.0f, -0.70710677f, 0.70710677f);
    if (direction == 2)
        return Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

float AxisOf(const Vector3f& v, int32_t axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
}  // namespace

CapsuleCollider::CapsuleCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

void CapsuleCollider::RestoreDefaults()
{
    Collider::RestoreDefaults();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

template<class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Collider::Transfer(transfer);
    TransferField(transfer, "m_Radius", m_Radius);
    TransferField(transfer, "m_Height", m_Height);
    TransferField(transfer, "m_Direction", m_Direction);
    TransferVector3(transfer, "m_Center", m_Center);
    if constexpr (TransferFunction::kIsReading)
    {
        // Radius and height are repaired one by one, while a single bad component resets the whole
        // centre.
        if (!std::isfinite(m_Radius))
            m_Radius = 0.5f;
        if (!std::isfinite(m_Height))
            m_Height = 1.0f;
        // Stored data naming no axis is reported, not taken silently; the capsule stands along y.
        if (m_Direction < 0 || m_Direction > 2)
        {
            VELMO_LOG_ERROR_FORMAT("CapsuleCollider: the stored direction %d is no axis (0 x, 1 y, 2 z); the capsule stands along y.", m_Direction);
            m_Direction = 1;
        }
        if (!std::isfinite(m_Center.x) || !std::isfinite(m_Center.y) || !std::isfinite(m_Center.z))
            m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(CapsuleCollider)

void CapsuleCollider::ComputeScaledDimensions(float& radius, float& halfHeight) const
{
    Transform* transform = GetTransform();
    const Vector3f s = transform != nullptr ? transform->ComputeApproximateWorldScale() : Vector3f(1.0f, 1.0f, 1.0f);
    // The two axes across the capsule are found by counting on from d modulo 3, so d must be 0 to
    // 2; for d = 1 they are z and x.
    const int32_t d = std::clamp(m_Direction, 0, 2);
    const float a = std::fabs(AxisOf(s, (d + 1) % 3));
    const float b = std::fabs(AxisOf(s, (d + 2) % 3));
    // The larger cross scale wins, which keeps the section round. Radius 0.5, height 2, direction
    // y and scale (1, 3, 2) give radius 0.5 * 2 = 1, length 6 - 2 = 4 and half height 2.
    radius = std::fabs(m_Radius * std::max(a, b));
    float length = std::max(std::fabs(m_Height * AxisOf(s, d)), 1e-5f) - 2.0f * radius;
    // m_Height includes both round ends, so a height of no more than twice the radius leaves no
    // straight part and the capsule becomes almost a sphere. The negated test catches NaN as well.
    if (!(length >= 1e-5f))
        length = 1e-5f;
    radius = std::max(radius, 1e-5f);
    // An overflowing or NaN radius becomes 1e18, and a finite one is kept when just the length is
    // bad. Either way the length falls to the minimum, so the kit gets finite numbers.
    if (!std::isfinite(radius) || !std::isfinite(length))
    {
        radius = std::isfinite(radius) ? radius : 1e18f;
        length = 1e-5f;
    }
    halfHeight = length * 0.5f;
}

bool CapsuleCollider::BuildGeometry(physx::PxGeometryHolder& geometry)
{
    float radius = 0.0f;
    float halfHeight = 0.0f;
    // Negative radii, heights and scales have lost their sign in here, so unlike the box the
    // capsule queues no warning.
    ComputeScaledDimensions(radius, halfHeight);
    geometry = physx::PxGeometryHolder::Capsule(radius, halfHeight);
    return true;
}

void CapsuleCollider::GetShapeWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    Collider::GetShapeWorldPose(position, rotation);
    // The axis turn stands on the right so that it applies in local space, before the world
    // rotation. Collider::GetBounds relies on this pose too, as it measures the capsule along x.
    rotation = rotation * DirectionRotation(m_Direction);
    if (Transform* transform = GetTransform())
        position = transform->TransformPointToWorld(m_Center);
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ApplyGeometry();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    ApplyGeometry();
}

void CapsuleCollider::SetDirection(int32_t direction)
{
    // A refused value leaves the old direction in place, so the modulo arithmetic and the axis
    // turn keep working with 0 to 2.
    if (direction < 0 || direction > 2)
    {
        VELMO_LOG_ERROR_OBJECT(("CapsuleCollider.direction must be 0 (x), 1 (y) or 2 (z), not " + std::to_string(direction) + "; it stays " +
                                std::to_string(m_Direction) + ".").c_str(),
                               GetInstanceID());
        return;
    }
    // The shape turns at once; its radius and length follow at the next scale change or recreation.
    m_Direction = direction;
    if (GetShape() != nullptr)
        TransformChanged(kColliderExplicitChange);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    // Radius and length do not depend on the centre, so the shape is moved without rebuilding its
    // geometry.
    if (GetShape() != nullptr)
        TransformChanged(kTransformChangedPosition | kTransformChangedRotation | kColliderExplicitChange);
}

void CapsuleCollider::PostLoad(int mode)
{
    // Added at run time: the capsule stands in its renderer's local bounds along y (else radius 0.5, height 1).
    if (mode == kPostLoadAddedAtRunTime)
    {
        Vector3f center(0.0f, 0.0f, 0.0f), extents(0.5f, 0.5f, 0.5f);
        bool staticallyCombined = false;
        // Both are reset before the lookup, so a failed one leaves the plain capsule rather than
        // what the fields held before.
        m_Radius = 0.5f;
        m_Height = 1.0f;
        if (FindRendererLocalBounds(center, extents, staticallyCombined))
        {
            // Extents are half sizes: (0.5, 1, 0.3) gives radius 0.5 and height 2. Taking the
            // wider of x and z covers the bounds' larger side.
            m_Radius = std::max(extents.x, extents.z);
            m_Height = 2.0f * extents.y;
        }
        m_Center = center;
        m_Direction = 1;
    }
    if (GetShape() != nullptr)
    {
        // The base PostLoad would keep an existing shape as it is, so the new dimensions and pose
        // must be applied here.
        ApplyGeometry();
        TransformChanged(kTransformChangedPosition | kTransformChangedRotation | kColliderExplicitChange);
    }
    Collider::PostLoad(mode);
}
