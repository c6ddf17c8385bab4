// Delegates across the native boundary: a managed delegate handed to native code as a function pointer, and a
// native function pointer wrapped as a delegate of a type that has a generated delegate wrapper.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

namespace corvan::vm
{
// Null for a null delegate. A delegate over a native function gives that function back; a delegate over a static
// method gives the method's reverse-call wrapper (the same pointer every time). Raises System.NotSupportedException
// for generic, instance and wrapper-less methods.
CorvanMethodPointer DelegateToNativeFunction(CorvanObject* delegate);
// A new delegate of `delegateType` that calls `function` through the type's delegate wrapper. Raises
// System.ArgumentNullException for a null function or type, System.ArgumentException for a type that is not a
// delegate or is generic, and System.Runtime.InteropServices.MarshalDirectiveException for a type without a
// wrapper.
CorvanObject* DelegateForNativeFunction(CorvanMethodPointer function, VmClassRecord* delegateType);
} // namespace corvan::vm
