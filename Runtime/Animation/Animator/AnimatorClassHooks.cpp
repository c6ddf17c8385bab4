/*
 * Sets up and tears down what Animators share as a class: message handlers, record renames, the
 * human name tables and two hooks through which other code reaches them. One hook is the state
 * machine message function, the other an engine callback that walks the live Animators and rebinds
 * each in turn. Initialization installs both hooks after the tables, and cleanup takes both out
 * again.
 */
#include "Runtime/Animation/Animator/AnimatorClassHooks.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorMessages.h"
#include "Runtime/Animation/Animator/StateBehaviourDispatch.h"
#include "Runtime/Animation/Animator/StateBehaviourLookups.h"
#include "Runtime/Animation/Records/AnimationNameTables.h"
#include "Runtime/Animation/Records/AvatarRecords.h"
#include "Runtime/Animation/Records/ControllerRecords.h"
#include "Runtime/Animation/Records/HumanTraitNames.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace
{
constexpr int32_t kRebindingGuard = 0x40;

void RebindEveryAnimator()
{
    // The list is gathered in full before the first Rebind, so the loop walks a fixed set.
    dynamic_array<Object*> animators(kMemTempAlloc);
    CollectObjectsOfType(Animator::GetTypeRecordStatic(), animators, false);
    for (Object* object : animators)
    {
        Animator* animator = static_cast<Animator*>(object);
        // The flag is up just while Rebind runs, so code reached from inside it can tell.
        animator->SetGuardFlag(kRebindingGuard, true);
        animator->Rebind();
        animator->SetGuardFlag(kRebindingGuard, false);
    }
}
} // namespace

void InitializeAnimatorClass()
{
    RegisterAnimatorMessageHandlers();
    movrel::RegisterControllerRecordRenames();
    movrel::RegisterAnimationRecordRenames();
    // The CRC-32 table the name identifiers use is built at compile time: nothing to build here.
    movrel::BuildHumanAttributeNames();
    movrel::BuildHumanTraitNames();
    RegisterStateBehaviourMethodSlots();
    SetStateMachineMessageFunction(&SendStateMachineMessage);
    // Registered once: a second initialization would otherwise rebind each Animator twice per
    // callback.
    CallbackList<>& rebind = GetEngineCallbacks().rebindAnimators;
    if (!rebind.IsRegistered(&RebindEveryAnimator))
        rebind.Register(&RebindEveryAnimator);
}

void CleanupAnimatorClass()
{
    movrel::ReleaseHumanTraitNames();
    movrel::ReleaseHumanAttributeNames();
    GetEngineCallbacks().rebindAnimators.Unregister(&RebindEveryAnimator);
    SetStateMachineMessageFunction(nullptr);
}
