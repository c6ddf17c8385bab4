// AnimationClip (class 1230, a class of this engine's own): a clip asset authored as evenly sampled frames of
// Transform curves (SampledClipCurves.h), compiled when loaded. Controllers play it from their clip tables and scripts
// through clip playables; a clip whose stored curves do not fit together is reported and plays nothing.
#pragma once
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/SampledClipCurves.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class AnimationClip final : public NamedObject, public AnimationClipObject
{
    VELMO_NATIVE_CLASS(AnimationClip)
public:
    AnimationClip(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    void PostLoad(int mode) override;
    // No playable goes on playing the clip once it is gone.
    void ReleaseBeforeDestroy() override;

    // Replaces the curves; false, with the old ones kept, when they do not fit together.
    bool SetCurves(const SampledCurves& curves);
    const SampledCurves& GetCurves() const { return m_Curves; }

    double GetLength() const override { return m_Compiled.GetLength(); }
    bool IsLooping() const override { return m_Curves.loop != 0; }
    int32_t GetClipInstanceID() const override { return GetInstanceID(); }
    const movrel::ClipConstant* GetClipConstant() const override { return m_Compiled.GetConstant(); }
    const ClipCurveBinding* GetCurveBindings(int32_t& count) const override { return m_Compiled.GetCurveBindings(count); }

private:
    void Compile();

    SampledCurves m_Curves;
    CompiledSampledClip m_Compiled;
};
