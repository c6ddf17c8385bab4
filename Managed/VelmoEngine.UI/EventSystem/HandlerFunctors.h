// The dispatcher's cached functors: made once by its static constructor (bodies in HandlerFunctors.cpp).
#pragma once

#include "Managed/VelmoEngine.UI/UISupport.h"

namespace velmo_ui
{
using HandlerFunctorUses = decltype(VelmoEngine_EventSystems_EventDispatch_cctor_Uses());

// A functor of the given instance class over a static method of the dispatcher.
template <typename Functor>
Functor* MakeFunctor(VmClassRecord* functorClass, const VmMethodRecord* target)
{
    auto* functor = corvan::vm::NewObject<VelmoEngine_EventSystems_HandlerFunction_1_Object>(functorClass);
    VelmoEngine_EventSystems_HandlerFunction_1_Object_ctor(functor, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
    return reinterpret_cast<Functor*>(functor);
}

// Fills the seventeen functor fields.
void MakeHandlerFunctors(VelmoEngine_EventSystems_EventDispatch_StaticFields* statics, const HandlerFunctorUses& uses);
} // namespace velmo_ui
