// The internal calls of the managed 3D physics classes (Physics, Collider, BoxCollider, SphereCollider,
// CapsuleCollider, Rigidbody), answered by the 3D physics module.
#pragma once

// Adds the registrar (once however often it is called); call before the scripting runtime starts.
void InstallPhysicsBindings();
