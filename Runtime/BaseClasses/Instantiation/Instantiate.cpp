/*
 * Clones an object with everything that belongs to it and puts the result where the caller wants
 * it: as a new root or under a parent, with its copied local values or at a given world pose. Each
 * path keeps one set of pairs for the whole call and goes through copying, naming, optional
 * placement and waking in that order. Placement sends messages, so the pairs then drop their
 * object pointers before the wake-up uses them. The parent is told of its new child last, if it
 * still exists.
 */
#include "Runtime/BaseClasses/Instantiation/Instantiate.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Instantiation/CloneSet.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/Transform/TransformObjectHooks.h"
#include "Runtime/BaseClasses/Transform/TransformParenting.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
// Gives the clone its source's world pose after linking under a new parent. A root at x 5 copied
// under an unrotated, unscaled parent at x 10 would otherwise land at 15; this brings it back to
// 5, a local x of -5. Does nothing when either side has no Transform.
void CopyWorldPose(Object& source, Object& clone)
{
    Transform* from = TransformOfObject(source);
    Transform* to = TransformOfObject(clone);
    if (from == nullptr || to == nullptr)
        return;
    from->EnsureHierarchy();
    to->EnsureHierarchy();
    if (from->GetHierarchy() == nullptr || to->GetHierarchy() == nullptr)
        return;
    // A rect transform keeps its rectangle's size and world position too.
    UI::RectTransform* rect = from->Is<UI::RectTransform>() && to->Is<UI::RectTransform>() ? static_cast<UI::RectTransform*>(to) : nullptr;
    Vector2f rectSize;
    Vector3f rectPosition;
    // Measured on the source, because the clone's rectangle may already depend on its new parent;
    // restored only after the pose is set.
    if (rect != nullptr)
        static_cast<UI::RectTransform*>(from)->CaptureForReparent(rectSize, rectPosition);
    Vector3f position;
    Quaternionf rotation;
    ::ComputeWorldPositionAndRotation(*from->GetHierarchy(), from->GetNodeIndex(), position, rotation);
    // A matrix rather than three factors, since rotation under a non-uniformly scaled parent can
    // produce skew.
    const Matrix3x3f scale = ::ComputeWorldScaleMatrix(*from->GetHierarchy(), from->GetNodeIndex());
    SetWorldTRSKeepingWorld(*to->GetHierarchy(), to->GetNodeIndex(), position, rotation, scale);
    if (rect != nullptr)
        rect->RestoreAfterReparent(rectPosition, rectSize, false);
}

void SendChildrenChanged(Transform& parent)
{
    SendTransformMessage(parent, kOnTransformChildrenChanged);
}

// Position and rotation are world values even under a parent, and are ignored when the clone has
// no Transform. The clones are not yet woken: the caller must pass the same pairs to
// PostLoadClones.
Object* CloneAndPlace(Object& source, Transform* parent, const Vector3f& position, const Quaternionf& rotation,
                      CloneIdPairs& pairs)
{
    Object* clone = CloneObjectCore(source, parent, pairs);
    if (clone == nullptr)
        return nullptr;
    NameClone(*clone);
    if (Transform* transform = TransformOfObject(*clone))
    {
        // Done ahead of the wake-up of the whole set, so that the rect transform has had this step
        // before it is placed.
        if (transform->GetTypeRecord() == UI::RectTransform::GetTypeRecordStatic())
            transform->PostLoad(0);
        transform->EnsureHierarchy();
        transform->PlaceAtWorldPosition(position);
        transform->SetWorldRotation(rotation);
        // Placing sends change messages.
        pairs.ForgetObjects();
    }
    return clone;
}
}  // namespace

Object* CloneObject(Object& source)
{
    CloneIdPairs pairs;
    Object* clone = CloneObjectCore(source, nullptr, pairs);
    if (clone == nullptr)
        return nullptr;
    NameClone(*clone);
    // May change the clone variable, even to null if waking destroyed the result.
    PostLoadClones(clone, pairs);
    return clone;
}

// Without keepWorldPlacement the copied local values stay, so the clone's world pose follows the
// new parent.
Object* CloneObjectWithParent(Object& source, Transform& parent, bool keepWorldPlacement)
{
    CloneIdPairs pairs;
    const int32_t parentID = parent.GetInstanceID();
    Object* clone = CloneObjectCore(source, &parent, pairs);
    if (clone != nullptr)
    {
        NameClone(*clone);
        if (keepWorldPlacement)
        {
            CopyWorldPose(source, *clone);
            // Placing sends change messages.
            pairs.ForgetObjects();
        }
        PostLoadClones(clone, pairs);
    }
    // The parent may not have outlived the clones' wake-up.
    if (Object* stillThere = PPtrBase::Resolve(parentID))
        SendChildrenChanged(static_cast<Transform&>(*stillThere));
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    CloneIdPairs pairs;
    Object* clone = CloneAndPlace(source, nullptr, position, rotation, pairs);
    if (clone != nullptr)
        PostLoadClones(clone, pairs);
    return clone;
}

Object* InstantiateObjectWithParent(Object& source, Transform& parent, const Vector3f& position,
                                    const Quaternionf& rotation)
{
    GameObject* parentObject = parent.GetGameObject();
    if (parentObject != nullptr && parentObject->IsBeingDestroyed())
    {
        ReportLogMessage("Cannot instantiate objects with a parent which is being destroyed. New object will be "
                         "created without a parent.",
                         0, __FILE__, __LINE__, kLogModeError, parentObject->GetInstanceID());
        // Returns without a children-changed message, as this parent gains no child.
        return InstantiateObject(source, position, rotation);
    }
    CloneIdPairs pairs;
    const int32_t parentID = parent.GetInstanceID();
    Object* clone = CloneAndPlace(source, &parent, position, rotation, pairs);
    if (clone != nullptr)
        PostLoadClones(clone, pairs);
    if (Object* stillThere = PPtrBase::Resolve(parentID))
        SendChildrenChanged(static_cast<Transform&>(*stillThere));
    return clone;
}
