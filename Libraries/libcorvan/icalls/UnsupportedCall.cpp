/*
 * Builds the message for a call the runtime does not support and raises it as a managed exception.
 * The raising function formats through the message function, so both give the same text.
 */
#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

#include "Libraries/libcorvan/vm/Exceptions.h"

namespace corvan::icalls
{
std::string UnsupportedInternalCallMessage(const char* sourcePath, int line, const char* classAndMember,
                                           const char* reason, bool reasonQuoted)
{
    std::string message = sourcePath;
    message += '(';
    message += std::to_string(line);
    message += ") : Unsupported internal call for CORVAN:";
    message += classAndMember;
    message += " - ";
    if (reasonQuoted)
        message += '"';
    message += reason;
    if (reasonQuoted)
        message += '"';
    return message;
}

void RaiseUnsupportedInternalCall(const char* sourcePath, int line, const char* classAndMember, const char* reason,
                                  bool reasonQuoted)
{
    const std::string message = UnsupportedInternalCallMessage(sourcePath, line, classAndMember, reason, reasonQuoted);
    vm::RaiseManagedException(vm::MakeNotSupportedException(message.c_str()));
}
} // namespace corvan::icalls
