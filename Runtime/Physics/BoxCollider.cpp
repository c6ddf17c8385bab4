/*
 * Turns a centre and a size into the box shape that Collider creates, moves and releases. The size
 * takes effect through BuildGeometry, which Collider calls when it creates the shape or applies
 * new geometry; the centre takes effect through GetShapeWorldPose. Setters store the value first
 * and then refresh a shape that exists, since a shape made later reads the fields anyway. Warnings
 * are queued with the PhysicsManager and withdrawn when their cause or the shape goes.
 */
#include "Runtime/Physics/BoxCollider.h"
#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKitShape.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Physics/FiniteValues.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(BoxCollider, 65, &ProduceNativeObject<BoxCollider>, nullptr, nullptr, nullptr)

namespace
{
const char kNegativeSizeWarning[] =
    "BoxColliders does not support negative scale or size.\nThe effective box size has been forced positive and is likely to give "
    "unexpected collision geometry.\nIf you absolutely need to use negative scaling you can use the convex MeshCollider.";

const char kCombinedMeshWarning[] =
    "BoxColliders created at Runtime does not work well with Statically Combined meshes.\nStatically Combined meshes cannot be expected to have the same "
    "size as the original Mesh.\nPlease either add the BoxColliders in the Editor or avoid setting the GameObject to Static.";

Vector3f FiniteOr(const Vector3f& v, const Vector3f& fallback)
{
    return IsFinite(v) ? v : fallback;
}
}  // namespace

BoxCollider::BoxCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

void BoxCollider::RestoreDefaults()
{
    Collider::RestoreDefaults();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Collider::Transfer(transfer);
    TransferVector3(transfer, "m_Size", m_Size);
    TransferVector3(transfer, "m_Center", m_Center);
    if constexpr (TransferFunction::kReadsByName)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            // Version 1 data holds half sizes under another name. Starting from half the current
            // size means that a missing field changes nothing: size 1 gives 0.5, and doubling
            // gives 1 again.
            Vector3f extents = m_Size * 0.5f;
            TransferVector3(transfer, "m_Extents", extents);
            m_Size = extents * 2.0f;
        }
    }
    if constexpr (TransferFunction::kIsReading)
    {
        // Stored NaN or infinite sizes would reach the kit as a degenerate box: the defaults take their place.
        m_Size = FiniteOr(m_Size, Vector3f(1.0f, 1.0f, 1.0f));
        m_Center = FiniteOr(m_Center, Vector3f(0.0f, 0.0f, 0.0f));
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(BoxCollider)

Vector3f BoxCollider::ComputeHalfExtents(bool& hadNegative) const
{
    Transform* transform = GetTransform();
    const Vector3f scale = transform != nullptr ? transform->ComputeApproximateWorldScale() : Vector3f(1.0f, 1.0f, 1.0f);
    Vector3f half(m_Size.x * scale.x * 0.5f, m_Size.y * scale.y * 0.5f, m_Size.z * scale.z * 0.5f);
    // The sign is read from the product, before fabs removes it: size 2 with scale -3 gives -3,
    // which is reported and becomes 3, while a negative size under a negative scale gives a
    // positive half and no report.
    hadNegative = half.x < 0.0f || half.y < 0.0f || half.z < 0.0f;
    const float smallest = 1.1920929e-7f;
    // Huge sizes are cut where Bullet's bounds stay finite.
    const float largest = 1e18f;
    // Infinity is cut to the largest value here, but NaN passes through clamp, so the check after
    // it is still needed. One NaN component replaces the whole vector.
    half = Vector3f(std::clamp(std::fabs(half.x), smallest, largest), std::clamp(std::fabs(half.y), smallest, largest),
                    std::clamp(std::fabs(half.z), smallest, largest));
    return FiniteOr(half, Vector3f(0.5f, 0.5f, 0.5f));
}

bool BoxCollider::BuildGeometry(physx::PxGeometryHolder& geometry)
{
    bool hadNegative = false;
    const Vector3f half = ComputeHalfExtents(hadNegative);
    geometry = physx::PxGeometryHolder::Box(physx::PxVec3(half.x, half.y, half.z));
    // A size or scale made positive again withdraws the warning its negative one queued.
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded())
    {
        // Forgetting first also keeps repeated rebuilds from piling up the same warning.
        manager->ForgetPendingMessage(*this, kNegativeSizeWarning);
        if (hadNegative)
            manager->QueuePendingMessage(*this, kNegativeSizeWarning, true);
    }
    return true;
}

void BoxCollider::ForgetShapeMessages()
{
    // Collider::Cleanup calls this even when there is no shape, so a message about this box does
    // not outlast a teardown.
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded())
    {
        manager->ForgetPendingMessage(*this, kNegativeSizeWarning);
        manager->ForgetPendingMessage(*this, kCombinedMeshWarning);
    }
}

void BoxCollider::GetShapeWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    Collider::GetShapeWorldPose(position, rotation);
    // The kit's box is centred on its pose, so the local centre must go through the full
    // transform; the rotation from the base class stands.
    if (Transform* transform = GetTransform())
        position = transform->TransformPointToWorld(m_Center);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    ApplyGeometry();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    // The geometry is unchanged, so moving the shape is enough. The explicit-change bit makes
    // TransformChanged recompute the body's mass even when the body sits on this same object.
    if (GetShape() != nullptr)
        TransformChanged(kTransformChangedPosition | kTransformChangedRotation | kColliderExplicitChange);
}

void BoxCollider::PostLoad(int mode)
{
    // Added at run time: the box takes its renderer's local bounds (else the unit box at the origin).
    bool staticallyCombined = false;
    if (mode == kPostLoadAddedAtRunTime)
    {
        Vector3f center(0.0f, 0.0f, 0.0f), extents(0.5f, 0.5f, 0.5f);
        // On failure the lookup leaves center and extents alone, so the values set above give the
        // unit box. The flag may be set even then.
        FindRendererLocalBounds(center, extents, staticallyCombined);
        m_Size = extents * 2.0f;
        m_Center = center;
    }
    // A shape that already exists was built from the old fields; the base PostLoad below would
    // keep it without rebuilding it.
    if (GetShape() != nullptr)
    {
        ApplyGeometry();
        TransformChanged(kTransformChangedPosition | kTransformChangedRotation | kColliderExplicitChange);
    }
    Collider::PostLoad(mode);
    if (mode != kPostLoadAddedAtRunTime)
        return;
    // This has to follow Collider::PostLoad: creating or cleaning up a shape there runs
    // ForgetShapeMessages, which would drop a warning queued earlier. GetShape also tells only now
    // whether a shape came about.
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded())
    {
        manager->ForgetPendingMessage(*this, kCombinedMeshWarning);
        if (staticallyCombined && GetShape() != nullptr)
            manager->QueuePendingMessage(*this, kCombinedMeshWarning, true);
    }
}
