// VelmoEngine.Event's GUI side: its type as the state of its display filters it, its type for one control, its
// positions, use, and its record made the display's current record. A display holds a strong handle on the event
// whose record it reads, so the record is never freed under it; releasing a record a display reads leaves the display
// a copy of its own.
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"

#include "Runtime/BaseClasses/ManagedObjectHandle.h"
#include "Runtime/Bindings/Player/GUIEventRecord.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
// The managed events whose records the displays read, by display.
ManagedObjectHandle g_CurrentEventHandles[kGuiDisplayCount];

// The display state an event belongs to; null without the GUI module or for a display outside 0 to 7.
GuiDisplayState* StateOf(const GuiEventData& event) { return GetGuiDisplayState(event.displayIndex); }

// Outside the GUI module an event filters as a GUI pass with an enabled GUI does.
const GuiEventFilterState& ModulelessFilterState()
{
    static const GuiEventFilterState s_State;
    return s_State;
}

struct ManagedVector2
{
    float x;
    float y;
};

int32_t EventGetType(ScriptingObjectPtr self)
{
    const GuiEventData& event = *GuiEventRecordOf(self);
    if (const GuiDisplayState* state = StateOf(event))
        return GetFilteredEventType(*state, event);
    return GetEventTypeForState(ModulelessFilterState(), event);
}

int32_t EventGetTypeForControl(ScriptingObjectPtr self, int32_t controlID)
{
    const GuiEventData& event = *GuiEventRecordOf(self);
    if (const GuiDisplayState* state = StateOf(event))
        return GetEventTypeForControl(*state, event, controlID);
    return GetEventTypeForControl(ModulelessFilterState(), event, controlID);
}

void EventGetMousePosition(ScriptingObjectPtr self, ManagedVector2* value)
{
    const GuiEventData& event = *GuiEventRecordOf(self);
    *value = ManagedVector2{event.mousePosition[0], event.mousePosition[1]};
}

void EventGetMouseDelta(ScriptingObjectPtr self, ManagedVector2* value)
{
    const GuiEventData& event = *GuiEventRecordOf(self);
    *value = ManagedVector2{event.delta[0], event.delta[1]};
}

int32_t EventGetClickCount(ScriptingObjectPtr self) { return GuiEventRecordOf(self)->clickCount; }
void EventSetDisplayIndex(ScriptingObjectPtr self, int32_t value) { GuiEventRecordOf(self)->displayIndex = value; }
void EventUse(ScriptingObjectPtr self) { GuiEventRecordOf(self)->type = kGuiUsed; }

// The record at `ptr` must be the event's own: any other address is refused rather than read.
void EventSetNativeEvent(ScriptingObjectPtr self, intptr_t ptr)
{
    GuiEventData* record = GuiEventRecordOf(self);
    if (ptr != reinterpret_cast<intptr_t>(record))
        RaiseArgumentException("The native event is not this event's record");
    GuiDisplayState* state = StateOf(*record);
    if (state == nullptr)
        return;
    ManagedObjectHandle& handle = g_CurrentEventHandles[record->displayIndex];
    if (ManagedHandleTarget(handle) != self)
    {
        ManagedHandleRelease(handle);
        ManagedHandleAcquire(handle, self, kManagedHandleStrong);
    }
    state->SetNativeEvent(*record);
}

// A display reading this record keeps a copy; the handle it held goes with it.
void EventCleanup(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    if (const auto* record = static_cast<const GuiEventData*>(ScriptingObjectToNative(self)))
        for (int32_t d = 0; d < kGuiDisplayCount; ++d)
            if (GuiDisplayState* state = GetGuiDisplayState(d))
                state->ReleaseNativeEvent(*record);
    for (ManagedObjectHandle& handle : g_CurrentEventHandles)
        if (ManagedHandleTarget(handle) == self)
            ManagedHandleRelease(handle);
    ReleaseGuiEventRecord(self);
}
} // namespace

void RegisterGUIEventStateInternalCalls()
{
    // The handles of an earlier runtime name objects of that runtime: a new runtime starts without them.
    for (ManagedObjectHandle& handle : g_CurrentEventHandles)
        handle = ManagedObjectHandle();
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Event::get_type", corvan::vm::InternalCallOf<&EventGetType>()},
        {"VelmoEngine.Event::GetTypeForControl", corvan::vm::InternalCallOf<&EventGetTypeForControl>()},
        {"VelmoEngine.Event::Internal_GetMousePosition", corvan::vm::InternalCallOf<&EventGetMousePosition>()},
        {"VelmoEngine.Event::Internal_GetMouseDelta", corvan::vm::InternalCallOf<&EventGetMouseDelta>()},
        {"VelmoEngine.Event::get_clickCount", corvan::vm::InternalCallOf<&EventGetClickCount>()},
        {"VelmoEngine.Event::set_displayIndex", corvan::vm::InternalCallOf<&EventSetDisplayIndex>()},
        {"VelmoEngine.Event::Internal_Use", corvan::vm::InternalCallOf<&EventUse>()},
        {"VelmoEngine.Event::Internal_SetNativeEvent", corvan::vm::InternalCallOf<&EventSetNativeEvent>()},
        {"VelmoEngine.Event::Cleanup", corvan::vm::InternalCallOf<&EventCleanup>()},
    };
    RegisterInternalCalls(kCalls);
}
