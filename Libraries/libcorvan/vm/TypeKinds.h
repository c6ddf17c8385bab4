// Questions about what a type descriptor names that several runtime services ask alike.
#pragma once

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

namespace corvan::vm
{
// Strings, classes, objects, arrays and instances of generic reference types; false for null.
bool TypeIsReference(const TypeDescriptor* type);
} // namespace corvan::vm
