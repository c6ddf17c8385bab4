// The playable behind a managed handle as the kind an internal call is for.
#pragma once
#include "Runtime/Animation/Bindings/PlayableHandleBindings.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

// Validates the handle first; another kind raises, since the managed value was checked at construction and only a
// forged one can get here.
template<class T>
T& PlayableAs(const PlayableHandle& handle)
{
    ValidatePlayableHandle(handle, false);
    auto* typed = dynamic_cast<T*>(AsAnimationPlayable(static_cast<Playable*>(handle.Target())));
    if (typed == nullptr)
        RaiseArgumentException("%s", "The playable passed as an argument is not of the kind this call is for.");
    return *typed;
}
