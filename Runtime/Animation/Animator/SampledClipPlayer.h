// SampledClipPlayer (class 1203, a class of this engine's own): a clip authored as evenly sampled frames of Transform
// curves (each named by its path hash below the Animator and its attribute: 1 position, 3 scale, 4 Euler angles in
// degrees), played while the component is enabled by a graph of its own: one clip playable into an animation output
// that targets the Animator of the same game object. A scene plays a clip on an Animator this way without a
// controller or script code building the graph; the clip asset (AnimationClip.h) stores its curves in the same form.
#pragma once
#include <cstdint>
#include "Runtime/Animation/Director/PlayableHandle.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationSetBindings.h"
#include "Runtime/Animation/Playables/SampledClipCurves.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Serialize/ObjectTransfer.h"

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
    float GetSampleRate() const { return m_Curves.sampleRate; }
    bool GetLoop() const { return m_Curves.loop != 0; }
    const dynamic_array<uint32_t>& GetPathHashes() const { return m_Curves.pathHashes; }
    const dynamic_array<uint32_t>& GetAttributes() const { return m_Curves.attributes; }
    const dynamic_array<float>& GetSamples() const { return m_Curves.samples; }
    // The clip playable while the component plays (invalid otherwise).
    PlayableHandle GetClipPlayable() const { return m_Clip; }

    // The clip.
    double GetLength() const override { return m_Compiled.GetLength(); }
    bool IsLooping() const override { return m_Curves.loop != 0; }
    int32_t GetClipInstanceID() const override { return GetInstanceID(); }
    const movrel::ClipConstant* GetClipConstant() const override { return m_Compiled.GetConstant(); }
    const ClipCurveBinding* GetCurveBindings(int32_t& count) const override { return m_Compiled.GetCurveBindings(count); }

private:
    // The compiled constant and bindings of the stored curves; none when there are none, and an error as well when
    // they are inconsistent.
    void Compile();
    void Recompile();
    void StartGraph();
    void StopGraph();

    SampledCurves m_Curves;

    CompiledSampledClip m_Compiled;
    PlayableGraphHandle m_Graph;
    PlayableHandle m_Clip;
};
