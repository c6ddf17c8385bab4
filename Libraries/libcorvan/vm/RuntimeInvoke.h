// Calling managed methods from native code: by method record and an argument array through the method's invoker, by
// an array of boxed arguments (the reflection form), and parameterless constructors for the runtime's own objects.
// The forms with an exception cell never let a managed exception out: it goes into the cell (or is dropped without
// one) and the result is null.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstdint>

namespace corvan::vm
{
// `receiver` is the object for instance methods (for a value-type method a boxed value, or a pointer one object
// header before the value: the method's code is the adjustor that steps over it) and null for static ones.
// `arguments` holds one pointer per parameter: the value's address for a value type, the object for a reference.
// Returns the invoker's result: null for void, the object, or the value boxed.
CorvanObject* RuntimeInvoke(const VmMethodRecord* method, void* receiver, void** arguments, CorvanObject** exception);
// The same, letting the managed exception propagate as CorvanExceptionWrapper.
CorvanObject* RuntimeInvokeUnchecked(const VmMethodRecord* method, void* receiver, void** arguments);

// `arguments` holds `count` boxed arguments (null allowed), converted to the method's parameters. By-reference
// arguments are written back into the array: a null by-reference value argument is replaced by a new boxed value
// that holds what the callee stored. A constructor (other than System.String's) without a receiver allocates the
// object, runs on it and returns it; with a receiver it runs on the receiver and returns null. A pointer result is
// returned as a System.Reflection.Pointer.
CorvanObject* RuntimeInvokeWithObjectArgs(const VmMethodRecord* method, void* receiver, CorvanObject** arguments,
                                          int32_t count, CorvanObject** exception);
// The elements of a managed object array (no arguments for null).
CorvanObject* RuntimeInvokeWithObjectArray(const VmMethodRecord* method, void* receiver, ManagedArrayHeader* arguments,
                                           CorvanObject** exception);

// The class's own parameterless instance constructor, or null.
const VmMethodRecord* DefaultConstructorOf(VmClassRecord* klass);
// Runs the parameterless constructor of the object's class on it (nothing when the class has none); for a value
// type the constructor reaches the value behind the header through its adjustor code.
void RunDefaultConstructor(CorvanObject* object, CorvanObject** exception);
} // namespace corvan::vm
