// Reads of shared generic code: the classes, type descriptors and method records that differ between the
// instantiations sharing one body come from the runtime generic context table reached through the hidden method
// record, so the caller must pass the record of the exact instantiation.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

#include <cstdint>

namespace corvan::vm
{
// An instantiation nested past the runtime's depth limit has no table (or a null entry); raising the ahead-of-time
// NotSupportedException there is what the instantiation itself would have raised, instead of a null dereference.
[[noreturn]] __attribute__((cold, noinline)) void CodegenRaiseMissingGenericContext();

inline void* RuntimeGenericContextEntry(const RuntimeGenericContextData* table, uint32_t index)
{
    if (__builtin_expect(table == nullptr, 0))
        CodegenRaiseMissingGenericContext();
    void* entry = reinterpret_cast<void* const*>(table)[index];
    if (__builtin_expect(entry == nullptr, 0))
        CodegenRaiseMissingGenericContext();
    return entry;
}

// Entry `index` of the table of the method's declaring class: a method of a generic class.
template <typename Entry>
inline Entry* ClassContextEntry(const VmMethodRecord* method, uint32_t index)
{
    return static_cast<Entry*>(RuntimeGenericContextEntry(method->declaring_class->rgctx_data, index));
}

// Entry `index` of the method's own table: an instance of a generic method.
template <typename Entry>
inline Entry* MethodContextEntry(const VmMethodRecord* method, uint32_t index)
{
    return static_cast<Entry*>(RuntimeGenericContextEntry(method->rgctx_data, index));
}
} // namespace corvan::vm
