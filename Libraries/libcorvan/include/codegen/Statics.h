// Static and thread-static fields of generated code: the static constructor runs before the first access, then the
// fields are plain accesses in the class's block, laid out as the assembly header's <Type>_StaticFields.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/ThreadStaticData.h"
#include "Libraries/libcorvan/vm/TypeInitializer.h"

namespace corvan::vm
{
// The static blocks are made when a class's fields are laid out, which making an instance or reflecting on the class
// does; a class reached only through a static member (a generic instance whose static getter comes first) has none
// yet, so the first access lays the fields out. Afterwards a flag test.
inline void EnsureStaticFieldsLaidOut(VmClassRecord* klass)
{
    if (!ClassFlagAcquire(klass, kClassFlagFieldsLaidOut)) [[unlikely]]
        SetupClassFields(klass);
}

// Before a static field access, and before a call of a static method or constructor whose class must be initialised
// first (its static constructor then finds its block). Inline: two bit tests and an acquire load once the
// constructor has run.
inline void EnsureTypeInitialized(VmClassRecord* klass)
{
    EnsureStaticFieldsLaidOut(klass);
    RunTypeInitializerOnce(klass);
}

template <typename StaticFields>
inline StaticFields* StaticFieldsOf(VmClassRecord* klass)
{
    EnsureStaticFieldsLaidOut(klass);
    RunTypeInitializerOnce(klass);
    return static_cast<StaticFields*>(klass->static_data);
}

// The calling thread's block of the class's thread-static fields (made on the thread's first use).
template <typename ThreadStaticFields>
inline ThreadStaticFields* ThreadStaticFieldsOf(VmClassRecord* klass)
{
    EnsureStaticFieldsLaidOut(klass);
    RunTypeInitializerOnce(klass);
    return static_cast<ThreadStaticFields*>(GetThreadStaticData(klass->thread_static_index));
}
} // namespace corvan::vm
