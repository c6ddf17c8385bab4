#include "Libraries/libcorvan/vm/RegistrationRecords.h"

namespace
{
const CodeRegistration* s_CodeRegistration = nullptr;
const MetadataRegistration* s_MetadataRegistration = nullptr;
const CodeGenOptions* s_CodeGenOptions = nullptr;
} // namespace

// Registering the generated generic classes and instances with the generic caches and sorting the interop table
// join here when those caches exist.
void RegisterMetadataRecords(const CodeRegistration* codeRegistration, const MetadataRegistration* metadataRegistration,
                             const CodeGenOptions* options)
{
    s_CodeRegistration = codeRegistration;
    s_MetadataRegistration = metadataRegistration;
    s_CodeGenOptions = options;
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
}
} // namespace corvan::vm
