/*
 * Hands out a static table of the module's type records; the caller gets a pointer to the table
 * itself, which it must not free, and the count follows the table's length.
 */
#include "Runtime/Networking/NetworkingModule.h"
#include "Runtime/Networking/NetworkViewComponent.h"
#include "Runtime/Networking/StoredNetworkManagers.h"

namespace
{
const TypeRecord* const kClasses[] = {StoredNetworkManager::GetTypeRecordStatic(),
                                      StoredMasterServerInterface::GetTypeRecordStatic(),
                                      NetworkViewComponent::GetTypeRecordStatic()};
}

const TypeRecord* const* NetworkingModuleClasses(int& count)
{
    count = static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0]));
    return kClasses;
}
