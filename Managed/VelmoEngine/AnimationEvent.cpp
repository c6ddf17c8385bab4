// Method bodies of VelmoEngine.AnimationEvent: the record an animation hands to the method it calls, with the call's
// arguments and which kind of component fired it (0 unset, 1 a legacy animation, 2 an animator).
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <bit>
#include <cstdint>

typedef VelmoEngine_AnimationEvent Event;

namespace
{
constexpr int32_t kFiredByLegacyAnimation = 1;
constexpr int32_t kFiredByAnimator = 2;

// The source-dependent reads report a read that does not fit the source and still give what is stored.
void ReportUnlessFiredBy(Event* receiver, int32_t source, const char* message)
{
    if (receiver->eventSource != source)
        VelmoEngine_Debug_LogErrorMessage(&corvan::vm::NewStringFromUtf8(message)->object, nullptr);
}
} // namespace

void VelmoEngine_AnimationEvent_ctor(Event* receiver, const VmMethodRecord*)
{
    // The names start empty, not null, so a new event hashes and compares without a check.
    receiver->methodName = corvan::vm::EmptyString();
    receiver->stringArgument = corvan::vm::EmptyString();
}

#define VELMO_EVENT_FIELD(T, field) \
    T VelmoEngine_AnimationEvent_get_##field(Event* receiver, const VmMethodRecord*) { return receiver->field; } \
    void VelmoEngine_AnimationEvent_set_##field(Event* receiver, T value, const VmMethodRecord*) { receiver->field = value; }

VELMO_EVENT_FIELD(float, eventTime)
VELMO_EVENT_FIELD(ManagedStringHeader*, methodName)
VELMO_EVENT_FIELD(ManagedStringHeader*, stringArgument)
VELMO_EVENT_FIELD(VelmoEngine_Object*, objectArgument)
VELMO_EVENT_FIELD(float, floatArgument)
VELMO_EVENT_FIELD(int32_t, intArgument)
VELMO_EVENT_FIELD(int32_t, sendOptions)
#undef VELMO_EVENT_FIELD

bool VelmoEngine_AnimationEvent_get_firedByLegacyAnimation(Event* receiver, const VmMethodRecord*)
{
    return receiver->eventSource == kFiredByLegacyAnimation;
}

bool VelmoEngine_AnimationEvent_get_firedByAnimator(Event* receiver, const VmMethodRecord*)
{
    return receiver->eventSource == kFiredByAnimator;
}

VelmoEngine_AnimationState* VelmoEngine_AnimationEvent_get_stateSender(Event* receiver, const VmMethodRecord*)
{
    ReportUnlessFiredBy(receiver, kFiredByLegacyAnimation,
                        "AnimationEvent was not fired by a legacy animation: it has no sending animation state.");
    return receiver->m_StateSender;
}

VelmoEngine_AnimatorStateInfo VelmoEngine_AnimationEvent_get_stateInfo(Event* receiver, const VmMethodRecord*)
{
    ReportUnlessFiredBy(receiver, kFiredByAnimator,
                        "AnimationEvent was not fired by an animator: its state information is empty.");
    return receiver->stateInfo;
}

VelmoEngine_AnimatorClipInfo VelmoEngine_AnimationEvent_get_clipInfo(Event* receiver, const VmMethodRecord*)
{
    ReportUnlessFiredBy(receiver, kFiredByAnimator,
                        "AnimationEvent was not fired by an animator: its clip information is empty.");
    return receiver->clipInfo;
}

// Wrapping arithmetic: the method name's hash times 33 plus the time's bit pattern.
int32_t VelmoEngine_AnimationEvent_EventHash(Event* receiver, const VmMethodRecord*)
{
    const uint32_t nameHash = static_cast<uint32_t>(
        System_String_GetHashCode(reinterpret_cast<System_String*>(corvan::vm::CodegenNullCheck(receiver->methodName)), nullptr));
    return static_cast<int32_t>(nameHash * 33u + std::bit_cast<uint32_t>(receiver->eventTime));
}
