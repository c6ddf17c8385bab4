/*
 * Keeps what generated code hands over in file-level variables, which the getters read without a
 * lock, so hand-over and clearing must not run beside readers. RegisterMetadataRecords stores the
 * three pointers, enters the generic records and then orders the interop table.
 * ClearMetadataRecords puts all of it back to the state before the first hand-over, where the
 * pointer getters return null and the table is empty.
 */
#include "Libraries/libcorvan/vm/RegistrationRecords.h"

#include "Libraries/libcorvan/vm/GenericMetadataLifecycle.h"
#include "Libraries/libcorvan/vm/TypeComparison.h"

#include <algorithm>
#include <cstdio>

namespace
{
const CodeRegistration* s_CodeRegistration = nullptr;
const MetadataRegistration* s_MetadataRegistration = nullptr;
const CodeGenOptions* s_CodeGenOptions = nullptr;
corvan::vm::InteropTable s_InteropTable{nullptr, 0};

// std::sort is not stable, so records whose types compare equal end up in no particular order
// among themselves.
corvan::vm::InteropTable SortedInteropTable(const CodeRegistration* code)
{
    if (code == nullptr || code->interop_data_count == 0)
        return {nullptr, 0};
    // A count without an array would send the sort through a null pointer, so the count is dropped
    // together with the table.
    if (code->interop_data == nullptr)
    {
        fprintf(stderr, "The code registration names %u interop records but no table; interop records are ignored.\n",
                code->interop_data_count);
        return {nullptr, 0};
    }
    InteropDataRecord* first = code->interop_data;
    std::sort(first, first + code->interop_data_count,
              [](const InteropDataRecord& a, const InteropDataRecord& b) { return corvan::vm::TypeLess(a.type, b.type); });
    return {first, code->interop_data_count};
}
} // namespace

void RegisterMetadataRecords(const CodeRegistration* codeRegistration, const MetadataRegistration* metadataRegistration,
                             const CodeGenOptions* options)
{
    s_CodeRegistration = codeRegistration;
    s_MetadataRegistration = metadataRegistration;
    s_CodeGenOptions = options;
    // A new hand-over replaces the instances and classes of an earlier one: the generated argument lists are
    // interned first, so a list built later that equals one of them is that list.
    corvan::vm::EnterGeneratedGenericRecords(metadataRegistration);
    s_InteropTable = SortedInteropTable(codeRegistration);
}

namespace corvan::vm
{
const CodeRegistration* GetCodeRegistration()
{
    return s_CodeRegistration;
}

const MetadataRegistration* GetMetadataRegistration()
{
    return s_MetadataRegistration;
}

const CodeGenOptions* GetCodeGenOptions()
{
    return s_CodeGenOptions;
}

InteropTable GetInteropTable()
{
    return s_InteropTable;
}

void ClearMetadataRecords()
{
    s_CodeRegistration = nullptr;
    s_MetadataRegistration = nullptr;
    s_CodeGenOptions = nullptr;
    // The generated array keeps its sorted order; the next hand-over sorts it again.
    s_InteropTable = {nullptr, 0};
    EnterGeneratedGenericRecords(nullptr);
}
} // namespace corvan::vm
