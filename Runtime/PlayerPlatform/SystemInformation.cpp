/*
 * Answers questions about the device from the host's facts, the shell's function table, uname and
 * the screen manager's idle timer. The language and the iPhone check are worked out on first use
 * and kept until ResetSystemInformationCaches, while the processor name is kept for the whole
 * process.
 */
#include "Runtime/PlayerPlatform/SystemInformation.h"
#include <mutex>
#include <set>
#include <sys/utsname.h>
#include "Platform/Host/HostDevice.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/PlatformServices.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"

namespace
{
// Every text once answered stays, so a pointer a caller kept is valid after the facts change.
const char* KeptText(const std::string& text)
{
    static std::mutex mutex;
    static std::set<std::string>* texts = new std::set<std::string>();
    std::lock_guard<std::mutex> lock(mutex);
    // Set nodes do not move when others are inserted, so earlier pointers stay good, and an equal
    // text gives the same pointer again.
    return texts->insert(text).first->c_str();
}

// -1 unknown, else 0 or 1.
int s_IsIPhone = -1;
// -1 not asked yet.
int32_t s_SystemLanguage = -1;
}

int32_t SystemLanguage()
{
    if (s_SystemLanguage < 0)
        s_SystemLanguage = SystemLanguageForCode(HostDevice().preferredLanguage.c_str());
    return s_SystemLanguage;
}

const char* const* SystemFontForLanguage()
{
    // The list ends with a null entry, so callers can walk the answer without checking it for null
    // first.
    static const char* const kNoNames[] = {nullptr};
    const ShellFunctions& shell = GetShellFunctions();
    const char* const* names = shell.ShellFallbackFontNames != nullptr ? shell.ShellFallbackFontNames() : nullptr;
    return names != nullptr ? names : kNoNames;
}

const char* OperatingSystemName()
{
    const HostDeviceFacts& device = HostDevice();
    return KeptText(device.systemName + " " + device.systemVersion);
}

const char* ProcessorTypeName()
{
    static const char* const name = [] {
        utsname system;
        // The text is copied out because the utsname record is local to this lambda.
        return KeptText(uname(&system) == 0 && system.machine[0] != 0 ? system.machine : "UNKNOWN");
    }();
    return name;
}

int32_t ZeroDeviceValue()
{
    return 0;
}

bool IsIPhoneModel(const char* model)
{
    // Searching backwards from position 0 can only match at the start: "iPhone7,2" passes and
    // "iPad4,1" does not.
    return model != nullptr && std::string(model).rfind("iPhone", 0) == 0;
}

bool IsIPhone()
{
    if (s_IsIPhone < 0)
        s_IsIPhone = IsIPhoneModel(HostDevice().model.c_str()) ? 1 : 0;
    return s_IsIPhone == 1;
}

void AdvertisingInfo(AdvertisingInfoRecord& out)
{
    const HostDeviceFacts& device = HostDevice();
    // The identifier is left empty when advertising is unavailable, but the tracking flag is
    // passed on either way.
    out.identifier = device.advertisingAvailable ? device.advertisingIdentifier : std::string();
    out.trackingEnabled = device.advertisingTrackingEnabled;
}

bool IsDisplayActive(int32_t index)
{
    return index == 0;
}

int32_t DisplayRelativeMouseAt(int32_t, int32_t, int32_t* relativeX, int32_t* relativeY)
{
    if (relativeX != nullptr)
        *relativeX = 0;
    if (relativeY != nullptr)
        *relativeY = 0;
    return 0;
}

int32_t RenderingApiOfShell()
{
    const ShellFunctions& shell = GetShellFunctions();
    return shell.ShellSelectedRenderingAPI != nullptr ? shell.ShellSelectedRenderingAPI() : 0;
}

bool IsSystemIdleTimerEnabled()
{
    // The screen functions speak of the timer being disabled, so the value is inverted here and in
    // the setter.
    return !ScreenIdleTimerDisabled();
}

void SetSystemIdleTimerEnabled(bool enabled)
{
    SetScreenIdleTimerDisabled(!enabled);
}

void ResetSystemInformationCaches()
{
    // Needed after the host's facts change, or the old answers would remain.
    s_IsIPhone = -1;
    s_SystemLanguage = -1;
}
