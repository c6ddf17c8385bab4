/*
 * Delivers the messages that state machines have recorded to the behaviours of the Animator's
 * controller playables. DispatchBehaviourMessages collects the controllers, keeps them as handles,
 * and for each layer sends the current, interrupted and next state's messages that the mask lets
 * through. A behaviour may destroy the controller or unbind the Animator, so the controller is
 * resolved from its handle again between these groups. The other two methods walk the same
 * collection to advance the first evaluation and to set the behaviour owner.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/Animator/StateBehaviourDispatch.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

namespace
{
// Whether the controller playable of the handle still exists with its records.
AnimatorControllerPlayable* LiveController(const PlayableHandle& handle)
{
    if (!handle.IsValid())
        return nullptr;
    auto* controller = dynamic_cast<AnimatorControllerPlayable*>(AsAnimationPlayable(static_cast<Playable*>(handle.Target())));
    return controller != nullptr && controller->IsInitialised() ? controller : nullptr;
}

// The message bits of the mask for one of a state machine's states, sent with that state's information.
bool SendMaskedMessage(AnimatorControllerPlayable& controller, int32_t layer, int32_t messages, int32_t mask, int32_t kind)
{
    // Only bits in both values are due: messages 5 with mask 4 leaves 4. When nothing is due the
    // state information is not fetched, and when it cannot be fetched nothing is sent.
    const int32_t due = messages & mask;
    movrel::ClipStateInfo info;
    if (due == 0 || !controller.GetStateInfo(layer, kind, info))
        return false;
    bool handled = false;
    // Bits 1, 2, 4, 8 and 16 go out in that order, one call each; higher bits are not sent. The
    // sender is checked before each, since the message before it may have changed that.
    for (int32_t bit = 1; bit <= 16; bit <<= 1)
        if ((due & bit) != 0 && controller.IsSenderValid())
            handled |= SendStateMessage(controller, info, layer, bit);
    return handled;
}
} // namespace

bool Animator::DispatchBehaviourMessages(int32_t mask)
{
    dynamic_array<AnimatorControllerPlayable*> found(kMemTempAlloc);
    CollectControllerPlayables(found);
    // Handles, since a behaviour may destroy a controller playable while the list is walked.
    dynamic_array<PlayableHandle> controllers(kMemTempAlloc);
    for (AnimatorControllerPlayable* controller : found)
    {
        // The owner is set even on a controller without behaviours, which is then left out of the
        // dispatch.
        controller->SetBehaviourOwner(GetInstanceID());
        if (!controller->Behaviours().IsEmpty())
            controllers.push_back(controller->GetHandle());
    }
    bool handled = false;
    for (const PlayableHandle& handle : controllers)
    {
        AnimatorControllerPlayable* controller = LiveController(handle);
        if (controller == nullptr || !controller->IsSenderValid() || controller->Memory()->m_FirstEval == 0 || !IsBound())
            continue;
        const uint32_t machines = controller->GetStateMachineCount();
        const uint32_t layers = uint32_t(controller->GetConstant()->m_LayerArray.size());
        // Messages go out by machine first and by layer within it. With layers 0 and 2 on machine
        // 0 and layer 1 on machine 1, the order is 0, 2, 1; the index test below lets each layer
        // through for its own machine only.
        for (uint32_t machine = 0; machine < machines; ++machine)
            for (uint32_t layer = 0; layer < layers; ++layer)
            {
                // Every call may destroy the Animator or the controller: both are looked at again before each.
                controller = LiveController(handle);
                if (controller == nullptr || !IsBound())
                    return handled;
                if (controller->GetConstant()->m_LayerArray[layer].record->stateMachineIndex != machine)
                    continue;
                const movrel::StateMachineOutput* output = controller->GetStateMachineOutput(machine);
                if (output == nullptr)
                    continue;
                const bool ended = output->transitionEnded != 0;
                // Copied out before the first send, because the output may be gone once a
                // behaviour has run.
                const int32_t current = output->currentMessages, interrupted = output->interruptedMessages,
                              next = output->nextMessages;
                // The kind selects the state whose information is sent along. After an ended
                // transition the current messages use 2 and the next ones 0; otherwise they use 0
                // and 1. Interrupted messages use 3 either way.
                handled |= SendMaskedMessage(*controller, int32_t(layer), current, mask, ended ? 2 : 0);
                // Returns instead of moving on, so the remaining controllers get no messages in
                // this dispatch either.
                if ((controller = LiveController(handle)) == nullptr || !IsBound())
                    return handled;
                handled |= SendMaskedMessage(*controller, int32_t(layer), interrupted, mask, 3);
                if ((controller = LiveController(handle)) == nullptr || !IsBound())
                    return handled;
                // No check follows this send: the loops look the controller up again before they
                // use it.
                handled |= SendMaskedMessage(*controller, int32_t(layer), next, mask, ended ? 0 : 1);
            }
    }
    return handled;
}

void Animator::AdvanceControllerFirstEvaluation()
{
    dynamic_array<AnimatorControllerPlayable*> controllers(kMemTempAlloc);
    CollectControllerPlayables(controllers);
    for (AnimatorControllerPlayable* controller : controllers)
        controller->AdvanceFirstEvaluation();
}

void Animator::AdoptControllerPlayables()
{
    dynamic_array<AnimatorControllerPlayable*> controllers(kMemTempAlloc);
    CollectControllerPlayables(controllers);
    // The same owner that a dispatch sets, given here without sending anything.
    for (AnimatorControllerPlayable* controller : controllers)
        controller->SetBehaviourOwner(GetInstanceID());
}
