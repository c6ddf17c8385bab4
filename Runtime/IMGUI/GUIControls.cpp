/*
 * Runs a label, button or toggle for one event at a time. The button and the toggle hand their id
 * to Press, which keeps its state between events in the shared hot control and reads the display's
 * keyboard control, and which marks what it handled by turning the event into kGuiUsed. A mouse
 * click takes two events: a mouse down that takes the hot control and a mouse up that gives it
 * back.
 */
#include "Runtime/IMGUI/GUIControls.h"
#include <algorithm>
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"

namespace
{
bool MouseIn(const GuiDisplayState& state, const GuiRect& rect)
{
    const GuiEventData& event = state.CurrentEvent();
    return GuiRectContains(rect, event.mousePosition[0], event.mousePosition[1]);
}

// The press logic a button and a toggle share: true when the control was clicked.
bool Press(GuiDisplayState& state, const GuiRect& rect, int32_t id, bool on, const GuiContent& content, const GUIStyle& style)
{
    GuiEventData& event = state.CurrentEvent();
    switch (GetEventTypeForControl(state, event, id))
    {
        case kGuiMouseDown:
            if (MouseIn(state, rect))
            {
                SetHotControl(id);
                event.type = kGuiUsed;
            }
            return false;
        case kGuiMouseUp:
            if (state.shared->hotControl != id)
                return false;
            // Released before the position test, so letting go outside the control ends the
            // capture too; that event is used up but is no click.
            SetHotControl(0);
            event.type = kGuiUsed;
            if (!MouseIn(state, rect))
                return false;
            state.changed = 1;
            return true;
        case kGuiMouseDrag:
            if (state.shared->hotControl == id)
                event.type = kGuiUsed;
            return false;
        case kGuiKeyDown:
            if (event.character != 32 || state.keyboardControl != id)
                return false;
            event.type = kGuiUsed;
            state.changed = 1;
            return true;
        case kGuiRepaint:
            DrawStyleForControl(style, state, rect, content, id, on);
            return false;
        default:
            return false;
    }
}
} // namespace

void DoLabel(GuiDisplayState& state, const GuiRect& rect, const GuiContent& content, const GUIStyle& style)
{
    const GuiEventData& event = state.CurrentEvent();
    if (event.type != kGuiRepaint)
        return;
    DrawStyle(style, state, rect, content, false, false, false, false);
    const GuiRect& visible = state.clipStack.visibleRect;
    // The visible rect test keeps the part of a label that is scrolled out of the clip from
    // showing its tooltip. Of several labels under the mouse the last one drawn wins, and an empty
    // tooltip leaves the earlier text in place.
    if (content.HasTooltip() && MouseIn(state, rect) && GuiRectContains(visible, event.mousePosition[0], event.mousePosition[1]))
    {
        state.mouseTooltip.resize_uninitialized(content.tooltip.size());
        std::copy(content.tooltip.begin(), content.tooltip.end(), state.mouseTooltip.begin());
    }
}

bool DoButton(GuiDisplayState& state, const GuiRect& rect, const GuiContent& content, const GUIStyle& style)
{
    // Asked for in every event, whatever its type: the mouse up is a click only if it gets the id
    // that the mouse down stored.
    const int32_t id = GetControlID(state, kGuiButtonHint, 0, &rect);
    return Press(state, rect, id, false, content, style);
}

bool DoToggle(GuiDisplayState& state, const GuiRect& rect, int32_t controlID, bool value, const GuiContent& content,
              const GUIStyle& style)
{
    return Press(state, rect, controlID, value, content, style) ? !value : value;
}
