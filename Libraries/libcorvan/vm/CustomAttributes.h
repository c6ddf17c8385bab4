// The attribute objects and attribute classes of a custom-attribute index: built once per index from the metadata's
// attribute ranges and the generated generator of that index, then shared by every reader for the process.
#pragma once

#include "Libraries/libcorvan/include/codegen/CustomAttributeArguments.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstdint>

struct CustomAttributeTypesRecord
{
    int32_t count;
    VmClassRecord** classes;
};

namespace corvan::vm
{
// Null for index 0 ("no attributes") and for an index that names no generator or no attribute range, or whose range
// lies outside the attribute types or names a type without a class. Racing callers receive the same record.
const CustomAttributeCacheRecord* AttributeCacheForIndex(int32_t customAttributeIndex);
// The classes of the same attributes (set up), without objects or generator call.
const CustomAttributeTypesRecord* AttributeTypesForIndex(int32_t customAttributeIndex);

// Frees both tables and everything cached in them, so the cache can start again over other metadata (tear-down).
void ReleaseCustomAttributeCaches();
} // namespace corvan::vm
