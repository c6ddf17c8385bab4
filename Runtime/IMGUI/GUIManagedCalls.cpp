/*
 * Holds the one table of managed calls and changes the hot control: a nonzero id takes the mouse
 * capture, 0 removes it, and the id is stored afterwards even if no call is set.
 */
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIState.h"

GuiManagedCalls& GetGuiManagedCalls()
{
    static GuiManagedCalls s_Calls;
    return s_Calls;
}

void SetHotControl(int32_t controlID)
{
    const GuiManagedCalls& calls = GetGuiManagedCalls();
    void (*capture)() = controlID != 0 ? calls.takeCapture : calls.removeCapture;
    if (capture != nullptr)
        capture();
    if (GuiSharedState* shared = GetGuiSharedState())
        shared->hotControl = controlID;
}
