// The base of every playable that produces animation (data type 0): the binding bytes and the operations through
// which the owning Animator binds a tree, gathers from it and evaluates it into node outputs. The base recurses: every
// operation walks the inputs in port order, through playables of other data types along the same port index.
#pragma once
#include <cstdint>
#include <utility>
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class AnimationClipPlayable;
class AnimationClipObject;
#include "Runtime/Animation/Playables/AnimationEvents.h"
#include "Runtime/Animation/Playables/AnimationEvaluation.h"
class AnimatorControllerPlayable;

// The Playable int32 field of the animation playables: clips, controller playables, a controller's own playables.
enum : int32_t { kKindClipPlayable = 1, kKindControllerPlayable = 3, kKindControllerInternal = 7 };

class AnimationPlayable : public Playable
{
public:
    AnimationPlayable();

    bool SetInputConnection(Playable* source, int32_t index) override;
    void Destroy() override;

    // Without a snapshot (an Animator that binds no values) nothing is looked up.
    virtual void Bind(const AnimatorBindingSnapshot* snapshot = nullptr);
    virtual void Unbind() { m_Bound = 0; }
    virtual bool NeedsRebinding();
    // No playable of this system is ready (the asynchronous clip loading it waits for does not exist).
    virtual bool IsReady();
    virtual const void* GetAnimationClip() const { return nullptr; }
    virtual void SetEventMode(int32_t) {}
    virtual void CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& out);
    virtual void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& out);
    // The event ranges of the clips below, each input's weight the product of the port weights down to it.
    virtual void CollectAnimationEvents(dynamic_array<AnimationEventRange>& out, float weight);
    // Clears connections-changed and recurses; a pose playable asked to capture copies the current node output
    // (the values the Animator last wrote) into its own. Without a snapshot or current output nothing is copied.
    virtual void CapturePose(const AnimatorBindingSnapshot* snapshot = nullptr,
                             const movrel::AnimationNodeOutput* current = nullptr);
    // The animation pass: the values of the tree into the output (mask entries 1 where the tree drives a value).
    virtual void EvaluateAnimation(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input,
                                   movrel::AnimationNodeOutput& output);
    virtual void CollectClips(dynamic_array<const AnimationClipObject*>& out);

    // The animation playable on input port i, through playables of other data types along the same port index.
    AnimationPlayable* AnimationInput(int32_t port) const;
    // The root animation playable of the chain this one feeds (walked up through output port 0), or null.
    AnimationPlayable* ChainRoot();
    // Needs rebinding, and the chain's root knows a playable below it does.
    void MarkNeedsRebinding();

    bool IsBound() const { return m_Bound != 0; }
    bool ConnectionsChanged() const { return m_ConnectionsChanged != 0; }
    void ClearConnectionsChanged() { m_ConnectionsChanged = 0; }
    bool NeedsOwnRebinding() const { return m_NeedsRebinding != 0; }
    bool SubtreeNeedsRebinding() const { return m_SubtreeNeedsRebinding != 0; }
    void SetSubtreeNeedsRebinding(bool on) { m_SubtreeNeedsRebinding = on ? 1 : 0; }
    bool ControllerChanged() const { return m_ControllerChanged != 0; }
    // Set on a chain's root when a pose playable below it asks to capture: the Animator's prepare pass then captures
    // the tree before evaluating it.
    bool CaptureRequestedBelow() const { return m_SubtreeCaptureRequested != 0; }
    void SetCaptureRequestedBelow(bool on) { m_SubtreeCaptureRequested = on ? 1 : 0; }
    void SetControllerChanged(bool on) { m_ControllerChanged = on ? 1 : 0; }

protected:
    void FinishBind()
    {
        m_Bound = 1;
        m_NeedsRebinding = 0;
    }

private:
    uint8_t m_ConnectionsChanged = 0;
    uint8_t m_ControllerChanged = 0;
    uint8_t m_NeedsRebinding = 0;
    uint8_t m_SubtreeNeedsRebinding = 0;
    uint8_t m_Bound = 0;
    uint8_t m_SubtreeCaptureRequested = 0;
};

// The animation playable a playable is (data type 0 is only ever an AnimationPlayable), or null.
inline AnimationPlayable* AsAnimationPlayable(Playable* playable)
{
    return playable != nullptr && playable->GetDataType() == kPlayableDataAnimation ? static_cast<AnimationPlayable*>(playable) : nullptr;
}

// Creates a playable of type T in the graph (PlayableGraph::AddPlayable).
template<class T, class... Args>
T* CreateAnimationPlayable(PlayableGraph& graph, Args&&... args)
{
    T* playable = VELMO_NEW(T, kMemDirector)(std::forward<Args>(args)...);
    PlayableGraph::AddPlayable(graph, *playable);
    return playable;
}
