// The rectangle of a rect transform: derived from its parent's, kept in step with the node's local position, and
// the notifications when it changes.
#include <cstring>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/Transform/TransformObjectHooks.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/FormerNameTable.h"

bool Vector2ApproxEqualUlps(const Vector2f& a, const Vector2f& b, int maxUlps)
{
    return FloatApproxEqualUlps(a.x, b.x, maxUlps) && FloatApproxEqualUlps(a.y, b.y, maxUlps);
}

namespace UI
{
void RectTransform::MarkRectStale()
{
    m_RectDirty = 1;
}

RectTransform::Rect RectTransform::ComputedRect()
{
    // The refresh can also write the local position and refresh rect-transform children, so this
    // getter is not read-only, though it sends no messages.
    if (m_RectDirty)
        RefreshRect(false);
    return m_Rect;
}

RectTransform::Rect RectTransform::ComputeRectInParent()
{
    Rect parent{0.0f, 0.0f, 0.0f, 0.0f};
    Transform* father = GetParent();
    // A stale parent refreshes itself first, and that asks its own parent in turn, so the result
    // rests on up-to-date ancestors.
    if (father != nullptr && father->Is<RectTransform>())
        parent = static_cast<RectTransform*>(father)->ComputedRect();
    // Points a and b are the anchors in the parent's space. For a parent (-100, -75, 200, 150),
    // both anchors (1, 1), size delta (100, 100), pivot 0.5 and anchored position (-39, -24), both
    // points are (100, 75) and the result is (11, 1, 100, 100).
    const Vector2f a(parent.x + parent.width * m_AnchorMin.x, parent.y + parent.height * m_AnchorMin.y);
    const Vector2f b(parent.x + parent.width * m_AnchorMax.x, parent.y + parent.height * m_AnchorMax.y);
    const float width = b.x - a.x + m_SizeDelta.x;
    const float height = b.y - a.y + m_SizeDelta.y;
    return Rect{a.x + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x, a.y + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y,
                width, height};
}

void RectTransform::UpdateFromParent(bool& moved, bool& rectChanged)
{
    const Rect inParent = ComputeRectInParent();
    const Vector3f current = ReadLocalPosition();
    // The node sits at its pivot: a rectangle starting at x = 11 with width 100 and pivot 0.5 puts
    // it at 61. The rectangle has no say over z, which is kept.
    const Vector3f position(inParent.x + inParent.width * m_Pivot.x, inParent.y + inParent.height * m_Pivot.y, current.z);
    moved = position.x != current.x || position.y != current.y || position.z != current.z;
    // Written silently, because telling others about the move is left to the caller, which knows
    // whether to notify.
    if (moved)
        WriteLocalPositionSilently(position);
    // Measured from the pivot, so it depends on size and pivot but not on position. A pure move
    // therefore leaves rectChanged false.
    const Rect own{-inParent.width * m_Pivot.x, -inParent.height * m_Pivot.y, inParent.width, inParent.height};
    rectChanged = !(own == m_Rect);
    if (rectChanged)
        m_Rect = own;
    // Cleared before any child is refreshed: a child asks this node for ComputedRect, which must
    // then return m_Rect instead of starting another refresh.
    m_RectDirty = 0;
}

void RectTransform::RefreshRect(bool notify)
{
    Refresh(notify);
}

uint32_t RectTransform::GetSupportedMessages()
{
    // Asked by the game object whenever its components change: the answer for the refresh is kept here, so a
    // refresh of many children reads no game object.
    m_AloneOnTransformChanged = NoOtherComponentTakesTransformChanged() ? 1 : 0;
    return Transform::GetSupportedMessages();
}

bool RectTransform::OnlyItselfTakesTransformChanged() const
{
    // An installed route may deliver the message elsewhere.
    return m_AloneOnTransformChanged != 0 && GetTransformObjectHooks().sendMessage == nullptr;
}

bool RectTransform::NoOtherComponentTakesTransformChanged()
{
    // Without a game object the answer is false, the cautious one, since it keeps the message from
    // being left out.
    GameObject* owner = GetGameObject();
    if (owner == nullptr)
        return false;
    const MessageHandlerTable& table = MessageHandlerTableInstance();
    for (size_t i = 0; i < owner->GetComponentCount(); ++i)
    {
        const ComponentEntry& entry = owner->GetComponentEntry(i);
        if (entry.component != nullptr && entry.component != this &&
            table.HasHandler(static_cast<uint32_t>(entry.typeIndex), kOnTransformChanged))
            return false;
    }
    return true;
}

bool RectTransform::MarkMovedByRectangle()
{
    const uint32_t bits = kTransformChangedPosition | kTransformChangedByRectangle;
    // Our own handler ignores a move by the rectangle unless a new parent is pending with it: when no other
    // component of the game object listens, the message to this node is left out (a refresh of many children
    // then runs no outside code and walks them without looking each up again).
    TransformHierarchy* h = GetHierarchy();
    // A pending parent change must still reach our handler, which refreshes the rectangle for it.
    // Without a hierarchy there are no pending bits to look at, and the message is not left out.
    const bool leaveOutSelf =
        h != nullptr && (h->pendingMessageBits[GetNodeIndex()] & kTransformChangedParent) == 0 && OnlyItselfTakesTransformChanged();
    return MarkChangedQueuedFirst(bits, leaveOutSelf);
}

bool RectTransform::Refresh(bool notify)
{
    bool moved = false;
    bool rectChanged = false;
    UpdateFromParent(moved, rectChanged);
    // Whether a handler ran: one may destroy or reparent anything.
    bool outsideCodeRan = false;
    // Taken before any message goes out. A handler may destroy this object, and afterwards only
    // the identifier can tell whether it is still there.
    const int32_t selfID = GetInstanceID();
    if (moved && notify && MarkMovedByRectangle())
    {
        outsideCodeRan = true;
        // The object is gone, so return without touching another member. The answer true makes the
        // caller check its own objects again.
        if (PPtrBase::Resolve(selfID) != this)
            return true;
    }
    // Children depend on this node's rectangle in its own space, not on where the node lies, so a
    // move alone needs no walk.
    if (!rectChanged)
        return outsideCodeRan;
    // A handler may destroy or reparent siblings: walk a snapshot and, once any handler has run, find each child
    // again by identifier and re-check it.
    struct ChildRef
    {
        RectTransform* child;
        int32_t id;
    };
    dynamic_array<ChildRef> children(kMemTempAlloc);
    children.reserve(GetChildren().size());
    // A damaged file's child that could not be loaded stays a null entry until the consistency check drops it.
    for (Transform* child : GetChildren())
        if (child != nullptr && child->Is<RectTransform>())
            children.push_back(ChildRef{static_cast<RectTransform*>(child), child->GetInstanceID()});
    for (const ChildRef& ref : children)
    {
        RectTransform* child = ref.child;
        // As long as no handler has run, the pointers in the snapshot are still good and the
        // lookup is saved.
        if (outsideCodeRan)
        {
            Object* found = PPtrBase::Resolve(ref.id);
            child = found != nullptr && found->Is<RectTransform>() ? static_cast<RectTransform*>(found) : nullptr;
        }
        // The parent check skips a child that a handler has moved elsewhere. A true answer from
        // one child makes the loop look up all later ones.
        if (child != nullptr && child->GetParent() == this && child->Refresh(notify))
            outsideCodeRan = true;
        if (outsideCodeRan && PPtrBase::Resolve(selfID) != this)
            return true;
    }
    // Sent after the children, so a handler sees their rectangles already updated. It may do
    // anything, hence the answer true.
    if (notify)
    {
        MessageData none;
        SendMessageAny(kOnRectTransformDimensionsChange, none);
        return true;
    }
    return outsideCodeRan;
}

bool RectTransform::StoreIfChanged(Vector2f& field, const Vector2f& value)
{
    // Both components must be close for the value to be dropped. If one differs, the whole vector
    // is stored.
    if (Vector2ApproxEqualUlps(field, value, 10))
        return false;
    field = value;
    // The refresh notifies, and a handler may destroy this object, so no member is used after it.
    RefreshRect(true);
    return true;
}

void RectTransform::SetAnchorMin(const Vector2f& value) { StoreIfChanged(m_AnchorMin, value); }
void RectTransform::SetAnchorMax(const Vector2f& value) { StoreIfChanged(m_AnchorMax, value); }
void RectTransform::SetAnchoredPosition(const Vector2f& value) { StoreIfChanged(m_AnchoredPosition, value); }
void RectTransform::SetSizeDelta(const Vector2f& value) { StoreIfChanged(m_SizeDelta, value); }
void RectTransform::SetPivot(const Vector2f& value) { StoreIfChanged(m_Pivot, value); }

void RectTransform::OnTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<RectTransform*>(receiver)->HandleTransformChanged(static_cast<uint32_t>(data.intValue));
}

void RectTransform::HandleTransformChanged(uint32_t flags)
{
    // Under a new parent the rectangle decides: the local position is derived from it again, even
    // if the same message also reports a move.
    if (flags & kTransformChangedParent)
    {
        RefreshRect(true);
        return;
    }
    // Passes only when the position bit is set and the other two are clear. A move made by the
    // rectangle itself must not be fed back into the anchored position.
    if ((flags & (kTransformChangedPosition | kTransformChangedByRectangle | kTransformChangedSiblingOrder)) != kTransformChangedPosition)
        return;
    const Rect inParent = ComputeRectInParent();
    // The rectangle wins once: the position is put back where the fields place it, so the sum
    // below leaves the anchored position the same apart from rounding.
    if (m_RederiveFromRect)
    {
        const Vector3f current = ReadLocalPosition();
        WriteLocalPositionSilently(
            Vector3f(inParent.x + inParent.width * m_Pivot.x, inParent.y + inParent.height * m_Pivot.y, current.z));
        m_RederiveFromRect = 0;
    }
    const Vector3f local = ReadLocalPosition();
    // Adds the distance between the actual position and the one the fields give. If the fields
    // give x = 61 and the node was moved to 70, an anchored x of -39 becomes -30.
    const Vector2f anchored(local.x + m_AnchoredPosition.x - (inParent.x + inParent.width * m_Pivot.x),
                            local.y + m_AnchoredPosition.y - (inParent.y + inParent.height * m_Pivot.y));
    // The raw store skips the refresh and its messages. The cached rectangle stays right, since it
    // does not depend on the anchored position.
    if (flags & kTransformChangedByCanvas)
        SetAnchoredPositionRaw(anchored);
    else
        SetAnchoredPosition(anchored);
}

void RectTransform::CaptureForReparent(Vector2f& size, Vector3f& worldPosition)
{
    // Brings the size up to date under the old parent, so this has to run before the parent
    // changes.
    RefreshRect(false);
    size = Vector2f(m_Rect.width, m_Rect.height);
    EnsureHierarchy();
    worldPosition = GetHierarchy() != nullptr ? ComputeWorldPosition() : ReadLocalPosition();
}

void RectTransform::RestoreAfterReparent(const Vector3f& worldPosition, const Vector2f& size, bool notify)
{
    const Rect inParent = ComputeRectInParent();
    // The size delta takes up the difference between the parents: if the new one would give a
    // width of 130 and 100 is to be kept, it shrinks by 30.
    m_SizeDelta += Vector2f(size.x - inParent.width, size.y - inParent.height);
    bool moved = false;
    bool rectChanged = false;
    // Moves the node to where the new parent puts it, so the world position read next shows how
    // far it is off.
    UpdateFromParent(moved, rectChanged);
    if (GetHierarchy() != nullptr)
    {
        const Vector3f now = ComputeWorldPosition();
        const Vector3f d(worldPosition.x - now.x, worldPosition.y - now.y, worldPosition.z - now.z);
        const Matrix4x4f m = GetParent() != nullptr ? GetParent()->ComputeWorldToLocalMatrix() : ComputeWorldToLocalMatrix();
        // The offset is a difference between two points, so the matrix's translation is left out.
        // Only x and y are corrected, as the anchored position has no z.
        m_AnchoredPosition.x += m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
        m_AnchoredPosition.y += m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
    }
    // The corrected anchored position reaches the local position only through this refresh.
    RefreshRect(notify);
}

void RectTransform::InitializeClass()
{
    RegisterRenamedField("RectTransform", "m_Position", "m_AnchoredPosition");
    // Registered with an integer payload, which OnTransformChanged reads as the change flags.
    MessageHandlerTableInstance().RegisterHandler(GetTypeRecordStatic(), kOnTransformChanged, &OnTransformChanged, IntValueType());
    InstallPropertyBinding();
}
}  // namespace UI
