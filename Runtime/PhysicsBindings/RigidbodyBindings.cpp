// VelmoEngine.Rigidbody: the body's pose (its Transform's while it has no actor), its moves and its forces.
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/PhysicsBindings/CheckedNative.h"
#include "Runtime/PhysicsBindings/PhysicsBindingRegistrars.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// GetPose yields position and rotation together, so the half that was not asked for lands in a
// local and is dropped.
void RigidbodyGetPosition(ScriptingObjectPtr self, Vector3f* out)
{
    // Resolving the body in its own statement makes a bad self raise before a null out pointer
    // does; the other calls here keep the same order.
    const Rigidbody& body = CheckedNativeOrRaise<Rigidbody>(self);
    Quaternionf rotation;
    body.GetPose(ValueOrRaise(out), rotation);
}

void RigidbodyGetRotation(ScriptingObjectPtr self, Quaternionf* out)
{
    const Rigidbody& body = CheckedNativeOrRaise<Rigidbody>(self);
    Vector3f position;
    body.GetPose(position, ValueOrRaise(out));
}

// Uses the body's SetRotation, whereas RigidbodyMoveRotation uses MoveRotation; the two are
// separate operations of the body and must not be swapped.
void RigidbodySetRotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    Rigidbody& body = CheckedNativeOrRaise<Rigidbody>(self);
    body.SetRotation(ValueOrRaise(value));
}

// The position is passed by pointer from managed code, and ValueOrRaise turns a null one into an
// error before the body is touched.
void RigidbodyMovePosition(ScriptingObjectPtr self, const Vector3f* position)
{
    Rigidbody& body = CheckedNativeOrRaise<Rigidbody>(self);
    body.MovePosition(ValueOrRaise(position));
}

void RigidbodyMoveRotation(ScriptingObjectPtr self, const Quaternionf* rotation)
{
    Rigidbody& body = CheckedNativeOrRaise<Rigidbody>(self);
    body.MoveRotation(ValueOrRaise(rotation));
}

// The body refuses a non-finite force with its own error.
void RigidbodyAddForce(ScriptingObjectPtr self, const Vector3f* force, int32_t mode)
{
    // The mode travels as a plain integer and is not checked here, so judging an unknown value is
    // left to AddForce.
    Rigidbody& body = CheckedNativeOrRaise<Rigidbody>(self);
    body.AddForce(ValueOrRaise(force), mode);
}
}  // namespace

void RegisterRigidbodyCalls()
{
    // Accessors carry the INTERNAL_ prefix and methods INTERNAL_CALL_, and the strings must keep
    // that difference to match.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Rigidbody::INTERNAL_get_position", corvan::vm::InternalCallOf<&RigidbodyGetPosition>()},
        {"VelmoEngine.Rigidbody::INTERNAL_get_rotation", corvan::vm::InternalCallOf<&RigidbodyGetRotation>()},
        {"VelmoEngine.Rigidbody::INTERNAL_set_rotation", corvan::vm::InternalCallOf<&RigidbodySetRotation>()},
        {"VelmoEngine.Rigidbody::INTERNAL_CALL_MovePosition", corvan::vm::InternalCallOf<&RigidbodyMovePosition>()},
        {"VelmoEngine.Rigidbody::INTERNAL_CALL_MoveRotation", corvan::vm::InternalCallOf<&RigidbodyMoveRotation>()},
        {"VelmoEngine.Rigidbody::INTERNAL_CALL_AddForce", corvan::vm::InternalCallOf<&RigidbodyAddForce>()},
    };
    RegisterInternalCalls(kCalls);
}
