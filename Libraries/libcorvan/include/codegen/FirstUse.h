// First-use checks that cost a hot body no frame of its own. A body that resolves its usages and runs a class's
// static constructor before its work keeps a frame for the whole call when it does so in line: the slow paths are
// calls, after which the work still needs its arguments. Here the first-use work and the body's work are two
// lambdas: once the first-use work is done for good, a call is one load and a test of the call site's own flag and
// then the work, so a body that ends in a call (an internal call, a forward) ends in a jump.
#pragma once

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/FirstUseStates.h"

#include <cstdint>

namespace corvan::vm
{
namespace first_use_detail
{
// Out of line and cold, so the body's fast path stays a test and a jump. The flag is set only when `prepare` says
// its work is done for good (a static constructor running on this thread, or one that raised, is not), and is
// published after that work: a thread that sees it also sees what the work wrote.
template <class Prepare, class Then>
[[gnu::noinline, gnu::cold]] decltype(auto) PrepareThenRun(uint8_t& done, Prepare prepare, Then then)
{
    if (prepare())
    {
        // Cleared at shutdown: what `prepare` did (a static constructor run) belongs to this runtime run.
        NoteFirstUseState(&done);
        __atomic_store_n(&done, uint8_t{1}, __ATOMIC_RELEASE);
    }
    return then();
}
} // namespace first_use_detail

// Runs `then()` after the first-use work of `prepare()`, which returns whether that work is done for good. Each
// call site (each pair of lambda types) has its own flag, kept until the runtime shuts down as a method's usage flag
// is. Capture by value in `then` ([=]): a capture by reference puts the argument in memory and brings the frame back.
template <class Prepare, class Then>
inline decltype(auto) AfterFirstUse(Prepare prepare, Then then)
{
    static constinit uint8_t s_Done = 0;
    if (__atomic_load_n(&s_Done, __ATOMIC_ACQUIRE) != 0) [[likely]]
        return then();
    return first_use_detail::PrepareThenRun(s_Done, prepare, then);
}

// True once nothing is left to do before a static member of `klass` is used: its fields are laid out and its
// static constructor, if it has one, has finished without raising.
inline bool TypeInitializedForGood(const VmClassRecord* klass)
{
    return ClassFlagAcquire(klass, kClassFlagFieldsLaidOut) &&
           (!klass->has_type_initializer || TypeInitializerHasRun(klass));
}

// `then()` once the class `classOf()` names (a usage accessor's class: `[] { return X_Uses().Input; }`) has run its
// static constructor: EnsureTypeInitialized on the first calls, a flag test afterwards.
template <class ClassOf, class Then>
inline decltype(auto) AfterTypeInitialized(ClassOf classOf, Then then)
{
    return AfterFirstUse(
        [classOf] {
            VmClassRecord* klass = classOf();
            EnsureTypeInitialized(klass);
            return TypeInitializedForGood(klass);
        },
        then);
}
} // namespace corvan::vm
