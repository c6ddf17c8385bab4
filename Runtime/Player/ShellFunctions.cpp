/*
 * Forwards engine calls to the app shell through one static table of function pointers. Each
 * wrapper tests its own entry before calling it, so a partly filled table works, and a missing
 * entry yields false, 0, an empty string or zeroed outputs. Callers that take the table from
 * GetShellFunctions get the raw pointers and must test them themselves.
 */
#include "Runtime/Player/ShellFunctions.h"

namespace
{
ShellFunctions s_Functions = {};
}

void InstallShellFunctions(const ShellFunctions* functions)
{
    // The whole table is replaced, not merged: an entry that is null in the new table is null from
    // then on, even if the earlier one had it. The caller's struct may go away after this.
    s_Functions = functions != nullptr ? *functions : ShellFunctions{};
}

const ShellFunctions& GetShellFunctions()
{
    return s_Functions;
}

// Expands to a complete if statement with its own semicolon, which is why the uses below have
// none. The name must match the table's field exactly, and entries without parameters pass just
// the name.
#define VELMO_CALL_SHELL(name, ...)   \
    if (s_Functions.name != nullptr) \
        s_Functions.name(__VA_ARGS__);

void CallShellQuitApplication() { VELMO_CALL_SHELL(ShellQuitApplication) }
void CallShellStopDisplayLink() { VELMO_CALL_SHELL(ShellStopDisplayLink) }
void CallShellFramerateChange(int framesPerSecond) { VELMO_CALL_SHELL(ShellFramerateChange, framesPerSecond) }
void CallShellKeyboardShow() { VELMO_CALL_SHELL(ShellKeyboardShow) }
void CallShellKeyboardHide() { VELMO_CALL_SHELL(ShellKeyboardHide) }
void CallShellKeyboardSetParams(int kind, int autocorrection, bool multiline, bool secure, int alert, const char16_t* text, int textLength,
                                const char16_t* placeholder, int placeholderLength)
{
    VELMO_CALL_SHELL(ShellKeyboardSetParams, kind, autocorrection, multiline, secure, alert, text, textLength, placeholder, placeholderLength)
}
void CallShellKeyboardSetText(const char16_t* text, int length) { VELMO_CALL_SHELL(ShellKeyboardSetText, text, length) }
void CallShellKeyboardSetInputHidden(bool hidden) { VELMO_CALL_SHELL(ShellKeyboardSetInputHidden, hidden) }

std::u16string CallShellKeyboardGetText()
{
    std::u16string text;
    if (s_Functions.ShellKeyboardGetText != nullptr)
        s_Functions.ShellKeyboardGetText(text);
    return text;
}

// The null test comes first and short-circuits, so a missing entry answers false without being
// called.
bool CallShellKeyboardIsActive() { return s_Functions.ShellKeyboardIsActive != nullptr && s_Functions.ShellKeyboardIsActive(); }
bool CallShellKeyboardIsDone() { return s_Functions.ShellKeyboardIsDone != nullptr && s_Functions.ShellKeyboardIsDone(); }
bool CallShellKeyboardWasCanceled() { return s_Functions.ShellKeyboardWasCanceled != nullptr && s_Functions.ShellKeyboardWasCanceled(); }
bool CallShellKeyboardExists() { return s_Functions.ShellKeyboardExists != nullptr && s_Functions.ShellKeyboardExists(); }

void CallShellKeyboardSelection(int* location, int* length)
{
    // The shell writes into locals, so it gets valid pointers even when the caller passes null for
    // a value it doesn't want, and both values are 0 if the entry is missing.
    int start = 0;
    int count = 0;
    if (s_Functions.ShellKeyboardSelection != nullptr)
        s_Functions.ShellKeyboardSelection(&start, &count);
    if (location != nullptr)
        *location = start;
    if (length != nullptr)
        *length = count;
}

void CallShellKeyboardArea(float* x, float* y, float* width, float* height)
{
    float area[4] = {0, 0, 0, 0};
    if (s_Functions.ShellKeyboardArea != nullptr)
        s_Functions.ShellKeyboardArea(&area[0], &area[1], &area[2], &area[3]);
    float* out[4] = {x, y, width, height};
    for (int i = 0; i < 4; ++i)
        if (out[i] != nullptr)
            *out[i] = area[i];
}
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
    // Terminated before the call so that a missing entry leaves an empty name, and again at the
    // last byte afterwards so that a name filling the buffer is cut: with size 8 at most 7
    // characters remain.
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

// Both outputs must be non-null, as they are zeroed before the entry is tested; a missing entry
// therefore reports 0 by 0.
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
