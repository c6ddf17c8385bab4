/*
 * Lists the physics classes in one table and registers the callbacks that start and stop the
 * module object. Installing creates nothing yet: the object is made when the registry runs the
 * start callback.
 */
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"

namespace
{
const TypeRecord* const kClasses[] = {PhysicsManager::GetTypeRecordStatic(), PhysicMaterial::GetTypeRecordStatic(),
                                      Rigidbody::GetTypeRecordStatic(),      BoxCollider::GetTypeRecordStatic(),
                                      SphereCollider::GetTypeRecordStatic(), CapsuleCollider::GetTypeRecordStatic(),
                                      MeshCollider::GetTypeRecordStatic()};
}

const TypeRecord* const* PhysicsModuleClasses(int& count)
{
    // The count comes from the array itself, seven entries here, so a class added to the table
    // needs no second edit.
    count = static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0]));
    return kClasses;
}

void InstallPhysicsModule()
{
    // Kept for the life of the process, so a repeated call does not register the callbacks twice.
    static bool s_Installed = false;
    if (s_Installed)
        return;
    s_Installed = true;
    RegisterRuntimeInitializeAndCleanup::Register([](void*) { StartPhysicsModule(); }, [](void*) { StopPhysicsModule(); }, 0, nullptr);
}
