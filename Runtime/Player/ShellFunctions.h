// The app shell's plain functions that the player calls. The shell installs the table once at
// start-up (the player sits below the shell and cannot link it); until then every entry is null
// and the player's wrappers answer the neutral value.
#pragma once
#include <cstdint>

struct ShellFunctions
{
    // Lifecycle (after RunPlayerFrame handled a quit or a stop request).
    void (*ShellQuitApplication)();
    void (*ShellStopDisplayLink)();
    // Graphics start, presentation and pacing.
    void (*ShellGfxInited)();
    void (*ShellPresent)(const void* frameStats);
    void (*ShellFramerateChange)(int fps);
    void (*ShellInitMainScreenRendering)();
    int (*ShellSelectedRenderingAPI)();
    void* (*ShellMainGLContext)();
    // The platform's current-context utility (the shell's context switches use the same).
    void (*ShellSetCurrentContext)(void* context);
    void* (*ShellCurrentContext)();
    // Displays and surfaces.
    void* (*ShellMainSurfaceContext)();
    int (*ShellDisplayCount)();
    void (*ShellDisplaySystemSize)(void* display, unsigned* width, unsigned* height);
    void (*ShellDisplayRenderingSize)(void* display, unsigned* width, unsigned* height);
    int (*ShellMainDisplayIndex)();
    void (*ShellStartFrameRendering)();
    void (*ShellReleaseDisplaySurfaces)();
    // Orientation.
    void (*ShellAttemptRotation)();
};

void InstallShellFunctions(const ShellFunctions& functions);
const ShellFunctions& GetShellFunctions();
