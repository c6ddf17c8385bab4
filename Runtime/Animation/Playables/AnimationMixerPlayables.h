// The animation playables that combine or alter their inputs: the weighted mixer, the state-machine mixer a
// controller uses per state machine (with its transition state), the layer mixer with its layer records, the offset
// playable and the pose playable that stands for a captured pose. The mixers blend their inputs' node outputs by the
// port weights; the others recurse.
#pragma once
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Playables/AvatarMaskRecord.h"

// The weighted blend of a mixer's inputs (weights as they are, not normalised): inputs of weight above 0 only; none
// leaves the output unmasked; one of weight exactly 1 evaluates straight into the output; otherwise each input is
// accumulated with its weight and what the weights leave short of 1 comes from the defaults.
void EvaluateWeightedBlend(AnimationPlayable& mixer, const AnimatorBindingSnapshot& snapshot,
                           const AnimationPassInput& input, movrel::AnimationNodeOutput& output);

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    void EvaluateAnimation(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input,
                           movrel::AnimationNodeOutput& output) override
    {
        EvaluateWeightedBlend(*this, snapshot, input, output);
    }
};

class AnimationStateMachineMixerPlayable final : public AnimationPlayable
{
public:
    // 2 while inputs are current, next and pose; 0 after an interruption put the pose first.
    int32_t GetTransitionState() const { return m_TransitionState; }
    void SetTransitionState(int32_t state) { m_TransitionState = state; }
    void EvaluateAnimation(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input,
                           movrel::AnimationNodeOutput& output) override
    {
        EvaluateWeightedBlend(*this, snapshot, input, output);
    }

private:
    int32_t m_TransitionState = 2;
};

// Replays the pose it last captured: its own node output, shaped by the values it was bound with, filled from the
// Animator's current output when a capture was asked for. Until then it drives nothing.
class AnimationPosePlayable final : public AnimationPlayable
{
public:
    ~AnimationPosePlayable() override;
    void Bind(const AnimatorBindingSnapshot* snapshot = nullptr) override;
    void Unbind() override;
    void CapturePose(const AnimatorBindingSnapshot* snapshot = nullptr,
                     const movrel::AnimationNodeOutput* current = nullptr) override;
    void EvaluateAnimation(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input,
                           movrel::AnimationNodeOutput& output) override;
    bool CaptureRequested() const { return m_CaptureRequested != 0; }
    // The chain's root learns of it, so the Animator captures before it evaluates the tree.
    void RequestCapture();
    uint32_t CaptureCount() const { return m_Captures; }
    bool GetFootIK() const { return m_FootIK != 0; }
    void SetFootIK(bool on) { m_FootIK = on ? 1 : 0; }

private:
    // Bound against the snapshot's values, so a captured pose of other values (rebuilt, or another Animator's) is
    // never read with this shape.
    bool HoldsValuesOf(const AnimatorBindingSnapshot& snapshot) const
    {
        return m_Output != nullptr && m_Serial == snapshot.serial;
    }

    movrel::memory::MovrelAllocator m_Allocator{kMemAnimation};
    movrel::AnimationNodeOutput* m_Output = nullptr;
    uint64_t m_Serial = 0;
    uint8_t m_CaptureRequested = 0;
    uint8_t m_Captured = 0;
    uint8_t m_FootIK = 0;
    uint32_t m_Captures = 0;
};

class AnimationOffsetPlayable final : public AnimationPlayable
{
public:
    AnimationOffsetPlayable();
    // Recurses; in the root-motion pass (the narrowed one) the motion frame its inputs made (motion transform 1) is
    // then carried by the offset: turned by its rotation, then moved by its position.
    void EvaluateAnimation(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input,
                           movrel::AnimationNodeOutput& output) override;
    struct Vector { float x, y, z; };
    struct Rotation { float x, y, z, w; };
    Vector GetPosition() const { return m_Position; }
    void SetPosition(Vector position) { m_Position = position; }
    // Normalised; identity when the stored rotation has (almost) no length.
    Rotation GetRotation() const;
    void SetRotation(Rotation rotation) { m_Rotation = rotation; }

private:
    Vector m_Position{0.0f, 0.0f, 0.0f};
    Rotation m_Rotation{0.0f, 0.0f, 0.0f, 1.0f};
};

struct AnimationLayerRecord
{
    // The Transforms the layer drives (a mask copy of the mixer's own; null: every one).
    movrel::MaskCopy* skeletonMask = nullptr;
    // Full human pose mask: 70 bits.
    uint64_t humanMaskLow = ~uint64_t(0);
    uint32_t humanMaskHigh = 0x3Fu;
    float weight = 0.0f;
    uint8_t reserved = 0;
    uint8_t additive = 0;
};

// Layers of its inputs, each with its records: the bound node output the layer evaluates into (kept, so a pose
// playable of the layer captures the layer's own pose), the value mask its skeleton mask makes and whether the
// layer's root motion counts.
class AnimationLayerMixerPlayable final : public AnimationPlayable
{
public:
    ~AnimationLayerMixerPlayable() override;
    void SetInputCount(int32_t count) override;
    void SetInputWeight(int32_t index, float weight) override;
    bool SetInputConnection(Playable* source, int32_t index) override;
    void Destroy() override;
    void Bind(const AnimatorBindingSnapshot* snapshot = nullptr) override;
    void Unbind() override;

    // The layer blend: a single non-additive layer evaluates straight into the output whatever its weight (its
    // result copied into the layer's node output); otherwise each layer of weight above 0 is evaluated into its node
    // output, masked by its value mask and blended over the layers before it, overriding by its weight or added.
    void EvaluateAnimation(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input,
                           movrel::AnimationNodeOutput& output) override;

    // Only layers whose layer weight is above 0 report their clips' events (even a clip just entered or left).
    void CollectAnimationEvents(dynamic_array<AnimationEventRange>& out, float weight) override;

    bool IsLayerAdditive(int32_t index) const;
    // The layer's human pose mask (the full one outside the layers).
    movrel::HumanPoseMask LayerHumanMask(int32_t index) const;
    void SetLayerHumanMask(int32_t index, const movrel::HumanPoseMask& mask);
    void SetLayerAdditive(int32_t index, bool additive);
    // The mask's human part and a copy of its skeleton part (none for a mask without elements); the tree rebinds.
    void SetLayerMaskFromAvatarMask(int32_t index, const AvatarMaskRecord& mask);
    // The same for a tree being bound (its controller hands each layer its masks before the mixer binds): the body
    // mask as compiled and the skeleton part of a mask record (none: every Transform), no rebinding asked for (it
    // would rebind the tree every frame). False for an index outside the layers.
    bool StoreLayerMasks(int32_t index, const movrel::HumanPoseMask& human, const AvatarMaskRecord* skeleton);
    const AnimationLayerRecord* GetLayer(int32_t index) const;
    size_t GetLayerCount() const { return m_Layers.size(); }
    // The layer records follow the input count (new ones default, dropped ones release their masks), and the tree
    // rebinds.
    void FollowInputCount();

    // The layer's node output bound with these values (null when unbound, bound with other values or outside).
    movrel::AnimationNodeOutput* LayerOutput(const AnimatorBindingSnapshot& snapshot, int32_t index) const;
    // The values the layer drives, and whether its root motion counts; bound only.
    const movrel::ValueArrayMask* LayerValueMask(int32_t index) const;
    bool LayerHandsOnRootMotion(int32_t index) const;
    // The layer's human pose mask as a blend of human poses takes it: the finger bits only for a hand the avatar's
    // human has.
    movrel::HumanPoseMask LayerBlendHumanMask(const AnimatorBindingSnapshot& snapshot, int32_t index) const;

private:
    void ReleaseLayerRecords();
    bool HoldsValuesOf(const AnimatorBindingSnapshot& snapshot) const
    {
        return m_Serial == snapshot.serial && m_Outputs.size() == size_t(GetInputCount());
    }
    void CopyIntoLayerOutput(const AnimatorBindingSnapshot& snapshot, const movrel::AnimationNodeOutput& output,
                             int32_t index);

    dynamic_array<movrel::AnimationNodeOutput*> m_Outputs{kMemDynamicArray};
    dynamic_array<movrel::ValueArrayMask*> m_ValueMasks{kMemDynamicArray};
    dynamic_array<uint8_t> m_RootMotion{kMemDynamicArray};
    dynamic_array<AnimationLayerRecord> m_Layers{kMemDynamicArray};
    movrel::memory::MovrelAllocator m_Allocator{kMemAnimation};
    uint64_t m_Serial = 0;
};
