// Method bodies of the core library's System.Runtime.CompilerServices.FixedBufferAttribute.
#include "mscorlib.gen.h"

// Stores both arguments as given: neither a null element type nor a negative length is refused.
// The two getters below return these fields unchanged, so whoever reads the attribute has to allow
// for such values.
void System_Runtime_CompilerServices_FixedBufferAttribute_ctor(System_Runtime_CompilerServices_FixedBufferAttribute* receiver,
                                                               System_Type* elementType, int32_t length,
                                                               const VmMethodRecord*)
{
    receiver->elementType = elementType;
    receiver->length = length;
}

System_Type* System_Runtime_CompilerServices_FixedBufferAttribute_get_ElementType(
    System_Runtime_CompilerServices_FixedBufferAttribute* receiver, const VmMethodRecord*)
{
    return receiver->elementType;
}

// Returns the constructor's length argument as it was passed, with no scaling by element size.
int32_t System_Runtime_CompilerServices_FixedBufferAttribute_get_Length(
    System_Runtime_CompilerServices_FixedBufferAttribute* receiver, const VmMethodRecord*)
{
    return receiver->length;
}
