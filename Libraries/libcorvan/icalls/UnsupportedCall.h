// The exception every internal call of a feature this system lacks raises: System.NotSupportedException whose message
// names the stub's own source place, the class and member, and the reason.
#pragma once

#include <string>

namespace corvan::icalls
{
// "<sourcePath>(<line>) : Unsupported internal call for CORVAN:<classAndMember> - <reason>", the reason in double
// quotation marks when `reasonQuoted`.
std::string UnsupportedInternalCallMessage(const char* sourcePath, int line, const char* classAndMember,
                                           const char* reason, bool reasonQuoted);

[[noreturn]] void RaiseUnsupportedInternalCall(const char* sourcePath, int line, const char* classAndMember,
                                               const char* reason, bool reasonQuoted);
} // namespace corvan::icalls
