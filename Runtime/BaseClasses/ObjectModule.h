// The object module's start-up and clean-up, run by the runtime initialize-and-cleanup pass:
// start-up creates the type registry, the event-list pool and the instance map and registers the
// root class Object; clean-up takes them down in reverse. Both may run again afterwards.
#pragma once

void InitializeObjectModule();
void CleanupObjectModule();

// The registration's callbacks (they ignore the user data).
void InitializeObjectModuleCallback(void* userData);
void CleanupObjectModuleCallback(void* userData);

// The whole object model, brought up by the player after the runtime initialize pass: the object
// module (when the pass has not), every native class and value type registered and numbered, the
// message keys numbered into the message handler table, the class initialize callbacks (where the
// classes register their message handlers), then the table built. It registers the class list
// itself, so nobody else does beforehand; a second call while it is up does nothing.
void InitializeObjectModel();
// In reverse: the class cleanup callbacks, the message handler table cleared, and the object
// module taken down, so that a later InitializeObjectModel starts afresh. Nothing while it is down.
void CleanupObjectModel();
bool IsObjectModelInitialized();
