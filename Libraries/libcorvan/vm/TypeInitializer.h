// Running a class's static constructor once per process: the single entry point that allocation and generated code
// call before a class's statics are used.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"

namespace corvan::vm
{
inline bool TypeInitializerHasRun(const VmClassRecord* klass)
{
    return __atomic_load_n(&klass->type_init_done, __ATOMIC_ACQUIRE) != 0;
}

// Returns at once for a class without a static constructor or whose constructor has run (or is running on this
// thread). Otherwise runs it under the global type-initializer lock; a constructor that throws leaves the class
// initialised and the exception propagates.
void RunClassConstructor(VmClassRecord* klass);
} // namespace corvan::vm
