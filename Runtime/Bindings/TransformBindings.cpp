// VelmoEngine.Transform: world position and the hierarchy.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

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
    if (!std::isfinite(position->x) || !std::isfinite(position->y) || !std::isfinite(position->z))
        RaiseArgumentException("Transform position is not finite");
    transform.PlaceAtWorldPosition(*position);
}

extern "C" ScriptingObjectPtr Transform_GetParent(ScriptingObjectPtr self)
{
    Transform* parent = NativeOrRaise<Transform>(self).GetParent();
    return parent != nullptr ? ScriptingWrapperForObject(parent) : nullptr;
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
