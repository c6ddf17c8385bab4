// The player's small platform services: the latest sensor samples the shell pushes in, the
// frame's accelerometer events, joystick input into the input manager, system facts (language,
// system version, memory) and opening URLs.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct AccelerationEvent
{
    float x, y, z;
    float deltaTime;
};

enum : int { kMaxAccelerationEventsPerFrame = 120 };

// Any thread (the shell's accelerometer queue). Events belong to one touch frame: a sample of a
// new frame drops the previous frame's events first.
void AddAccelerationSample(float x, float y, float z, double timestamp);
void ClearAccelerationEvents();
// Copies at most capacity events; answers how many there are.
int GetAccelerationEvents(AccelerationEvent* out, int capacity);
void GetLastAcceleration(float out[3]);

void SetGyroRotationRate(float x, float y, float z);
void SetGyroRotationRateUnbiased(float x, float y, float z);
void GetGyroRotationRateUnbiased(float out[3]);
void SetGravity(float x, float y, float z);
void SetUserAcceleration(float x, float y, float z);
void SetAttitude(float x, float y, float z, float w);
void GetAttitude(float out[4]);
// The shell's answer; false without a shell.
bool IsGyroAvailable();

// The latest compass and location samples the shell pushed in (zero until then). Timestamps are seconds since 1970.
struct CompassSample
{
    float magneticHeading = 0, trueHeading = 0;
    float headingAccuracy = 0;  // the shell's entry point does not give it
    float rawVector[3] = {0, 0, 0};
    double timestamp = 0;
};
struct LocationSample
{
    double timestamp = 0;
    float latitude = 0, longitude = 0, altitude = 0;
    float horizontalAccuracy = 0, verticalAccuracy = 0;
};
void SetCompassSample(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp);
void SetLocationSample(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                       float verticalAccuracy);
CompassSample GetCompassSample();
LocationSample GetLocationSample();

// Joystick input from the shell's game controllers.
void SetJoystickAxis(int32_t joystick, int32_t axis, float value);
void SetJoystickButton(int32_t keyCode, bool pressed);
int32_t JoystickKeyCodeByName(const char* name);
// The names of the controllers the shell reports (each as the shell writes it into 128 bytes).
void GetJoystickNames(dynamic_array<core::string>& names);

// The managed SystemLanguage value of a language code ("en", "zh-Hant", "pt-BR"); 42 for none.
int32_t SystemLanguageForCode(const char* code);
// "11.2" -> 110200 (major x 10000 + minor x 100 + patch).
int32_t OperatingSystemVersionNumberFor(const char* version);
// The machine's physical memory in MiB (never 0 on a machine that answers).
uint32_t PhysicalMemoryMB();
// The next power of two at or above the physical memory, a quarter of it.
uint32_t GraphicsMemoryMBFor(uint32_t physicalMB);

// Hands the URL to the platform's URL opener: never a shell or another process of ours.
typedef bool (*OpenURLHandler)(const char* url);
void SetOpenURLHandler(OpenURLHandler handler);
bool OpenURLWithSystem(const char* url);

// The page the web view shows when a load fails: the description HTML-escaped.
core::string WebViewErrorPage(const char* description);
