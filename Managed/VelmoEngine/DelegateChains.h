// A static event's handler chain as the engine's classes keep it: a field of the handler's own delegate type, which
// Delegate.Combine and Delegate.Remove give back as a System.Delegate; the chain keeps the handler type, so the cast
// back is checked.
#pragma once

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"

namespace velmo_engine
{
template <typename Handler>
System_Delegate* AsDelegate(Handler* handler)
{
    return handler != nullptr ? corvan::vm::AsBase<System_Delegate>(handler) : nullptr;
}

// The chain with the handler added (or removed), cast back to the handler type.
template <typename Handler>
Handler* Rechained(Handler* chain, Handler* value, VmClassRecord* handlerClass, bool add)
{
    System_Delegate* result = add ? System_Delegate_Combine(AsDelegate(chain), AsDelegate(value), nullptr)
                                  : System_Delegate_Remove(AsDelegate(chain), AsDelegate(value), nullptr);
    return reinterpret_cast<Handler*>(corvan::vm::CastClass(reinterpret_cast<CorvanObject*>(result), handlerClass));
}
} // namespace velmo_engine
