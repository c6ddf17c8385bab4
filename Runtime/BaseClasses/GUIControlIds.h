// What a behaviour or GUI window keeps for the immediate-mode GUI: the control-id list its OnGUI calls fill, which
// keeps control ids stable across the events of a frame and finds the neighbours of the keyboard control for Tab.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/GUIRect.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct GuiControlIdEntry
{
    int32_t hint;
    int32_t id;
    bool focusable;
    GuiRect rect;
};

struct GuiControlIdList
{
    // 1 looking for the keyboard control, 2 keyboard control seen, 3 the control after it seen.
    int32_t tabState = 1;
    int32_t firstFocusable = -1;
    int32_t lastFocusable = -1;
    int32_t beforeKeyboardControl = -1;
    int32_t afterKeyboardControl = -1;
    bool containsKeyboardControl = false;
    dynamic_array<GuiControlIdEntry> entries{kMemDynamicArray};
    int32_t cursor = 0;

    // What every OnGUI call starts from: matching restarts at the first entry, the tab walk anew.
    void BeginPass()
    {
        cursor = 0;
        firstFocusable = lastFocusable = beforeKeyboardControl = afterKeyboardControl = -1;
        containsKeyboardControl = false;
        tabState = 1;
    }
};
