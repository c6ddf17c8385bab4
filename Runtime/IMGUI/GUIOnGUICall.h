// One behaviour's OnGUI for the current event of a display: the clip stack and the OnGUI state are set up, then the
// body's steps run and the state is put back whatever the body did.
#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/IMGUIInterface.h"

struct GuiControlIdList;

// True when the display's current event ended used. Nothing runs while the GUI is suspended.
bool RunOnGUICall(int32_t displayIndex, GuiControlIdList& ids, int32_t layoutType, int32_t skinMode,
                  int32_t instanceID, GuiOnGUIBody& body);
