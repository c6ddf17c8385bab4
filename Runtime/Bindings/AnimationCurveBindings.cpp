// VelmoEngine.AnimationCurve: one native curve per managed curve, its address in the managed object's first field.
// Cleanup clears that address, so a curve used after it raises instead of reading freed memory, and a second Init
// frees the curve it replaces.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Math/AnimationCurve.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>

namespace
{
AnimationCurve* CurveOf(ScriptingObjectPtr self)
{
    return static_cast<AnimationCurve*>(ScriptingObjectToNative(self));
}

AnimationCurve& CurveOrRaise(ScriptingObjectPtr self)
{
    AnimationCurve* curve = CurveOf(self);
    if (curve == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    return *curve;
}

void FreeCurve(ScriptingObjectPtr self)
{
    AnimationCurve* curve = CurveOf(self);
    ScriptingSetNativePointer(self, nullptr);
    if (curve != nullptr)
        VELMO_DELETE(curve, kMemNewDelete);
}
} // namespace

// The keys (a null array is none) without the non-finite ones, sorted by time.
extern "C" void AnimationCurve_Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    FreeCurve(self);
    AnimationCurve* curve = VELMO_NEW(AnimationCurve, kMemNewDelete)();
    ScriptingSetNativePointer(self, curve);
    const uint32_t count = keys != nullptr ? ScriptingArrayLengthNonNull(keys) : 0;
    const Keyframe* first = count != 0 ? static_cast<const Keyframe*>(ScriptingArrayElementAddress(keys, 0, sizeof(Keyframe))) : nullptr;
    curve->AssignKeys(first, first != nullptr ? first + count : nullptr);
    AnimationCurve::KeyframeArray& sorted = curve->GetKeys();
    std::sort(sorted.begin(), sorted.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curve->ResetCaches();
}

extern "C" void AnimationCurve_Cleanup(ScriptingObjectPtr self)
{
    if (self != nullptr)
        FreeCurve(self);
}

extern "C" float AnimationCurve_Evaluate(ScriptingObjectPtr self, float time)
{
    return CurveOrRaise(self).SampleAt(time);
}

extern "C" int32_t AnimationCurve_GetLength(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(CurveOrRaise(self).GetKeyCount());
}

// A negative index is refused before the curve is looked at; nothing is written on a refusal.
extern "C" void AnimationCurve_GetKey(ScriptingObjectPtr self, int32_t index, Keyframe* result)
{
    if (index < 0)
        RaiseIndexOutOfRangeException("GetKey");
    const AnimationCurve& curve = CurveOrRaise(self);
    if (static_cast<size_t>(index) >= curve.GetKeyCount())
        RaiseIndexOutOfRangeException("GetKey");
    *result = curve.GetKey(static_cast<size_t>(index));
}
