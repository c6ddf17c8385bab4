// One event as the tests and benchmarks play it: the display's current event set to a type at a pointer position,
// and the clip stack begun anew for it, as the dispatcher does before an OnGUI call.
#pragma once
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"

inline GuiEventData& SetTestEvent(GuiDisplayState& state, int64_t type, float x = 0, float y = 0)
{
    GuiEventData& event = state.CurrentEvent();
    event.type = type;
    event.mousePosition[0] = x;
    event.mousePosition[1] = y;
    ResetClipStack(state.clipStack, event);
    return event;
}
