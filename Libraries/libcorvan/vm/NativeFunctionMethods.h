// Method records that stand for native function pointers wrapped as delegates: one per pointer, made on first use,
// kept for the process.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"

namespace corvan::vm
{
const VmMethodRecord* LookupNativeFunctionMethod(CorvanMethodPointer function);
// An existing entry keeps its record and `method` is dropped; answers the record the cache holds.
const VmMethodRecord* AddNativeFunctionMethod(CorvanMethodPointer function, const VmMethodRecord* method);
// The cached record, or a new zero-filled one whose only field is `code` = `function`.
const VmMethodRecord* NativeFunctionMethod(CorvanMethodPointer function);
} // namespace corvan::vm
