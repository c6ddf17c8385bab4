/*
 * Uses one routine for both directions, so the fields cannot fall out of order between writer and
 * reader: the packer's mode decides whether values flow from the physics to the stream or back.
 */
#include "Runtime/Networking/ObservedRigidbody.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/PhysicsInterface.h"
#include "Runtime/Networking/StatePacker.h"

namespace
{
void SerializeVector(Vector3f& value, StatePacker& packer, float precision)
{
    float v[3] = {value.x, value.y, value.z};
    // The packer works on the array in place, so the values are copied back afterwards for the
    // reading case.
    packer.Serialize(v, precision);
    value = Vector3f(v[0], v[1], v[2]);
}
}  // namespace

void SerializeRigidbodyState(Rigidbody& body, StatePacker& packer)
{
    IPhysics* physics = GetPhysicsInterface();
    if (physics == nullptr)
        return;
    PhysicsBodyState state;
    if (!packer.IsReading())
        physics->GetBodyState(body, state);
    SerializeVector(state.position, packer, 1e-5f);
    float q[4] = {state.rotation.x, state.rotation.y, state.rotation.z, state.rotation.w};
    packer.SerializeQuaternion(q, 1e-4f);
    state.rotation = Quaternionf(q[0], q[1], q[2], q[3]);
    SerializeVector(state.velocity, packer, 1e-5f);
    SerializeVector(state.angularVelocity, packer, 1e-5f);
    // A read that failed is dropped whole, so the body never takes a half-filled state.
    if (packer.IsReading() && packer.IsOk())
        physics->SetBodyState(body, state);
}
