/*
 * Answers managed calls by reading the time manager or by passing the frame rate on to the player
 * loop. Most time getters go through ActiveTime, which gives the manager's currently active
 * holder, while the time scale and the real time are asked of the manager itself. Nothing is
 * cached here, so each call sees the manager's present state.
 */
#include "Runtime/Player/PlayerInternalCalls.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Returns null while there is no manager, and every caller must test for it. The pointer refers to
// the manager's own data, so it is used within the call and not kept.
const TimeHolder* ActiveTime()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? &time->GetActiveTime() : nullptr;
}
}

float Time_get_time()
{
    const TimeHolder* t = ActiveTime();
    return t != nullptr ? static_cast<float>(t->curFrameTime) : 0.0f;
}

float Time_get_deltaTime()
{
    const TimeHolder* t = ActiveTime();
    return t != nullptr ? t->deltaTime : 0.0f;
}

float Time_get_unscaledTime()
{
    const TimeHolder* t = ActiveTime();
    return t != nullptr ? static_cast<float>(t->unscaledTime) : 0.0f;
}

float Time_get_unscaledDeltaTime()
{
    const TimeHolder* t = ActiveTime();
    return t != nullptr ? t->unscaledDeltaTime : 0.0f;
}

float Time_get_smoothDeltaTime()
{
    const TimeHolder* t = ActiveTime();
    return t != nullptr ? t->smoothDeltaTime : 0.0f;
}

// Without a manager this gives 0, the value of stopped time, and not a neutral 1.
float Time_get_timeScale()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->GetTimeScale() : 0.0f;
}

float Time_get_realtimeSinceStartup()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? static_cast<float>(time->RealtimeSinceZero()) : 0.0f;
}

void Application_set_targetFrameRate(int32_t frameRate)
{
    SetTargetFrameRate(frameRate);
}

// Returns the value as it was set, so 0 or a negative number comes back unchanged and not as the
// default rate.
int32_t Application_get_targetFrameRate()
{
    return GetTargetFrameRate();
}

void RegisterPlayerInternalCalls(AddInternalCallFunction addInternalCall)
{
    // Each name must match the managed declaration, parameter types included. The casts erase the
    // function types, so the compiler cannot notice a signature that differs from the managed one.
    const InternalCallEntry entries[] = {
        {"VelmoEngine.Time::get_time()", reinterpret_cast<const void*>(&Time_get_time)},
        {"VelmoEngine.Time::get_deltaTime()", reinterpret_cast<const void*>(&Time_get_deltaTime)},
        {"VelmoEngine.Time::get_unscaledTime()", reinterpret_cast<const void*>(&Time_get_unscaledTime)},
        {"VelmoEngine.Time::get_unscaledDeltaTime()", reinterpret_cast<const void*>(&Time_get_unscaledDeltaTime)},
        {"VelmoEngine.Time::get_smoothDeltaTime()", reinterpret_cast<const void*>(&Time_get_smoothDeltaTime)},
        {"VelmoEngine.Time::get_timeScale()", reinterpret_cast<const void*>(&Time_get_timeScale)},
        {"VelmoEngine.Time::get_realtimeSinceStartup()", reinterpret_cast<const void*>(&Time_get_realtimeSinceStartup)},
        {"VelmoEngine.Application::set_targetFrameRate(System.Int32)", reinterpret_cast<const void*>(&Application_set_targetFrameRate)},
        {"VelmoEngine.Application::get_targetFrameRate()", reinterpret_cast<const void*>(&Application_get_targetFrameRate)},
    };
    AddInternalCalls(addInternalCall, entries);
}
