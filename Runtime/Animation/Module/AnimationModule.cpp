/*
 * Starts and stops the animation module through the engine's hook lists. Start creates the
 * interface object and the binding cache, sets the skinned pose job entry and publishes the
 * object; stop takes all of that back. A non-null g_Animation means the module is running, and
 * both functions test it so that a repeated call changes nothing.
 */
#include "Runtime/Animation/Module/AnimationModule.h"

#include "Runtime/Animation/Animator/BindingCache.h"
#include "Runtime/Animation/Animator/StateBehaviourLookups.h"
#include "Runtime/Animation/Module/MovrelAnimation.h"
#include "Runtime/Animation/Module/SkinnedPoseJob.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/EngineEventHooks.h"

#include <new>

namespace
{
MovrelAnimation* g_Animation = nullptr;

void SecondaryAnimationHook() {}
} // namespace

void StartAnimationModule()
{
    if (g_Animation != nullptr)
        return;
    // Memory and object are made in two steps, so stop has to run the destructor itself and free
    // with the same label.
    void* memory = AllocateWithLabel(sizeof(MovrelAnimation), alignof(MovrelAnimation), kMemAnimation, kAllocateOptionNone,
                                     __FILE__, __LINE__);
    g_Animation = new (memory) MovrelAnimation();
    CreateBindingCache();
    SetSkinnedPoseJobEntry(&RunSkinnedPoseJob);
    SetAnimationInterface(g_Animation);
    CallbackList<MonoScriptCache&>& marks = GetEngineCallbacks().scriptClassBuilt;
    if (!marks.IsRegistered(&MarkAnimationScriptClass))
        marks.Register(&MarkAnimationScriptClass);
}

void StopAnimationModule()
{
    // Done before the running check, so the callback is removed even when the module is already
    // stopped.
    GetEngineCallbacks().scriptClassBuilt.Unregister(&MarkAnimationScriptClass);
    if (g_Animation == nullptr)
        return;
    SetSkinnedPoseJobEntry(nullptr);
    MovrelAnimation* animation = g_Animation;
    // The slot is cleared first: the modules that follow it unregister their bindings from the object still alive.
    SetAnimationInterface(nullptr);
    g_Animation = nullptr;
    animation->~MovrelAnimation();
    FreeWithLabel(animation, kMemAnimation);
    // Goes last, so the cache outlives the interface object's destructor.
    DestroyBindingCache();
}

MovrelAnimation* GetMovrelAnimation() { return g_Animation; }

void RegisterAnimationModule(EngineEventHooks& hooks)
{
    if (!hooks.initialize.IsRegistered(&StartAnimationModule))
        hooks.initialize.Register(&StartAnimationModule);
    if (!hooks.secondary.IsRegistered(&SecondaryAnimationHook))
        hooks.secondary.Register(&SecondaryAnimationHook);
    if (!hooks.cleanup.IsRegistered(&StopAnimationModule))
        hooks.cleanup.Register(&StopAnimationModule);
}
