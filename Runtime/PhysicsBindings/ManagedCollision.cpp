/*
 * Builds the managed object for a 3D collision message from a queued record, as seen by the
 * record's receiver. MakeManagedCollision copies the contact points into a managed array, then
 * creates the object and sets its fields by name, with the array as one of them. The record itself
 * turns normals and velocity to the receiver's side. A failed lookup, allocation or field gives
 * null.
 */
#include "Runtime/PhysicsBindings/ManagedCollision.h"
#include <cstring>
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/QueuedCollision.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// The managed ContactPoint, field for field.
struct ManagedContactPoint
{
    Vector3f point;
    Vector3f normal;
    int32_t thisCollider;
    int32_t otherCollider;
    float separation;
};
// Two vectors of 12 bytes and three 4-byte fields make 36.
static_assert(sizeof(ManagedContactPoint) == 36, "the managed record's layout");

int32_t IdOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

ScriptingObjectPtr WrapperOrNull(Object* object)
{
    return object != nullptr ? ScriptingWrapperForObject(object) : nullptr;
}

}  // namespace

ScriptingObjectPtr MakeManagedCollision(const QueuedCollision& record)
{
    ScriptingClassPtr collisionClass = FindManagedClassOrLog("VelmoEngine.dll", "VelmoEngine", "Collision");
    ScriptingClassPtr contactClass = FindManagedClassOrLog("VelmoEngine.dll", "VelmoEngine", "ContactPoint");
    if (collisionClass == nullptr || contactClass == nullptr)
        return nullptr;
    // Elements are copied as raw bytes, so the managed struct must have exactly this size.
    if (ScriptingClassValueSize(contactClass) != static_cast<int32_t>(sizeof(ManagedContactPoint)))
        return nullptr;

    const Collider* receiver = record.Receiver();
    Collider* other = record.Other();
    ScriptingArrayPtr contacts = ScriptingArrayNew(contactClass, sizeof(ManagedContactPoint), int64_t(record.contacts.size()));
    if (contacts == nullptr)
        return nullptr;
    for (size_t i = 0; i < record.contacts.size(); ++i)
    {
        const QueuedContactPoint& contact = record.contacts[i];
        // Colliders go into a contact point as instance IDs, with 0 for none, while the collision
        // object below holds wrappers.
        const ManagedContactPoint point{contact.position, record.NormalForReceiver(contact), IdOf(receiver), IdOf(other), contact.separation};
        std::memcpy(ScriptingArrayElementAddress(contacts, i, sizeof(ManagedContactPoint)), &point, sizeof(point));
    }

    ScriptingObjectPtr collision = ScriptingObjectNew(collisionClass);
    if (collision == nullptr)
        return nullptr;
    // The body and collider set here are the other party's: for side 0 the body is bodies[1], for
    // side 1 it is bodies[0]. The first field that cannot be set ends the chain, and the result is
    // null.
    const bool complete = ScriptingSetFieldByName(collision, collisionClass, "m_Impulse", record.impulse) &&
                          ScriptingSetFieldByName(collision, collisionClass, "m_RelativeVelocity", record.RelativeVelocityForReceiver()) &&
                          ScriptingSetFieldByName(collision, collisionClass, "m_Rigidbody", WrapperOrNull(record.bodies[1 - record.side])) &&
                          ScriptingSetFieldByName(collision, collisionClass, "m_Collider", WrapperOrNull(other)) && ScriptingSetFieldByName(collision, collisionClass, "m_Contacts", contacts);
    return complete ? collision : nullptr;
}
