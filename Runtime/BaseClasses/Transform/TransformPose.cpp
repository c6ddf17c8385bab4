// Reading and writing a Transform's local and world pose.
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/BaseClasses/Transform/TransformType.h"

namespace
{
// The three masks widen step by step: a position write reaches the position systems, a rotation
// write adds the rotation systems, and a scale write adds the scale systems. They are read from
// the hierarchy at each write, and each one contains the one before it.
uint32_t PositionMask(const TransformHierarchy& h) { return h.positionSystems; }
uint32_t RotationMask(const TransformHierarchy& h) { return h.positionSystems | h.rotationSystems; }
uint32_t ScaleMask(const TransformHierarchy& h) { return h.positionSystems | h.rotationSystems | h.scaleSystems; }

// Stores a position; false when it equals the stored one.
bool StorePosition(TransformHierarchy& h, int32_t node, const Vector3f& p)
{
    Vector3f& stored = h.localTRS[node].position;
    // The comparison is exact, with no tolerance, so the smallest difference counts as a change. A
    // NaN never equals itself, so writing one always counts as a change.
    if (stored.x == p.x && stored.y == p.y && stored.z == p.z)
        return false;
    stored = p;
    return true;
}

// Stores a rotation (normalised); false when it equals the stored one.
bool StoreRotation(TransformHierarchy& h, int32_t node, const Quaternionf& rotation)
{
    // Normalising comes before the comparison, so a scaled copy of the stored rotation normally
    // causes no change. q and -q describe the same turn but differ in their components, so
    // swapping them does count as one.
    const Quaternionf q = NormalizeRotationOrIdentity(rotation);
    Quaternionf& stored = h.localTRS[node].rotation;
    if (stored.x == q.x && stored.y == q.y && stored.z == q.z && stored.w == q.w)
        return false;
    stored = q;
    return true;
}

// Stores a scale and its scale class; false when it equals the stored one.
bool StoreScale(TransformHierarchy& h, int32_t node, const Vector3f& s)
{
    Vector3f& stored = h.localTRS[node].scale;
    if (stored.x == s.x && stored.y == s.y && stored.z == s.z)
        return false;
    stored = s;
    // The class depends on the scale alone and is refreshed only when the scale changes, so the
    // scale should not be stored without it.
    h.transformTypes[node] = ComputeTransformType(s);
    return true;
}
}

// The local writers share one pattern: prepare the storage, store the value, and stop if it was
// equal. Only a real change flags the subtree and marks the change, so repeating a write costs no
// notification.
void Transform::WriteLocalPosition(const Vector3f& position)
{
    if (!PrepareStorageForWrite())
        return;
    TransformHierarchy& h = *m_Hierarchy;
    if (!StorePosition(h, m_NodeIndex, position))
        return;
    h.FlagSystemsInSubtree(m_NodeIndex, PositionMask(h));
    MarkChanged(kTransformChangedPosition);
}

void Transform::WriteLocalRotation(const Quaternionf& rotation)
{
    if (!PrepareStorageForWrite())
        return;
    TransformHierarchy& h = *m_Hierarchy;
    if (!StoreRotation(h, m_NodeIndex, rotation))
        return;
    // Flags reach the position systems as well, since descendants swing around this node when it
    // turns.
    h.FlagSystemsInSubtree(m_NodeIndex, RotationMask(h));
    MarkChanged(kTransformChangedRotation);
}

void Transform::WriteLocalScale(const Vector3f& scale)
{
    if (!PrepareStorageForWrite())
        return;
    TransformHierarchy& h = *m_Hierarchy;
    if (!StoreScale(h, m_NodeIndex, scale))
        return;
    h.FlagSystemsInSubtree(m_NodeIndex, ScaleMask(h));
    // A scale change is announced with all three bits, matching the mask above.
    MarkChanged(kTransformChangedPosition | kTransformChangedRotation | kTransformChangedScale);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    if (!PrepareStorageForWrite())
        return;
    TransformHierarchy& h = *m_Hierarchy;
    // All three stores run as separate statements. Joined with ||, the first change would skip the
    // remaining writes.
    const bool positionChanged = StorePosition(h, m_NodeIndex, position);
    const bool rotationChanged = StoreRotation(h, m_NodeIndex, rotation);
    const bool scaleChanged = StoreScale(h, m_NodeIndex, scale);
    if (!positionChanged && !rotationChanged && !scaleChanged)
        return;
    // The position mask is part of the other two, so it can serve as the base whatever changed.
    uint32_t mask = PositionMask(h);
    if (rotationChanged)
        mask |= RotationMask(h);
    if (scaleChanged)
        mask |= ScaleMask(h);
    h.FlagSystemsInSubtree(m_NodeIndex, mask);
    // Without a scale change the position and rotation bits are sent together, even if just one of
    // them changed.
    MarkChanged(scaleChanged ? (kTransformChangedPosition | kTransformChangedRotation | kTransformChangedScale)
                             : (kTransformChangedPosition | kTransformChangedRotation));
}

void Transform::WriteLocalPositionSilently(const Vector3f& position)
{
    if (!PrepareStorageForWrite())
        return;
    TransformHierarchy& h = *m_Hierarchy;
    if (!StorePosition(h, m_NodeIndex, position))
        return;
    h.FlagSystemsInSubtree(m_NodeIndex, PositionMask(h));
    // Instead of calling MarkChanged, the silent writers leave their bit on the node. The bits are
    // combined with OR, so several silent writes to one node add up rather than replace each
    // other.
    h.pendingMessageBits[m_NodeIndex] |= kTransformChangedPosition;
}

void Transform::WriteLocalRotationSilently(const Quaternionf& rotation)
{
    if (!PrepareStorageForWrite())
        return;
    TransformHierarchy& h = *m_Hierarchy;
    if (!StoreRotation(h, m_NodeIndex, rotation))
        return;
    h.FlagSystemsInSubtree(m_NodeIndex, RotationMask(h));
    h.pendingMessageBits[m_NodeIndex] |= kTransformChangedRotation;
}

void Transform::WriteLocalScaleSilently(const Vector3f& scale)
{
    if (!PrepareStorageForWrite())
        return;
    TransformHierarchy& h = *m_Hierarchy;
    if (!StoreScale(h, m_NodeIndex, scale))
        return;
    h.FlagSystemsInSubtree(m_NodeIndex, ScaleMask(h));
    h.pendingMessageBits[m_NodeIndex] |= kTransformChangedScale;
}

// Converts the point into the parent's space and hands it to WriteLocalPosition, which does the
// comparing, flagging and notifying. Under an unrotated, unscaled parent at (10, 0, 0), the world
// point (12, 0, 0) is stored as (2, 0, 0).
void Transform::PlaceAtWorldPosition(const Vector3f& position)
{
    // The storage must be ready before the parent index is read below, although WriteLocalPosition
    // prepares it again.
    if (!PrepareStorageForWrite())
        return;
    const TransformHierarchy& h = *m_Hierarchy;
    const int32_t parent = h.parentIndices[m_NodeIndex];
    WriteLocalPosition(parent == -1 ? position : InverseTransformPointOfNode(h, parent, position));
}

void Transform::SetWorldRotation(const Quaternionf& rotation)
{
    if (!PrepareStorageForWrite())
        return;
    const TransformHierarchy& h = *m_Hierarchy;
    const int32_t parent = h.parentIndices[m_NodeIndex];
    // The parent's world rotation is taken out first. For a root the world rotation is the local
    // one.
    WriteLocalRotation(parent == -1 ? rotation : WorldToLocalRotationOfNode(h, parent, rotation));
}

// Flags the systems but sends no message and leaves no pending bit. The caller has to announce the
// change, as SetWorldPositionAndRotation does.
void Transform::SetWorldPositionAndRotationWithoutNotify(const Vector3f& position, const Quaternionf& rotation)
{
    if (!PrepareStorageForWrite())
        return;
    TransformHierarchy& h = *m_Hierarchy;
    // Copies are needed because the conversion rewrites both values in place.
    Vector3f p = position;
    Quaternionf q = rotation;
    const int32_t parent = h.parentIndices[m_NodeIndex];
    if (parent != -1)
        WorldToLocalPositionAndRotation(h, parent, p, q);
    const bool positionChanged = StorePosition(h, m_NodeIndex, p);
    const bool rotationChanged = StoreRotation(h, m_NodeIndex, q);
    // One flagging pass covers both values, because the rotation mask already includes the
    // position systems.
    if (positionChanged || rotationChanged)
        h.FlagSystemsInSubtree(m_NodeIndex, rotationChanged ? RotationMask(h) : PositionMask(h));
}

void Transform::SetWorldPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    if (!PrepareStorageForWrite())
        return;
    TransformHierarchy& h = *m_Hierarchy;
    // These are copies, not references: the call below overwrites the stored values and reports
    // nothing, so comparing before and after is how a change is found.
    const Vector3f oldPosition = h.localTRS[m_NodeIndex].position;
    const Quaternionf oldRotation = h.localTRS[m_NodeIndex].rotation;
    SetWorldPositionAndRotationWithoutNotify(position, rotation);
    if (oldPosition != h.localTRS[m_NodeIndex].position || oldRotation != h.localTRS[m_NodeIndex].rotation)
        MarkChanged(kTransformChangedPosition | kTransformChangedRotation);
}

void Transform::PlaceAtWorldPositionSilently(const Vector3f& position)
{
    if (!PrepareStorageForWrite())
        return;
    TransformHierarchy& h = *m_Hierarchy;
    const int32_t parent = h.parentIndices[m_NodeIndex];
    // Only the systems are flagged here. No pending message bit is set, unlike in
    // WriteLocalPositionSilently.
    if (StorePosition(h, m_NodeIndex, parent == -1 ? position : InverseTransformPointOfNode(h, parent, position)))
        h.FlagSystemsInSubtree(m_NodeIndex, PositionMask(h));
}

void Transform::SetWorldRotationSilently(const Quaternionf& rotation)
{
    if (!PrepareStorageForWrite())
        return;
    TransformHierarchy& h = *m_Hierarchy;
    const int32_t parent = h.parentIndices[m_NodeIndex];
    if (StoreRotation(h, m_NodeIndex, parent == -1 ? rotation : WorldToLocalRotationOfNode(h, parent, rotation)))
        h.FlagSystemsInSubtree(m_NodeIndex, RotationMask(h));
}

// These readers use m_Hierarchy directly and do not build it, so a hierarchy must exist before
// they are called. The leading :: is required: inside the class the plain name would find the
// member itself and not the free function.
Vector3f Transform::ComputeWorldPosition() const { return ::ComputeWorldPosition(*m_Hierarchy, m_NodeIndex); }
Quaternionf Transform::ComputeWorldRotation() const { return ::ComputeWorldRotation(*m_Hierarchy, m_NodeIndex); }
void Transform::ComputeWorldPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    ::ComputeWorldPositionAndRotation(*m_Hierarchy, m_NodeIndex, position, rotation);
}
Matrix4x4f Transform::ComputeLocalToWorldMatrix() const { return ::ComputeLocalToWorldMatrix(*m_Hierarchy, m_NodeIndex); }
Matrix4x4f Transform::ComputeWorldToLocalMatrix() const { return ::ComputeWorldToLocalMatrix(*m_Hierarchy, m_NodeIndex); }
Matrix4x4f Transform::ComputeLocalToWorldRigidMatrix() const { return ::ComputeLocalToWorldRigidMatrix(*m_Hierarchy, m_NodeIndex); }
Matrix4x4f Transform::ComputeWorldToLocalRigidMatrix() const { return ::ComputeWorldToLocalRigidMatrix(*m_Hierarchy, m_NodeIndex); }
Matrix3x3f Transform::ComputeWorldScaleMatrix() const { return ::ComputeWorldScaleMatrix(*m_Hierarchy, m_NodeIndex); }
Vector3f Transform::ComputeApproximateWorldScale() const
{
    const Matrix3x3f m = ::ComputeWorldScaleMatrix(*m_Hierarchy, m_NodeIndex);
    // Takes the diagonal only, which is exact when the matrix has no other terms. A unit-scale
    // child turned 45 degrees about z under an unrotated parent scaled (2, 1, 1) gives (1.5, 1.5,
    // 1), and the off-diagonal terms of size 0.5 are lost.
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}
uint32_t Transform::ComputeWorldTransformType() const { return ::ComputeWorldTransformType(*m_Hierarchy, m_NodeIndex); }
Vector3f Transform::TransformPointToWorld(const Vector3f& point) const { return ::TransformPointToWorld(*m_Hierarchy, m_NodeIndex, point); }
Vector3f Transform::TransformDirectionToWorld(const Vector3f& direction) const
{
    return ::TransformDirectionToWorld(*m_Hierarchy, m_NodeIndex, direction);
}
Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    // Uses the node's own index, so the result is in this Transform's space. The world position
    // setters pass the parent's index instead.
    return InverseTransformPointOfNode(*m_Hierarchy, m_NodeIndex, point);
}
