// The managed GUI's entry points the native GUI calls by name (the event made current for a pass, the capture taken
// and released with the hot control). The managed interface's bindings fill them; each empty one is skipped, so the
// native GUI runs alone in tests and in programs without managed code.
#pragma once
#include <cstdint>

struct GuiDisplayState;
struct GuiWindow;

struct GuiManagedCalls
{
    void (*makeMasterEventCurrent)(int32_t displayIndex) = nullptr;
    void (*takeCapture)() = nullptr;
    void (*removeCapture)() = nullptr;
    // A GUI pass used the mouse: the next mouse-event pass casts no rays, so nothing behind a control hears the tap.
    void (*setMouseMoved)() = nullptr;
    // Strong handles on the managed objects a window keeps through an event (without them, none is taken).
    uint32_t (*acquireHandle)(void* object) = nullptr;
    void (*releaseHandle)(uint32_t handle) = nullptr;
    // Runs the window's function (CallWindowDelegate); an exception it raised is ended and logged by the call.
    void (*callWindowDelegate)(GuiWindow& window, GuiDisplayState& state) = nullptr;
    // The displays a behaviour's class draws its OnGUI on (a bit a display; GetGUITargetAttrValue); without it,
    // display 0 only.
    int32_t (*guiTargetDisplays)(void* scriptClass) = nullptr;
};

GuiManagedCalls& GetGuiManagedCalls();

// The hot control changes the way managed code and the native controls change it: the capture is taken for a
// control (non-zero) and released for none, before the value is stored, even when it is the value already held.
void SetHotControl(int32_t controlID);
