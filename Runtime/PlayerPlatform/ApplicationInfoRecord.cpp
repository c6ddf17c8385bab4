/*
 * Owns the one ApplicationInfo record: a static registration ties its creation and destruction to
 * the runtime's initialisation and clean-up.
 */
#include "Runtime/PlayerPlatform/ApplicationInfoRecord.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
ApplicationInfo* s_Record = nullptr;

void CreateRecord(void*)
{
    if (s_Record == nullptr)
        s_Record = VELMO_NEW(ApplicationInfo, kMemManager)();
}

void DestroyRecord(void*)
{
    if (s_Record != nullptr)
        VELMO_DELETE(s_Record, kMemManager);
    // Nulled so that a later initialisation creates a new record.
    s_Record = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_RecordLifetime(&CreateRecord, &DestroyRecord, 0);
}  // namespace

ApplicationInfo* ApplicationInfoInstance()
{
    return s_Record;
}
