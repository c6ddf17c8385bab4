// The immediate-mode GUI's input: a first-in first-out queue of event records that the
// touch-to-pointer step fills and the GUI's frame pass and the managed Event.PopEvent drain,
// and how an event's type looks to the current GUI state and to one control.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

enum GuiEventType : int64_t
{
    kGuiMouseDown = 0,
    kGuiMouseUp = 1,
    kGuiMouseMove = 2,
    kGuiMouseDrag = 3,
    kGuiKeyDown = 4,
    kGuiKeyUp = 5,
    kGuiScrollWheel = 6,
    kGuiRepaint = 7,
    kGuiLayout = 8,
    kGuiIgnore = 11,
    kGuiUsed = 12,
};

struct GuiEventData
{
    int64_t type = kGuiIgnore;
    float mousePosition[2] = {0, 0};
    float delta[2] = {0, 0};
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0;
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    int32_t displayIndex = 0;
    // Owned: copied with the record, freed with it.
    char* commandName = nullptr;
    uint64_t reserved = 0;

    GuiEventData() = default;
    GuiEventData(const GuiEventData& other);
    GuiEventData& operator=(const GuiEventData& other);
    ~GuiEventData();
    void SetCommandName(const char* name);
};

class GUIEventManager
{
public:
    void Push(const GuiEventData& event);
    // False, out untouched, when the queue is empty.
    bool PopFront(GuiEventData& out);
    size_t Count() const { return m_Events.size(); }
    GuiEventData& At(size_t index) { return m_Events[index]; }
    void EraseAt(size_t index);
    // The newest record of the display, or null.
    GuiEventData* FindLastForDisplay(int32_t displayIndex);
    // Keeps the storage, so a frame's events cost no allocation once the queue has grown.
    void Clear();

    // Each pushed record has a serial, rising in queue order, that stays with it while records before it leave: a
    // pass over the queue whose calls may pop records (Event.PopEvent from an OnGUI) finds its record again by it.
    uint64_t SerialAt(size_t index) const { return m_Serials[index]; }
    // The index of the record with the serial, or Count() when it has left the queue.
    size_t IndexOfSerial(uint64_t serial) const;
    // The index of the first record pushed after the one with the serial (Count() when none is left).
    size_t FirstAfterSerial(uint64_t serial) const;

private:
    dynamic_array<GuiEventData> m_Events{kMemInput};
    // Parallel to m_Events.
    dynamic_array<uint64_t> m_Serials{kMemInput};
    uint64_t m_NextSerial = 1;
};

// The process-wide queue.
GUIEventManager& GetGUIEventManager();

// A named control: its ID and a second value (-1 when not given).
struct GuiNamedControl
{
    int32_t controlID;
    int32_t extra;
};

// The GUI state as event filtering and control naming see it.
struct GuiEventFilterState
{
    bool enabled = true;
    bool unfilteredEvents = false;
    int32_t hotControl = 0;
    int32_t keyboardControl = 0;
    // Made on the first SetControlName: most states never name a control.
    std::unique_ptr<std::map<core::string, GuiNamedControl>> namedControls;
};

// Gives the control ID the name; an ID keeps one name, so a name it had before is dropped.
void SetControlName(GuiEventFilterState& state, const char* name, int32_t controlID, int32_t extra = -1);
// The named control, or null.
const GuiNamedControl* FindNamedControl(const GuiEventFilterState& state, const char* name);

// The type the state's current event shows (Event.type).
int32_t GetEventTypeForState(const GuiEventFilterState& state, const GuiEventData& event);
// The type the event shows to one control (Event.GetTypeForControl).
int32_t GetEventTypeForControl(const GuiEventFilterState& state, const GuiEventData& event, int32_t controlID);
