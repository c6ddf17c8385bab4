// Generated code qualifies a type name with its own assembly before looking it up, so that Type.GetType finds the
// caller's types first.
#include "Libraries/libcorvan/vm/TypeQueries.h"

#include "Libraries/libcorvan/utils/Utf16Conversion.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/TypeNames.h"

#include <string>

namespace corvan::vm
{
ManagedStringHeader* QualifyTypeNameIfNone(ManagedStringHeader* typeName, const char* assemblyName)
{
    if (typeName == nullptr || assemblyName == nullptr || assemblyName[0] == '\0')
        return typeName;
    const std::string text = utils::Utf16ToUtf8Counted(StringChars(typeName), StringLength(typeName));
    ParsedTypeName parsed;
    if (!ParseTypeName(text, true, &parsed) || !parsed.assembly_name.name.empty())
        return typeName;
    return NewStringFromUtf8((text + ", " + assemblyName).c_str());
}
} // namespace corvan::vm
