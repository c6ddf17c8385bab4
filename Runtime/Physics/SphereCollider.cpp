/*
 * Turns a radius and a centre into a kit sphere and keeps the two in step. Radius and world scale
 * make the geometry, while the centre goes through the Transform into the shape's pose. So a new
 * radius rebuilds the geometry, but a new centre only needs a pose update. Loading repairs
 * non-finite fields first, and PostLoad then pushes them into a shape that already exists.
 */
#include "Runtime/Physics/SphereCollider.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(SphereCollider, 135, &ProduceNativeObject<SphereCollider>, nullptr, nullptr, nullptr)

SphereCollider::SphereCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

void SphereCollider::RestoreDefaults()
{
    Collider::RestoreDefaults();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Collider::Transfer(transfer);
    TransferField(transfer, "m_Radius", m_Radius);
    TransferVector3(transfer, "m_Center", m_Center);
    if constexpr (TransferFunction::kIsReading)
    {
        // Only non-finite values are replaced. A negative radius stays as stored, since
        // ComputeScaledRadius takes the absolute value.
        if (!std::isfinite(m_Radius))
            m_Radius = 0.5f;
        if (!std::isfinite(m_Center.x) || !std::isfinite(m_Center.y) || !std::isfinite(m_Center.z))
            m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(SphereCollider)

float SphereCollider::ComputeScaledRadius() const
{
    Transform* transform = GetTransform();
    const Vector3f s = transform != nullptr ? transform->ComputeApproximateWorldScale() : Vector3f(1.0f, 1.0f, 1.0f);
    // The kit sphere has one radius, so the largest axis wins: radius 0.5 under scale (1, 3, 1)
    // gives 1.5.
    const float largest = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    const float radius = std::fabs(m_Radius * largest);
    // A product that overflows becomes a huge finite radius, and a zero one becomes 1e-5, so
    // BuildGeometry hands over a positive, finite number.
    if (!std::isfinite(radius))
        return 1e18f;
    return std::max(radius, 1e-5f);
}

bool SphereCollider::BuildGeometry(physx::PxGeometryHolder& geometry)
{
    geometry = physx::PxGeometryHolder::Sphere(ComputeScaledRadius());
    return true;
}

void SphereCollider::GetShapeWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    Collider::GetShapeWorldPose(position, rotation);
    if (Transform* transform = GetTransform())
        position = transform->TransformPointToWorld(m_Center);
}

void SphereCollider::GetBounds(Vector3f& centre, Vector3f& extents) const
{
    if (GetShape() == nullptr)
    {
        Collider::GetBounds(centre, extents);
        return;
    }
    // The rotation is fetched but not used: a sphere's box is the same at any angle.
    Quaternionf rotation;
    GetShapeWorldPose(centre, rotation);
    const float r = ComputeScaledRadius();
    extents = Vector3f(r, r, r);
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ApplyGeometry();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    // Without a shape the centre just waits in the field; GetShapeWorldPose reads it on each call.
    if (GetShape() != nullptr)
        TransformChanged(kTransformChangedPosition | kTransformChangedRotation | kColliderExplicitChange);
}

void SphereCollider::PostLoad(int mode)
{
    // Added at run time: the sphere takes its renderer's local bounds (else radius 0.5 at the origin).
    if (mode == kPostLoadAddedAtRunTime)
    {
        Vector3f center(0.0f, 0.0f, 0.0f), extents(0.5f, 0.5f, 0.5f);
        bool staticallyCombined = false;
        FindRendererLocalBounds(center, extents, staticallyCombined);
        // The largest half-extent reaches the faces of the bounds, not the corners: extents (0.5,
        // 1, 0.5) give radius 1.
        m_Radius = std::max(extents.x, std::max(extents.y, extents.z));
        m_Center = center;
    }
    if (GetShape() != nullptr)
    {
        ApplyGeometry();
        TransformChanged(kTransformChangedPosition | kTransformChangedRotation | kColliderExplicitChange);
    }
    Collider::PostLoad(mode);
}
