// VelmoEngine.Time: the time manager's active record (the fixed-step values while the fixed updates run); 0 without
// a time manager.
#include "Runtime/Bindings/Player/PlayerBindings.h"

#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// Points into the time manager's own record, not to a copy. Callers fetch it anew for each read
// and must not keep it, because the active record changes between fixed updates and frames.
const TimeHolder* ActiveTime()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? &time->GetActiveTime() : nullptr;
}

float TimeGetTime()
{
    // The narrowing to float costs precision as the time grows: with 24 significant bits,
    // neighbouring values lie 1/64 s apart from 131072 s (about 36 hours) on. Scripts that need
    // short intervals should use deltaTime, not subtract two times.
    const TimeHolder* t = ActiveTime();
    return t != nullptr ? static_cast<float>(t->curFrameTime) : 0.0f;
}

float TimeGetDeltaTime()
{
    const TimeHolder* t = ActiveTime();
    return t != nullptr ? t->deltaTime : 0.0f;
}

float TimeGetUnscaledTime()
{
    const TimeHolder* t = ActiveTime();
    return t != nullptr ? static_cast<float>(t->unscaledTime) : 0.0f;
}

float TimeGetUnscaledDeltaTime()
{
    const TimeHolder* t = ActiveTime();
    return t != nullptr ? t->unscaledDeltaTime : 0.0f;
}

float TimeGetSmoothDeltaTime()
{
    const TimeHolder* t = ActiveTime();
    return t != nullptr ? t->smoothDeltaTime : 0.0f;
}

float TimeGetTimeScale()
{
    // Read from the manager itself and not from the active record, so the fixed updates do not
    // switch it to another record's value.
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->GetTimeScale() : 0.0f;
}

float TimeGetRealtimeSinceStartup()
{
    // Also bypasses the active record: the manager works out the real time when asked, and the
    // result is narrowed to float like the other times.
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? static_cast<float>(time->RealtimeSinceZero()) : 0.0f;
}

// The frames the time manager has counted (the game's scripts number their frames with it).
int32_t TimeGetFrameCount()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? static_cast<int32_t>(time->GetFrameCount()) : 0;
}
} // namespace

void RegisterTimeInternalCalls()
{
    // Each getter takes no arguments and returns its value directly, so a new one needs only a
    // function above and a row here under its managed name.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Time::get_time", corvan::vm::InternalCallOf<&TimeGetTime>()},
        {"VelmoEngine.Time::get_deltaTime", corvan::vm::InternalCallOf<&TimeGetDeltaTime>()},
        {"VelmoEngine.Time::get_unscaledTime", corvan::vm::InternalCallOf<&TimeGetUnscaledTime>()},
        {"VelmoEngine.Time::get_unscaledDeltaTime", corvan::vm::InternalCallOf<&TimeGetUnscaledDeltaTime>()},
        {"VelmoEngine.Time::get_smoothDeltaTime", corvan::vm::InternalCallOf<&TimeGetSmoothDeltaTime>()},
        {"VelmoEngine.Time::get_timeScale", corvan::vm::InternalCallOf<&TimeGetTimeScale>()},
        {"VelmoEngine.Time::get_realtimeSinceStartup", corvan::vm::InternalCallOf<&TimeGetRealtimeSinceStartup>()},
        {"VelmoEngine.Time::get_frameCount", corvan::vm::InternalCallOf<&TimeGetFrameCount>()},
    };
    RegisterInternalCalls(kCalls);
}
