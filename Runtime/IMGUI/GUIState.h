// The GUI state the immediate-mode GUI keeps: the control state every display shares (hot control, id counter), one
// state per display (keyboard control, colours, clip stack, current event), the control-id list of each behaviour
// or window, and the display stack that says which display's state the GUI's internal calls act on.
#pragma once
#include <cstdint>
#include <memory>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/BaseClasses/GUIControlIds.h"
#include "Runtime/Player/GUIEventManager.h"

struct GuiWindowList;

enum { kGuiDisplayCount = 8, kGuiDisplayStackCapacity = 128 };

struct GuiSharedState
{
    // Counts unsigned and wraps to 1: 0 (no control) and -1 (a used event's answer) are never handed out.
    uint32_t nextControlID = 1;
    int32_t hotControl = 0;
    bool hoverAllowed = true;
    bool suspended = false;

    int32_t TakeControlID();
};


struct GuiDisplayState
{
    explicit GuiDisplayState(int32_t index, GuiSharedState& shared);
    ~GuiDisplayState();
    GuiDisplayState(const GuiDisplayState&) = delete;
    GuiDisplayState& operator=(const GuiDisplayState&) = delete;

    int32_t keyboardControl = 0;
    GuiWindowList* windowList = nullptr;
    ColorRGBAf color{1, 1, 1, 1};
    ColorRGBAf backgroundColor{1, 1, 1, 1};
    ColorRGBAf contentColor{1, 1, 1, 1};
    int32_t enabled = 1;
    int32_t changed = 0;
    int32_t depth = 0;
    int32_t focusAllowed = 1;
    // UTF-16 texts, empty when not set; freed with the end of each OnGUI call.
    dynamic_array<uint16_t> mouseTooltip{kMemUTF16String};
    dynamic_array<uint16_t> keyboardTooltip{kMemUTF16String};
    dynamic_array<uint16_t> extraText{kMemUTF16String};
    GuiControlIdList* currentControlIds = nullptr;
    GuiClipStack clipStack;
    int32_t mouseUsed = 0;
    GuiSharedState* shared;
    int32_t displayIndex;
    int32_t onGUINesting = 0;

    GuiEventData& CurrentEvent() { return *m_Event; }
    const GuiEventData& CurrentEvent() const { return *m_Event; }
    // The given record becomes current and is not owned; an owned one before it is freed.
    void SetNativeEvent(GuiEventData& event);
    bool OwnsEvent() const { return m_OwnedEvent != nullptr; }
    // A record about to be freed stops being current: the state keeps a copy of its own instead.
    void ReleaseNativeEvent(const GuiEventData& event);

    // What the state's event filters read, as one view.
    GuiEventFilterState FilterState() const;
    // One OnGUI call's start and end: a fresh control-id pass and colours, nesting counted.
    void BeginOnGUI(GuiControlIdList& ids);
    void EndOnGUI();

private:
    std::unique_ptr<GuiEventData> m_OwnedEvent;
    GuiEventData* m_Event;
};

// The type the managed Event reports, and the type one control sees (the hot control and the keyboard control are
// given events outside the clip).
int32_t GetFilteredEventType(const GuiDisplayState& state, const GuiEventData& event);
int32_t GetEventTypeForControl(const GuiDisplayState& state, const GuiEventData& event, int32_t controlID);

// A control's id: stable across one frame's events for the same hints in the same order; -1 for a used event.
// `rect` (may be null) is remembered for focusable controls outside layout.
int32_t GetControlID(GuiDisplayState& state, int32_t hint, int32_t focusType, const GuiRect* rect = nullptr);

// The next keyboard control of a Tab (forward) or Shift-Tab over the lists in their order; 0 when none.
// The list holding the keyboard control is the first whose pass saw it (its contains-keyboard-control flag).
int32_t CycleKeyboardControl(GuiControlIdList* const* lists, size_t count, bool forward);

// The states the module made (null before it starts and after it ends).
GuiSharedState* GetGuiSharedState();
GuiDisplayState* GetGuiDisplayState(int32_t displayIndex);
void CreateGuiStates();
void DestroyGuiStates();

// Dispatch pushes the event's display; internal calls act on the top's state (display 0's when the stack is empty).
// A push beyond the capacity is refused with a log line and answers false (the caller must not pop then).
bool PushGuiDisplay(int32_t displayIndex);
void PopGuiDisplay();
int32_t GetCurrentGuiDisplayIndex();
GuiDisplayState* GetCurrentGuiDisplayState();
