#include "Runtime/PhysicsBindings/PhysicsBindings.h"
#include "Runtime/PhysicsBindings/PhysicsBindingRegistrars.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
void RegisterPhysicsCalls()
{
    RegisterPhysicsQueryCalls();
    RegisterColliderCalls();
    RegisterRigidbodyCalls();
}
}  // namespace

void InstallPhysicsBindings()
{
    AddInternalCallRegistrar(&RegisterPhysicsCalls);
}
