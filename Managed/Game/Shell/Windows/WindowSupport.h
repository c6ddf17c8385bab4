// What the window bodies share: engine-object liveness, the component's game object and transform.
#pragma once

#include "Managed/Game/Framework/ViewSupport.h"
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace game::windows
{
using game::framework::IsAlive;

// Typed helpers that null-check a component before asking the engine for its game object or
// transform, plus a callback raise that accepts null.
template <typename Component>
VelmoEngine_GameObject* GameObjectOf(Component* component)
{
    // The null check sits innermost, so it runs before the cast and the engine call.
    return VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(corvan::vm::CodegenNullCheck(component)), nullptr);
}

template <typename Component>
VelmoEngine_Transform* TransformOf(Component* component)
{
    return VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(corvan::vm::CodegenNullCheck(component)), nullptr);
}

// A null callback is skipped, so callers can pass on an optional one unchecked.
inline void Raise(System_Action* callback)
{
    if (callback != nullptr)
        System_Action_Invoke(callback, nullptr);
}
} // namespace game::windows
