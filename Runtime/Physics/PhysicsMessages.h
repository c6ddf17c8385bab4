// The script messages of 3D physics and the message a body sends down its hierarchy to reattach colliders (the
// animator's root motion a body applies, kOnAnimatorMoveBuiltin, is the object model's).
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageKey kOnCollisionEnter;  // argument: the QueuedCollision, seen from the receiver
extern MessageKey kOnCollisionStay;
extern MessageKey kOnCollisionExit;
extern MessageKey kOnTriggerEnter;    // argument: the other Collider
extern MessageKey kOnTriggerStay;
extern MessageKey kOnTriggerExit;
extern MessageKey kForceRecreateCollider;

// The bit of a tracked message in a GameObject's supported-messages mask (0 before numbering or untracked).
uint32_t SupportedMessageBit(const MessageKey& key);
