// The system and device facts that engine code, the analytics device report and the managed
// SystemInfo calls share, over the host's device facts, the shell and the screen manager. Texts
// answered as pointers live for the process: callers keep them.
#pragma once
#include <cstdint>
#include <string>

// "<system name> <system version>" of the device facts.
const char* OperatingSystemName();
// The machine's architecture ("x86_64", "aarch64"); "UNKNOWN" when the kernel names none.
const char* ProcessorTypeName();
// The value the analytics device report asks after the memory size: none on this device.
int32_t ZeroDeviceValue();
// The managed SystemLanguage value of the user's first preferred language (42, unknown, without one); the first
// answer is kept.
int32_t SystemLanguage();
// The shell's fallback font names for the user's language, ending in null; an empty list without a shell.
const char* const* SystemFontForLanguage();
// Whether the device model is an iPhone; the first answer is kept.
bool IsIPhone();
bool IsIPhoneModel(const char* model);

struct AdvertisingInfoRecord
{
    std::string identifier;  // empty when the device has none
    bool trackingEnabled = false;
};
void AdvertisingInfo(AdvertisingInfoRecord& out);

// One display here: only display 0 is active, and none holds a mouse.
bool IsDisplayActive(int32_t index);
int32_t DisplayRelativeMouseAt(int32_t x, int32_t y, int32_t* relativeX, int32_t* relativeY);
// The rendering API the shell selected (2 OpenGL ES 2, 3 OpenGL ES 3; 0 before it chose).
int32_t RenderingApiOfShell();

// The platform idle timer: enabled while the device may dim and sleep.
bool IsSystemIdleTimerEnabled();
void SetSystemIdleTimerEnabled(bool enabled);

// Forgets the kept answers (tests, a new device file); texts already answered stay valid.
void ResetSystemInformationCaches();
