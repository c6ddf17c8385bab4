// Animator (class 95): the component that animates its game object and the objects below it. It owns one playable
// graph with one animation output named "AnimatorOuput" targeting itself; every animation output that targets it is
// a bound output, evaluated each frame by the prepare and write passes (AnimatorPasses.h). Its stored controller
// (an AnimatorController asset, AnimatorController.h) plays through a controller playable of its own; no avatar class
// is registered in this system, so an Animator binds the default avatar.
#pragma once
#include "Runtime/Animation/Animator/AnimatorMotion.h"
#include <cstdint>
#include "Runtime/Animation/Animator/AvatarPlayback.h"
#include "Runtime/Animation/Records/AvatarRecords.h"
#include "Runtime/Animation/Director/PlayableHandle.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class AnimationPlayableOutput;
class AnimatorAvatarObject;
struct AnimatorAvatarRecords;
#include "Runtime/Animation/Playables/AnimationEvents.h"
class Playable;
class AnimatorControllerPlayable;
class AnimatorControllerObject;
class PlayableGraph;
struct AnimatorBoundValues;

enum AnimatorCullingMode : int32_t { kCullingNone = 0, kCullingSkipWrites = 1, kCullingComplete = 2 };
enum AnimatorUpdateMode : int32_t { kAnimatorUpdateNormal = 0, kAnimatorUpdateAnimatePhysics = 1, kAnimatorUpdateUnscaledTime = 2 };

// Parameter and trigger statuses; several controllers' results are ORed.
enum AnimatorParameterStatus : int32_t
{
    kParameterNoController = 0,
    kParameterSuccess = 1,
    kParameterTypeMismatch = 2,
    kParameterDoesNotExist = 4,
    kParameterNotInitialized = 8,
    kParameterControlledByCurve = 16,
    kParameterNoBoundOutput = 64,
};

// A request to bring a body part to a target over a state's normalised time (Animator::MatchTarget).
struct AnimatorTargetMatch
{
    float startNormalizedTime = -1.0f;  // -1: no request
    float targetNormalizedTime = 1.0f;
    // The state's normalised time the last matching step saw (where the rest of the way is measured from).
    float lastNormalizedTime = 0.0f;
    int32_t bodyPart = 0;
    int32_t stateID = -1;
    Vector3f targetPosition{0.0f, 0.0f, 0.0f};
    Quaternionf targetRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f positionWeights{1.0f, 1.0f, 1.0f};
    float rotationWeight = 0.0f;
    uint8_t targetReached = 0;

    bool IsRequested() const { return startNormalizedTime != -1.0f; }
};

struct BoundOutputEntry
{
    PlayableOutputHandle output;
    PlayableHandle source;
    int32_t sourceInputPort;
};

class Animator : public Behaviour
{
    VELMO_NATIVE_CLASS(Animator)
public:
    Animator(MemoryLabel label, ObjectCreationMode mode);
    ~Animator() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void RestoreDefaults() override;
    void PostLoad(int mode) override;
    void ReleaseBeforeDestroy() override;
    void OnDeactivated(int mode) override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;
    // Stage 0 for physics updates, 3 otherwise.
    void ApplyGraphStage();

    // Bound outputs.
    void AddBoundOutput(AnimationPlayableOutput* output);
    void RemoveBoundOutput(AnimationPlayableOutput* output);
    void OnBoundSourceChanged(Playable* source, int32_t port);
    bool HasBoundPlayables() const { return !m_BoundOutputs.empty(); }
    const dynamic_array<BoundOutputEntry>& GetBoundOutputs() const { return m_BoundOutputs; }
    // The first animation-typed playable from the entry's source along its port, or null.
    static Playable* RootPlayableOf(const BoundOutputEntry& entry);

    // Binding: the default avatar when the hierarchy is kept; the graph made on the way.
    void BindAll();
    void ClearBindings();
    void Rebind();
    bool EnsureBound();
    bool IsBound() const { return m_AvatarBound != 0; }
    // The values the bound trees evaluate into, built again when a tree or the set of bound outputs changed.
    AnimatorBoundValues* GetBoundValues() const { return m_Values; }
    bool ValuesNeedRebuilding() const { return m_Values == nullptr || m_ValuesDirty; }
    void BindValues();
    void ReleaseValues();

    // Culling.
    void SetupCulling();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible != 0; }
    void UpdateSourcePlayStates();

    // Script interface: statuses of the trigger calls, and the text a status gives a name ("" for none).
    int32_t SetTrigger(int32_t id);
    int32_t ResetTrigger(int32_t id);
    static int32_t StringToHash(const char* name);
    static const char* StatusText(int32_t status, const char* name, char* buffer, size_t size);
    // The controller playables below the bound outputs' root playables, in output order.
    void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& out) const;
    int32_t GetControllerPlayableCount() const;

    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode);
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion != 0; }
    void SetApplyRootMotion(bool on) { m_ApplyRootMotion = on ? 1 : 0; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending != 0; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy != 0; }
    // Whether every object below the Animator can be driven, or only the exposed Transforms from an avatar's skeleton
    // pose; the Animator binds again.
    void SetHasTransformHierarchy(bool on);
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization != 0; }
    int32_t GetAvatarReference() const { return m_Avatar; }
    int32_t GetControllerReference() const { return m_Controller; }
    const PlayableGraphHandle& GetGraphHandle() const { return m_Graph; }
    const PlayableOutputHandle& GetOutputHandle() const { return m_Output; }
    float GetSpeed() const { return m_Speed; }
    // Speeds below 0 play a recording back instead of recording (Animator speeds are otherwise unused here).
    void SetSpeed(float speed) { m_Speed = speed; }

    // The controller the Animator plays (no controller class is registered: the engine or a test hands one in); the
    // Animator owns its controller playable, the source of its own output. Null removes it.
    void SetControllerObject(const AnimatorControllerObject* controller);
    // The stored controller (a RuntimeAnimatorController's instance ID, 0 for none), played when no controller object
    // was handed in.
    void SetControllerReference(int32_t instanceID);
    // A controller that is going: when it is the one this Animator plays, its controller playable goes and the
    // Animator holds it no more (the stored reference stays, and finds nothing).
    void ForgetControllerObject(const AnimatorControllerObject& controller);
    AnimatorControllerPlayable* GetOwnedControllerPlayable() const;
    // The controller changed: the bindings are cleared and the owned controller playable destroyed (the graph keeps
    // playing); binding makes a new one.
    void OnControllerModified();
    // The avatar's per-Animator memory (the default avatar's while bound), kept between frames and recorded.
    movrel::AvatarMemory* GetAvatarMemory() const { return m_AvatarMemory; }
    // The avatar the Animator plays: one handed in (the engine's or a test's), else the stored "m_Avatar" asset; null
    // plays the default avatar. An avatar with a skeleton binds its records with the Animator, with or without the
    // hierarchy.
    void SetAvatarObject(const AnimatorAvatarObject* avatar);
    const AnimatorAvatarObject* GetAvatarObject() const;
    // The stored avatar reference (an Avatar asset's instance ID, 0 for none); the Animator binds again.
    void SetAvatarReference(int32_t instanceID);
    // An avatar whose constant `constant` was is loading another or going: an Animator bound over it binds again.
    void ForgetAvatarConstant(const movrel::AvatarConstant* constant);
    // The bound avatar's records; null for the default avatar and while unbound.
    AnimatorAvatarRecords* GetAvatarRecords() const { return m_AvatarRecords; }
    // The avatar has a human description with skeleton nodes: the write pass runs its human steps and IK.
    bool HasHumanAvatar() const;
    // The write pass's IK callbacks of one layer: "OnAnimatorIK" (the layer index) to the scripts that answer it,
    // then the states' IK messages.
    void RunIKCallbacks(int32_t layer);

    // Recording (AnimatorRecording.cpp). Recorder modes: 0 off, 1 playback, 2 recording. Each needs the owned
    // controller playable: without one the call is refused with a warning and answers false.
    enum RecorderMode : int32_t { kRecorderOff = 0, kRecorderPlayback = 1, kRecorderRecording = 2 };
    // frameCount 1 and more: a ring of that many frames, the oldest replaced; 0: a list that grows. Starts empty.
    // A ring larger than kMaxRecordedFrames is refused with a warning (its empty frames are made at once).
    enum : int32_t { kMaxRecordedFrames = 100000 };
    bool StartRecording(int32_t frameCount);
    // Ends recording or playback; the frames stay for a later playback.
    void StopRecording();
    // Plays the recording from its oldest frame; refused without frames.
    bool StartPlayback();
    void StopPlayback();
    // Moves a playback to a time on the recording's time line (the latest frame not after it); false when not
    // playing back, and for a time that is not finite (with a warning).
    bool SetPlaybackTime(float time);
    float GetPlaybackTime() const { return m_PlaybackTime; }
    float GetPlaybackDelta() const { return m_PlaybackDelta; }
    int32_t GetRecorderMode() const { return m_RecorderMode; }
    bool IsPlayingBack() const;
    const AvatarPlayback& GetRecording() const { return m_Playback; }
    // The passes' recorder steps: the frame's time step as the evaluation takes it (the playback delta while
    // playing back), the controller stepped along a playback, and a frame recorded after the write.
    void SetFrameTime(float timeStep);
    float GetFrameTimeStep() const { return m_AvatarInput.timeStep; }
    // What every evaluation of the trees reads of the Animator: the frame's time step and whether velocities blend
    // linearly (m_LinearVelocityBlending), both stored by SetFrameTime. The target-match index, its time and the
    // second flag are never written here: they keep -1, 1 and 0.
    const movrel::AvatarInput& GetAvatarInput() const { return m_AvatarInput; }
    void SetLinearVelocityBlending(bool on) { m_LinearVelocityBlending = on ? 1 : 0; }
    // The avatar memory's first-evaluation byte stays set only through zero time steps.
    void UpdateFirstEvaluation(float timeStep);
    void PlaybackControllerStep(float timeStep);
    void RecordStep(float timeStep);
    void SeekPlayback(float time);

    int32_t GetGuardFlags() const { return m_GuardFlags; }
    void SetGuardFlag(int32_t flag, bool on) { m_GuardFlags = on ? (m_GuardFlags | flag) : (m_GuardFlags & ~flag); }
    bool GetFireEvents() const { return m_FireEvents != 0; }
    void SetFireEvents(bool on) { m_FireEvents = on ? 1 : 0; }

    // Main thread: fires the events of the ranges the prepare pass collected while the Animator stays bound, then
    // empties the list (also with events off). Nothing while its own events are being fired.
    void FireAnimationEvents(dynamic_array<AnimationEventRange>& ranges);
    // Main thread: the state-machine-behaviour messages of the mask (1 enter, 2 exit, 4 update, 8 move, 16 IK) that
    // the last evaluation left on the current, interrupted and next states of every controller playable below the
    // bound outputs; true when a behaviour method ran to its end. The walk ends when the Animator unbinds or a
    // controller playable goes.
    bool DispatchBehaviourMessages(int32_t mask);
    // Main thread, in the prepare pass before the root motion: the controller playables below the bound outputs
    // leave their first evaluation behind.
    void AdvanceControllerFirstEvaluation();
    // The controller playables below the bound outputs name this Animator in their behaviours' messages.
    void AdoptControllerPlayables();
    // Main thread, after the events: "OnAnimatorMove" to the scripts that answer it; otherwise, with root motion
    // applied, the built-in motion offered to the component that moves the object ("OnAnimatorMoveBuiltin").
    // Playing a recording back, the step places the root at the recorded avatar transform (with root motion applied)
    // and sends nothing; the built-in motion is never applied then.
    void RootMotionStep();
    void ApplyBuiltinRootMotion();
    // Brings the body part (0 the root, the only one matched: a human avatar's matching is not built) to the target over the base layer's current
    // state's normalised time from start to target, with the position weighted per axis and the rotation by its
    // weight. Refused with a warning (false, no request) without a controller playing, during the base layer's
    // transition, on a human avatar, for another body part, or for a start past the target.
    bool MatchTarget(const Vector3f& position, const Quaternionf& rotation, int32_t bodyPart,
                     const Vector3f& positionWeights, float rotationWeight, float startNormalizedTime,
                     float targetNormalizedTime);
    void InterruptMatchTarget() { m_TargetMatch = AnimatorTargetMatch(); }
    bool IsMatchingTarget() const { return m_TargetMatch.IsRequested(); }
    // In the prepare evaluation of an Animator without a human avatar, once the frame's motion is made: the matching
    // step of a request, which moves the motion (where built-in root motion places the Transform) by the part of
    // the way left that this frame's stretch of the window takes; the target-reached byte is cleared every frame and
    // set in the frame the window ends, which ends the request.
    void ApplyTargetMatching(AnimatorMotion& motion);
    const AnimatorTargetMatch& GetTargetMatch() const { return m_TargetMatch; }
    // The root motion of the frame (reset and computed again by every prepare pass).
    AnimatorMotion& Motion() { return m_Motion; }
    const AnimatorMotion& Motion() const { return m_Motion; }

    // Counts of the passes' work, for tests and the player probe.
    struct PassCounts
    {
        uint32_t prepares = 0;
        uint32_t writes = 0;
        uint32_t builtinRootMotions = 0;
    };
    PassCounts& Counts() { return m_Counts; }
    uint32_t& PassMark() { return m_PassMark; }
    // Whether the Animator takes part in the pass its mark names, and the index of its job in that pass (-1 none).
    bool& PassJoined() { return m_PassJoined; }
    int32_t& PassJob() { return m_PassJob; }

private:
    void CreateGraph();
    void DestroyGraph();
    void CreateControllerPlayable();
    void DestroyControllerPlayable();
    void CreateAvatarMemory();
    void ReleaseAvatarMemory();
    void BindAvatarRecords();
    void ReleaseAvatarRecords();
    // Moves the avatar and controller memories into blocks of their own, so recorded copies can be taken in.
    void DetachMemories();
    bool RequireOwnedController(const char* what) const;
    void PlaceRootFromRecording();
    PlayableGraph* OwnGraph() const;
    int32_t SetTriggerValue(int32_t id, bool value);
    bool IsActiveInHierarchy() const;

    // What both passes read and mark for every Animator, sourceless or not, side by side after the Behaviour's
    // update-list byte: an idle frame touches one or two cache lines of each Animator rather than three.
    uint32_t m_PassMark = 0;
    int32_t m_PassJob = -1;
    bool m_PassJoined = false;
    uint8_t m_AvatarBound = 0;
    uint8_t m_Visible = 0;
    int32_t m_CullingMode = kCullingNone;
    PassCounts m_Counts;
    dynamic_array<BoundOutputEntry> m_BoundOutputs;
    int32_t m_UpdateMode = kAnimatorUpdateNormal;
    int32_t m_GuardFlags = 0;
    // Set once ReleaseBeforeDestroy (on the main thread) has let go of the graphs: the destructor may then run on the
    // batch-delete thread, where walking the director's graphs raced the main thread.
    bool m_GraphsReleased = false;
    // Instance IDs of the avatar and controller references (no class answers for them in this system).
    int32_t m_Avatar = 0;
    int32_t m_Controller = 0;
    uint8_t m_ApplyRootMotion = 0;
    uint8_t m_LinearVelocityBlending = 0;
    uint8_t m_HasTransformHierarchy = 1;
    uint8_t m_AllowConstantClipSamplingOptimization = 1;
    float m_Speed = 1.0f;
    PlayableGraphHandle m_Graph;
    PlayableOutputHandle m_Output;
    uint8_t m_FireEvents = 1;
    AnimatorBoundValues* m_Values = nullptr;
    bool m_ValuesDirty = true;
    AnimatorMotion m_Motion;
    AnimatorTargetMatch m_TargetMatch;

    const AnimatorAvatarObject* m_AvatarObject = nullptr;
    AnimatorAvatarRecords* m_AvatarRecords = nullptr;
    const AnimatorControllerObject* m_ControllerObject = nullptr;
    PlayableHandle m_OwnedController;
    movrel::memory::MovrelAllocator m_RecordAllocator{kMemAnimation};
    movrel::AvatarMemory* m_AvatarMemory = nullptr;
    // The length of the avatar memory's own block (a restored recorded copy); 0 while the allocator made it.
    size_t m_AvatarMemoryLength = 0;
    AvatarPlayback m_Playback{kMemAnimation};
    int32_t m_RecorderMode = kRecorderOff;
    float m_PlaybackDelta = 0.0f;
    float m_PlaybackTime = 0.0f;
    movrel::AvatarInput m_AvatarInput;
};

enum AnimatorGuardFlags : int32_t
{
    kAnimatorGuardRootMotion = 0x2,
    kAnimatorGuardIK = 0x4,
    kAnimatorGuardEvents = 0x8,
    kAnimatorGuardWriting = 0x10,
    kAnimatorGuardEngineRebind = 0x40,
};
