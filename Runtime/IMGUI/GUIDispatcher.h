// The GUI's event dispatcher: hands each event of a display to every behaviour that draws GUI on it, in a fixed
// order (plain behaviours at once; layout behaviours after a layout pass, by depth, with the windows slotted in),
// then cycles keyboard focus on Tab. The frame's two entry points run the queued input events and each display's
// repaint. Main thread only; dispatch may nest.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/IMGUI/GUIState.h"

class Behaviour;

// Managed steps the dispatch takes around its calls; a null entry is skipped.
struct GuiDispatchCalls
{
    void (*makeMasterEventCurrent)(int32_t displayIndex) = nullptr;
    void (*setMouseMoved)() = nullptr;
    // Real time in seconds, for the last input time of a display.
    double (*realTime)() = nullptr;
};

struct GuiDepthNode
{
    int32_t depth;
    Behaviour* behaviour;
    int32_t instanceID;
};

class GuiDispatcher
{
public:
    GuiDispatcher();
    ~GuiDispatcher();

    // Leaves any list the node is in and joins the end of the listener list (the list's own head is refused).
    void AddListener(BehaviourListNode& node);
    bool HasListeners() const { return !m_Listeners.IsEmpty(); }

    void DispatchEvent(GuiEventData& event, bool processInput);
    void ProcessInputEvents();
    void RepaintDisplay(int32_t displayIndex);

    float GetLastInputTime(int32_t displayIndex) const;
    // The real time since the display's last mouse press, release or key press (the caret blinks from it); 0 without
    // a clock.
    float GetCaretFlashOffset(int32_t displayIndex) const;
    GuiDispatchCalls& Calls() { return m_Calls; }

private:
    struct ParkedState
    {
        int32_t keyboardControl = 0;
        int32_t focusAllowed = 1;
        GuiWindowList* windowList = nullptr;
    };
    struct LayoutEntry
    {
        Behaviour* behaviour;
        int32_t instanceID;
    };

    // One set per nesting level of dispatch, kept across events so a steady frame allocates nothing.
    struct Scratch
    {
        dynamic_array<LayoutEntry> layoutBehaviours{kMemPoolAlloc};
        dynamic_array<GuiDepthNode> depthList{kMemPoolAlloc};
        dynamic_array<GuiControlIdList*> tabLists{kMemPoolAlloc};
    };

    bool CallGUI(Behaviour& behaviour, int32_t layoutType, int32_t displayIndex);
    void Dispatch(GuiDisplayState& s, int32_t d, GuiEventData& callerEvent, bool processInput, Scratch& scratch);
    void Park(GuiDisplayState& state, int32_t displayIndex);

    BehaviourList m_Listeners;
    bool m_PreviousMouseUsed = false;
    std::vector<std::unique_ptr<Scratch>> m_Scratch;
    size_t m_Nesting = 0;
    float m_LastInputTime[kGuiDisplayCount] = {};
    GuiEventData m_LastInputEvent[kGuiDisplayCount];
    ParkedState m_Parked[kGuiDisplayCount];
    GuiDispatchCalls m_Calls;
};

// The dispatcher the module made (null before it starts and after it ends).
GuiDispatcher* GetGuiDispatcher();
void SetGuiDispatcher(GuiDispatcher* dispatcher);
