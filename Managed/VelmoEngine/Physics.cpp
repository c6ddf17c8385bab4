// VelmoEngine.Physics's query overloads and the colliders' and body's value-type properties: the managed defaults
// around the internal calls, and locals passed by address.
#include "VelmoEngine.gen.h"

#include <limits>

namespace
{
// Stands in for the distance when an overload has no such parameter, so the query carries no
// length limit.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// In two's complement -5 is ~4, so every bit is set except bit 2. Layer 0 has mask 1 and -5 & 1 =
// 1, so it is hit; layer 2 has mask 1 << 2 = 4 and -5 & 4 = 0, so it is skipped.
constexpr int32_t kDefaultRaycastLayers = -5;  // every layer but "Ignore Raycast"
// Passed by every overload here that has no trigger parameter. Nothing is looked up on this side;
// the value goes to the internal call as it is.
constexpr VelmoEngine_QueryTriggerInteraction kUseGlobal = VelmoEngine_QueryTriggerInteraction(0);
}  // namespace

// The full form of the yes-or-no query. Origin and direction are by-value parameters, so their
// addresses point into this frame and are good only for the length of the call. The four ray forms
// further down come through here, so a change to this body reaches them too.
bool VelmoEngine_Physics_Raycast_Test3(VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction, float maxDistance, int32_t layerMask, VelmoEngine_QueryTriggerInteraction queryTriggerInteraction, const VmMethodRecord*)
{
    return VelmoEngine_Physics_INTERNAL_CALL_Internal_RaycastTest(&origin, &direction, maxDistance, layerMask, queryTriggerInteraction, nullptr);
}

// Fills in the trigger default and calls the engine directly, not through the full form. A change
// made in Test3 alone therefore does not reach this overload or the two shorter ones.
bool VelmoEngine_Physics_Raycast_Test2(VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction, float maxDistance, int32_t layerMask, const VmMethodRecord*)
{
    return VelmoEngine_Physics_INTERNAL_CALL_Internal_RaycastTest(&origin, &direction, maxDistance, layerMask, kUseGlobal, nullptr);
}

// The layer mask is defaulted as well, so objects on the "Ignore Raycast" layer are not reported
// unless the caller picks a longer overload and passes its own mask.
bool VelmoEngine_Physics_Raycast_Test1(VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction, float maxDistance, const VmMethodRecord*)
{
    return VelmoEngine_Physics_INTERNAL_CALL_Internal_RaycastTest(&origin, &direction, maxDistance, kDefaultRaycastLayers, kUseGlobal, nullptr);
}

// All three defaults together: no distance limit, the default layers and the global trigger
// choice.
bool VelmoEngine_Physics_Raycast_Test0(VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction, const VmMethodRecord*)
{
    return VelmoEngine_Physics_INTERNAL_CALL_Internal_RaycastTest(&origin, &direction, kInfinity, kDefaultRaycastLayers, kUseGlobal, nullptr);
}

// The full form with hit details. The hitInfo pointer belongs to the caller and is handed through
// untouched: it is neither cleared nor checked here, so what it holds after a false result is up
// to the internal call.
bool VelmoEngine_Physics_Raycast_Hit3(VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction, VelmoEngine_RaycastHit* hitInfo, float maxDistance, int32_t layerMask, VelmoEngine_QueryTriggerInteraction queryTriggerInteraction, const VmMethodRecord*)
{
    return VelmoEngine_Physics_INTERNAL_CALL_Internal_Raycast(&origin, &direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction, nullptr);
}

// As with the forms without a hit record, the three shorter overloads go to the engine directly,
// while the ray overloads with a hit record go through Hit3.
bool VelmoEngine_Physics_Raycast_Hit2(VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction, VelmoEngine_RaycastHit* hitInfo, float maxDistance, int32_t layerMask, const VmMethodRecord*)
{
    return VelmoEngine_Physics_INTERNAL_CALL_Internal_Raycast(&origin, &direction, hitInfo, maxDistance, layerMask, kUseGlobal, nullptr);
}

bool VelmoEngine_Physics_Raycast_Hit1(VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction, VelmoEngine_RaycastHit* hitInfo, float maxDistance, const VmMethodRecord*)
{
    return VelmoEngine_Physics_INTERNAL_CALL_Internal_Raycast(&origin, &direction, hitInfo, maxDistance, kDefaultRaycastLayers, kUseGlobal, nullptr);
}

// Mind the argument order when editing: hitInfo comes before the distance, both in this signature
// and in the internal call.
bool VelmoEngine_Physics_Raycast_Hit0(VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction, VelmoEngine_RaycastHit* hitInfo, const VmMethodRecord*)
{
    return VelmoEngine_Physics_INTERNAL_CALL_Internal_Raycast(&origin, &direction, hitInfo, kInfinity, kDefaultRaycastLayers, kUseGlobal, nullptr);
}

// A ray is only an origin and a direction, so it is taken apart and handed to the two-vector form.
// The direction is used exactly as stored; no normalising happens on the way.
bool VelmoEngine_Physics_Raycast_RayTest3(VelmoEngine_Ray ray, float maxDistance, int32_t layerMask, VelmoEngine_QueryTriggerInteraction queryTriggerInteraction, const VmMethodRecord*)
{
    return VelmoEngine_Physics_Raycast_Test3(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, queryTriggerInteraction, nullptr);
}

// The ray forms supply their defaults here and go to Test3 in one step, not through the next
// longer ray form.
bool VelmoEngine_Physics_Raycast_RayTest2(VelmoEngine_Ray ray, float maxDistance, int32_t layerMask, const VmMethodRecord*)
{
    return VelmoEngine_Physics_Raycast_Test3(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, kUseGlobal, nullptr);
}

bool VelmoEngine_Physics_Raycast_RayTest1(VelmoEngine_Ray ray, float maxDistance, const VmMethodRecord*)
{
    return VelmoEngine_Physics_Raycast_Test3(ray.m_Origin, ray.m_Direction, maxDistance, kDefaultRaycastLayers, kUseGlobal, nullptr);
}

bool VelmoEngine_Physics_Raycast_RayTest0(VelmoEngine_Ray ray, const VmMethodRecord*)
{
    return VelmoEngine_Physics_Raycast_Test3(ray.m_Origin, ray.m_Direction, kInfinity, kDefaultRaycastLayers, kUseGlobal, nullptr);
}

// The ray is a copy but hitInfo is not, so the details land directly in the caller's record.
bool VelmoEngine_Physics_Raycast_RayHit3(VelmoEngine_Ray ray, VelmoEngine_RaycastHit* hitInfo, float maxDistance, int32_t layerMask, VelmoEngine_QueryTriggerInteraction queryTriggerInteraction, const VmMethodRecord*)
{
    return VelmoEngine_Physics_Raycast_Hit3(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction, nullptr);
}

bool VelmoEngine_Physics_Raycast_RayHit2(VelmoEngine_Ray ray, VelmoEngine_RaycastHit* hitInfo, float maxDistance, int32_t layerMask, const VmMethodRecord*)
{
    return VelmoEngine_Physics_Raycast_Hit3(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, layerMask, kUseGlobal, nullptr);
}

bool VelmoEngine_Physics_Raycast_RayHit1(VelmoEngine_Ray ray, VelmoEngine_RaycastHit* hitInfo, float maxDistance, const VmMethodRecord*)
{
    return VelmoEngine_Physics_Raycast_Hit3(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, kDefaultRaycastLayers, kUseGlobal, nullptr);
}

// Ends up with the same engine arguments as Hit0 called with the ray's origin and direction, by
// way of Hit3.
bool VelmoEngine_Physics_Raycast_RayHit0(VelmoEngine_Ray ray, VelmoEngine_RaycastHit* hitInfo, const VmMethodRecord*)
{
    return VelmoEngine_Physics_Raycast_Hit3(ray.m_Origin, ray.m_Direction, hitInfo, kInfinity, kDefaultRaycastLayers, kUseGlobal, nullptr);
}

// Full form of the query that returns a managed array instead of filling one record. The array
// comes back just as the internal call gives it, with no sorting, trimming or null test here, so
// callers must not read an order into it from this code.
ManagedArrayHeader* VelmoEngine_Physics_RaycastAll_3(VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction, float maxDistance, int32_t layerMask, VelmoEngine_QueryTriggerInteraction queryTriggerInteraction, const VmMethodRecord*)
{
    return VelmoEngine_Physics_INTERNAL_CALL_RaycastAll(&origin, &direction, maxDistance, layerMask, queryTriggerInteraction, nullptr);
}

ManagedArrayHeader* VelmoEngine_Physics_RaycastAll_2(VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction, float maxDistance, int32_t layerMask, const VmMethodRecord*)
{
    return VelmoEngine_Physics_INTERNAL_CALL_RaycastAll(&origin, &direction, maxDistance, layerMask, kUseGlobal, nullptr);
}

ManagedArrayHeader* VelmoEngine_Physics_RaycastAll_1(VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction, float maxDistance, const VmMethodRecord*)
{
    return VelmoEngine_Physics_INTERNAL_CALL_RaycastAll(&origin, &direction, maxDistance, kDefaultRaycastLayers, kUseGlobal, nullptr);
}

// With neither a distance nor a mask the query is unbounded in length, yet still leaves out the
// "Ignore Raycast" layer.
ManagedArrayHeader* VelmoEngine_Physics_RaycastAll_0(VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction, const VmMethodRecord*)
{
    return VelmoEngine_Physics_INTERNAL_CALL_RaycastAll(&origin, &direction, kInfinity, kDefaultRaycastLayers, kUseGlobal, nullptr);
}

// Takes the ray apart as the single-hit forms do; the three shorter ray forms also end in
// RaycastAll_3, each with its own defaults.
ManagedArrayHeader* VelmoEngine_Physics_RaycastAll_Ray3(VelmoEngine_Ray ray, float maxDistance, int32_t layerMask, VelmoEngine_QueryTriggerInteraction queryTriggerInteraction, const VmMethodRecord*)
{
    return VelmoEngine_Physics_RaycastAll_3(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, queryTriggerInteraction, nullptr);
}

ManagedArrayHeader* VelmoEngine_Physics_RaycastAll_Ray2(VelmoEngine_Ray ray, float maxDistance, int32_t layerMask, const VmMethodRecord*)
{
    return VelmoEngine_Physics_RaycastAll_3(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, kUseGlobal, nullptr);
}

ManagedArrayHeader* VelmoEngine_Physics_RaycastAll_Ray1(VelmoEngine_Ray ray, float maxDistance, const VmMethodRecord*)
{
    return VelmoEngine_Physics_RaycastAll_3(ray.m_Origin, ray.m_Direction, maxDistance, kDefaultRaycastLayers, kUseGlobal, nullptr);
}

ManagedArrayHeader* VelmoEngine_Physics_RaycastAll_Ray0(VelmoEngine_Ray ray, const VmMethodRecord*)
{
    return VelmoEngine_Physics_RaycastAll_3(ray.m_Origin, ray.m_Direction, kInfinity, kDefaultRaycastLayers, kUseGlobal, nullptr);
}

// The pattern of the value getters here: the internal call cannot return a struct, so it writes
// through a pointer to a local, which is then returned by value. The local is initialised first,
// so the result is defined even if the call writes nothing.
VelmoEngine_Vector3 VelmoEngine_BoxCollider_get_center(VelmoEngine_BoxCollider* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    VelmoEngine_BoxCollider_INTERNAL_get_center(receiver, &value, nullptr);
    return value;
}

// The setter counterpart: value is already a private copy, so its address can be passed without
// another local. The receiver goes through unchecked, so handling a null one is left to the
// internal call.
void VelmoEngine_BoxCollider_set_center(VelmoEngine_BoxCollider* receiver, VelmoEngine_Vector3 value, const VmMethodRecord*)
{
    VelmoEngine_BoxCollider_INTERNAL_set_center(receiver, &value, nullptr);
}

VelmoEngine_Vector3 VelmoEngine_SphereCollider_get_center(VelmoEngine_SphereCollider* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    VelmoEngine_SphereCollider_INTERNAL_get_center(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_SphereCollider_set_center(VelmoEngine_SphereCollider* receiver, VelmoEngine_Vector3 value, const VmMethodRecord*)
{
    VelmoEngine_SphereCollider_INTERNAL_set_center(receiver, &value, nullptr);
}

VelmoEngine_Vector3 VelmoEngine_CapsuleCollider_get_center(VelmoEngine_CapsuleCollider* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    VelmoEngine_CapsuleCollider_INTERNAL_get_center(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_CapsuleCollider_set_center(VelmoEngine_CapsuleCollider* receiver, VelmoEngine_Vector3 value, const VmMethodRecord*)
{
    VelmoEngine_CapsuleCollider_INTERNAL_set_center(receiver, &value, nullptr);
}

// The full edge lengths, not the half lengths; get_extents derives the latter from this.
VelmoEngine_Vector3 VelmoEngine_BoxCollider_get_size(VelmoEngine_BoxCollider* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    VelmoEngine_BoxCollider_INTERNAL_get_size(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_BoxCollider_set_size(VelmoEngine_BoxCollider* receiver, VelmoEngine_Vector3 value, const VmMethodRecord*)
{
    VelmoEngine_BoxCollider_INTERNAL_set_size(receiver, &value, nullptr);
}

// The extents are half the size, both ways.
VelmoEngine_Vector3 VelmoEngine_BoxCollider_get_extents(VelmoEngine_BoxCollider* receiver, const VmMethodRecord*)
{
    // Extents are not a property of their own in the engine; they are worked out from the size at
    // each read. A box of size (2, 4, 6) gives (1, 2, 3).
    const VelmoEngine_Vector3 size = VelmoEngine_BoxCollider_get_size(receiver, nullptr);
    return VelmoEngine_Vector3{size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
}

void VelmoEngine_BoxCollider_set_extents(VelmoEngine_BoxCollider* receiver, VelmoEngine_Vector3 value, const VmMethodRecord*)
{
    // The inverse of the getter: extents (1, 2, 3) are stored as size (2, 4, 6). Factors of 0.5
    // and 2 only shift the exponent of a float, so ordinary values come back from a round trip
    // unchanged. Changing one factor means changing the other.
    VelmoEngine_BoxCollider_set_size(receiver, VelmoEngine_Vector3{value.x * 2.0f, value.y * 2.0f, value.z * 2.0f}, nullptr);
}

// The bounds are a copy taken at the time of the call, so changing the result does not alter the
// collider, and a kept copy does not follow it.
VelmoEngine_Bounds VelmoEngine_Collider_get_bounds(VelmoEngine_Collider* receiver, const VmMethodRecord*)
{
    VelmoEngine_Bounds value{};
    VelmoEngine_Collider_INTERNAL_get_bounds(receiver, &value, nullptr);
    return value;
}

VelmoEngine_Vector3 VelmoEngine_Rigidbody_get_position(VelmoEngine_Rigidbody* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    VelmoEngine_Rigidbody_INTERNAL_get_position(receiver, &value, nullptr);
    return value;
}

// The initial value of the local is only a placeholder, not a meaningful rotation; the internal
// call is what supplies the real one.
VelmoEngine_Quaternion VelmoEngine_Rigidbody_get_rotation(VelmoEngine_Rigidbody* receiver, const VmMethodRecord*)
{
    VelmoEngine_Quaternion value{};
    VelmoEngine_Rigidbody_INTERNAL_get_rotation(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_Rigidbody_set_rotation(VelmoEngine_Rigidbody* receiver, VelmoEngine_Quaternion value, const VmMethodRecord*)
{
    VelmoEngine_Rigidbody_INTERNAL_set_rotation(receiver, &value, nullptr);
}

// Goes to an engine call of its own, not to a position setter, so the two must not be swapped for
// each other.
void VelmoEngine_Rigidbody_MovePosition(VelmoEngine_Rigidbody* receiver, VelmoEngine_Vector3 position, const VmMethodRecord*)
{
    VelmoEngine_Rigidbody_INTERNAL_CALL_MovePosition(receiver, &position, nullptr);
}

void VelmoEngine_Rigidbody_MoveRotation(VelmoEngine_Rigidbody* receiver, VelmoEngine_Quaternion rot, const VmMethodRecord*)
{
    VelmoEngine_Rigidbody_INTERNAL_CALL_MoveRotation(receiver, &rot, nullptr);
}

// Only the force vector needs an address; the mode is a plain enum and travels by value.
void VelmoEngine_Rigidbody_AddForce_Mode(VelmoEngine_Rigidbody* receiver, VelmoEngine_Vector3 force, VelmoEngine_ForceMode mode, const VmMethodRecord*)
{
    VelmoEngine_Rigidbody_INTERNAL_CALL_AddForce(receiver, &force, mode, nullptr);
}

// The form without a mode passes the enum's value 0. It calls the engine directly, so it does not
// depend on the form above.
void VelmoEngine_Rigidbody_AddForce_Force(VelmoEngine_Rigidbody* receiver, VelmoEngine_Vector3 force, const VmMethodRecord*)
{
    VelmoEngine_Rigidbody_INTERNAL_CALL_AddForce(receiver, &force, VelmoEngine_ForceMode(0), nullptr);
}

// The two-layer form always passes true, so it can only switch ignoring on. To let the layers
// collide again, a caller has to use the form with the flag and pass false.
void VelmoEngine_Physics_IgnoreLayerCollision_Ignore(int32_t layer1, int32_t layer2, const VmMethodRecord*)
{
    VelmoEngine_Physics_IgnoreLayerCollision(layer1, layer2, true, nullptr);
}

// Two addresses go down: position is the input and value the output. They are separate variables,
// so writing the result cannot disturb the input while it is still being read.
VelmoEngine_Vector3 VelmoEngine_Collider_ClosestPointOnBounds(VelmoEngine_Collider* receiver, VelmoEngine_Vector3 position, const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    VelmoEngine_Collider_INTERNAL_CALL_ClosestPointOnBounds(receiver, &position, &value, nullptr);
    return value;
}

// Same shape as ClosestPointOnBounds but a different engine call, so the two may answer
// differently for the same position.
VelmoEngine_Vector3 VelmoEngine_Collider_ClosestPoint(VelmoEngine_Collider* receiver, VelmoEngine_Vector3 position, const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    VelmoEngine_Collider_INTERNAL_CALL_ClosestPoint(receiver, &position, &value, nullptr);
    return value;
}

// Tests the ray against this one collider, so there is neither a layer mask nor a trigger
// argument. Unlike the Physics overloads, the ray is passed whole by address, and the distance
// must be given because no shorter form fills it in.
bool VelmoEngine_Collider_Raycast(VelmoEngine_Collider* receiver, VelmoEngine_Ray ray, VelmoEngine_RaycastHit* hitInfo, float maxDistance, const VmMethodRecord*)
{
    return VelmoEngine_Collider_INTERNAL_CALL_Internal_Raycast(receiver, &ray, hitInfo, maxDistance, nullptr);
}
