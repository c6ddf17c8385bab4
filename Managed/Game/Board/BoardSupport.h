// What the board's bodies share: engine-object liveness under the engine's equality and callbacks over a handler of
// a mediator.
#pragma once

#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace game::board
{
// The engine's test: a destroyed engine object counts as null.
inline bool Alive(void* object) { return VelmoEngine_Object_op_Implicit(reinterpret_cast<VelmoEngine_Object*>(object), nullptr); }

// A callback of the delegate class calling the target's handler.
template <typename Delegate>
Delegate* Handler(VmClassRecord* delegateClass, CorvanObject* target, const VmMethodRecord* handler)
{
    auto* callback = corvan::vm::NewObject<Delegate>(delegateClass);
    corvan::vm::ConstructDelegate(&callback->object, target, reinterpret_cast<intptr_t>(handler));
    return callback;
}

inline System_Action* Combined(System_Action* chain, System_Action* callback)
{
    return reinterpret_cast<System_Action*>(
        System_Delegate_Combine(reinterpret_cast<System_Delegate*>(chain), reinterpret_cast<System_Delegate*>(callback), nullptr));
}

inline System_Action* Without(System_Action* chain, System_Action* callback)
{
    return reinterpret_cast<System_Action*>(
        System_Delegate_Remove(reinterpret_cast<System_Delegate*>(chain), reinterpret_cast<System_Delegate*>(callback), nullptr));
}
} // namespace game::board
