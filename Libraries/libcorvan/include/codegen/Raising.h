// Raising from generated code: throw, the failures of the inline checks (kept out of line so the checks stay a
// compare and a cold call), catch-clause matching and passing a caught exception on.
#pragma once

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

namespace corvan::vm
{
// `throw`: records the frames on the first raise of the object; a null exception raises NullReferenceException.
[[noreturn]] inline void CodegenRaiseException(CorvanObject* exception) { RaiseManagedException(exception); }

// System.InvalidCastException "Unable to cast object of type 'A' to type 'B'." naming the object's class and the
// target by their bare names.
[[noreturn]] __attribute__((cold, noinline)) void CodegenRaiseInvalidCast(const CorvanObject* object,
                                                                          const VmClassRecord* target);
[[noreturn]] __attribute__((cold, noinline)) void CodegenRaiseIndexOutOfRange();
[[noreturn]] __attribute__((cold, noinline)) void CodegenRaiseArrayTypeMismatch();

// For marshalling stubs that cannot marshal a type; the caller passes the result to CodegenRaiseException.
inline CorvanObject* CodegenMakeMarshalDirectiveException(const char* message)
{
    return MakeMarshalDirectiveException(message);
}

// The common target of the unresolved-virtual-call stubs: the no-code error naming the method of the slot.
[[noreturn]] void UnresolvedVirtualCallTarget(const VmMethodRecord* method);

// A catch clause's test: the first clause whose class the raised exception is assignable to runs.
inline bool CatchClauseMatches(const CorvanExceptionWrapper& raised, VmClassRecord* catchClass)
{
    return IsClassAssignableFrom(catchClass, raised.exception->klass);
}

// Passes a caught exception on when no clause took it, and `rethrow`: the same object in a new wrapper, its frame
// array (recorded at the first raise) left as it is.
[[noreturn]] inline void ContinueUnwinding(CorvanObject* exception) { throw CorvanExceptionWrapper{exception}; }
} // namespace corvan::vm
