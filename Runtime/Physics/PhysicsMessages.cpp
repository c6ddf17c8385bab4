/*
 * Defines the message keys that 3D physics sends and turns a tracked key into its bit in a 32-bit
 * mask. The keys are globals built during static initialisation.
 */
#include "Runtime/Physics/PhysicsMessages.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Physics/Collider.h"

MessageKey kOnCollisionEnter("OnCollisionEnter", kMessageSendToScripts | kMessageTracked, CollisionValueType());
MessageKey kOnCollisionStay("OnCollisionStay", kMessageSendToScripts | kMessageTracked, CollisionValueType());
MessageKey kOnCollisionExit("OnCollisionExit", kMessageSendToScripts | kMessageTracked, CollisionValueType());
MessageKey kOnTriggerEnter("OnTriggerEnter", kMessageSendToScripts, Collider::GetTypeRecordStatic());
MessageKey kOnTriggerStay("OnTriggerStay", kMessageSendToScripts | kMessageTracked, Collider::GetTypeRecordStatic());
MessageKey kOnTriggerExit("OnTriggerExit", kMessageSendToScripts, Collider::GetTypeRecordStatic());
MessageKey kForceRecreateCollider("ForceRecreateCollider", kMessageNoOptions);

uint32_t SupportedMessageBit(const MessageKey& key)
{
    // Untracked keys such as kOnTriggerEnter give 0, and so does an index outside 0 to 31, for
    // which the shift would be undefined.
    if ((key.options & kMessageTracked) == 0 || key.index < 0 || key.index >= 32)
        return 0;
    // Index 3 gives 1u << 3 = 8.
    return 1u << uint32_t(key.index);
}
