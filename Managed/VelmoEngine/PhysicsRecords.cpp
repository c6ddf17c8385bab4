// Method bodies of the records physics hands to scripts: plain getters, the body, game object and transform a
// collision names (its rigid body when that lives, else its collider), 2D bodies resolved from their instance ids at
// every read, and the legacy 2D contact filter.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/Object.h"

using corvan::vm::AsBase;

namespace
{
// A destroyed engine object counts as none, as the managed equality says.
template<class T>
bool Lives(T* object)
{
    // Gives false for a null pointer as well as for a wrapper that has lost its engine object. The
    // reinterpret_cast checks nothing, so T must be a class derived from the engine object.
    return VelmoEngine_Object_op_Inequality(reinterpret_cast<VelmoEngine_Object*>(object), nullptr, nullptr);
}

// Gives both arms of the body-or-collider choices one type. The cast checks nothing at run time,
// so it may only be used on component classes, whose layout starts with that of Component; null
// stays null.
template<class T>
VelmoEngine_Component* AsComponent(T* component)
{
    return reinterpret_cast<VelmoEngine_Component*>(component);
}

// An id that resolves to something else than the class asked for reads as none.
template<class T>
T* ObjectOfClass(CorvanObject* object, const VmClassRecord* klass)
{
    // The class test runs on the real object, and only then is the pointer given its static type.
    // A wrong class or a null object comes out as null, so callers need a single test.
    return reinterpret_cast<T*>(corvan::vm::IsInstByDepth(object, klass));
}
} // namespace

// --- RaycastHit, RaycastHit2D, ContactPoint ---------------------------------------------------------------------------

VelmoEngine_Vector3 VelmoEngine_RaycastHit_get_point(VelmoEngine_RaycastHit* receiver, const VmMethodRecord*)
{
    // The hit and contact records are value types, so receiver points at a struct in the caller's
    // hands and is read directly. The getters of Collision further down work on a managed object
    // instead and check for null first.
    return receiver->m_Point;
}

VelmoEngine_Vector3 VelmoEngine_RaycastHit_get_normal(VelmoEngine_RaycastHit* receiver, const VmMethodRecord*)
{
    return receiver->m_Normal;
}

float VelmoEngine_RaycastHit_get_distance(VelmoEngine_RaycastHit* receiver, const VmMethodRecord*)
{
    return receiver->m_Distance;
}

// The stored reference is returned without a liveness test. If the collider is destroyed after the
// query, the pointer is still non-null and only the engine's equality tells it apart from a live
// one.
VelmoEngine_Collider* VelmoEngine_RaycastHit_get_collider(VelmoEngine_RaycastHit* receiver, const VmMethodRecord*)
{
    return receiver->m_Collider;
}

VelmoEngine_Vector2 VelmoEngine_RaycastHit2D_get_point(VelmoEngine_RaycastHit2D* receiver, const VmMethodRecord*)
{
    return receiver->m_Point;
}

VelmoEngine_Vector2 VelmoEngine_RaycastHit2D_get_normal(VelmoEngine_RaycastHit2D* receiver, const VmMethodRecord*)
{
    return receiver->m_Normal;
}

float VelmoEngine_RaycastHit2D_get_distance(VelmoEngine_RaycastHit2D* receiver, const VmMethodRecord*)
{
    return receiver->m_Distance;
}

// The 2D hit holds an object reference like the 3D one, in contrast to Collision2D, which holds
// instance ids and has to look its objects up.
VelmoEngine_Collider2D* VelmoEngine_RaycastHit2D_get_collider(VelmoEngine_RaycastHit2D* receiver, const VmMethodRecord*)
{
    return receiver->m_Collider;
}

VelmoEngine_Vector3 VelmoEngine_ContactPoint_get_point(VelmoEngine_ContactPoint* receiver, const VmMethodRecord*)
{
    return receiver->m_Point;
}

VelmoEngine_Vector3 VelmoEngine_ContactPoint_get_normal(VelmoEngine_ContactPoint* receiver, const VmMethodRecord*)
{
    return receiver->m_Normal;
}

float VelmoEngine_ContactPoint_get_separation(VelmoEngine_ContactPoint* receiver, const VmMethodRecord*)
{
    return receiver->m_Separation;
}

// --- Collision ---------------------------------------------------------------------------------------------------------

VelmoEngine_Vector3 VelmoEngine_Collision_get_impulse(VelmoEngine_Collision* receiver, const VmMethodRecord*)
{
    // Collision is a class, so the receiver can be null; the check comes before the field is read
    // so that this surfaces as a managed exception.
    return corvan::vm::CodegenNullCheck(receiver)->m_Impulse;
}

VelmoEngine_Vector3 VelmoEngine_Collision_get_relativeVelocity(VelmoEngine_Collision* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_RelativeVelocity;
}

VelmoEngine_Rigidbody* VelmoEngine_Collision_get_rigidbody(VelmoEngine_Collision* receiver, const VmMethodRecord*)
{
    // Returned exactly as recorded, so it can be null or already destroyed. The body, gameObject
    // and transform getters below are the ones that test it.
    return corvan::vm::CodegenNullCheck(receiver)->m_Rigidbody;
}

VelmoEngine_Collider* VelmoEngine_Collision_get_collider(VelmoEngine_Collision* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Collider;
}

ManagedArrayHeader* VelmoEngine_Collision_get_contacts(VelmoEngine_Collision* receiver, const VmMethodRecord*)
{
    // This is the record's own array, not a copy. A caller who writes to its elements changes what
    // later reads and enumerators of the same collision see.
    return corvan::vm::CodegenNullCheck(receiver)->m_Contacts;
}

VelmoEngine_Component* VelmoEngine_Collision_get_body(VelmoEngine_Collision* receiver, const VmMethodRecord*)
{
    VelmoEngine_Rigidbody* body = corvan::vm::CodegenNullCheck(receiver)->m_Rigidbody;
    // The collider is only the fallback and is not tested itself, so the result can still be null
    // or a destroyed object. The second read of receiver needs no check because the line above has
    // already made it.
    return Lives(body) ? AsComponent(body) : AsComponent(receiver->m_Collider);
}

VelmoEngine_GameObject* VelmoEngine_Collision_get_gameObject(VelmoEngine_Collision* receiver, const VmMethodRecord*)
{
    VelmoEngine_Rigidbody* body = corvan::vm::CodegenNullCheck(receiver)->m_Rigidbody;
    // The game object is asked of the chosen component now, not stored in the record. For a
    // collider on a child of a rigid body, the result is thus the body's object and not the
    // child's.
    return VelmoEngine_Component_get_gameObject(Lives(body) ? AsComponent(body) : AsComponent(receiver->m_Collider), nullptr);
}

VelmoEngine_Transform* VelmoEngine_Collision_get_transform(VelmoEngine_Collision* receiver, const VmMethodRecord*)
{
    VelmoEngine_Rigidbody* body = corvan::vm::CodegenNullCheck(receiver)->m_Rigidbody;
    // Makes the same choice as the gameObject getter, so the two always describe the same
    // component as long as nothing is destroyed between the reads.
    return VelmoEngine_Component_get_transform(Lives(body) ? AsComponent(body) : AsComponent(receiver->m_Collider), nullptr);
}

// Kept for old scripts: the sum of impact forces is no longer reported.
VelmoEngine_Vector3 VelmoEngine_Collision_get_impactForceSum(VelmoEngine_Collision* receiver, const VmMethodRecord*)
{
    // The result does not depend on the receiver, so the check stands for its effect alone: a null
    // collision still raises instead of yielding zeros.
    corvan::vm::CodegenNullCheck(receiver);
    return VelmoEngine_Vector3{0.0f, 0.0f, 0.0f};
}

CorvanObject* VelmoEngine_Collision_GetEnumerator(VelmoEngine_Collision* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Collision_GetEnumerator_Uses();
    // Two checks in one: the inner covers the collision, the outer its contact array. Both run
    // before the allocation, so a missing array raises here and not at the first step, and the
    // enumerator can rely on a non-null array.
    ManagedArrayHeader* contacts = corvan::vm::CodegenNullCheck(corvan::vm::CodegenNullCheck(receiver)->m_Contacts);
    auto* enumerator = corvan::vm::NewObject<VelmoEngine_Collision_ContactEnumerator>(uses.ContactEnumerator);
    enumerator->contacts = contacts;
    // One before the first element, because MoveNext advances before it reports. Starting at 0
    // would skip the first contact.
    enumerator->currentIndex = -1;
    return &enumerator->object;
}

bool VelmoEngine_Collision_ContactEnumerator_MoveNext(VelmoEngine_Collision_ContactEnumerator* receiver, const VmMethodRecord*)
{
    // The length is made a signed int32_t so that the starting index of -1 compares as less than
    // it. Against an unsigned length, -1 would turn into a huge number and the first step would
    // never be taken.
    const auto count = static_cast<int32_t>(corvan::vm::ArrayLength(receiver->contacts));
    // With two contacts the index goes -1, 0, 1, 2 and the results are true, true, false. Once it
    // equals count it stays there, so further calls keep returning false and the index cannot run
    // on. With no contacts the first call moves to 0 and returns false.
    if (receiver->currentIndex < count)
        receiver->currentIndex = corvan::vm::WrappingAdd(receiver->currentIndex, 1);
    return receiver->currentIndex < count;
}

// Before the first step or after the last the index is outside the array, which raises.
CorvanObject* VelmoEngine_Collision_ContactEnumerator_get_Current(VelmoEngine_Collision_ContactEnumerator* receiver,
                                                                  const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Collision_ContactEnumerator_get_Current_Uses();
    // The element is copied to a local because boxing needs the address of a value. The box is a
    // new object at every read, so changing it leaves the contact array as it was.
    auto contact = corvan::vm::LoadArrayElement<VelmoEngine_ContactPoint>(receiver->contacts, receiver->currentIndex);
    return corvan::vm::BoxValue(uses.ContactPoint, &contact);
}

void VelmoEngine_Collision_ContactEnumerator_Reset(VelmoEngine_Collision_ContactEnumerator* receiver, const VmMethodRecord*)
{
    // Goes back to the position before the first element. The array reference is kept, so a second
    // pass walks the same contacts.
    receiver->currentIndex = -1;
}

// --- Collision2D -------------------------------------------------------------------------------------------------------

VelmoEngine_Collider2D* VelmoEngine_Collision2D_get_collider(VelmoEngine_Collision2D* receiver, const VmMethodRecord*)
{
    // For 2D collisions m_Collider is an instance id, not a reference. It is looked up again at
    // each read, so two reads of one collision can differ if the collider is destroyed in between.
    // Keep the result in a local when it is needed more than once.
    const auto uses = VelmoEngine_Collision2D_get_collider_Uses();
    return ObjectOfClass<VelmoEngine_Collider2D>(
        VelmoEngine_Physics2D_GetColliderFromInstanceID(corvan::vm::CodegenNullCheck(receiver)->m_Collider, nullptr), uses.Collider2D);
}

VelmoEngine_Collider2D* VelmoEngine_Collision2D_get_otherCollider(VelmoEngine_Collision2D* receiver, const VmMethodRecord*)
{
    // The other side of the pair, with its own id field. The class test is the same, so an id
    // naming something that is not a Collider2D gives null.
    const auto uses = VelmoEngine_Collision2D_get_otherCollider_Uses();
    return ObjectOfClass<VelmoEngine_Collider2D>(
        VelmoEngine_Physics2D_GetColliderFromInstanceID(corvan::vm::CodegenNullCheck(receiver)->m_OtherCollider, nullptr),
        uses.Collider2D);
}

VelmoEngine_Rigidbody2D* VelmoEngine_Collision2D_get_rigidbody(VelmoEngine_Collision2D* receiver, const VmMethodRecord*)
{
    // Body ids go through their own lookup, separate from that for colliders; the two must not be
    // mixed, as each is paired with its class test.
    const auto uses = VelmoEngine_Collision2D_get_rigidbody_Uses();
    return ObjectOfClass<VelmoEngine_Rigidbody2D>(
        VelmoEngine_Physics2D_GetRigidbodyFromInstanceID(corvan::vm::CodegenNullCheck(receiver)->m_Rigidbody, nullptr), uses.Rigidbody2D);
}

VelmoEngine_Rigidbody2D* VelmoEngine_Collision2D_get_otherRigidbody(VelmoEngine_Collision2D* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Collision2D_get_otherRigidbody_Uses();
    return ObjectOfClass<VelmoEngine_Rigidbody2D>(
        VelmoEngine_Physics2D_GetRigidbodyFromInstanceID(corvan::vm::CodegenNullCheck(receiver)->m_OtherRigidbody, nullptr),
        uses.Rigidbody2D);
}

VelmoEngine_Transform* VelmoEngine_Collision2D_get_transform(VelmoEngine_Collision2D* receiver, const VmMethodRecord*)
{
    // The body is resolved once and kept, so the liveness test and the use see the same object.
    VelmoEngine_Rigidbody2D* body = VelmoEngine_Collision2D_get_rigidbody(receiver, nullptr);
    return VelmoEngine_Component_get_transform(
        Lives(body) ? AsComponent(body) : AsComponent(VelmoEngine_Collision2D_get_collider(receiver, nullptr)), nullptr);
}

VelmoEngine_GameObject* VelmoEngine_Collision2D_get_gameObject(VelmoEngine_Collision2D* receiver, const VmMethodRecord*)
{
    // Follows the same order as the transform getter, body first and then collider, so both name
    // the same object; a change to the rule belongs in both.
    VelmoEngine_Rigidbody2D* body = VelmoEngine_Collision2D_get_rigidbody(receiver, nullptr);
    return VelmoEngine_Component_get_gameObject(
        Lives(body) ? AsComponent(body) : AsComponent(VelmoEngine_Collision2D_get_collider(receiver, nullptr)), nullptr);
}

ManagedArrayHeader* VelmoEngine_Collision2D_get_contacts(VelmoEngine_Collision2D* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Contacts;
}

VelmoEngine_Vector2 VelmoEngine_Collision2D_get_relativeVelocity(VelmoEngine_Collision2D* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_RelativeVelocity;
}

bool VelmoEngine_Collision2D_get_enabled(VelmoEngine_Collision2D* receiver, const VmMethodRecord*)
{
    // Only the exact value 1 counts as enabled: a stored 2 would read as false here, whereas the
    // push flag of ControllerColliderHit treats any non-zero value as true.
    return corvan::vm::CodegenNullCheck(receiver)->m_Enabled == 1;
}

// --- ControllerColliderHit ---------------------------------------------------------------------------------------------

VelmoEngine_CharacterController* VelmoEngine_ControllerColliderHit_get_controller(VelmoEngine_ControllerColliderHit* receiver,
                                                                                  const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Controller;
}

VelmoEngine_Collider* VelmoEngine_ControllerColliderHit_get_collider(VelmoEngine_ControllerColliderHit* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Collider;
}

VelmoEngine_Rigidbody* VelmoEngine_ControllerColliderHit_get_rigidbody(VelmoEngine_ControllerColliderHit* receiver, const VmMethodRecord*)
{
    // The hit stores no body. It is asked of the collider at the time of the read, so the answer
    // reflects the present attachment and not that at the moment of contact.
    return VelmoEngine_Collider_get_attachedRigidbody(corvan::vm::CodegenNullCheck(receiver)->m_Collider, nullptr);
}

VelmoEngine_GameObject* VelmoEngine_ControllerColliderHit_get_gameObject(VelmoEngine_ControllerColliderHit* receiver,
                                                                         const VmMethodRecord*)
{
    // Unlike Collision, this record does not prefer the rigid body: the object is the one carrying
    // the collider, even when that is a child of the body's object.
    return VelmoEngine_Component_get_gameObject(AsComponent(corvan::vm::CodegenNullCheck(receiver)->m_Collider), nullptr);
}

VelmoEngine_Transform* VelmoEngine_ControllerColliderHit_get_transform(VelmoEngine_ControllerColliderHit* receiver, const VmMethodRecord*)
{
    // Taken from the collider too, in step with gameObject, so the transform belongs to the same
    // object.
    return VelmoEngine_Component_get_transform(AsComponent(corvan::vm::CodegenNullCheck(receiver)->m_Collider), nullptr);
}

VelmoEngine_Vector3 VelmoEngine_ControllerColliderHit_get_point(VelmoEngine_ControllerColliderHit* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Point;
}

VelmoEngine_Vector3 VelmoEngine_ControllerColliderHit_get_normal(VelmoEngine_ControllerColliderHit* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Normal;
}

VelmoEngine_Vector3 VelmoEngine_ControllerColliderHit_get_moveDirection(VelmoEngine_ControllerColliderHit* receiver,
                                                                        const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_MoveDirection;
}

float VelmoEngine_ControllerColliderHit_get_moveLength(VelmoEngine_ControllerColliderHit* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_MoveLength;
}

bool VelmoEngine_ControllerColliderHit_get_push(VelmoEngine_ControllerColliderHit* receiver, const VmMethodRecord*)
{
    // The flag is kept as an integer, so it is compared with zero to give a proper bool.
    return corvan::vm::CodegenNullCheck(receiver)->m_Push != 0;
}

void VelmoEngine_ControllerColliderHit_set_push(VelmoEngine_ControllerColliderHit* receiver, bool value, const VmMethodRecord*)
{
    // Normalised to 1 or 0, so what the setter writes is read back unchanged by the getter.
    corvan::vm::CodegenNullCheck(receiver)->m_Push = value ? 1 : 0;
}

// --- ContactFilter2D ---------------------------------------------------------------------------------------------------

// The filter older query forms build from their layer mask and depth range; triggers as the 2D settings say.
VelmoEngine_ContactFilter2D VelmoEngine_ContactFilter2D_CreateLegacyFilter(int32_t layerMask, float minDepth, float maxDepth,
                                                                           const VmMethodRecord*)
{
    // Cleared first, so fields that neither the line below nor the two setters write are zero and
    // not leftover stack contents.
    VelmoEngine_ContactFilter2D filter{};
    // The global setting is read while the filter is built. A filter kept by a caller does not
    // follow later changes to it, but Physics2D's raycasts build a new one each time and do.
    filter.useTriggers = VelmoEngine_Physics2D_get_queriesHitTriggers(nullptr);
    // The setter takes the struct, so the raw integer is wrapped without changing its bits; -5
    // arrives as the same mask.
    VelmoEngine_ContactFilter2D_SetFilterLayerMask(&filter, VelmoEngine_LayerMask{layerMask}, nullptr);
    // The depth range is set even when it is unbounded: the short raycast forms send minus and
    // plus infinity, and a minDepth of 2 alone arrives as 2 to infinity.
    VelmoEngine_ContactFilter2D_SetDepth(&filter, minDepth, maxDepth, nullptr);
    return filter;
}
