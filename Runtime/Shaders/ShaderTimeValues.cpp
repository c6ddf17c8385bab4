/*
 * Fills the device's built-in time vectors for shaders. The setters choose a device, a time and
 * the frame deltas, then pass them to WriteShaderTimeValues, which writes five vectors and marks
 * the values dirty.
 */
#include "Runtime/Shaders/ShaderTimeValues.h"
#include <algorithm>
#include <cmath>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Keeps 1 / dt finite and a stalled frame from racing animations.
float ClampDelta(float dt)
{
    // A delta of 0 becomes 0.005, so its inverse is 200; a one-second stall counts as 0.2.
    return dt < 0.005f ? 0.005f : std::min(dt, 0.2f);
}

int VectorIndex(const char* name)
{
    int32_t index = -1;
    FindBuiltinVectorName(name, index);
    return index;
}
}  // namespace

void WriteShaderTimeValues(BuiltinShaderValues& values, float t, float deltaTime, float smoothDeltaTime)
{
    // The name lookups run once, on the first call; later calls reuse the indices.
    static const int time = VectorIndex("_Time");
    static const int sinTime = VectorIndex("_SinTime");
    static const int cosTime = VectorIndex("_CosTime");
    static const int piTime = VectorIndex("_PiTime");
    static const int delta = VectorIndex("velmo_DeltaTime");
    const float dt = ClampDelta(deltaTime);
    const float sdt = ClampDelta(smoothDeltaTime);
    const float pi = 3.1415927f;
    values.vectors[time] = Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t);
    values.vectors[sinTime] = Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    values.vectors[cosTime] = Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    // Each multiple is wrapped at pi: t = 4 gives about 0.858, 1.717, 2.575 and 0.292.
    values.vectors[piTime] = Vector4f(std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi), std::fmod(4.0f * t, pi));
    values.vectors[delta] = Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt);
    values.dirty = true;
}

void SetShaderTimeValues(GfxDevice& device, float t)
{
    const TimeManager* manager = TimeManagerInstance();
    // A negative t asks for the time since level load, or 0 without a time manager.
    if (t < 0.0f)
        t = manager != nullptr ? float(manager->GetTimeSinceLevelLoad()) : 0.0f;
    const float dt = manager != nullptr ? manager->GetActiveTime().deltaTime : 0.0f;
    const float sdt = manager != nullptr ? manager->GetActiveTime().smoothDeltaTime : 0.0f;
    WriteShaderTimeValues(device.GetBuiltinValues(), t, dt, sdt);
}

void SetShaderTimeValues(float t)
{
    if (HasGfxDevice())
        SetShaderTimeValues(GetGfxDevice(), t);
}
