// The error for a method whose generated code does not exist: generated code and the invoke paths check a method
// record's `code` before they call through it.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"

#include <string>

namespace corvan::vm
{
// Raises System.ExecutionEngineException naming the method; never returns.
[[noreturn]] void RaiseNoAotCodeError(const VmMethodRecord* method);

// Returns when the method has code; the check is inline because every invoke makes it.
inline void RequireAotCode(const VmMethodRecord* method)
{
    if (method->code == nullptr)
        RaiseNoAotCodeError(method);
}

// The declaring class in the full name format, "::" and the method name; the bare name without a declaring class.
std::string NoAotCodeMethodName(const VmMethodRecord* method);
} // namespace corvan::vm
