// VelmoEngine.Transform: world position and the hierarchy.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Math/Quaternion.h"

#include <cmath>

extern "C" void Transform_GetPosition(ScriptingObjectPtr self, Vector3f* position)
{
    Transform& transform = NativeOrRaise<Transform>(self);
    *position = transform.ComputeWorldPosition();
}

// A position with a NaN or infinite coordinate would spread through the hierarchy's matrices: refused.
extern "C" void Transform_SetPosition(ScriptingObjectPtr self, const Vector3f* position)
{
    Transform& transform = NativeOrRaise<Transform>(self);
    RequireFinite(&position->x, 3, "Transform position is not finite");
    transform.PlaceAtWorldPosition(*position);
}

extern "C" ScriptingObjectPtr Transform_GetParent(ScriptingObjectPtr self)
{
    Transform* parent = NativeOrRaise<Transform>(self).GetParent();
    return parent != nullptr ? ScriptingWrapperForObject(parent) : nullptr;
}

// Null makes the transform a root; either way its world pose stays. A destroyed parent raises rather than
// detaching the transform.
extern "C" void Transform_SetParentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform& transform = NativeOrRaise<Transform>(self);
    Transform* newParent = NativeOrNull<Transform>(parent);
    if (parent != nullptr && newParent == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    transform.SetParent(newParent, Transform::kWorldPositionStays);
}

// The topmost ancestor; the transform itself for a root.
extern "C" ScriptingObjectPtr Transform_GetRoot(ScriptingObjectPtr self)
{
    Transform* root = &NativeOrRaise<Transform>(self);
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return ScriptingWrapperForObject(root);
}

extern "C" void Transform_SetAsFirstSibling(ScriptingObjectPtr self)
{
    NativeOrRaise<Transform>(self).SetSiblingIndex(0);
}

extern "C" void Transform_SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, bool worldPositionStays)
{
    Transform& transform = NativeOrRaise<Transform>(self);
    Transform* newParent = NativeOrNull<Transform>(parent);
    if (parent != nullptr && newParent == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    transform.SetParent(newParent, worldPositionStays ? Transform::kWorldPositionStays : Transform::kLocalPositionStays);
}

extern "C" int32_t Transform_GetChildCount(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(NativeOrRaise<Transform>(self).GetChildCount());
}

extern "C" ScriptingObjectPtr Transform_GetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform& transform = NativeOrRaise<Transform>(self);
    if (index < 0 || static_cast<size_t>(index) >= transform.GetChildCount())
        RaiseVelmoException("Transform child out of bounds");
    return ScriptingWrapperForObject(transform.GetChild(static_cast<size_t>(index)));
}

// A transform is its own child; a null parent is nobody's.
extern "C" bool Transform_IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform& transform = NativeOrRaise<Transform>(self);
    Transform* other = NativeOrNull<Transform>(parent);
    return other != nullptr && transform.IsChildOf(other);
}

// 0 for a root (roots keep no order here).
extern "C" int32_t Transform_GetSiblingIndex(ScriptingObjectPtr self)
{
    Transform& transform = NativeOrRaise<Transform>(self);
    Transform* parent = transform.GetParent();
    if (parent == nullptr)
        return 0;
    const Transform::TransformChildren& siblings = parent->GetChildren();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == &transform)
            return static_cast<int32_t>(i);
    return 0;
}

// A negative index means the first place, not the last; an index past the end the last.
extern "C" void Transform_SetSiblingIndex(ScriptingObjectPtr self, int32_t index)
{
    NativeOrRaise<Transform>(self).SetSiblingIndex(index < 0 ? 0 : index);
}

extern "C" void Transform_GetLocalRotation(ScriptingObjectPtr self, Quaternionf* rotation)
{
    *rotation = NativeOrRaise<Transform>(self).ReadLocalRotation();
}

// The zero quaternion stands for no rotation; a NaN or infinite component is refused.
extern "C" void Transform_SetLocalRotation(ScriptingObjectPtr self, const Quaternionf* rotation)
{
    Transform& transform = NativeOrRaise<Transform>(self);
    const Quaternionf q = *rotation;
    RequireFinite(&q.x, 4, "Transform rotation is not finite");
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 0.0f)
        transform.WriteLocalRotation(Quaternionf());
    else
        transform.WriteLocalRotation(q);
}
