// Bodies of Game.SoundSettings and its apply routine. The switches only choose among the mixer's four snapshots; the
// levels of music and effects in each are the mixer asset's.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"

using namespace corvan::vm;
using ApplyRoutine = Game_SoundSettings_ApplyRoutine;

// A new object starts with the master and both channels on, which ChooseSnapshot answers with
// bothOnSnapshot. No snapshot is applied here; that waits for a setter or ApplyNow.
void Game_SoundSettings_ctor(Game_SoundSettings* receiver, const VmMethodRecord*)
{
    receiver->snapshotTransitionTime = 0.1f;
    receiver->m_Master = true;
    receiver->m_ChannelA = true;
    receiver->m_ChannelB = true;
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}

// Switching one channel on while all sound is off brings back that channel alone.
void Game_SoundSettings_SetSwitch(Game_SoundSettings* receiver, Game_SoundSwitch soundSwitch, bool on, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    switch (soundSwitch)
    {
    case Game_SoundSwitch_Master:
        Game_SoundSettings_SetMaster(receiver, on, nullptr);
        break;
    case Game_SoundSwitch_ChannelA:
        if (on)
        {
            // SetMaster(false) leaves the channel fields as they were, so B may still be true
            // here. It is cleared first, or it would sound again together with A. With master off
            // and A and B both true, switching A on ends with A true, B false and master true,
            // hence onlyASnapshot.
            if (!receiver->m_Master)
                Game_SoundSettings_SetChannelB(receiver, false, nullptr);
            receiver->m_ChannelA = true;
            receiver->m_Master = true;
        }
        else
        {
            receiver->m_ChannelA = false;
            // The master follows the channel that is left: with B on it stays on, and with B off
            // too everything is off.
            receiver->m_Master = receiver->m_ChannelB;
        }
        // This also replaces the routine that SetChannelB may have queued above, so one transition
        // runs for the whole change.
        Game_SoundSettings_ApplySnapshot(receiver, nullptr);
        break;
    case Game_SoundSwitch_ChannelB:
        // The mirror of the A case: A is cleared so that B comes back alone. The master value set
        // here is only passing, since SetChannelB(true) below sets it to true and queues its own
        // routine in place of this one.
        if (on && !receiver->m_Master)
        {
            receiver->m_ChannelA = false;
            receiver->m_Master = receiver->m_ChannelB;
            Game_SoundSettings_ApplySnapshot(receiver, nullptr);
        }
        Game_SoundSettings_SetChannelB(receiver, on, nullptr);
        break;
    default:
        break;
    }
}

// Turning the master off keeps the channel fields, so turning it on again restores the earlier
// choice: A on and B off come back as A alone. If both channels are off there is nothing to
// restore, and both are switched on.
void Game_SoundSettings_SetMaster(Game_SoundSettings* receiver, bool on, const VmMethodRecord*)
{
    // Read before the field is overwritten; the both-channels rule applies only when the master
    // really goes from off to on.
    const bool wasOff = !CodegenNullCheck(receiver)->m_Master;
    receiver->m_Master = on;
    if (wasOff && on && !receiver->m_ChannelA && !receiver->m_ChannelB)
    {
        receiver->m_ChannelA = true;
        receiver->m_ChannelB = true;
    }
    Game_SoundSettings_ApplySnapshot(receiver, nullptr);
}

// Switching A on always brings the master on; switching it off leaves the master equal to B.
// Unlike SetSwitch, this never changes the other channel.
void Game_SoundSettings_SetChannelA(Game_SoundSettings* receiver, bool on, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_ChannelA = on;
    receiver->m_Master = on ? true : receiver->m_ChannelB;
    Game_SoundSettings_ApplySnapshot(receiver, nullptr);
}

// The same rule for B: the master becomes true if B is switched on or A is already true.
void Game_SoundSettings_SetChannelB(Game_SoundSettings* receiver, bool on, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_ChannelB = on;
    receiver->m_Master = on || receiver->m_ChannelA;
    Game_SoundSettings_ApplySnapshot(receiver, nullptr);
}

// Stores the three values as given, without deriving the master from the channels or the channels
// from the master. The combination true, false, false is therefore possible and chooses
// silentSnapshot.
void Game_SoundSettings_SetAll(Game_SoundSettings* receiver, bool master, bool channelA, bool channelB, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_Master = master;
    receiver->m_ChannelA = channelA;
    receiver->m_ChannelB = channelB;
    Game_SoundSettings_ApplySnapshot(receiver, nullptr);
}

// The three getters return the stored fields. After SetMaster(false) a channel getter can still
// say true while IsOn says false for the same channel.
bool Game_SoundSettings_get_master(Game_SoundSettings* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Master; }

bool Game_SoundSettings_get_channelA(Game_SoundSettings* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_ChannelA; }

bool Game_SoundSettings_get_channelB(Game_SoundSettings* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_ChannelB; }

// A channel is on only while the master is: master off silences whatever the channels hold.
bool Game_SoundSettings_IsOn(Game_SoundSettings* receiver, Game_SoundSwitch soundSwitch, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    switch (soundSwitch)
    {
    case Game_SoundSwitch_Master:
        return receiver->m_Master;
    case Game_SoundSwitch_ChannelA:
        return receiver->m_ChannelA && receiver->m_Master;
    case Game_SoundSwitch_ChannelB:
        return receiver->m_ChannelB && receiver->m_Master;
    default:
        return false;
    }
}

// Maps the three fields to one of four snapshots. The master is tested first, so channels kept
// while it is off have no effect. The result is whatever the field holds, null included; both
// callers that start a transition check it for null.
VelmoEngine_Audio_AudioMixerSnapshot* Game_SoundSettings_ChooseSnapshot(Game_SoundSettings* receiver, const VmMethodRecord*)
{
    if (!CodegenNullCheck(receiver)->m_Master)
        return receiver->silentSnapshot;
    if (receiver->m_ChannelA && receiver->m_ChannelB)
        return receiver->bothOnSnapshot;
    if (receiver->m_ChannelA)
        return receiver->onlyASnapshot;
    if (receiver->m_ChannelB)
        return receiver->onlyBSnapshot;
    // Reached with the master on and both channels off, as SetAll or SetMaster on an already on
    // master can leave it.
    return receiver->silentSnapshot;
}

// StopAllCoroutines(); StartCoroutine(Apply());  (a change replaces the transition still waiting for its frame)
void Game_SoundSettings_ApplySnapshot(Game_SoundSettings* receiver, const VmMethodRecord*)
{
    auto* behaviour = AsBase<VelmoEngine_ZiviDozavadod>(CodegenNullCheck(receiver));
    // Stops all of the component's coroutines, not just the apply routine, so another coroutine
    // started on this component would be ended by each switch change.
    VelmoEngine_ZiviDozavadod_StopAllCoroutines(behaviour, nullptr);
    auto* routine = NewObject<ApplyRoutine>(Game_SoundSettings_ApplySnapshot_Uses().ApplyRoutine);
    // The routine keeps the settings object rather than a chosen snapshot, so the choice is made
    // when it resumes.
    routine->settings = receiver;
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(behaviour, &routine->object, nullptr);
}

// yield return null; ChooseSnapshot().TransitionTo(snapshotTransitionTime); onApplied?.Invoke();
// A missing snapshot raises the null-reference error here, and onApplied is then not raised.
bool Game_SoundSettings_ApplyRoutine_MoveNext(ApplyRoutine* receiver, const VmMethodRecord*)
{
    // The first call only moves to state 1 and yields. Switch changes made before the routine
    // resumes each replace it, so they end in a single transition to the final choice.
    if (receiver->state == 0)
    {
        receiver->state = 1;
        return true;
    }
    if (receiver->state == 1)
    {
        // Set before the work, so a call after an error or after the end does nothing and returns
        // false.
        receiver->state = 2;
        Game_SoundSettings* settings = CodegenNullCheck(receiver->settings);
        VelmoEngine_Audio_AudioMixerSnapshot* snapshot = Game_SoundSettings_ChooseSnapshot(settings, nullptr);
        VelmoEngine_Audio_AudioMixerSnapshot_TransitionTo(CodegenNullCheck(snapshot), settings->snapshotTransitionTime, nullptr);
        if (settings->onApplied != nullptr)
            VelmoEngine_EventCallback_Invoke(settings->onApplied, nullptr);
    }
    return false;
}

// StopAllCoroutines(); ChooseSnapshot().TransitionTo(0); onApplied?.Invoke();
void Game_SoundSettings_ApplyNow(Game_SoundSettings* receiver, const VmMethodRecord*)
{
    // A routine still waiting is dropped first; otherwise it would start a second transition later
    // and raise onApplied again.
    VelmoEngine_ZiviDozavadod_StopAllCoroutines(AsBase<VelmoEngine_ZiviDozavadod>(CodegenNullCheck(receiver)), nullptr);
    VelmoEngine_Audio_AudioMixerSnapshot_TransitionTo(CodegenNullCheck(Game_SoundSettings_ChooseSnapshot(receiver, nullptr)), 0.0f, nullptr);
    if (receiver->onApplied != nullptr)
        VelmoEngine_EventCallback_Invoke(receiver->onApplied, nullptr);
}

// The one yielded value is null, so there is nothing to store for it.
CorvanObject* Game_SoundSettings_ApplyRoutine_get_Current(ApplyRoutine*, const VmMethodRecord*) { return nullptr; }

void Game_SoundSettings_ApplyRoutine_Reset(ApplyRoutine*, const VmMethodRecord*) { RaiseIteratorResetNotSupported(); }
