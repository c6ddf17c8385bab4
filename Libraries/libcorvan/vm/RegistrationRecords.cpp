#include "Libraries/libcorvan/vm/RegistrationRecords.h"

#include "Libraries/libcorvan/vm/GenericClassSet.h"

namespace
{
const CodeRegistration* s_CodeRegistration = nullptr;
const MetadataRegistration* s_MetadataRegistration = nullptr;
const CodeGenOptions* s_CodeGenOptions = nullptr;
} // namespace

// Interning the generated generic instances and sorting the interop table join here when the type order and the
// instance set exist.
void RegisterMetadataRecords(const CodeRegistration* codeRegistration, const MetadataRegistration* metadataRegistration,
                             const CodeGenOptions* options)
{
    s_CodeRegistration = codeRegistration;
    s_MetadataRegistration = metadataRegistration;
    s_CodeGenOptions = options;
    // A new hand-over replaces the classes of an earlier one. Records with definition index -1 stay in the table
    // but are not entered.
    corvan::vm::ClearGenericClasses();
    if (metadataRegistration != nullptr && metadataRegistration->generic_classes != nullptr)
        for (int32_t i = 0; i < metadataRegistration->generic_classes_count; ++i)
            corvan::vm::RegisterGenericClass(metadataRegistration->generic_classes[i]);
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

void ClearMetadataRecords()
{
    s_CodeRegistration = nullptr;
    s_MetadataRegistration = nullptr;
    s_CodeGenOptions = nullptr;
    ClearGenericClasses();
}
} // namespace corvan::vm
