// The class library's errors of bad arguments and state, raised with its standard texts.
#pragma once

#include "Libraries/libcorvan/vm/Exceptions.h"

namespace corvan::classlib
{
inline constexpr const char* kIndexOutOfRangeText =
    "Index was out of range. Must be non-negative and less than the size of the collection.";
inline constexpr const char* kNonNegativeText = "Non-negative number required.";
inline constexpr const char* kOffsetLengthText =
    "Offset and length were out of bounds for the array or count is greater than the number of elements from index "
    "to the end of the source collection.";
inline constexpr const char* kCollectionModifiedText = "Collection was modified; enumeration operation may not execute.";
inline constexpr const char* kDestinationTooShortText =
    "Destination array was not long enough. Check destIndex and length, and the array's lower bounds.";

// The noreturn promise lets a function that returns a value end in one of these calls, as RoundIn
// in Math.cpp does. It holds only as long as RaiseManagedException does not come back.
[[noreturn]] inline void RaiseArgumentOutOfRange(const char* parameter, const char* message)
{
    vm::RaiseManagedException(vm::MakeArgumentOutOfRangeException(parameter, message));
}
[[noreturn]] inline void RaiseArgumentNull(const char* parameter)
{
    vm::RaiseManagedException(vm::MakeArgumentNullException(parameter));
}
// The parameter name comes first, the reverse of the managed ArgumentException constructor. Both
// are plain character pointers, so swapped arguments still compile.
[[noreturn]] inline void RaiseArgument(const char* parameter, const char* message)
{
    vm::RaiseManagedException(vm::MakeArgumentException(parameter, message));
}
[[noreturn]] inline void RaiseInvalidOperation(const char* message)
{
    vm::RaiseManagedException(vm::MakeInvalidOperationException(message));
}
[[noreturn]] inline void RaiseNotSupported(const char* message)
{
    vm::RaiseManagedException(vm::MakeNotSupportedException(message));
}
// System.Reflection.AmbiguousMatchException: more than one member or attribute where one was asked for.
[[noreturn]] inline void RaiseAmbiguousMatch(const char* message)
{
    // This exception is named by namespace and class name as text, so the compiler cannot catch a
    // misspelling. SignOf in Math.cpp raises ArithmeticException the same way.
    vm::RaiseManagedException(vm::MakeCoreException("System.Reflection", "AmbiguousMatchException", message));
}
} // namespace corvan::classlib
