#include "Runtime/Player/ShellFunctions.h"

namespace
{
ShellFunctions s_Functions = {};
}

void InstallShellFunctions(const ShellFunctions* functions)
{
    s_Functions = functions != nullptr ? *functions : ShellFunctions{};
}

const ShellFunctions& GetShellFunctions()
{
    return s_Functions;
}

#define VELMO_CALL_SHELL(name, ...)   \
    if (s_Functions.name != nullptr) \
        s_Functions.name(__VA_ARGS__);

void CallShellQuitApplication() { VELMO_CALL_SHELL(ShellQuitApplication) }
void CallShellStopDisplayLink() { VELMO_CALL_SHELL(ShellStopDisplayLink) }
void CallShellFramerateChange(int framesPerSecond) { VELMO_CALL_SHELL(ShellFramerateChange, framesPerSecond) }
void CallShellKeyboardShow() { VELMO_CALL_SHELL(ShellKeyboardShow) }
void CallStartMotionSensors() { VELMO_CALL_SHELL(StartMotionSensors) }
void CallStopMotionSensors() { VELMO_CALL_SHELL(StopMotionSensors) }
void CallUpdateGyroAndMotion() { VELMO_CALL_SHELL(UpdateGyroAndMotion) }
void CallUpdateJoysticks() { VELMO_CALL_SHELL(UpdateJoysticks) }

bool CallDeviceSupportsStylus()
{
    return s_Functions.DeviceSupportsStylus != nullptr && s_Functions.DeviceSupportsStylus();
}

int CallShellJoystickCount()
{
    return s_Functions.ShellJoystickCount != nullptr ? s_Functions.ShellJoystickCount() : 0;
}

void CallShellJoystickName(int index, char* buffer, int size)
{
    if (size > 0)
        buffer[0] = 0;
    VELMO_CALL_SHELL(ShellJoystickName, index, buffer, size)
    if (size > 0)
        buffer[size - 1] = 0;
}

int CallShellDisplayCount()
{
    return s_Functions.ShellDisplayCount != nullptr ? s_Functions.ShellDisplayCount() : 0;
}

void CallShellDisplayRenderingSize(void* screen, int* width, int* height)
{
    *width = *height = 0;
    VELMO_CALL_SHELL(ShellDisplayRenderingSize, screen, width, height)
}

void CallShellDisplaySystemSize(void* screen, int* width, int* height)
{
    *width = *height = 0;
    VELMO_CALL_SHELL(ShellDisplaySystemSize, screen, width, height)
}
