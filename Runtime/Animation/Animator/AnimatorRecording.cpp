// The Animator's owned controller playable, its avatar memory and its recording: frames of both memories recorded
// after each write, and played back by taking a recorded frame into them and stepping the controller along the
// recorded time.
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/RecordMemory/RecordClone.h"
#include "Runtime/Animation/Records/AvatarRecords.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <cmath>

// Setting the controller already held changes nothing, so its playable goes on where it was. A
// null controller does not always leave the Animator without one: when bound,
// CreateControllerPlayable falls back to the stored reference in m_Controller.
void Animator::SetControllerObject(const AnimatorControllerObject* controller)
{
    if (controller == m_ControllerObject)
        return;
    // Must come before the creation below, which returns early while an owned playable still
    // exists.
    DestroyControllerPlayable();
    m_ControllerObject = controller;
    if (IsBound())
        CreateControllerPlayable();
}

// No playable is created here, unlike in the setters; m_ControllerObject is kept, so the next
// CreateControllerPlayable plays the same object.
void Animator::OnControllerModified()
{
    ClearBindings();
    DestroyControllerPlayable();
}

// Null once the director is gone or the playable was destroyed elsewhere, so callers ask again
// before each use instead of keeping the pointer.
AnimatorControllerPlayable* Animator::GetOwnedControllerPlayable() const
{
    if (DirectorManager::Instance() == nullptr)
        return nullptr;
    auto* playable = static_cast<Playable*>(m_OwnedController.Target());
    return playable != nullptr && !playable->IsDestroyed() ? static_cast<AnimatorControllerPlayable*>(playable) : nullptr;
}

void Animator::SetControllerReference(int32_t instanceID)
{
    if (instanceID == m_Controller)
        return;
    DestroyControllerPlayable();
    m_Controller = instanceID;
    // Cleared so that CreateControllerPlayable looks up the new ID; it does so only while no
    // object is held.
    m_ControllerObject = nullptr;
    if (IsBound())
        CreateControllerPlayable();
}

// Ignored for a controller this Animator does not hold. The stored reference stays, so a later
// creation may look the object up again.
void Animator::ForgetControllerObject(const AnimatorControllerObject& controller)
{
    if (m_ControllerObject != &controller)
        return;
    DestroyControllerPlayable();
    m_ControllerObject = nullptr;
}

void Animator::CreateControllerPlayable()
{
    // The stored controller is looked up when it is first played (it may load after the Animator).
    if (m_ControllerObject == nullptr && m_Controller != 0)
        if (const RuntimeAnimatorController* stored = PPtr<RuntimeAnimatorController>(m_Controller).Get())
            m_ControllerObject = stored->GetControllerObject();
    if (m_ControllerObject == nullptr || GetOwnedControllerPlayable() != nullptr)
        return;
    PlayableGraph* graph = OwnGraph();
    auto* output = DirectorManager::Instance() != nullptr ? static_cast<AnimationPlayableOutput*>(m_Output.Target()) : nullptr;
    if (graph == nullptr || output == nullptr)
        return;
    auto* playable = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
    playable->SetController(m_ControllerObject);
    // Kept as a handle, through which GetOwnedControllerPlayable notices that the playable was
    // destroyed.
    m_OwnedController = playable->GetHandle();
    output->SetSourcePlayable(playable);
}

void Animator::DestroyControllerPlayable()
{
    // Recording and playback end with the playable, even when there is none left to destroy; the
    // frames in m_Playback are not touched here.
    m_RecorderMode = kRecorderOff;
    AnimatorControllerPlayable* playable = GetOwnedControllerPlayable();
    m_OwnedController = PlayableHandle();
    if (playable == nullptr)
        return;
    // The output is disconnected only if it still plays this playable; a source set by someone
    // else stays. Target() is reached only with a live playable, hence with a director.
    if (auto* output = static_cast<AnimationPlayableOutput*>(m_Output.Target()); output != nullptr && output->GetSourcePlayable() == playable)
        output->SetSourcePlayable(nullptr);
    if (PlayableGraph* graph = OwnGraph())
        PlayableGraph::DestroyPlayable(*graph, playable->GetHandle());
}

void Animator::CreateAvatarMemory()
{
    if (m_AvatarMemory == nullptr)
        m_AvatarMemory = movrel::CreateAvatarMemory(m_RecordAllocator);
}

void Animator::ReleaseAvatarMemory()
{
    // A restored copy is one block; the allocator's own record is one block too (it holds no pointers).
    m_RecordAllocator.Deallocate(m_AvatarMemory);
    m_AvatarMemory = nullptr;
    // A length of 0 marks a record not yet cloned into one block, which is what DetachMemories
    // tests.
    m_AvatarMemoryLength = 0;
}

// Both halves are needed because a recorded frame holds the avatar memory and the controller
// memory; what names the calling method in the warning.
bool Animator::RequireOwnedController(const char* what) const
{
    if (GetOwnedControllerPlayable() != nullptr && m_AvatarMemory != nullptr)
        return true;
    ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__, "%s: the Animator plays no controller of its own.", what);
    return false;
}

bool Animator::StartRecording(int32_t frameCount)
{
    // Refused before any state changes, so a recording already running goes on.
    if (frameCount > kMaxRecordedFrames)
    {
        ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__,
                               "Animator.StartRecording: %d frames is more than a recording holds (%d).", frameCount, kMaxRecordedFrames);
        return false;
    }
    if (!RequireOwnedController("Animator.StartRecording"))
        return false;
    if (AnimatorControllerPlayable* controller = GetOwnedControllerPlayable())
        controller->EndPlayback();
    // Counts below 1 are all passed as 0: -5 gives 0, 1 gives 1.
    m_Playback.SetFrameCapacity(frameCount >= 1 ? frameCount : 0);
    m_RecorderMode = kRecorderRecording;
    m_PlaybackDelta = 0.0f;
    m_PlaybackTime = 0.0f;
    return true;
}

void Animator::StopRecording()
{
    StopPlayback();
}

bool Animator::StartPlayback()
{
    if (!RequireOwnedController("Animator.StartPlayback"))
        return false;
    // A start index of -1 means there is no frame to begin from.
    if (m_Playback.GetStartIndex() == -1)
    {
        ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__, "Animator.StartPlayback: nothing was recorded.");
        return false;
    }
    m_RecorderMode = kRecorderPlayback;
    SeekPlayback(m_Playback.GetFrame(size_t(m_Playback.GetStartIndex())).time);
    return true;
}

void Animator::StopPlayback()
{
    m_RecorderMode = kRecorderOff;
    m_PlaybackDelta = 0.0f;
    if (AnimatorControllerPlayable* controller = GetOwnedControllerPlayable())
        controller->EndPlayback();
}

bool Animator::SetPlaybackTime(float time)
{
    // NaN and the infinities stop here, since the time would otherwise flow into the playback
    // delta and from there into the frame's time step.
    if (!std::isfinite(time))
    {
        ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__, "Animator.SetPlaybackTime: the time %g is not a number of seconds.",
                               double(time));
        return false;
    }
    if (!IsPlayingBack())
        return false;
    SeekPlayback(time);
    return true;
}

// Recording at a negative speed counts as playback although the mode stays kRecorderRecording, so
// RecordStep takes up recording again once the speed is no longer negative.
bool Animator::IsPlayingBack() const
{
    return m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f);
}

void Animator::SetFrameTime(float timeStep)
{
    if (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f)
    {
        // A negative speed plays the recording on from the frame last reached (or from before its start).
        const int32_t current = m_Playback.GetCurrentIndex();
        // With the current frame at 2.0 and a step of 0.5 the seek goes to 2.5; with no current
        // frame it goes to -1.0 + 0.5 = -0.5.
        const float from = current >= 0 ? m_Playback.GetFrame(size_t(current)).time : -1.0f;
        SeekPlayback(from + timeStep);
    }
    else
        m_AvatarInput.timeStep = timeStep;
    if (IsPlayingBack())
    {
        // In playback the evaluation advances by the distance from the restored frame to the time
        // sought, not by the world's step. A seek to 1.5 that found a frame at 1.25 gives 0.25
        // once; clearing the delta makes later steps 0 until the next seek.
        m_AvatarInput.timeStep = m_PlaybackDelta;
        m_PlaybackDelta = 0.0f;
    }
    m_AvatarInput.linearVelocityBlending = m_LinearVelocityBlending;
}

void Animator::UpdateFirstEvaluation(float timeStep)
{
    if (m_AvatarMemory != nullptr)
        movrel::UpdateFirstEvaluation(*m_AvatarMemory, timeStep);
}

void Animator::RecordStep(float timeStep)
{
    AnimatorControllerPlayable* controller = GetOwnedControllerPlayable();
    if (m_ControllerObject == nullptr || controller == nullptr || m_AvatarMemory == nullptr ||
        m_RecorderMode != kRecorderRecording || m_Speed < 0.0f)
        return;
    // The step is scaled by the speed, so 0.25 at speed 2 is recorded as 0.5, and at speed 0 as 0.
    m_Playback.RecordFrame(*m_AvatarMemory, controller->MutableMemory(), m_Speed * timeStep);
}

// Copies the frame found for the time into the live memories, the avatar's first and then the
// controller's, and leaves the remainder of the time in m_PlaybackDelta for SetFrameTime.
void Animator::SeekPlayback(float time)
{
    movrel::AvatarMemory* avatar = nullptr;
    movrel::ControllerMemory* controller = nullptr;
    const float frameTime = m_Playback.SeekFrame(time, avatar, controller);
    // No frame was found: both live memories stay as they are.
    if (avatar == nullptr)
    {
        m_PlaybackDelta = 0.0f;
        m_PlaybackTime = 0.0f;
        return;
    }
    // Gives the avatar memory a single block of known length, which the in-place copy below needs
    // as its bounds.
    DetachMemories();
    m_PlaybackTime = time;
    size_t length = 0;
    movrel::AvatarMemory* restored = nullptr;
    if (m_AvatarMemory != nullptr)
    {
        // The current block is reused when the copy fits, so repeated seeks need not allocate.
        movrel::memory::InPlaceAllocator inPlace(m_AvatarMemory, m_AvatarMemoryLength);
        restored = movrel::CloneRecord(*avatar, inPlace, length);
    }
    if (restored == nullptr)
    {
        // The current block is too small (or gone): a block of the copy's length takes it.
        ReleaseAvatarMemory();
        if (void* block = m_RecordAllocator.Allocate(length != 0 ? length : sizeof(movrel::AvatarMemory), 16))
        {
            movrel::memory::InPlaceAllocator fresh(block, length != 0 ? length : sizeof(movrel::AvatarMemory));
            restored = movrel::CloneRecord(*avatar, fresh, length);
            if (restored == nullptr)
                m_RecordAllocator.Deallocate(block);
        }
        // The old block is already released, so m_AvatarMemory stays null; RecordStep and
        // RequireOwnedController test for that.
        if (restored == nullptr)
        {
            m_PlaybackDelta = 0.0f;
            m_PlaybackTime = 0.0f;
            return;
        }
    }
    m_AvatarMemory = restored;
    m_AvatarMemoryLength = length;
    m_PlaybackDelta = time - frameTime;
    // Reached only after the avatar memory was restored, so the controller never takes a frame
    // whose avatar half failed.
    if (AnimatorControllerPlayable* owned = GetOwnedControllerPlayable(); owned != nullptr && controller != nullptr)
        owned->RestoreControllerMemory(*controller);
}

void Animator::DetachMemories()
{
    AnimatorControllerPlayable* controller = GetOwnedControllerPlayable();
    if (m_ControllerObject == nullptr || controller == nullptr)
        return;
    // Done once: afterwards the length is set and later calls skip the clone. If cloning fails,
    // the old record stays in use.
    if (m_AvatarMemory != nullptr && m_AvatarMemoryLength == 0)
    {
        size_t length = 0;
        if (movrel::AvatarMemory* clone = movrel::CloneRecord(*m_AvatarMemory, m_RecordAllocator, length))
        {
            // Freed only after the clone succeeded, since the clone is read from it.
            m_RecordAllocator.Deallocate(m_AvatarMemory);
            m_AvatarMemory = clone;
            m_AvatarMemoryLength = length;
        }
    }
    controller->DetachControllerMemory();
}

void Animator::PlaybackControllerStep(float timeStep)
{
    AnimatorControllerPlayable* controller = GetOwnedControllerPlayable();
    if (controller == nullptr || !controller->IsInitialised())
        return;
    movrel::ControllerMemory& memory = *controller->MutableMemory();
    // Has to precede the evaluation, which works on this memory. A step of 0 on an enabled
    // Animator leaves the field at 0; a disabled one sets it even then.
    if (memory.m_FirstEval == 0 && (timeStep != 0.0f || !GetEnabled()))
        memory.m_FirstEval = 1;
    controller->EvaluateStateMachines(timeStep);
}
