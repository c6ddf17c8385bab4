/*
 * Brackets one body call between BeginOnGUI and EndOnGUI; a normal end checks the clip stack's
 * balance, a raised exception clears it.
 */
#include "Runtime/IMGUI/GUIOnGUICall.h"
#include "Runtime/IMGUI/GUIState.h"

bool RunOnGUICall(int32_t displayIndex, GuiControlIdList& ids, int32_t layoutType, int32_t skinMode,
                  int32_t instanceID, GuiOnGUIBody& body)
{
    GuiSharedState* shared = GetGuiSharedState();
    GuiDisplayState* state = GetGuiDisplayState(displayIndex);
    if (shared == nullptr || state == nullptr || shared->suspended)
        return false;
    GuiEventData& event = state->CurrentEvent();
    ResetClipStack(state->clipStack, event);
    state->BeginOnGUI(ids);
    body.BeginGUI(skinMode, instanceID, layoutType);
    if (!body.Invoke())
    {
        // An exception the body handled falls through to the normal answer; only an unhandled one
        // is logged and gives false.
        const bool handled = body.EndGUIFromException();
        ClearClipStack(state->clipStack);
        state->EndOnGUI();
        if (!handled)
        {
            body.LogException(instanceID);
            return false;
        }
    }
    else
    {
        body.EndGUI(layoutType);
        state->EndOnGUI();
        CheckClipBalance(state->clipStack, state->CurrentEvent());
    }
    // Fetched again because SetNativeEvent can replace the record during the call.
    return state->CurrentEvent().type == kGuiUsed;
}
