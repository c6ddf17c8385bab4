/*
 * Feeds window events to the main view and key changes to the input manager. PumpWindowInput reads
 * the events, and ApplyWindowKeys, chained into the shell table's joystick update, later applies
 * the keys gathered. Both do nothing with the window until StartWindowInput has run.
 */
#include "Classes/WindowInput.h"
#include <cstdio>
#include <vector>
#include "Classes/VelmoAppController.h"
#include "Classes/UI/VelmoView.h"
#include "Platform/EGL/WindowEventSource.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindowInput.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ShellFunctions.h"

namespace
{
HostWindowInput* s_Input = nullptr;
bool s_ReportedMapped = false;
void (*s_UpdateJoysticks)() = nullptr;

void ApplyWindowKeys()
{
    // The update that held the slot before still runs, ahead of the keys.
    if (s_UpdateJoysticks != nullptr)
        s_UpdateJoysticks();
    if (s_Input == nullptr)
        return;
    static std::vector<HostKeyChange> changes;
    // The changes are taken even if there is no input manager; in that case they are dropped.
    s_Input->TakeKeyChanges(changes);
    InputManager* input = InputManagerInstance();
    for (const HostKeyChange& change : changes)
        if (input != nullptr)
            input->SetKeyState(change.keyCode, change.down);
}
}

void StartWindowInput()
{
    // A second start would save ApplyWindowKeys as its own predecessor, and it would then call
    // itself without end.
    if (s_Input != nullptr)
        return;
    s_Input = new HostWindowInput(X11WindowEvents());
    ShellFunctions table = GetShellFunctions();
    s_UpdateJoysticks = table.UpdateJoysticks;
    // Code that sets this slot later without chaining cuts the window's keys off, so this must
    // come after the sensor functions are installed.
    table.UpdateJoysticks = &ApplyWindowKeys;
    InstallShellFunctions(&table);
}

void PumpWindowInput()
{
    if (s_Input == nullptr)
        return;
    s_Input->Pump(ShellMainView(), HostRunLoop::ClockSeconds());
    if (s_Input->Mapped() && !s_ReportedMapped)
    {
        s_ReportedMapped = true;
        printf("velmo-player: window mapped\n");
        // Flushed at once, so that a program reading the output through a pipe sees the line
        // without delay.
        fflush(stdout);
    }
}
