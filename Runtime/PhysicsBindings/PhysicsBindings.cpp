#include "Runtime/PhysicsBindings/PhysicsBindings.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/PhysicsBindings/ManagedCollision.h"
#include "Runtime/PhysicsBindings/PhysicsBindingRegistrars.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
void RegisterPhysicsCalls()
{
    // The module makes collision messages' managed records through the bindings, so it needs no scripting runtime.
    SetManagedCollisionMaker(&MakeManagedCollision);
    RegisterPhysicsQueryCalls();
    RegisterColliderCalls();
    RegisterMeshColliderCalls();
    RegisterRigidbodyCalls();
}
}  // namespace

void InstallPhysicsBindings()
{
    AddInternalCallRegistrar(&RegisterPhysicsCalls);
}
