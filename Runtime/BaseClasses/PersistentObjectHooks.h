// The persistent manager's services that the object registry calls: loading objects of serialized
// files on demand and the threaded lookups. Until a persistent manager installs its hooks every
// answer is "not found": positive identifiers resolve to null.
#pragma once
#include <cstdint>

class Object;

struct PersistentObjectHooks
{
    // Reads the object of a positive identifier when a known serialized file lists it.
    Object* (*loadObjectOnDemand)(int32_t instanceID);
    // The lookup for loading threads: the registry under the manager's mutexes, then objects
    // produced on a loading thread and not registered yet, else the object produced unread.
    Object* (*resolveThreaded)(int32_t instanceID);
    // Reads at once an object not produced yet or produced unread, for a read that needs it whole.
    Object* (*readReferencedObject)(int32_t instanceID);
    // An object of that identifier that another thread produced but has not registered yet.
    Object* (*findProducedUnregistered)(int32_t instanceID);
    // Whether a loaded serialized file lists the object with a known type.
    bool (*isInstanceIDAvailable)(int32_t instanceID);
    // Drops a persistent object from the manager's tables and clears its persistent bit.
    void (*forgetObject)(Object* object);
};

// Installs (or with null removes) the hooks; the table is copied. Any entry may be null.
void SetPersistentObjectHooks(const PersistentObjectHooks* hooks);

// Identifiers of 0 or below give null; others go to the persistent manager's load on demand.
Object* LoadPersistentObject(int32_t instanceID);

// A loading thread's read that needs a referenced object whole before it goes on (a behaviour needs its script's
// class names to read its fields): an object not produced yet, or produced by a threaded lookup and left unread, is
// read now. Registered and read objects come back as they are; null without a persistent manager or when no loaded
// file lists it.
Object* ReadReferencedObjectNow(int32_t instanceID);

// For the registry's own lookups.
namespace PersistentObjectHooksAccess
{
Object* ResolveThreaded(int32_t instanceID);
Object* FindProducedUnregistered(int32_t instanceID);
bool IsInstanceIDAvailable(int32_t instanceID);
// False when no persistent manager took the object (the caller then clears the bit itself).
bool ForgetObject(Object* object);
}
