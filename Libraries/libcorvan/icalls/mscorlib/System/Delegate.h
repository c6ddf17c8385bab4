// System.Delegate's internal calls: a delegate made from reflection objects, and the switch of a delegate's invoke
// pointer to its class's Invoke method.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"

namespace corvan::icalls::mscorlib::System
{
class Delegate
{
public:
    // A new delegate of the type, no constructor run, over the method (its code and invoker) and the target when it
    // is not null. `throwOnBindFailure` is not used: binding never fails once the arguments are sound. A null type or
    // method raises System.ArgumentNullException; a type that is not a delegate System.ArgumentException ("type").
    static CorvanObject* BindToMethod(ReflectionTypeObject* delegateType, CorvanObject* target,
                                      ReflectionMethodObject* method, bool throwOnBindFailure);
    // Makes the invoker of the delegate class's "Invoke" method the delegate's invoke pointer.
    static void UseInvokeMethodInvoker(CorvanObject* delegate);
};
} // namespace corvan::icalls::mscorlib::System
