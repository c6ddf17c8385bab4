// The app shell's plain functions that the player calls. The shell sits above the player, so it
// installs this table at start-up; until then every call does nothing (or answers 0).
#pragma once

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
    // The on-screen keyboard requested by managed code.
    void (*ShellKeyboardShow)();
    // Motion sensors and game controllers.
    void (*StartMotionSensors)();
    void (*StopMotionSensors)();
    void (*UpdateGyroAndMotion)();
    void (*UpdateJoysticks)();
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
void CallStartMotionSensors();
void CallStopMotionSensors();
void CallUpdateGyroAndMotion();
void CallUpdateJoysticks();
