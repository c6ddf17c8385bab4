// The IK callbacks of one layer, from the write pass of an Animator with a human avatar: the scripts that answer
// "OnAnimatorIK" get the layer index, then the states' behaviours their IK messages.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"

void Animator::RunIKCallbacks(int32_t layer)
{
    SetGuardFlag(kAnimatorGuardIK, true);
    // The callbacks may destroy the Animator (deferred while DestroyImmediate is refused) or unbind it.
    const int32_t id = GetInstanceID();
    if (GameObject* go = GetGameObject(); go != nullptr && go->CanHandleMessage(kOnAnimatorIK))
    {
        MessageData data = MessageData::WithInt(IntValueType(), layer);
        go->SendMessageAny(kOnAnimatorIK, data);
    }
    if (PPtrBase::Resolve(id) == this && IsBound())
    {
        ObjectGuardScope guard(ReadObjectGuardFlags() | kObjectGuardForbidImmediateDestroy);
        DispatchBehaviourMessages(16);
    }
    SetGuardFlag(kAnimatorGuardIK, false);
}
