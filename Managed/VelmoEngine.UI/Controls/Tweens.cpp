// Bodies of the colour and float tween records, their events and the tween driver with its coroutine. A record
// makes its event on the first listener only, so a zero-filled record is a valid tween without a target.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"

#include <algorithm>

using namespace velmo_ui;
using corvan::vm::CallMethod;
using corvan::vm::CodegenNullCheck;

namespace
{
// Limits a fraction to 0 to 1, so a step that runs past the end lands on the target: 1.3 becomes
// 1.
float Clamped(float fraction) { return std::clamp(fraction, 0.0f, 1.0f); }
} // namespace

void VelmoEngine_UI_ColorTweenEvent_ctor(VelmoEngine_UI_ColorTweenEvent* receiver, const VmMethodRecord*)
{
    CallMethod<void>(VelmoEngine_UI_ColorTweenEvent_ctor_Uses().VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Color_ctor, &receiver->object);
}

void VelmoEngine_UI_FloatTweenEvent_ctor(VelmoEngine_UI_FloatTweenEvent* receiver, const VmMethodRecord*)
{
    CallMethod<void>(VelmoEngine_UI_FloatTweenEvent_ctor_Uses().VelmoEngine_Events_VelmoEvent_1_Single_ctor, &receiver->object);
}

// The colour record's plain accessors.
VelmoEngine_Color VelmoEngine_UI_ColorTween_get_startColor(VelmoEngine_UI_ColorTween* receiver, const VmMethodRecord*) { return receiver->m_StartColor; }
void VelmoEngine_UI_ColorTween_set_startColor(VelmoEngine_UI_ColorTween* receiver, VelmoEngine_Color value, const VmMethodRecord*) { receiver->m_StartColor = value; }
VelmoEngine_Color VelmoEngine_UI_ColorTween_get_targetColor(VelmoEngine_UI_ColorTween* receiver, const VmMethodRecord*) { return receiver->m_TargetColor; }
void VelmoEngine_UI_ColorTween_set_targetColor(VelmoEngine_UI_ColorTween* receiver, VelmoEngine_Color value, const VmMethodRecord*) { receiver->m_TargetColor = value; }
VelmoEngine_UI_ColorTweenChannels VelmoEngine_UI_ColorTween_get_channels(VelmoEngine_UI_ColorTween* receiver, const VmMethodRecord*) { return receiver->m_Channels; }
void VelmoEngine_UI_ColorTween_set_channels(VelmoEngine_UI_ColorTween* receiver, VelmoEngine_UI_ColorTweenChannels value, const VmMethodRecord*) { receiver->m_Channels = value; }
float VelmoEngine_UI_ColorTween_get_duration(VelmoEngine_UI_ColorTween* receiver, const VmMethodRecord*) { return receiver->m_Duration; }
void VelmoEngine_UI_ColorTween_set_duration(VelmoEngine_UI_ColorTween* receiver, float value, const VmMethodRecord*) { receiver->m_Duration = value; }
bool VelmoEngine_UI_ColorTween_get_useUnscaledTime(VelmoEngine_UI_ColorTween* receiver, const VmMethodRecord*) { return receiver->m_UseUnscaledTime; }
void VelmoEngine_UI_ColorTween_set_useUnscaledTime(VelmoEngine_UI_ColorTween* receiver, bool value, const VmMethodRecord*) { receiver->m_UseUnscaledTime = value; }
bool VelmoEngine_UI_ColorTween_HasTarget(VelmoEngine_UI_ColorTween* receiver, const VmMethodRecord*) { return receiver->m_Target != nullptr; }

// The four channels interpolated, then the ones the record keeps put back to the start's.
void VelmoEngine_UI_ColorTween_ApplyAt(VelmoEngine_UI_ColorTween* receiver, float fraction, const VmMethodRecord*)
{
    // A record without listeners has no event to raise, so there is nothing to compute.
    if (receiver->m_Target == nullptr)
        return;
    const float t = Clamped(fraction);
    const VelmoEngine_Color& a = receiver->m_StartColor;
    const VelmoEngine_Color& b = receiver->m_TargetColor;
    // Going from (1, 1, 1, 0) to (0, 0, 0, 1) at fraction 0.25 gives (0.75, 0.75, 0.75, 0.25).
    // ColorOnly then sends (0.75, 0.75, 0.75, 0) and AlphaOnly sends (1, 1, 1, 0.25). Any other
    // channel value sends all four as computed.
    VelmoEngine_Color c{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    if (receiver->m_Channels == VelmoEngine_UI_ColorTweenChannels_ColorOnly)
        c.a = a.a;
    else if (receiver->m_Channels == VelmoEngine_UI_ColorTweenChannels_AlphaOnly)
        c = VelmoEngine_Color{a.r, a.g, a.b, c.a};
    CallMethod<void>(VelmoEngine_UI_ColorTween_ApplyAt_Uses().VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Color_Invoke, &receiver->m_Target->object, c);
}

// Listeners add up on one event. The record holds a pointer to it, so copies of the record made
// after the first listener share that event, while copies made before it have none.
void VelmoEngine_UI_ColorTween_AddListener(VelmoEngine_UI_ColorTween* receiver, VelmoEngine_EventCallback_1_VelmoEngine_Color* callback, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_ColorTween_AddListener_Uses();
    if (receiver->m_Target == nullptr)
    {
        auto* target = corvan::vm::NewObject<VelmoEngine_UI_ColorTweenEvent>(uses.ColorTweenEvent);
        VelmoEngine_UI_ColorTweenEvent_ctor(target, nullptr);
        // Stored only once its constructor has run, so the record never points at an event that is
        // half set up.
        receiver->m_Target = target;
    }
    CallMethod<void>(uses.VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Color_Subscribe, &receiver->m_Target->object, &callback->object);
}

// The float record's plain accessors.
float VelmoEngine_UI_FloatTween_get_startValue(VelmoEngine_UI_FloatTween* receiver, const VmMethodRecord*) { return receiver->m_StartValue; }
void VelmoEngine_UI_FloatTween_set_startValue(VelmoEngine_UI_FloatTween* receiver, float value, const VmMethodRecord*) { receiver->m_StartValue = value; }
float VelmoEngine_UI_FloatTween_get_targetValue(VelmoEngine_UI_FloatTween* receiver, const VmMethodRecord*) { return receiver->m_TargetValue; }
void VelmoEngine_UI_FloatTween_set_targetValue(VelmoEngine_UI_FloatTween* receiver, float value, const VmMethodRecord*) { receiver->m_TargetValue = value; }
float VelmoEngine_UI_FloatTween_get_duration(VelmoEngine_UI_FloatTween* receiver, const VmMethodRecord*) { return receiver->m_Duration; }
void VelmoEngine_UI_FloatTween_set_duration(VelmoEngine_UI_FloatTween* receiver, float value, const VmMethodRecord*) { receiver->m_Duration = value; }
bool VelmoEngine_UI_FloatTween_get_useUnscaledTime(VelmoEngine_UI_FloatTween* receiver, const VmMethodRecord*) { return receiver->m_UseUnscaledTime; }
void VelmoEngine_UI_FloatTween_set_useUnscaledTime(VelmoEngine_UI_FloatTween* receiver, bool value, const VmMethodRecord*) { receiver->m_UseUnscaledTime = value; }
bool VelmoEngine_UI_FloatTween_HasTarget(VelmoEngine_UI_FloatTween* receiver, const VmMethodRecord*) { return receiver->m_Target != nullptr; }

// The value is worked out from the start each time, not from the last step, so errors do not build
// up. From 2 to 10, fraction 0.25 gives 2 + 8 * 0.25 = 4, and 1.5 is clamped and gives 10.
void VelmoEngine_UI_FloatTween_ApplyAt(VelmoEngine_UI_FloatTween* receiver, float fraction, const VmMethodRecord*)
{
    if (receiver->m_Target == nullptr)
        return;
    const float value = receiver->m_StartValue + (receiver->m_TargetValue - receiver->m_StartValue) * Clamped(fraction);
    CallMethod<void>(VelmoEngine_UI_FloatTween_ApplyAt_Uses().VelmoEngine_Events_VelmoEvent_1_Single_Invoke, &receiver->m_Target->object, value);
}

// Works like the colour record's AddListener, with an event that carries a float.
void VelmoEngine_UI_FloatTween_AddListener(VelmoEngine_UI_FloatTween* receiver, VelmoEngine_EventCallback_1_Single* callback, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_FloatTween_AddListener_Uses();
    if (receiver->m_Target == nullptr)
    {
        auto* target = corvan::vm::NewObject<VelmoEngine_UI_FloatTweenEvent>(uses.FloatTweenEvent);
        VelmoEngine_UI_FloatTweenEvent_ctor(target, nullptr);
        receiver->m_Target = target;
    }
    CallMethod<void>(uses.VelmoEngine_Events_VelmoEvent_1_Single_Subscribe, &receiver->m_Target->object, &callback->object);
}

// What the driver asks of either record, by overload.
namespace
{
// These overloads let the driver and routine templates serve both records. The templates also read
// m_Duration and m_UseUnscaledTime directly, so a further record type would need those two fields
// as well as its own overloads.
bool HasTarget(VelmoEngine_UI_ColorTween& tween) { return VelmoEngine_UI_ColorTween_HasTarget(&tween, nullptr); }
bool HasTarget(VelmoEngine_UI_FloatTween& tween) { return VelmoEngine_UI_FloatTween_HasTarget(&tween, nullptr); }
void ApplyAt(VelmoEngine_UI_ColorTween& tween, float fraction) { VelmoEngine_UI_ColorTween_ApplyAt(&tween, fraction, nullptr); }
void ApplyAt(VelmoEngine_UI_FloatTween& tween, float fraction) { VelmoEngine_UI_FloatTween_ApplyAt(&tween, fraction, nullptr); }
} // namespace

template <typename T>
void VelmoEngine_UI_TweenDriver_1_ctor(VelmoEngine_UI_TweenDriver_1<T>*, const VmMethodRecord*)
{
}

// Play and Stop both go through the host stored here, so it has to be set before the first Play.
template <typename T>
void VelmoEngine_UI_TweenDriver_1_Attach(VelmoEngine_UI_TweenDriver_1<T>* receiver, VelmoEngine_ZiviDozavadod* host, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_Host = host;
}

// Does nothing when no routine is held. A tween that ends by itself does not clear m_Routine, so
// the routine handed to the host here may already have finished.
template <typename T>
void VelmoEngine_UI_TweenDriver_1_Stop(VelmoEngine_UI_TweenDriver_1<T>* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_Routine == nullptr)
        return;
    if (IsAlive(receiver->m_Host))
        VelmoEngine_ZiviDozavadod_StopCoroutineViaEnumerator_Auto(receiver->m_Host, receiver->m_Routine, nullptr);
    // Cleared even when the host is gone, so the driver does not hold on to a routine that can no
    // longer be stopped.
    receiver->m_Routine = nullptr;
}

// A host that is gone plays nothing; an inactive one jumps to the end, since its coroutines would never run.
template <typename T>
void VelmoEngine_UI_TweenDriver_1_Play(VelmoEngine_UI_TweenDriver_1<T>* receiver, T tween, const VmMethodRecord* method)
{
    if (!IsAlive(CodegenNullCheck(receiver)->m_Host))
    {
        LogWarning(literals::kTweenWithoutHost);
        return;
    }
    // Comes before the test for an inactive host, so the earlier tween is ended on both paths and
    // two tweens of one driver do not write to the same target.
    VelmoEngine_UI_TweenDriver_1_Stop<T>(receiver, method);
    if (!VelmoEngine_GameObject_get_activeInHierarchy(GameObjectOf(receiver->m_Host), nullptr))
    {
        // Listeners get the final value at once, within this call, and no routine is made.
        ApplyAt(tween, 1.0f);
        return;
    }
    // The routine's class depends on T, so it is looked up through the method record passed in.
    // Callers must therefore hand over the real record and not nullptr, as is done elsewhere for
    // methods that do not use it.
    auto* routine = reinterpret_cast<VelmoEngine_UI_TweenRoutine_1<T>*>(
        corvan::vm::AllocateManagedObject(corvan::vm::ClassContextEntry<VmClassRecord>(method, 0)));
    // The routine plays its own copy, so later changes to the caller's start, target or duration
    // do not reach it. m_State is not written here: MoveNext relies on a new object starting at 0.
    routine->m_Tween = tween;
    // Set before the coroutine starts, so code reached from StartCoroutine can already stop it
    // through the driver.
    receiver->m_Routine = &routine->object;
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(receiver->m_Host, &routine->object, nullptr);
}

CORVAN_ENTRY_POINTS_VelmoEngine_UI_TweenDriver_1

template <typename T>
void VelmoEngine_UI_TweenRoutine_1_ctor(VelmoEngine_UI_TweenRoutine_1<T>*, const VmMethodRecord*)
{
}

// if (!tween.HasTarget) yield break; while (elapsed < duration) { elapsed += dt; tween.ApplyAt(clamp01(elapsed / duration));
// yield return null; } tween.ApplyAt(1);
template <typename T>
bool VelmoEngine_UI_TweenRoutine_1_MoveNext(VelmoEngine_UI_TweenRoutine_1<T>* receiver, const VmMethodRecord*)
{
    // A reference, so each step works on the record kept in the routine and makes no copy.
    T& tween = receiver->m_Tween;
    if (receiver->m_State == 0)
    {
        // Asked once, on the first call; a tween without listeners ends there and takes no frames.
        if (!HasTarget(tween))
        {
            receiver->m_State = 2;
            return false;
        }
        receiver->m_State = 1;
        receiver->m_Elapsed = 0.0f;
    }
    if (receiver->m_State != 1)
        return false;
    // A duration of 0 fails this test on the first call, so the tween goes straight to its end
    // value and the division below is not reached.
    if (receiver->m_Elapsed < tween.m_Duration)
    {
        // The clock is chosen on each step from the routine's copy of the flag.
        receiver->m_Elapsed += tween.m_UseUnscaledTime ? VelmoEngine_Time_get_unscaledDeltaTime(nullptr) : VelmoEngine_Time_get_deltaTime(nullptr);
        ApplyAt(tween, Clamped(receiver->m_Elapsed / tween.m_Duration));
        return true;
    }
    // Set before the last ApplyAt, so if a listener raises there, a further MoveNext returns false
    // and does not apply the end value again.
    receiver->m_State = 2;
    ApplyAt(tween, 1.0f);
    return false;
}

template <typename T>
CorvanObject* VelmoEngine_UI_TweenRoutine_1_get_Current(VelmoEngine_UI_TweenRoutine_1<T>*, const VmMethodRecord*)
{
    // The iterator yields null at every step, which asks the coroutine scheduler for nothing more
    // than to go on in the next frame.
    return nullptr;
}

template <typename T>
void VelmoEngine_UI_TweenRoutine_1_Reset(VelmoEngine_UI_TweenRoutine_1<T>*, const VmMethodRecord*)
{
    // C# iterators do not support Reset, so a tween is played again through Play, which makes a
    // new routine.
    corvan::vm::RaiseIteratorResetNotSupported();
}

CORVAN_ENTRY_POINTS_VelmoEngine_UI_TweenRoutine_1
