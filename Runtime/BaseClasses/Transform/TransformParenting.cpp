// Changing a Transform's parent and its place among its siblings, and keeping its world pose
// across such a move.
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/Transform/TransformObjectHooks.h"
#include "Runtime/BaseClasses/Transform/TransformParenting.h"
#include "Runtime/BaseClasses/Transform/TransformType.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"

// Position and rotation are solved before scale, because the scale step needs the normalised local
// rotation q found here. The node must already sit under its new parent: the parent index and the
// inverse parent matrix are read from the hierarchy as it stands now. Each part is compared with
// the stored value first, so a move that leaves the local pose the same flags no system.
void SetWorldTRSKeepingWorld(TransformHierarchy& h, int32_t node, const Vector3f& worldPosition,
                             const Quaternionf& worldRotation, const Matrix3x3f& worldScale)
{
    Vector3f p = worldPosition;
    Quaternionf q = worldRotation;
    const int32_t parent = h.parentIndices[node];
    // A root has parent index -1, and its world pose is its local pose, so p and q stay as passed
    // in.
    if (parent != -1)
        WorldToLocalPositionAndRotation(h, parent, p, q);

    TransformTRS& trs = h.localTRS[node];
    q = NormalizeRotationOrIdentity(q);
    const bool positionChanged = trs.position != p;
    const bool rotationChanged = trs.rotation != q;
    trs.position = p;
    trs.rotation = q;
    // Turning a node also moves its descendants in the world, so a changed rotation flags the
    // position systems too. A changed position alone flags just those.
    if (positionChanged || rotationChanged)
        h.FlagSystemsInSubtree(node, rotationChanged ? (h.positionSystems | h.rotationSystems) : h.positionSystems);

    // Local scale: the diagonal of R(local rotation)ᵀ · inverse parent RS · R(world rotation) · world scale.
    Matrix3x3f worldRotationMatrix;
    QuaternionToMatrix(worldRotation, worldRotationMatrix);
    // With no rotations, a parent scaled (4, 4, 4) and a captured world scale of 2 on each axis
    // give 1/4 * 2 = 0.5 on the diagonal, which becomes the local scale.
    Matrix3x3f local = ComputeInverseParentRotationAndScale(h, node) * (worldRotationMatrix * worldScale);
    Matrix3x3f localRotationT;
    QuaternionToMatrix(q, localRotationT);
    localRotationT.Transpose();
    local = localRotationT * local;
    // A local scale holds three numbers, so off-diagonal terms, which arise when a rotated node
    // sits under a non-uniformly scaled parent, are dropped. In that case the world scale is kept
    // only approximately.
    const Vector3f s(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    if (trs.scale != s)
    {
        trs.scale = s;
        // The stored class is derived from the scale, so the two must be written together.
        h.transformTypes[node] = ComputeTransformType(s);
        h.FlagSystemsInSubtree(node, h.positionSystems | h.rotationSystems | h.scaleSystems);
    }
}

namespace
{
// Moves the nodes of t (already linked under its new father in the object graph) from its old
// place to after `insertAfter` in the new parent's hierarchy. Returns the notification kind.
uint32_t MoveSubtreeNodes(Transform& t, Transform* oldFather, Transform* newParent, int32_t insertAfter)
{
    // Source, range and size are read before anything moves, since relinking later points t at its
    // new hierarchy and index.
    TransformHierarchy* source = t.GetHierarchy();
    const int32_t first = t.GetNodeIndex();
    const int32_t last = source->LastInSubtree(first);
    const int32_t size = static_cast<int32_t>(source->subtreeSizes[first]);

    // Without an old father t is the root at slot 0 of its hierarchy, so the copy starts there and
    // no ancestor sizes need reducing.
    if (newParent != nullptr && oldFather == nullptr)
    {
        // A whole tree joins another one.
        TransformHierarchy& destination = *newParent->GetHierarchy();
        int32_t copyFirst, copyLast;
        // Copying comes before any linking, so a failed copy returns 0 with the links and sizes of
        // both hierarchies untouched.
        if (!TransformHierarchy::CopySubtreeInto(*source, 0, destination, copyFirst, copyLast, 0, false))
            return 0;
        TransformHierarchy::LinkRangeAfter(destination, insertAfter, copyFirst, copyLast);
        TransformHierarchy::AddToAncestorSizes(destination, newParent->GetNodeIndex(), size);
        TransformHierarchy::RelinkTransforms(destination, copyFirst);
        // The source can go only after RelinkTransforms has pointed the moved transforms at the
        // destination.
        TransformHierarchy::Destroy(source);
        return kHierarchyChangeParent | kHierarchyChangeStorage;
    }
    if (newParent != nullptr && newParent->GetHierarchy() == source)
    {
        // Within one hierarchy the nodes keep their storage, so only the links and the ancestor
        // sizes change. The size is taken off along the old father's chain and added along the new
        // one; ancestors common to both end up with the same size as before.
        TransformHierarchy::UnlinkRange(*source, first, last);
        TransformHierarchy::AddToAncestorSizes(*source, oldFather->GetNodeIndex(), -size);
        TransformHierarchy::LinkRangeAfter(*source, insertAfter, first, last);
        TransformHierarchy::AddToAncestorSizes(*source, newParent->GetNodeIndex(), size);
        TransformHierarchy::RelinkTransforms(*source, first);
        return kHierarchyChangeParent;
    }
    if (newParent != nullptr)
    {
        TransformHierarchy& destination = *newParent->GetHierarchy();
        int32_t copyFirst, copyLast;
        if (!TransformHierarchy::CopySubtreeInto(*source, first, destination, copyFirst, copyLast, 0, false))
            return 0;
        // The old range is given up once the copy exists. The source hierarchy lives on, because
        // the old father and the rest of its tree still use it.
        TransformHierarchy::UnlinkRange(*source, first, last);
        TransformHierarchy::FreeRange(*source, first, last);
        TransformHierarchy::AddToAncestorSizes(*source, oldFather->GetNodeIndex(), -size);
        TransformHierarchy::LinkRangeAfter(destination, insertAfter, copyFirst, copyLast);
        TransformHierarchy::AddToAncestorSizes(destination, newParent->GetNodeIndex(), size);
        TransformHierarchy::RelinkTransforms(destination, copyFirst);
        return kHierarchyChangeParent | kHierarchyChangeStorage;
    }

    // A child becomes a root with storage of exactly its subtree's size.
    TransformHierarchy* own = TransformHierarchy::Create(static_cast<uint32_t>(size), t.GetMemoryLabel());
    if (own == nullptr)
        return 0;
    // The new hierarchy has exactly size slots, and the subtree is copied in from slot 0, so t
    // becomes its root node.
    TransformHierarchy::CopyNodesFrom(*source, first, *own, 0, false);
    TransformHierarchy::UnlinkRange(*source, first, last);
    TransformHierarchy::FreeRange(*source, first, last);
    TransformHierarchy::AddToAncestorSizes(*source, oldFather->GetNodeIndex(), -size);
    TransformHierarchy::RelinkTransforms(*own, 0);
    return kHierarchyChangeParent | kHierarchyChangeStorage;
}
}

// Checks come first, then the messages, the pose capture, the edit of the child lists, the move of
// the nodes, and last the notifications. Asking for the current parent counts as success and sends
// nothing.
bool Transform::SetParent(Transform* parent, SetParentMode mode)
{
    if (parent == m_Father)
        return true;
    if ((TransformActivationState(*this) & kGameObjectBeingDestroyed) != 0 ||
        (parent != nullptr && (TransformActivationState(*parent) & kGameObjectBeingDestroyed) != 0))
        return false;
    // Both the old and the new parent are checked, because the move edits the child lists of both.
    if ((m_Father != nullptr && (TransformActivationState(*m_Father) & kGameObjectActivationChanging) != 0) ||
        (parent != nullptr && (TransformActivationState(*parent) & kGameObjectActivationChanging) != 0))
    {
        ReportLogMessage("Cannot change GameObject hierarchy while activating or deactivating the parent.", 0, __FILE__,
                         __LINE__, kLogModeError, TransformInstanceId(*this));
        return false;
    }
    // Placing a Transform below its own descendant would make a cycle in the parent chain.
    if (parent != nullptr && parent->IsChildOf(this))
        return false;

    EnsureHierarchy();
    if (parent != nullptr)
        parent->EnsureHierarchy();
    // EnsureHierarchy can leave the pointer null when storage cannot be created, so both sides are
    // tested before use.
    if (m_Hierarchy == nullptr || (parent != nullptr && parent->m_Hierarchy == nullptr))
        return false;

    SendMessageToSubtree(kOnBeforeTransformParentChanged);
    // A receiver may have re-parented this Transform in the meantime.
    if (parent == m_Father)
        return true;

    // The pose is captured after the message, so whatever a receiver did to it is included. In the
    // other mode the local values stay as they are and the world pose follows the new parent.
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldScale;
    if (mode == kWorldPositionStays)
    {
        ::ComputeWorldPositionAndRotation(*m_Hierarchy, m_NodeIndex, worldPosition, worldRotation);
        worldScale = ::ComputeWorldScaleMatrix(*m_Hierarchy, m_NodeIndex);
    }

    // A rect transform keeps its size and world position too.
    UI::RectTransform* rect = Is<UI::RectTransform>() ? static_cast<UI::RectTransform*>(this) : nullptr;
    Vector2f rectSize;
    Vector3f rectWorldPosition;
    if (rect != nullptr)
        rect->CaptureForReparent(rectSize, rectWorldPosition);

    Transform* oldFather = m_Father;
    if (parent != nullptr && parent->m_Hierarchy != m_Hierarchy)
    {
        // Room first: growing the destination moves its nodes.
        const uint32_t need = m_Hierarchy->subtreeSizes[m_NodeIndex] + parent->m_Hierarchy->NodeCount();
        if (need > parent->m_Hierarchy->capacity)
            parent->ResizeHierarchy(2 * need);
    }
    if (oldFather != nullptr)
    {
        Transform** entry = oldFather->FindChildEntry(this);
        if (entry != oldFather->m_Children.end())
            oldFather->m_Children.erase(entry);
    }
    int32_t insertAfter = -1;
    if (parent != nullptr)
    {
        // The new child goes last, so its nodes follow the parent's last descendant. This is
        // looked up after the resize, which can change node indices, and before this Transform
        // joins the parent's list.
        insertAfter = parent->FindLastDescendant();
        parent->m_Children.push_back(this);
    }
    m_Father = parent;
    g_GameObjectStructureChanges.Note();

    const uint32_t kind = MoveSubtreeNodes(*this, oldFather, parent, insertAfter);
    if (kind == 0)
    {
        VELMO_LOG_ERROR("Transform::SetParent could not move the transform's nodes");
        return false;
    }
    // The move may have put the nodes in another hierarchy, so the pointer is read again here.
    TransformHierarchy& h = *m_Hierarchy;
    // Even with an unchanged local pose the whole subtree now hangs from another parent, so all
    // three groups of systems are flagged in either mode.
    h.FlagSystemsInSubtree(m_NodeIndex, h.positionSystems | h.rotationSystems | h.scaleSystems);

    if (mode == kWorldPositionStays)
    {
        // This needs the new parent links, so it runs after the move. The rect is restored after
        // it.
        SetWorldTRSKeepingWorld(h, m_NodeIndex, worldPosition, worldRotation, worldScale);
        if (rect != nullptr)
            rect->RestoreAfterReparent(rectWorldPosition, rectSize, true);
    }

    // Queued after the pose is final, so the flags set above can be collected.
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        dispatch->QueueHierarchy(h);
    DispatchHierarchySubtree(h, m_NodeIndex, kind);
    if (oldFather != nullptr)
        DispatchHierarchyAncestors(*oldFather->m_Hierarchy, oldFather->m_NodeIndex, kHierarchyChangeChildren);
    if (parent != nullptr)
        DispatchHierarchyAncestors(*parent->m_Hierarchy, parent->m_NodeIndex, kHierarchyChangeChildren);

    SendTransformChanged(kTransformChangedPosition | kTransformChangedRotation | kTransformChangedScale |
                         kTransformChangedParent);
    RefreshTransformActivation(*this);
    SendMessageToSubtree(kOnTransformParentChanged);

    if (oldFather != nullptr)
        SendTransformMessage(*oldFather, kOnTransformChildrenChanged);
    if (parent != nullptr)
        SendTransformMessage(*parent, kOnTransformChildrenChanged);

    if (oldFather == nullptr)
        RemoveTransformFromSceneRoots(*this);
    if (parent == nullptr)
    {
        const bool linked = m_RootLink.IsLinked();
        // A new root joins the scene list of its old father's scene, unless it is already linked
        // or is persistent.
        if (!linked && !TransformIsPersistent(*this))
            AddTransformToSceneRoots(*this, oldFather != nullptr ? oldFather->GetScene() : nullptr);
    }
    return true;
}

// A negative or too large index means the last place. Roots are ignored, as their order is not
// kept in a father's child list.
void Transform::SetSiblingIndex(int index)
{
    Transform* father = m_Father;
    if (father == nullptr)
        return;
    TransformChildren& siblings = father->m_Children;
    const int count = static_cast<int>(siblings.size());
    if (index >= 0 && index < count && siblings[index] == this)
        return;
    const int target = (index < 0 || index > count - 1) ? count - 1 : index;

    Transform** entry = father->FindChildEntry(this);
    if (entry == siblings.end())
        return;
    siblings.erase(entry);
    // The target counts places after the removal. Moving A to 2 in A, B, C, D leaves B, C, D and
    // then gives B, C, A, D.
    siblings.insert(siblings.begin() + target, this);
    g_GameObjectStructureChanges.Note();

    if (m_Hierarchy != nullptr)
    {
        TransformHierarchy& h = *m_Hierarchy;
        const int32_t first = m_NodeIndex;
        const int32_t last = h.LastInSubtree(first);
        TransformHierarchy::UnlinkRange(h, first, last);
        // Nodes are linked depth-first: a first child follows its father's node, any other child
        // follows the last descendant of the sibling before it. In the example above, A's nodes go
        // after those of C.
        const int32_t after = target == 0 ? father->m_NodeIndex : siblings[target - 1]->FindLastDescendant();
        TransformHierarchy::LinkRangeAfter(h, after, first, last);
        // The subtree keeps its father, so ancestor sizes and poses stay the same and no pose
        // systems are flagged.
        DispatchHierarchyAncestors(h, father->m_NodeIndex, kHierarchyChangeChildren);
        SendTransformChanged(kTransformChangedSiblingOrder);
    }
    SendTransformMessage(*father, kOnTransformChildrenChanged);
}
