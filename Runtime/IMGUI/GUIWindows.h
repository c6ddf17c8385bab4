// The dispatcher's side of a display's GUI windows: where windows take their share of an event. A display without
// a window list (none declared a window) passes through every step unchanged.
#pragma once
#include <cstdint>

struct GuiDisplayState;
struct GuiControlIdList;

struct GuiWindowList
{
    bool hasModal = false;
};

bool HasModalWindow(const GuiDisplayState& state);
void BeginWindowPass(GuiDisplayState& state, bool withClip, bool ignoreModal);
void EndWindowPass(GuiDisplayState& state, bool ignoreModal);
void RunWindowLayoutPass(GuiDisplayState& state);
void RepaintWindows(GuiDisplayState& state);
void DrawModalWindow(GuiDisplayState& state);
// The control-id list of the focused window, or null.
GuiControlIdList* FocusedWindowControlIds(GuiDisplayState& state);
void ReleaseWindowHandles(GuiWindowList* list);
