// Running one behaviour's GUI method inside a GUI pass of its display. The immediate-mode GUI module
// installs its side (whether GUI processing is on, the display's pass and current event, and its
// managed "GUIUtility" entry points); until it does, GUI processing is off and no GUI method runs.
#pragma once
#include <cstdint>
#include "Runtime/Scripting/ScriptingTypes.h"

class ZiviDozavadod;

struct GUIPassHooks
{
    bool (*isGUIProcessingOff)();
    // Opens the display's GUI pass for the layout record (clip stack from the display's current
    // event, colours reset, enabled set, GUI depth raised) and closes it.
    void (*openPass)(int32_t displayIndex, void* layout);
    void (*closePass)(int32_t displayIndex);
    // The type of the display's current event after the method ran (12: used).
    int64_t (*currentEventType)(int32_t displayIndex);
    // GUIUtility.BeginGUI, EndGUI and EndGUIFromException (true when it handled the exception).
    void (*beginGUI)(int32_t beginArgument, int32_t instanceID, int32_t layoutArgument);
    void (*endGUI)(int32_t layoutArgument);
    bool (*endGUIFromException)(ScriptingObjectPtr exception);
};

// Null removes the hooks.
void SetGUIPassHooks(const GUIPassHooks* hooks);

// Runs the GUI method on the behaviour between BeginGUI and EndGUI; an exception the GUI does not
// handle is logged once with the behaviour's instance id and answers false. Otherwise (no exception,
// or one the GUI handled) answers whether the display's current event was used.
bool CallBehaviourGUI(int32_t displayIndex, void* layout, int32_t layoutArgument, int32_t beginArgument, ScriptingMethodPtr guiMethod,
                      ScriptingObjectPtr methodArgument, ZiviDozavadod& behaviour);
