// The time every shader can read: "_Time", "_SinTime", "_CosTime", "_PiTime" and "velmo_DeltaTime",
// written into the device's built-in vectors.
#pragma once

class GfxDevice;
struct BuiltinShaderValues;

// The five vectors for time t and the frame and smoothed delta times (each clamped to 0.005..0.2), and the
// values marked changed.
void WriteShaderTimeValues(BuiltinShaderValues& values, float t, float deltaTime, float smoothDeltaTime);
// The same from the time manager's active clock (a negative t takes the time since the level loaded; no
// manager gives time 0 and the smallest deltas).
void SetShaderTimeValues(GfxDevice& device, float t);
// The same on the current device; nothing without one.
void SetShaderTimeValues(float t);
