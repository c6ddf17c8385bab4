// A native block a managed wrapper owns (its finalizer frees or releases it): the wrapper's native pointer is its only
// pointer, and that lies in collector memory, which the leak checker of sanitizer builds does not read.
#pragma once
#include "Libraries/libcorvan/utils/LeakCheckerHints.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

inline void SetOwnedNativePointer(ScriptingObjectPtr wrapper, void* native)
{
    ScriptingSetNativePointer(wrapper, native);
    corvan::utils::HeldByCollectorMemory(native);
}
