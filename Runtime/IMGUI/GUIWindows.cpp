#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/GUIState.h"

bool HasModalWindow(const GuiDisplayState& state) { return state.windowList != nullptr && state.windowList->hasModal; }

void BeginWindowPass(GuiDisplayState&, bool, bool) {}
void EndWindowPass(GuiDisplayState&, bool) {}
void RunWindowLayoutPass(GuiDisplayState&) {}
void RepaintWindows(GuiDisplayState&) {}
void DrawModalWindow(GuiDisplayState&) {}
GuiControlIdList* FocusedWindowControlIds(GuiDisplayState&) { return nullptr; }
void ReleaseWindowHandles(GuiWindowList*) {}
