/*
 * Makes a scene's controller manager on the heap; release deletes it, ending its use.
 */
#include "Platform/PhysicsKit/PhysicsKitCharacter.h"

namespace physx
{
PxControllerManager* PxCreateControllerManager(PxScene& scene)
{
    return new PxControllerManager(scene);
}

void PxControllerManager::release()
{
    delete this;
}
}  // namespace physx
