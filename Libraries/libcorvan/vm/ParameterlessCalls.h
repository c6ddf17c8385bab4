// The runtime's own calls of parameterless methods (constructors of the exceptions and objects it makes, finalizers,
// static constructors): through the method's call entry, since a body's receiver is its own class's struct, not the
// CorvanObject* the runtime holds.
#pragma once

#include "Libraries/libcorvan/include/codegen/CallShape.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

namespace corvan::vm
{
// `method` has code (the caller checked). A record without a call entry (made by hand) is called as the runtime's
// types say.
inline void CallParameterlessInstanceMethod(const VmMethodRecord* method, CorvanObject* receiver)
{
    if (method->call_entry != nullptr)
        return CallThroughEntry<void>(method->call_entry, receiver, method);
    using Code = void (*)(CorvanObject*, const VmMethodRecord*);
    reinterpret_cast<Code>(method->code)(receiver, method);
}

inline void CallParameterlessStaticMethod(const VmMethodRecord* method)
{
    if (method->call_entry != nullptr)
        return CallThroughEntry<void>(method->call_entry, method);
    using Code = void (*)(const VmMethodRecord*);
    reinterpret_cast<Code>(method->code)(method);
}
} // namespace corvan::vm
