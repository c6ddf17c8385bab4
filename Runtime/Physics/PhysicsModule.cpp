#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
const TypeRecord* const kClasses[] = {PhysicsManager::GetTypeRecordStatic(), PhysicMaterial::GetTypeRecordStatic()};
}

const TypeRecord* const* PhysicsModuleClasses(int& count)
{
    count = static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0]));
    return kClasses;
}
