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
void SetGravity(float x, float y, float z);
void SetUserAcceleration(float x, float y, float z);
void SetAttitude(float x, float y, float z, float w);
void GetAttitude(float out[4]);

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
