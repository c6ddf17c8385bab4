// Invocation through a method object with the checks the class library makes before the call: the argument count
// (TargetParameterCountException), the target (TargetException: missing for an instance method other than a
// constructor, or of another class) and, in the runtime, each argument's type (ArgumentException).
#pragma once

#include "mscorlib.gen.h"

namespace corvan::classlib::reflection
{
// A constructor without a target allocates its object and returns it.
CorvanObject* InvokeChecked(CorvanObject* methodObject, CorvanObject* target, ManagedArrayHeader* arguments);
} // namespace corvan::classlib::reflection
