// The serialization module's start-up and shutdown: the converter and former-name tables.
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Serialize/TypeTreeConverters.h"

namespace
{
void InitializeSerializeTables(void*)
{
    CreateConverterTable();
    CreateFormerNameTable();
}

void CleanupSerializeTables(void*)
{
    DestroyConverterTable();
    DestroyFormerNameTable();
}

RegisterRuntimeInitializeAndCleanup s_SerializeTables(&InitializeSerializeTables, &CleanupSerializeTables);
}
