// How a class factory's new object enters the object registry.
#pragma once

enum class ObjectCreationMode : int
{
    Register = 0,           // register at once, taking the object-registry mutex
    DeferRegistration = 1,  // the persistent manager registers it later
    RegistryLockHeld = 2    // register without locking: the caller holds the mutex
};
