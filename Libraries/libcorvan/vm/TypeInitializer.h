// Running each class's static constructor exactly once per process, across threads: the entry point that generated
// code, allocation and field access call before a class's statics are used.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"

namespace corvan::vm
{
// Values of `type_init_started`. A failed class keeps `type_init_done` at 0, so generated code, which only tests
// `type_init_done`, keeps calling in and every access raises again.
inline constexpr int32_t kTypeInitNotStarted = 0;
inline constexpr int32_t kTypeInitRunning = 1;
inline constexpr int32_t kTypeInitFailed = 2;

// True once the static constructor has finished without an exception.
inline bool TypeInitializerHasRun(const VmClassRecord* klass)
{
    return __atomic_load_n(&klass->type_init_done, __ATOMIC_ACQUIRE) != 0;
}

inline bool TypeInitializerFailed(const VmClassRecord* klass)
{
    return __atomic_load_n(&klass->type_init_started, __ATOMIC_ACQUIRE) == kTypeInitFailed;
}

void RunTypeInitializerSlow(VmClassRecord* klass);

// Returns at once for a class without a static constructor, one whose constructor has run, and one whose
// constructor is running on this thread (it sees its statics half set). Otherwise runs the constructor, or waits
// for the thread running it; two threads whose constructors wait for each other do not deadlock: the thread that
// closes the cycle proceeds and sees the other class's statics as they are. A constructor that threw raises
// System.TypeInitializationException, with the thrown exception inside, on this and on every later access.
inline void RunTypeInitializerOnce(VmClassRecord* klass)
{
    if (!klass->has_type_initializer || TypeInitializerHasRun(klass))
        return;
    RunTypeInitializerSlow(klass);
}

inline void RunClassConstructor(VmClassRecord* klass) { RunTypeInitializerOnce(klass); }

// Releases what failed classes keep of their exceptions (which name classes of the metadata going away). Runtime
// tear-down only, once the class records are gone.
void ForgetTypeInitializerFailures();
} // namespace corvan::vm
