// VelmoEngine.Transform: local position, world and local rotation, scale, the world-to-local matrix and the
// conversions between the transform's space and the world. Written values must be finite.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Quaternion.h"

// Each getter resolves the native object on every call and writes the value through the out
// pointer, so nothing is kept here between calls.
extern "C" void Transform_GetLocalPosition(ScriptingObjectPtr self, Vector3f* position)
{
    *position = NativeOrRaise<Transform>(self).ReadLocalPosition();
}

extern "C" void Transform_SetLocalPosition(ScriptingObjectPtr self, const Vector3f* position)
{
    // The object is resolved before the value is checked, so when both are bad the failure of self
    // comes first.
    Transform& transform = NativeOrRaise<Transform>(self);
    // Reads three consecutive floats starting at x, so it relies on x, y and z lying next to each
    // other in Vector3f. It comes before the write so that a rejected value leaves the old
    // position in place.
    RequireFinite(&position->x, 3, "Transform position is not finite");
    transform.WriteLocalPosition(*position);
}

extern "C" void Transform_GetRotation(ScriptingObjectPtr self, Quaternionf* rotation)
{
    *rotation = NativeOrRaise<Transform>(self).ComputeWorldRotation();
}

extern "C" void Transform_SetRotation(ScriptingObjectPtr self, const Quaternionf* rotation)
{
    Transform& transform = NativeOrRaise<Transform>(self);
    // Four floats here, x to w. A count of 3 would let a NaN in w through.
    RequireFinite(&rotation->x, 4, "Transform rotation is not finite");
    // This setter takes a world rotation, while the position and scale setters write local values.
    transform.SetWorldRotation(*rotation);
}

extern "C" void Transform_GetLocalScale(ScriptingObjectPtr self, Vector3f* scale)
{
    *scale = NativeOrRaise<Transform>(self).ReadLocalScale();
}

extern "C" void Transform_SetLocalScale(ScriptingObjectPtr self, const Vector3f* scale)
{
    Transform& transform = NativeOrRaise<Transform>(self);
    // Only finiteness is asked for, so a scale such as (0, -1, 1) is not refused here.
    RequireFinite(&scale->x, 3, "Transform scale is not finite");
    transform.WriteLocalScale(*scale);
}

extern "C" void Transform_GetWorldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* matrix)
{
    *matrix = NativeOrRaise<Transform>(self).ComputeWorldToLocalMatrix();
}

extern "C" void Transform_TransformDirection(ScriptingObjectPtr self, const Vector3f* direction, Vector3f* result)
{
    *result = NativeOrRaise<Transform>(self).TransformDirectionToWorld(*direction);
}

extern "C" void Transform_TransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result)
{
    *result = NativeOrRaise<Transform>(self).TransformPointToWorld(*point);
}

extern "C" void Transform_InverseTransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result)
{
    *result = NativeOrRaise<Transform>(self).InverseTransformPoint(*point);
}
