// Generic virtual calls: the method found in the vtable (or interface block) instantiated over the generic arguments
// of the method the caller named.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"

namespace corvan::vm
{
// The instance of `vtableMethod`'s generic definition, in the vtable method's class instantiation, over the method
// arguments of `calledMethod`. Raises the no-code error when that instance has no generated code.
const VmMethodRecord* ResolveGenericVirtualMethod(const VmMethodRecord* vtableMethod, const VmMethodRecord* calledMethod);
} // namespace corvan::vm
