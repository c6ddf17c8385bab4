/*
 * Builds the error text for a method that has no generated code and raises it as a managed
 * exception, so callers of RaiseNoAotCodeError do not get control back.
 */
#include "Libraries/libcorvan/vm/AotCode.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/TypeNames.h"

namespace corvan::vm
{
std::string NoAotCodeMethodName(const VmMethodRecord* method)
{
    std::string text;
    if (method == nullptr)
        return text;
    // Printing the type needs both the class and its type descriptor; without either, the text is
    // just the method name.
    if (method->declaring_class != nullptr && method->declaring_class->byval_arg != nullptr)
    {
        AppendTypeName(&text, method->declaring_class->byval_arg, kTypeNameFormatFullName, false);
        text.append("::");
    }
    if (method->name != nullptr)
        text.append(method->name);
    return text;
}

void RaiseNoAotCodeError(const VmMethodRecord* method)
{
    const std::string message = "Attempting to call method '" + NoAotCodeMethodName(method) +
                                "' for which no ahead of time (AOT) code was generated.";
    RaiseManagedException(MakeExecutionEngineException(message.c_str()));
}
} // namespace corvan::vm
