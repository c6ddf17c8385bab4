// The cold failure paths of the inline checks in include/codegen/: built here so the checks inline to a compare and
// a call.
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"

#include "Libraries/libcorvan/utils/RuntimeText.h"

#include <string>

namespace corvan::vm
{
void CodegenRaiseInvalidCast(const CorvanObject* object, const VmClassRecord* target)
{
    // The object's own class, not its element class: a string[] that fails a cast is reported as "String[]", and a
    // boxed enumeration by its enumeration's name.
    const std::string message = utils::FormatInvalidCastMessage(object->klass->name, target->name);
    RaiseManagedException(MakeInvalidCastException(message.c_str()));
}

void CodegenRaiseIndexOutOfRange() { RaiseManagedException(MakeIndexOutOfRangeException()); }

void CodegenRaiseArrayTypeMismatch() { RaiseManagedException(MakeArrayTypeMismatchException()); }

void CodegenRaiseMissingGenericContext() { RaiseManagedException(MakeMaximumGenericDepthException()); }

void RaiseDivideByZeroException()
{
    RaiseManagedException(MakeCoreException("System", "DivideByZeroException", "Attempted to divide by zero."));
}

void RaiseIteratorResetNotSupported()
{
    RaiseManagedException(MakeNotSupportedException("Specified method is not supported."));
}
} // namespace corvan::vm
