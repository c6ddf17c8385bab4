// VelmoEngine.Screen, Display, Cursor, SystemInfo and iOS.Device over the screen manager, the shell's displays and
// the device's facts.
#include "Runtime/Bindings/Player/PlayerBindings.h"

#include "Platform/Host/HostDevice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/SystemInformation.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <atomic>

namespace
{
// Atomic, so that the app shell may set the source on one thread while a script reads the
// identifier on another. It is null until SetDeviceIdentifierSource is called.
std::atomic<DeviceIdentifierSource> s_DeviceIdentifier{nullptr};

// The request the screen manager keeps until it applies it (-1 none); the manager exposes no reader of its own.
struct PendingFullScreen : ScreenManager
{
    // Naming the member through the derived struct is what gives access to it, while the resulting
    // pointer still has the type of a ScreenManager member. It can thus be applied to the real
    // manager without a cast, and no PendingFullScreen object is ever made.
    static int32_t Of(const ScreenManager& screen) { return screen.*(&PendingFullScreen::m_RequestedFullScreen); }
};

// A text the platform lacks is "", never a string made from null.
ScriptingStringPtr Text(const char* text)
{
    return ScriptingStringFromUtf8(text != nullptr ? text : "");
}

// This overload passes the length along, so the text is not cut at an embedded zero character as
// the pointer overload would cut it.
ScriptingStringPtr Text(const std::string& text)
{
    return ScriptingStringFromUtf8WithLength(text.c_str(), uint32_t(text.size()));
}

// Managed code hands over the address of its own resolution value and this layout is written
// straight into it, so the order and the 32-bit width of the fields must match the managed struct.
struct ManagedResolution
{
    int32_t width, height, refreshRate;
};

void ScreenGetCurrentResolution(ManagedResolution* out)
{
    // Without a screen manager the caller's value is still filled, with zeros, so it never keeps
    // what was there before. The fields are copied one by one because the engine's struct and the
    // managed layout are separate types.
    const ScreenManager* screen = GetScreenManagerPointer();
    const ScreenResolution resolution = screen != nullptr ? screen->GetCurrentResolution() : ScreenResolution{0, 0, 0};
    *out = ManagedResolution{resolution.width, resolution.height, resolution.refreshRate};
}

int32_t ScreenGetWidth()
{
    // The manager is looked up on each call, here and in the getters below, and its absence gives
    // zero or false instead of an exception.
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
    // With no screen manager there is nowhere to keep the request, so it is dropped, not stored
    // for later.
    ScreenManager* screen = GetScreenManagerPointer();
    if (screen == nullptr)
        return;
    // Example: the screen is windowed and 1 is pending. Asking for true finds current true and
    // stores nothing; asking for false differs from the pending 1, so a new request replaces it
    // although the screen is windowed already. Comparing with GetFullScreen alone would ignore
    // that second call and leave the switch to full screen pending.
    const int32_t pending = PendingFullScreen::Of(*screen);
    const bool current = pending != -1 ? pending == 1 : screen->GetFullScreen();
    // Only the full-screen argument carries a choice; the other three are passed as -1.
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

// The display pointer is managed code's opaque handle. It goes to the shell's function untouched,
// which is also what fills the two sizes; the same holds for the rendering size below.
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
    // Loaded once into a local, so the null test and the call use the same pointer even if the
    // source is replaced in between. A missing source and a source that answers null both end as
    // "" in Text.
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

// The device's capabilities as it filled them when it started (OpenGL ES 2, and an OpenGL ES 3 context below 3.1,
// run no compute programs); false before any device exists.
bool SystemInfoGetSupportsComputeShaders()
{
    // The mask leaves a single capability's bits, and the comparison with 0 turns them into a
    // proper bool whichever bit position they occupy.
    return (GraphicsCapsInstance().shaderCaps & kShaderCapsCompute) != 0;
}

ScriptingStringPtr DeviceGetSystemVersion()
{
    return Text(HostDevice().systemVersion);
}
} // namespace

// Replaces any earlier source, and null brings back the empty identifier. The function is called
// again on each managed read, so it must stay callable, and its text must stay valid until Text
// has made the managed string.
void SetDeviceIdentifierSource(DeviceIdentifierSource source)
{
    s_DeviceIdentifier.store(source);
}

void RegisterScreenInternalCalls()
{
    // The names are the lookup keys of the managed declarations, so renaming one side alone breaks
    // the binding. The resolution entry differs from its neighbours: its function fills a caller's
    // struct through a pointer instead of returning a value.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Screen::INTERNAL_get_currentResolution", corvan::vm::InternalCallOf<&ScreenGetCurrentResolution>()},
        {"VelmoEngine.Screen::get_width", corvan::vm::InternalCallOf<&ScreenGetWidth>()},
        {"VelmoEngine.Screen::get_height", corvan::vm::InternalCallOf<&ScreenGetHeight>()},
        {"VelmoEngine.Screen::get_dpi", corvan::vm::InternalCallOf<&ScreenGetDpi>()},
        {"VelmoEngine.Screen::get_fullScreen", corvan::vm::InternalCallOf<&ScreenGetFullScreen>()},
        {"VelmoEngine.Screen::set_fullScreen", corvan::vm::InternalCallOf<&ScreenSetFullScreen>()},
        {"VelmoEngine.Screen::get_orientation", corvan::vm::InternalCallOf<&ScreenGetOrientation>()},
        {"VelmoEngine.Cursor::get_lockState", corvan::vm::InternalCallOf<&CursorGetLockState>()},
        {"VelmoEngine.Display::GetSystemExtImpl", corvan::vm::InternalCallOf<&DisplayGetSystemExtImpl>()},
        {"VelmoEngine.Display::GetRenderingExtImpl", corvan::vm::InternalCallOf<&DisplayGetRenderingExtImpl>()},
        {"VelmoEngine.Display::RelativeMouseAtImpl", corvan::vm::InternalCallOf<&DisplayRelativeMouseAtImpl>()},
        {"VelmoEngine.SystemInfo::get_operatingSystem", corvan::vm::InternalCallOf<&SystemInfoGetOperatingSystem>()},
        {"VelmoEngine.SystemInfo::get_operatingSystemFamily", corvan::vm::InternalCallOf<&SystemInfoGetOperatingSystemFamily>()},
        {"VelmoEngine.SystemInfo::get_deviceUniqueIdentifier", corvan::vm::InternalCallOf<&SystemInfoGetDeviceUniqueIdentifier>()},
        {"VelmoEngine.SystemInfo::get_deviceName", corvan::vm::InternalCallOf<&SystemInfoGetDeviceName>()},
        {"VelmoEngine.SystemInfo::get_deviceModel", corvan::vm::InternalCallOf<&SystemInfoGetDeviceModel>()},
        {"VelmoEngine.SystemInfo::get_deviceType", corvan::vm::InternalCallOf<&SystemInfoGetDeviceType>()},
        {"VelmoEngine.SystemInfo::get_supportsComputeShaders", corvan::vm::InternalCallOf<&SystemInfoGetSupportsComputeShaders>()},
        {"VelmoEngine.iOS.Device::get_systemVersion", corvan::vm::InternalCallOf<&DeviceGetSystemVersion>()},
    };
    RegisterInternalCalls(kCalls);
}
