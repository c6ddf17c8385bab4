/*
 * Turns one state or sub-machine message into managed calls on the behaviours filed under a key.
 * The two Send functions fill the arguments and the key, then share one loop. That loop finds the
 * key's range in the sender's table, resolves each behaviour from its instance ID and invokes the
 * method its script cache holds for the message's slot. The managed code may destroy the sender,
 * so its validity is asked again before each behaviour.
 */
#include "Runtime/Animation/Animator/StateBehaviourDispatch.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/StateBehaviourLookups.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"


namespace
{
// Expects exactly one message bit: a combination such as 3 (enter and exit) matches no case and
// gives -1.
int32_t SlotOfMessage(int32_t message)
{
    switch (message)
    {
        case 1: return kSlotOnStateEnter;
        case 2: return kSlotOnStateExit;
        case 4: return kSlotOnStateUpdate;
        case 8: return kSlotOnStateMove;
        case 16: return kSlotOnStateIK;
        case 32: return kSlotOnStateMachineEnter;
        case 64: return kSlotOnStateMachineExit;
        default: return -1;
    }
}

// The caller's arguments: the state information and layer of a state message, or the sub-machine's identifier.
struct BehaviourArguments
{
    bool isStateMessage = true;
    ManagedStateInfo state;
    int32_t layerIndex = 0;
    int32_t stateMachineID = 0;
};

bool DispatchBehaviourMessage(StateBehaviourSender& sender, const BehaviourArguments& arguments,
                              const StateBehaviourKey& key, int32_t message)
{
    const StateBehaviourTable& table = sender.Behaviours();
    const StateBehaviourKeyRange* range = table.Find(key);
    if (range == nullptr)
        return false;
    bool completed = false;
    for (uint32_t i = 0; i < range->count; ++i)
    {
        // A behaviour may destroy the Animator or its controller: nothing is read through the sender after that.
        if (!sender.IsSenderValid())
            break;
        const size_t at = size_t(range->first) + i;
        // Two steps of indirection: with first 4 and count 2, indices[4] and indices[5] are read,
        // and a 1 found there selects behaviours[1], an instance ID. An entry out of bounds is
        // skipped and the loop goes on.
        if (at >= table.indices.size() || table.indices[at] >= table.behaviours.size())
            continue;
        auto* behaviour = dynamic_cast<ZiviDozavadod*>(PPtrBase::Resolve(table.behaviours[table.indices[at]]));
        if (behaviour == nullptr || !behaviour->HasInstance() || !behaviour->GetEnabled() || behaviour->ScriptCache() == nullptr)
            continue;
        const int32_t slot = SlotOfMessage(message);
        if (slot < 0)
        {
            // Reached once per enabled behaviour of the key, so a key without behaviours reports
            // nothing.
            VELMO_LOG_ERROR_OBJECT(FormatString("Unknow Message ID: %x", uint32_t(message)).c_str(), behaviour->GetInstanceID());
            continue;
        }
        ScriptingMethodPtr method = behaviour->ScriptCache()->Method(slot);
        // Null when Lookup found no method of that name below StateMachineBehaviour or refused its
        // parameters.
        if (method == nullptr)
            continue;
        Object* animator = sender.SenderAnimator();
        ScriptingMethodCall call = ScriptingMethodCall::OnObject(behaviour->Instance(), method);
        call.contextInstanceID = behaviour->GetInstanceID();
        call.endProcessOnException = false;
        call.AddObject(animator != nullptr ? ScriptingWrapperForObject(animator) : nullptr);
        // Passed by address, so each behaviour gets a fresh copy: a method that changes its
        // argument does not affect the next one. The copy and the controller handle must stay
        // alive until Invoke.
        ManagedStateInfo state = arguments.state;
        PlayableHandle controller = sender.ControllerHandle();
        if (arguments.isStateMessage)
        {
            call.AddValueByAddress(&state);
            call.AddInt(arguments.layerIndex);
        }
        else
            call.AddInt(arguments.stateMachineID);
        const int32_t parameters = ScriptingMethodParameterCount(method);
        // A state method with 3 parameters takes Animator, state and layer; a fourth is the
        // controller. A sub-machine method takes Animator and identifier, so there the controller
        // is the third.
        if (parameters == (arguments.isStateMessage ? 4 : 3))
            call.AddValueByAddress(&controller);
        // Lookup also accepts shorter methods: one with a single parameter receives just the
        // Animator.
        call.TrimArgumentsToParameterCount(method);
        // An exception lands here and only keeps this call from counting as completed; the
        // remaining behaviours still get the message.
        ScriptingObjectPtr exception = nullptr;
        call.Invoke(&exception);
        completed = completed || exception == nullptr;
    }
    return completed;
}
} // namespace

ManagedStateInfo ToManagedStateInfo(const movrel::ClipStateInfo& info)
{
    ManagedStateInfo managed;
    // The casts keep the bits of the identifiers, so one above 0x7FFFFFFF appears negative to
    // managed code.
    managed.name = int32_t(info.localNameID);
    managed.path = int32_t(info.pathID);
    managed.fullPath = int32_t(info.fullNameID);
    managed.normalizedTime = info.normalizedTime;
    managed.length = info.duration;
    managed.speed = info.speed;
    managed.speedMultiplier = info.speedModifier;
    managed.tag = int32_t(info.tagNameID);
    managed.loop = int32_t(info.infoFlag);
    return managed;
}

bool SendStateMessage(StateBehaviourSender& sender, const movrel::ClipStateInfo& info, int32_t layerIndex, int32_t message)
{
    BehaviourArguments arguments;
    arguments.state = ToManagedStateInfo(info);
    arguments.layerIndex = layerIndex;
    // The layer is part of the key, so the same full name on two layers selects separate
    // behaviours.
    return DispatchBehaviourMessage(sender, arguments, StateBehaviourKey{info.fullNameID, layerIndex}, message);
}

bool SendStateMachineMessage(StateBehaviourSender& sender, uint32_t stateMachineID, int32_t layerIndex, int32_t message)
{
    BehaviourArguments arguments;
    arguments.isStateMessage = false;
    arguments.stateMachineID = int32_t(stateMachineID);
    return DispatchBehaviourMessage(sender, arguments, StateBehaviourKey{stateMachineID, layerIndex}, message);
}
