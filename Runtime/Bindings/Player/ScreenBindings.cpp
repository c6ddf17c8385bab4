// VelmoEngine.Screen, Display, Cursor, SystemInfo and iOS.Device over the screen manager, the shell's displays and
// the device's facts.
#include "Runtime/Bindings/Player/PlayerBindings.h"

#include "Platform/Host/HostDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/SystemInformation.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <atomic>

namespace
{
std::atomic<DeviceIdentifierSource> s_DeviceIdentifier{nullptr};

// The request the screen manager keeps until it applies it (-1 none); the manager exposes no reader of its own.
struct PendingFullScreen : ScreenManager
{
    static int32_t Of(const ScreenManager& screen) { return screen.*(&PendingFullScreen::m_RequestedFullScreen); }
};

// A text the platform lacks is "", never a string made from null.
ScriptingStringPtr Text(const char* text)
{
    return ScriptingStringFromUtf8(text != nullptr ? text : "");
}

ScriptingStringPtr Text(const std::string& text)
{
    return ScriptingStringFromUtf8WithLength(text.c_str(), uint32_t(text.size()));
}

struct ManagedResolution
{
    int32_t width, height, refreshRate;
};

void ScreenGetCurrentResolution(ManagedResolution* out)
{
    const ScreenManager* screen = GetScreenManagerPointer();
    const ScreenResolution resolution = screen != nullptr ? screen->GetCurrentResolution() : ScreenResolution{0, 0, 0};
    *out = ManagedResolution{resolution.width, resolution.height, resolution.refreshRate};
}

int32_t ScreenGetWidth()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int32_t ScreenGetHeight()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetHeight() : 0;
}

float ScreenGetDpi()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}

bool ScreenGetFullScreen()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr && screen->GetFullScreen();
}

// A pending request counts as the current state, so asking again for what is already asked stores nothing.
void ScreenSetFullScreen(bool requested)
{
    ScreenManager* screen = GetScreenManagerPointer();
    if (screen == nullptr)
        return;
    const int32_t pending = PendingFullScreen::Of(*screen);
    const bool current = pending != -1 ? pending == 1 : screen->GetFullScreen();
    if (requested != current)
        screen->RequestResolution(-1, -1, requested, -1);
}

int32_t ScreenGetOrientation()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetScreenOrientation() : 0;
}

int32_t CursorGetLockState()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetCursorLockState() : 0;
}

void DisplayGetSystemExtImpl(void* display, int32_t* width, int32_t* height)
{
    CallShellDisplaySystemSize(display, width, height);
}

void DisplayGetRenderingExtImpl(void* display, int32_t* width, int32_t* height)
{
    CallShellDisplayRenderingSize(display, width, height);
}

int32_t DisplayRelativeMouseAtImpl(int32_t x, int32_t y, int32_t* relativeX, int32_t* relativeY)
{
    return DisplayRelativeMouseAt(x, y, relativeX, relativeY);
}

ScriptingStringPtr SystemInfoGetOperatingSystem()
{
    return Text(OperatingSystemName());
}

int32_t SystemInfoGetOperatingSystemFamily()
{
    return CurrentOperatingSystemFamily();
}

ScriptingStringPtr SystemInfoGetDeviceUniqueIdentifier()
{
    const DeviceIdentifierSource source = s_DeviceIdentifier.load();
    return Text(source != nullptr ? source() : nullptr);
}

ScriptingStringPtr SystemInfoGetDeviceName()
{
    return Text(HostDevice().name);
}

ScriptingStringPtr SystemInfoGetDeviceModel()
{
    return Text(HostDevice().model);
}

int32_t SystemInfoGetDeviceType()
{
    return 1;
}

ScriptingStringPtr DeviceGetSystemVersion()
{
    return Text(HostDevice().systemVersion);
}
} // namespace

void SetDeviceIdentifierSource(DeviceIdentifierSource source)
{
    s_DeviceIdentifier.store(source);
}

void RegisterScreenInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Screen::INTERNAL_get_currentResolution", reinterpret_cast<const void*>(&ScreenGetCurrentResolution)},
        {"VelmoEngine.Screen::get_width", reinterpret_cast<const void*>(&ScreenGetWidth)},
        {"VelmoEngine.Screen::get_height", reinterpret_cast<const void*>(&ScreenGetHeight)},
        {"VelmoEngine.Screen::get_dpi", reinterpret_cast<const void*>(&ScreenGetDpi)},
        {"VelmoEngine.Screen::get_fullScreen", reinterpret_cast<const void*>(&ScreenGetFullScreen)},
        {"VelmoEngine.Screen::set_fullScreen", reinterpret_cast<const void*>(&ScreenSetFullScreen)},
        {"VelmoEngine.Screen::get_orientation", reinterpret_cast<const void*>(&ScreenGetOrientation)},
        {"VelmoEngine.Cursor::get_lockState", reinterpret_cast<const void*>(&CursorGetLockState)},
        {"VelmoEngine.Display::GetSystemExtImpl", reinterpret_cast<const void*>(&DisplayGetSystemExtImpl)},
        {"VelmoEngine.Display::GetRenderingExtImpl", reinterpret_cast<const void*>(&DisplayGetRenderingExtImpl)},
        {"VelmoEngine.Display::RelativeMouseAtImpl", reinterpret_cast<const void*>(&DisplayRelativeMouseAtImpl)},
        {"VelmoEngine.SystemInfo::get_operatingSystem", reinterpret_cast<const void*>(&SystemInfoGetOperatingSystem)},
        {"VelmoEngine.SystemInfo::get_operatingSystemFamily", reinterpret_cast<const void*>(&SystemInfoGetOperatingSystemFamily)},
        {"VelmoEngine.SystemInfo::get_deviceUniqueIdentifier", reinterpret_cast<const void*>(&SystemInfoGetDeviceUniqueIdentifier)},
        {"VelmoEngine.SystemInfo::get_deviceName", reinterpret_cast<const void*>(&SystemInfoGetDeviceName)},
        {"VelmoEngine.SystemInfo::get_deviceModel", reinterpret_cast<const void*>(&SystemInfoGetDeviceModel)},
        {"VelmoEngine.SystemInfo::get_deviceType", reinterpret_cast<const void*>(&SystemInfoGetDeviceType)},
        {"VelmoEngine.iOS.Device::get_systemVersion", reinterpret_cast<const void*>(&DeviceGetSystemVersion)},
    };
    RegisterInternalCalls(kCalls);
}
