// The app shell's plain functions that the player and the engine's platform layers call. The shell
// sits above the player, so it installs this table at start-up; until then every call does nothing
// (or answers 0).
#pragma once

#include <string>

struct ShellFunctions
{
    // Lifecycle and frame pacing.
    void (*ShellQuitApplication)();
    void (*ShellStopDisplayLink)();
    void (*ShellFramerateChange)(int framesPerSecond);
    // Displays: the count, and a display record's current sizes.
    int (*ShellDisplayCount)();
    void (*ShellDisplayRenderingSize)(void* screen, int* width, int* height);
    void (*ShellDisplaySystemSize)(void* screen, int* width, int* height);
    // The on-screen keyboard requested by managed code. Texts cross as UTF-16 units with their count, so what the
    // user typed reaches the engine unchanged (unpaired surrogates and NULs included).
    void (*ShellKeyboardSetParams)(int kind, int autocorrection, bool multiline, bool secure, int alert, const char16_t* text, int textLength,
                                   const char16_t* placeholder, int placeholderLength);
    void (*ShellKeyboardShow)();
    void (*ShellKeyboardHide)();
    void (*ShellKeyboardSetText)(const char16_t* text, int length);
    void (*ShellKeyboardGetText)(std::u16string& text);
    bool (*ShellKeyboardIsActive)();
    bool (*ShellKeyboardIsDone)();
    bool (*ShellKeyboardWasCanceled)();
    void (*ShellKeyboardSetInputHidden)(bool hidden);
    bool (*ShellKeyboardExists)();
    void (*ShellKeyboardSelection)(int* location, int* length);
    void (*ShellKeyboardArea)(float* x, float* y, float* width, float* height);
    // Motion sensors and game controllers.
    void (*StartMotionSensors)();
    void (*StopMotionSensors)();
    void (*UpdateGyroAndMotion)();
    void (*UpdateJoysticks)();
    // Graphics start and presentation (the OpenGL ES device and its platform context call these).
    void (*ShellGfxInited)();
    void (*ShellPresent)(const void* frameStats);
    void (*ShellInitMainScreenRendering)();
    int (*ShellSelectedRenderingAPI)();
    void* (*ShellMainGLContext)();
    // The platform's current-context utility (the shell's context switches use the same).
    void (*ShellSetCurrentContext)(void* context);
    void* (*ShellCurrentContext)();
    // Surfaces of the displays.
    void* (*ShellMainSurfaceContext)();
    int (*ShellMainDisplayIndex)();
    void (*ShellStartFrameRendering)();
    void (*ShellReleaseDisplaySurfaces)();
    // Orientation.
    void (*ShellAttemptRotation)();
    // Device facts: whether the device takes a stylus.
    bool (*DeviceSupportsStylus)();
    // The game controllers the shell reports: their number, and the name of one written into the buffer.
    int (*ShellJoystickCount)();
    void (*ShellJoystickName)(int index, char* buffer, int size);
    // Whether the motion manager reports a gyroscope.
    bool (*ShellIsGyroAvailable)();
    // The fallback font names for the user's language: 16 names, then null.
    const char* const* (*ShellFallbackFontNames)();
};

// Installs the table (copied); null removes it. Any entry may be null.
void InstallShellFunctions(const ShellFunctions* functions);
// The installed table; entries are null when nothing was installed.
const ShellFunctions& GetShellFunctions();

// Callers that need a neutral answer without a shell.
void CallShellQuitApplication();
void CallShellStopDisplayLink();
void CallShellFramerateChange(int framesPerSecond);
int CallShellDisplayCount();
void CallShellDisplayRenderingSize(void* screen, int* width, int* height);
void CallShellDisplaySystemSize(void* screen, int* width, int* height);
void CallShellKeyboardShow();
// The keyboard's calls: false, empty texts, a zero selection and area without a shell.
void CallShellKeyboardSetParams(int kind, int autocorrection, bool multiline, bool secure, int alert, const char16_t* text, int textLength,
                                const char16_t* placeholder, int placeholderLength);
void CallShellKeyboardHide();
void CallShellKeyboardSetText(const char16_t* text, int length);
std::u16string CallShellKeyboardGetText();
bool CallShellKeyboardIsActive();
bool CallShellKeyboardIsDone();
bool CallShellKeyboardWasCanceled();
void CallShellKeyboardSetInputHidden(bool hidden);
bool CallShellKeyboardExists();
void CallShellKeyboardSelection(int* location, int* length);
void CallShellKeyboardArea(float* x, float* y, float* width, float* height);
void CallStartMotionSensors();
void CallStopMotionSensors();
void CallUpdateGyroAndMotion();
void CallUpdateJoysticks();
bool CallDeviceSupportsStylus();
int CallShellJoystickCount();
// An empty name without a shell.
void CallShellJoystickName(int index, char* buffer, int size);
