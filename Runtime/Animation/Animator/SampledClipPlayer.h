// SampledClipPlayer (class 1203, a class of this engine's own): a clip authored as evenly sampled frames of Transform
// curves (each named by its path hash below the Animator and its attribute: 1 position, 3 scale, 4 Euler angles in
// degrees), played while the component is enabled by a graph of its own: one clip playable into an animation output
// that targets the Animator of the same game object. No clip or controller asset class exists in this system; this is
// how a scene plays a clip on an Animator without script code building the graph.
#pragma once
#include <cstdint>
#include "Runtime/Animation/Director/PlayableHandle.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationSetBindings.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Serialize/ObjectTransfer.h"

// The stored attribute of a curve that moves the Animator's root as root motion (its position; the path is not read).
enum : uint32_t { kSampledRootPosition = 5 };

class SampledClipPlayer final : public Behaviour, public AnimationClipObject
{
    VELMO_NATIVE_CLASS(SampledClipPlayer)
public:
    SampledClipPlayer(MemoryLabel label, ObjectCreationMode mode);
    ~SampledClipPlayer() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void PostLoad(int mode) override;
    void ReleaseBeforeDestroy() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    // Replaces the curves: per curve a path hash and an attribute, and frame-major samples (3 per curve per frame).
    // False, with the old curves kept, when they do not fit together.
    bool SetCurves(const dynamic_array<uint32_t>& pathHashes, const dynamic_array<uint32_t>& attributes,
                   const dynamic_array<float>& samples, float sampleRate, bool loop);
    // A rate that is not a positive finite number is refused.
    bool SetSampleRate(float sampleRate);
    void SetLoop(bool loop);
    float GetSampleRate() const { return m_SampleRate; }
    bool GetLoop() const { return m_Loop != 0; }
    const dynamic_array<uint32_t>& GetPathHashes() const { return m_PathHashes; }
    const dynamic_array<uint32_t>& GetAttributes() const { return m_Attributes; }
    const dynamic_array<float>& GetSamples() const { return m_Samples; }
    // The clip playable while the component plays (invalid otherwise).
    PlayableHandle GetClipPlayable() const { return m_Clip; }

    // The clip.
    double GetLength() const override;
    bool IsLooping() const override { return m_Loop != 0; }
    int32_t GetClipInstanceID() const override { return GetInstanceID(); }
    const movrel::ClipConstant* GetClipConstant() const override { return m_Constant; }
    const ClipCurveBinding* GetCurveBindings(int32_t& count) const override;

private:
    // The compiled constant and bindings of the stored curves; none when there are none, and an error as well when
    // they are inconsistent.
    void Compile();
    void ReleaseConstant();
    void Recompile();
    void StartGraph();
    void StopGraph();

    dynamic_array<uint32_t> m_PathHashes;
    dynamic_array<uint32_t> m_Attributes;
    dynamic_array<float> m_Samples;
    float m_SampleRate = 30.0f;
    uint8_t m_Loop = 1;

    movrel::memory::MovrelAllocator m_Allocator{kMemAnimation};
    movrel::ClipConstant* m_Constant = nullptr;
    dynamic_array<ClipCurveBinding> m_Bindings;
    PlayableGraphHandle m_Graph;
    PlayableHandle m_Clip;
};
