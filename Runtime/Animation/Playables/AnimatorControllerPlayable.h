// Plays an animator controller: its runtime records, the private subgraph its state machines write into, the
// parameters with their type checks and messages, layer queries, and the per-frame evaluation that resets the
// triggers the state machines consumed. The controller is reached through AnimatorControllerObject (the controller
// asset answers one, AnimatorController.h), and without one every parameter call answers "not initialised".
#pragma once
#include <vector>
#include "Runtime/Animation/Playables/AnimationEvents.h"
#include "Runtime/Animation/Playables/ControllerSubgraph.h"
#include "Runtime/Animation/Playables/ControllerPlayableRecords.h"
#include "Runtime/Animation/Playables/StateBehaviourSender.h"
#include "Runtime/Animation/RecordMemory/RecordAllocator.h"
#include "Runtime/Animation/Records/ControllerRecords.h"

enum ControllerParameterStatus : int32_t
{
    kParameterStatusDone = 1,
    kParameterStatusTypeMismatch = 2,
    kParameterStatusMissing = 4,
    kParameterStatusNotInitialised = 8,
    kParameterStatusCurve = 16,
};

class AnimatorControllerObject
{
public:
    virtual const movrel::ControllerConstant* GetConstant() const = 0;
    virtual movrel::ClipList GetClipTable() const = 0;
    virtual const char* GetName() const = 0;
    virtual int32_t GetInstanceID() const = 0;
    // The controller's state-machine behaviours by state and layer; none by default.
    virtual const StateBehaviourTable* GetBehaviours() const { return nullptr; }
    // The controller's text of a name hash (layer, state and parameter names); none by default.
    virtual const char* ResolveHash(uint32_t) const { return nullptr; }
    // The avatar mask of a layer, whose Transform entries keep the layer to the Transforms they name (its body
    // parts come compiled in the layer constant's body mask); none by default: every Transform.
    virtual const AvatarMaskRecord* GetLayerMask(uint32_t) const { return nullptr; }

protected:
    ~AnimatorControllerObject() = default;
};

class AnimatorControllerPlayable final : public AnimationPlayable,
                                         public movrel::StateMachineSender,
                                         public StateBehaviourSender
{
public:
    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    void PrepareFrame(PlayableVisit& visit) override;
    void Destroy() override;
    const void* GetAnimationClip() const override { return m_Controller; }
    // Hands each layer its body and skeleton masks (before the layer mixer binds with them), maps the parameters
    // the tree's curves animate to their values, and takes the parameter values the blends complete towards.
    void Bind(const AnimatorBindingSnapshot* snapshot = nullptr) override;
    void Unbind() override;
    // Both passes run on the parameter values; the prepare pass (the one narrowed to some values) also evaluates
    // the parameter curves and copies what they give into the parameters (their defaults where no clip drives them).
    void EvaluateAnimation(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input,
                           movrel::AnimationNodeOutput& output) override;
    // Itself only: its subgraph holds no other controller.
    void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& out) override { out.push_back(this); }

    // Each state machine's mixer captures its layer's own pose (the layer mixer's node output of its input), so a
    // pose playable of one layer never stands for the others; then the controller is no longer changed.
    void CapturePose(const AnimatorBindingSnapshot* snapshot = nullptr,
                     const movrel::AnimationNodeOutput* current = nullptr) override;

    void SetController(const AnimatorControllerObject* controller);
    bool IsInitialised() const { return m_Memory != nullptr; }
    // After the frame that first evaluated the machines (first-evaluation 1) the next ones are no longer first (2):
    // their clips get update messages instead of entry ones.
    void AdvanceFirstEvaluation();
    void EvaluateStateMachines(float dt);

    // Recording playback: the memory moved into one block of its own (kept while the recording plays), a recorded
    // copy taken in (the machines then stop stepping themselves: the Animator steps them along the recorded time),
    // and the machines let go again.
    void DetachControllerMemory();
    void RestoreControllerMemory(const movrel::ControllerMemory& saved);
    void EndPlayback();
    movrel::ControllerMemory* MutableMemory() { return m_Memory; }

    // Parameters by id (the name's hash): 1 done, 2 type mismatch, 4 no such parameter, 8 not initialised, 16 curve.
    int32_t GetFloat(uint32_t id, float& out) const;
    int32_t SetFloat(uint32_t id, float value);
    int32_t GetInteger(uint32_t id, int32_t& out) const;
    int32_t SetInteger(uint32_t id, int32_t value);
    int32_t GetBool(uint32_t id, bool& out) const;
    int32_t SetBool(uint32_t id, bool value);
    int32_t SetTrigger(uint32_t id) { return SetBool(id, true); }
    int32_t ResetTrigger(uint32_t id) { return SetBool(id, false); }
    // Setters answer 16 for a parameter a curve of the bound tree animates (the curve's value wins every frame).
    int32_t IsParameterControlledByCurve(uint32_t id) const;
    int32_t GetParameterCount() const;
    // Logs the texts of the status bits as warnings with the controller as context ("Hash %d" names an id).
    void ReportParameterStatus(int32_t status, const char* name) const;

    int32_t GetLayerCount() const;
    float GetLayerWeight(int32_t layer) const;
    void SetLayerWeight(int32_t layer, float weight);
    int32_t GetLayerIndex(const char* name) const;
    // The controller's text for a hash; empty without a controller or a text.
    const char* ResolveHash(uint32_t hash) const;
    const char* GetLayerName(int32_t layer) const;
    bool IsInTransition(int32_t layer) const;
    // Whether a state of the layer's machine has the id as its full, path or short name hash.
    bool HasState(int32_t layer, int32_t stateId) const;
    // The clips of the layer's current or next state whose weight is not 0, each with its instance id and the state's
    // weight times its own; false (the list untouched) for an invalid layer and, for the current state, while the
    // layer's machine runs an interrupted transition.
    bool GetClipInfos(int32_t layer, bool current, dynamic_array<AnimationEventClipInfo>& out) const;
    // The clips of weight other than 0 on the state mixer the list reads; 0 for an invalid layer or after an
    // interruption (transition state 0).
    int32_t GetClipInfoCount(int32_t layer, bool current) const;
    // The transition the layer runs; false (the record untouched) for an invalid layer or one not in transition.
    bool GetTransitionInfo(int32_t layer, AnimatorTransitionInfo& out) const;
    // One record per parameter in the controller's order with its text and default; none without a controller.
    void GetParameters(std::vector<ControllerParameter>& out) const;

    // Stores the layer's goto-state request (layer -1: the layer that has the state; id 0 there means layer 0). A time
    // of minus infinity replays nothing when the state is current and no transition runs.
    bool GotoState(int32_t layer, int32_t stateId, bool fixedTime, float time, float transitionDuration, float transitionTime);
    const movrel::GotoStateRequest* GotoRequest(int32_t layer) const;

    const ControllerSubgraph& Subgraph() const { return m_Subgraph; }
    const movrel::ControllerMemory* Memory() const { return m_Memory; }

    // The state machines' sender: sub-machine messages go to the installed dispatch; evaluation stops once the
    // Animator that plays the controller went away in a callback.
    bool Stopped() const override;
    bool HasBehaviours() const override;
    void SendStateMachineMessage(bool enter, uint32_t junctionFullNameID, int32_t layerIndex) override;
    // What the dispatch reads: the controller's behaviours (shared by every Animator playing it, no per-Animator
    // copies are made), the Animator that plays it and its own handle.
    bool IsSenderValid() const override;
    const StateBehaviourTable& Behaviours() const override;
    Object* SenderAnimator() const override;
    PlayableHandle ControllerHandle() const override { return const_cast<AnimatorControllerPlayable*>(this)->GetHandle(); }
    void SetBehaviourOwner(int32_t animatorInstanceID) { m_OwnerID = animatorInstanceID; }

    // A layer's current (0), next (1), exit (2) or interrupted (3) state as the last evaluation left it; false for a
    // layer or state that does not exist.
    bool GetStateInfo(int32_t layer, int32_t kind, movrel::ClipStateInfo& out) const;
    // The behaviour messages the last evaluation left per state machine.
    uint32_t GetStateMachineCount() const { return IsInitialised() ? uint32_t(m_Views.size()) : 0u; }
    const movrel::StateMachineOutput* GetStateMachineOutput(uint32_t machine) const;
    const movrel::ControllerConstant* GetConstant() const { return m_Constant; }

    // False without a controller; an index out of range also logs "Invalid Layer Index '%d'".
    bool IsLayerIndexValid(int32_t layer) const;

private:
    // The state mixer a clip query reads on the layer's machine mixer and that state's weight g (the machine's
    // input-0 weight): the current state on input 0 with g until its transition ends; the next state, and the current
    // one in the frame a transition ends (the mixers swap the frame after), on input 1 with 1 - g.
    AnimationMixerPlayable* ClipQueryMixer(int32_t layer, bool current, float& stateWeight) const;
    // The value element of a parameter id and its type, or the failing status.
    int32_t Find(uint32_t id, uint32_t wanted, uint32_t alsoAccepted, const movrel::ValueConstant*& element,
                 bool setter = false) const;
    bool IsCurveControlled(int32_t parameter) const;
    void HandLayerMasks();
    void BindCurveParameters(const AnimatorBindingSnapshot& snapshot);
    void ReleaseCurveParameters();
    void CopyParameterCurves(const AnimatorBindingSnapshot& snapshot, movrel::AnimationNodeOutput& output) const;
    void ReleaseRecords();
    void BuildPlayables();
    void ApplyLayerWeights();

    movrel::memory::MovrelAllocator m_Allocator{kMemAnimation};
    const AnimatorControllerObject* m_Controller = nullptr;
    const movrel::ControllerConstant* m_Constant = nullptr;
    movrel::ControllerInput* m_Input = nullptr;
    movrel::ControllerMemory* m_Memory = nullptr;
    // The length of the memory's own block once detached; 0 while the allocator owns it record by record.
    size_t m_MemoryLength = 0;
    movrel::ControllerWorkspace* m_Workspace = nullptr;
    ControllerSubgraph m_Subgraph;
    std::vector<StateMachineView> m_Views;
    std::vector<float> m_MotionSetWeights;
    // Per controller parameter the index of the bound value its curve gives, or -1; null while unbound or when no
    // curve animates a parameter. The pass mask is the prepare pass's narrowed mask with those values added.
    int32_t* m_CurveParameterMap = nullptr;
    movrel::ValueArray* m_ParameterValues = nullptr;
    movrel::ValueArrayMask* m_PassMask = nullptr;
    uint64_t m_ParameterSerial = 0;
    int32_t m_OwnerID = 0;
};
