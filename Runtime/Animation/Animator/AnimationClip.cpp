/*
 * Keeps a clip's stored curves and their compiled form in step. Loading and SetCurves both end in
 * Compile, and playables are cut loose before the compiled data they are bound to is replaced or
 * destroyed.
 */
#include "Runtime/Animation/Animator/AnimationClip.h"

#include "Runtime/Animation/Animator/AnimationAssetRelease.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(AnimationClip, 1230, &ProduceNativeObject<AnimationClip>, nullptr, nullptr, nullptr)

AnimationClip::AnimationClip(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    m_Curves.TransferFields(transfer);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(AnimationClip)

void AnimationClip::PostLoad(int mode)
{
    // Transfer moves only the stored curves, so the compiled form has to be built after each load.
    Compile();
    NamedObject::PostLoad(mode);
}

void AnimationClip::ReleaseBeforeDestroy()
{
    // Done before the base class starts its own release, while the clip is still whole.
    ForgetAnimationClip(*this);
    NamedObject::ReleaseBeforeDestroy();
}

bool AnimationClip::SetCurves(const SampledCurves& curves)
{
    // Checked before anything is touched, so a refusal leaves the curves, the compiled form and
    // the playables as they were.
    if (!SampledCurvesFit(curves))
        return false;
    m_Curves = curves;
    // The playables bound the old constant: they take the clip again.
    ForgetAnimationClip(*this);
    Compile();
    return true;
}

void AnimationClip::Compile()
{
    if (!m_Compiled.Compile(m_Curves))
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "AnimationClip '%s': its stored curves do not fit together (a path and an attribute of "
                               "1, 3, 4, 5 or 6 per curve, at most one 5, human curves on distinct attributes, three "
                               "samples per curve and frame, a positive sample rate); it plays nothing",
                               GetName().c_str());
}
