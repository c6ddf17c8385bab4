/*
 * Turns the record of a colliding 2D pair into the managed object a script receives.
 * MakeManagedCollision2D decides which side of the pair is the receiver and takes both colliders,
 * both bodies and the sign of the vectors from that one choice. It fills a managed array of
 * contact points first, then creates the object and sets its fields by name; a failed lookup,
 * allocation or field gives null, not a partly filled object.
 */
#include "Runtime/Physics2DBindings/ManagedCollision2D.h"
#include <cstddef>
#include <cstring>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Collision2DRecord.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// The managed ContactPoint2D, field for field.
struct ManagedContactPoint2D
{
    Vector2f point;
    Vector2f normal;
    Vector2f relativeVelocity;
    float separation;
    float normalImpulse;
    float tangentImpulse;
    int32_t collider;
    int32_t otherCollider;
    int32_t rigidbody;
    int32_t otherRigidbody;
    int32_t enabled;
};
// Three vectors take 24 bytes, three floats 12 and five integers 20, which makes 56. Elements are
// copied as raw bytes, so a field changed here must change in the managed struct too.
static_assert(sizeof(ManagedContactPoint2D) == 56, "the managed record's layout");

// An absent collider or body reaches the script as ID 0.
int32_t IdOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

}  // namespace

ScriptingObjectPtr MakeManagedCollision2D(const Collision2DRecord& record)
{
    if (record.receiver == nullptr)
        return nullptr;
    ScriptingClassPtr collisionClass = FindManagedClassOrLog("VelmoEngine.dll", "VelmoEngine", "Collision2D");
    ScriptingClassPtr contactClass = FindManagedClassOrLog("VelmoEngine.dll", "VelmoEngine", "ContactPoint2D");
    if (collisionClass == nullptr || contactClass == nullptr)
        return nullptr;
    // Elements are written at the native size, so a managed struct of any other size would
    // misplace the fields.
    if (ScriptingClassValueSize(contactClass) != static_cast<int32_t>(sizeof(ManagedContactPoint2D)))
        return nullptr;

    // The receiver is "self"; seen from the high collider, normals and relative velocities turn round, so the normal
    // always points towards the receiver and the velocity is the other body's minus the receiver's.
    const bool flip = record.receiver == record.highCollider;
    const Collider2D* self = flip ? record.highCollider : record.lowCollider;
    const Collider2D* other = flip ? record.lowCollider : record.highCollider;
    const Object* selfBody = static_cast<const Object*>(flip ? record.highBody : record.lowBody);
    const Object* otherBody = static_cast<const Object*>(flip ? record.lowBody : record.highBody);
    // A recorded normal of (0, 1) stays (0, 1) for the low collider and becomes (0, -1) for the
    // high one.
    const float sign = flip ? -1.0f : 1.0f;

    // This sum must clamp exactly as the filling loop does, or that loop would overrun the array
    // or leave elements unfilled. Point counts of 2, 1 and 0 give 3 elements, and a negative count
    // adds nothing.
    int64_t points = 0;
    for (const ContactRecord2D& contact : record.contacts)
        points += contact.pointCount > 0 ? (contact.pointCount < 2 ? contact.pointCount : 2) : 0;
    ScriptingArrayPtr contacts = ScriptingArrayNew(contactClass, sizeof(ManagedContactPoint2D), points);
    if (contacts == nullptr)
        return nullptr;
    size_t next = 0;
    for (const ContactRecord2D& contact : record.contacts)
    {
        const int32_t count = contact.pointCount < 2 ? contact.pointCount : 2;
        for (int32_t i = 0; i < count; ++i)
        {
            // Only the vectors with a direction depend on the side; position, separation and
            // impulses are copied without the sign.
            ManagedContactPoint2D point{contact.points[i],
                                        contact.normal * sign,
                                        contact.relativeVelocities[i] * sign,
                                        contact.separations[i],
                                        contact.normalImpulses[i],
                                        contact.tangentImpulses[i],
                                        IdOf(self),
                                        IdOf(other),
                                        IdOf(selfBody),
                                        IdOf(otherBody),
                                        record.enabled ? 1 : 0};
            std::memcpy(ScriptingArrayElementAddress(contacts, next++, sizeof(ManagedContactPoint2D)), &point, sizeof(point));
        }
    }

    ScriptingObjectPtr collision = ScriptingObjectNew(collisionClass);
    if (collision == nullptr)
        return nullptr;
    // The whole collision has one relative velocity, that of the first point of the first contact,
    // or zero when there is no such point.
    const Vector2f velocity = !record.contacts.empty() && record.contacts[0].pointCount > 0 ? record.contacts[0].relativeVelocities[0] * sign : Vector2f(0, 0);
    // The chain stops at the first field that cannot be set, and the caller then gets null.
    const bool complete = ScriptingSetFieldByName(collision, collisionClass, "m_Collider", IdOf(self)) && ScriptingSetFieldByName(collision, collisionClass, "m_OtherCollider", IdOf(other)) &&
                          ScriptingSetFieldByName(collision, collisionClass, "m_Rigidbody", IdOf(selfBody)) &&
                          ScriptingSetFieldByName(collision, collisionClass, "m_OtherRigidbody", IdOf(otherBody)) &&
                          ScriptingSetFieldByName(collision, collisionClass, "m_Contacts", contacts) && ScriptingSetFieldByName(collision, collisionClass, "m_RelativeVelocity", velocity) &&
                          ScriptingSetFieldByName(collision, collisionClass, "m_Enabled", int32_t(record.enabled ? 1 : 0));
    return complete ? collision : nullptr;
}
