/*
 * Carries managed Animator calls into the native Animator and logs failed triggers as warnings. A
 * trigger call turns the managed object into its Animator and the text into UTF-8, then goes
 * through the by-name functions that native code can call too, so both routes report alike. The
 * match-target calls hand their values straight on. The internal calls become available only after
 * the installer has added the registrar and the registrar has run.
 */
#include "Runtime/Animation/Bindings/AnimatorBindings.h"

#include "Runtime/Animation/Bindings/AnimationPlayableBindings.h"
#include "Runtime/Animation/Bindings/ManagedValueRecords.h"
#include "Runtime/Animation/Bindings/PlayableHandleBindings.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Director/DirectorPlayerLoop.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Statuses other than success with a text of their own are reported with the Animator as context.
int32_t Report(Animator& animator, int32_t status, const char* name)
{
    char buffer[512];
    // Some statuses have no text, and those stay out of the log while the caller still gets the
    // status. The text may lie in the stack buffer, so it has to be used before this function
    // returns.
    const char* text = Animator::StatusText(status, name, buffer, sizeof(buffer));
    if (status != kParameterSuccess && text[0] != '\0')
        ReportLogMessage(text, 0, __FILE__, __LINE__, kLogModeWarning, animator.GetInstanceID());
    return status;
}

int32_t AnimatorStringToHash(ScriptingStringPtr name)
{
    if (name == nullptr)
        return 0;
    return Animator::StringToHash(ManagedStringRefToUtf8(name).c_str());
}

void AnimatorSetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SetAnimatorTriggerByName(NativeOrRaise<Animator>(self), ManagedStringRefToUtf8(name).c_str());
}

void AnimatorResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ResetAnimatorTriggerByName(NativeOrRaise<Animator>(self), ManagedStringRefToUtf8(name).c_str());
}

bool AnimatorGetHasBoundPlayables(ScriptingObjectPtr self)
{
    return NativeOrRaise<Animator>(self).HasBoundPlayables();
}

// Read through a reference to the caller's own value, so field order and sizes have to agree with
// the managed struct: position first, then the rotation weight.
struct WeightMaskValue
{
    Vector3Value position;
    float rotation;
};

void AnimatorMatchTarget(ScriptingObjectPtr self, Vector3Value& position, QuaternionValue& rotation, int32_t bodyPart,
                         WeightMaskValue& mask, float start, float target)
{
    NativeOrRaise<Animator>(self).MatchTarget(Vector3f(position.x, position.y, position.z),
                                               Quaternionf(rotation.x, rotation.y, rotation.z, rotation.w), bodyPart,
                                               Vector3f(mask.position.x, mask.position.y, mask.position.z), mask.rotation,
                                               start, target);
}

void AnimatorInterruptMatchTarget(ScriptingObjectPtr self)
{
    NativeOrRaise<Animator>(self).InterruptMatchTarget();
}

bool AnimatorGetIsMatchingTarget(ScriptingObjectPtr self)
{
    return NativeOrRaise<Animator>(self).IsMatchingTarget();
}

void RegisterAnimatorInternalCalls()
{
    // Each name must match the managed method exactly and each native signature its parameters;
    // the compiler checks neither against the managed side.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Animator::StringToHash", corvan::vm::InternalCallOf<&AnimatorStringToHash>()},
        {"VelmoEngine.Animator::SetTriggerString", corvan::vm::InternalCallOf<&AnimatorSetTriggerString>()},
        {"VelmoEngine.Animator::ResetTriggerString", corvan::vm::InternalCallOf<&AnimatorResetTriggerString>()},
        {"VelmoEngine.Animator::get_hasBoundPlayables", corvan::vm::InternalCallOf<&AnimatorGetHasBoundPlayables>()},
        {"VelmoEngine.Animator::INTERNAL_CALL_MatchTarget", corvan::vm::InternalCallOf<&AnimatorMatchTarget>()},
        {"VelmoEngine.Animator::InterruptMatchTarget", corvan::vm::InternalCallOf<&AnimatorInterruptMatchTarget>()},
        {"VelmoEngine.Animator::get_isMatchingTarget", corvan::vm::InternalCallOf<&AnimatorGetIsMatchingTarget>()},
    };
    RegisterInternalCalls(kCalls);
}
}  // namespace

int32_t SetAnimatorTriggerByName(Animator& animator, const char* name)
{
    // The Animator is given the hash alone; the text goes along so that a warning can name the
    // trigger.
    return Report(animator, animator.SetTrigger(Animator::StringToHash(name)), name);
}

int32_t ResetAnimatorTriggerByName(Animator& animator, const char* name)
{
    return Report(animator, animator.ResetTrigger(Animator::StringToHash(name)), name);
}

bool InstallAnimatorBindings()
{
    // The first two calls serve to link their modules in, so no result is used. The chain below
    // stops at the first installer that fails, so the Animator's own registrar is added last and
    // only if both others succeeded.
    EnsureDirectorModuleLinked();
    (void)Animator::GetTypeRecordStatic();
    // The playable values' and typed animation playables' calls come with the Animator's: all reach objects of the
    // playables core.
    return InstallPlayableHandleBindings() && InstallAnimationPlayableBindings() &&
           AddInternalCallRegistrar(&RegisterAnimatorInternalCalls);
}
