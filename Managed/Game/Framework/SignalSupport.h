// What the signals' bodies share: the shared do-nothing callbacks (made once, published by compare-and-exchange so
// racing first uses agree on one object), the membership test of a multicast callback, and the change of a callback
// field against the value read.
#pragma once

#include "Managed/Game/Framework/FrameworkSupport.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Delegates.h"

namespace game::framework
{
// The callback in `*slot`, or a new one over `target` (a static method doing nothing) stored there first.
inline CorvanObject* SharedEmptyCallback(CorvanObject** slot, VmClassRecord* delegateClass, const VmMethodRecord* target)
{
    if (CorvanObject* made = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return made;
    CorvanObject* fresh = corvan::vm::AllocateManagedObject(delegateClass);
    corvan::vm::ConstructDelegate(fresh, nullptr, reinterpret_cast<intptr_t>(target));
    CorvanObject* expected = nullptr;
    if (__atomic_compare_exchange_n(slot, &expected, fresh, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return fresh;
    return expected;
}

// Whether a member of the chain has the callback's target and function.
inline bool HasMember(CorvanObject* chain, CorvanObject* callback)
{
    auto* wanted = reinterpret_cast<corvan::vm::DelegateObject*>(callback);
    for (auto* member = reinterpret_cast<corvan::vm::DelegateObject*>(chain); member != nullptr; member = member->previous)
        if (member->target == wanted->target && member->method == wanted->method)
            return true;
    return false;
}

// Calls the chain with the arguments, oldest member first.
template <typename Delegate, typename... Arguments>
inline void Call(Delegate* chain, Arguments... arguments)
{
    corvan::vm::InvokeDelegateChain<void, Arguments...>(reinterpret_cast<corvan::vm::DelegateObject*>(chain), arguments...);
}

template <typename Delegate>
inline void AddUnlessMember(Delegate** field, Delegate* callback)
{
    UpdateEvent(field, [&](System_Delegate* previous) {
        if (callback == nullptr || HasMember(reinterpret_cast<CorvanObject*>(previous), reinterpret_cast<CorvanObject*>(callback)))
            return previous;
        return System_Delegate_Combine(previous, reinterpret_cast<System_Delegate*>(callback), nullptr);
    });
}
} // namespace game::framework
