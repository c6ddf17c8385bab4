// The three registration records that generated code hands over at start-up, as the runtime keeps them.
#pragma once

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"

namespace corvan::vm
{
const CodeRegistration* GetCodeRegistration();
const MetadataRegistration* GetMetadataRegistration();
const CodeGenOptions* GetCodeGenOptions();

// The generated interop records, sorted in place by their type (TypeLess) at hand-over. The array stays the
// generated code's; the runtime only keeps its address and count.
struct InteropTable
{
    const InteropDataRecord* records;
    uint32_t count;
};
InteropTable GetInteropTable();

// Forgets the records and the generic classes entered from them (runtime shutdown, so a later start-up takes them
// over again).
void ClearMetadataRecords();
} // namespace corvan::vm
