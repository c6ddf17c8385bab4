// VelmoEngine.Event over a native event record of its own (the address in the managed event's first field), filled
// from the GUI event queue by PopEvent; VelmoEngine.GUIUtility's copy buffer, one text for the whole process.
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Bindings/Player/GUIEventRecord.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstring>
#include <mutex>
#include <string>

GuiEventData* GuiEventRecordOf(ScriptingObjectPtr self)
{
    // Both raises have to leave the function: the callers dereference the result without a test of
    // their own. The record stays owned by the managed event, so the pointer is good only until
    // ReleaseGuiEventRecord runs on it.
    if (self == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    auto* record = static_cast<GuiEventData*>(ScriptingObjectToNative(self));
    if (record == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    return record;
}

void ReleaseGuiEventRecord(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    auto* record = static_cast<GuiEventData*>(ScriptingObjectToNative(self));
    // The address is read first and cleared before the delete, so a second release finds null and
    // frees nothing, and later accessors raise instead of reaching freed memory.
    ScriptingSetNativePointer(self, nullptr);
    if (record != nullptr)
        VELMO_DELETE(record, kMemNewDelete);
}

namespace
{
// The state the events' types are seen through until the GUI keeps one per display: enabled, filtering as a GUI
// pass does.
const GuiEventFilterState& DefaultFilterState()
{
    // Built on the first call and shared by every event read through get_type; it is const, so no
    // event's read can change what another one sees.
    static const GuiEventFilterState s_State;
    return s_State;
}

void EventInit(ScriptingObjectPtr self, int32_t displayIndex)
{
    // Tested before the allocation, so a raise leaves no record without an owner.
    if (self == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    // From here the managed event owns the record, until Cleanup frees it. The allocation label
    // has to stay the one ReleaseGuiEventRecord deletes with.
    auto* record = VELMO_NEW(GuiEventData, kMemNewDelete)();
    record->displayIndex = displayIndex;
    ScriptingSetNativePointer(self, record);
}

int32_t EventGetRawType(ScriptingObjectPtr self) { return static_cast<int32_t>(GuiEventRecordOf(self)->type); }
// Unlike get_rawType, which returns the stored field, this passes the record through the filter
// state, so the two can differ for the same event. set_type writes the stored field, the one
// get_rawType reads.
int32_t EventGetType(ScriptingObjectPtr self) { return GetEventTypeForState(DefaultFilterState(), *GuiEventRecordOf(self)); }
void EventSetType(ScriptingObjectPtr self, int32_t value) { GuiEventRecordOf(self)->type = value; }
int32_t EventGetModifiers(ScriptingObjectPtr self) { return GuiEventRecordOf(self)->modifiers; }
void EventSetModifiers(ScriptingObjectPtr self, int32_t value) { GuiEventRecordOf(self)->modifiers = value; }
uint16_t EventGetCharacter(ScriptingObjectPtr self) { return GuiEventRecordOf(self)->character; }
// One UTF-16 unit: a character beyond U+FFFF does not fit in a single event.
void EventSetCharacter(ScriptingObjectPtr self, uint16_t value) { GuiEventRecordOf(self)->character = value; }
int32_t EventGetKeyCode(ScriptingObjectPtr self) { return GuiEventRecordOf(self)->keyCode; }
// Only the low 16 bits are stored: 323 stays 323, while 65536 becomes 0.
void EventSetKeyCode(ScriptingObjectPtr self, int32_t value) { GuiEventRecordOf(self)->keyCode = static_cast<uint16_t>(value); }

ScriptingStringPtr EventGetCommandName(ScriptingObjectPtr self)
{
    // A record without a command name gives empty text, not null.
    const char* name = GuiEventRecordOf(self)->commandName;
    return ScriptingStringFromUtf8(name != nullptr ? name : "");
}

// The oldest queued event is copied into the record; an empty queue leaves the record as it was.
bool EventPopEvent(ScriptingObjectPtr outEvent)
{
    // Resolved before the queue is touched: a null or released event raises here, and the queued
    // event is not lost.
    GuiEventData* record = GuiEventRecordOf(outEvent);
    return GetGUIEventManager().PopFront(*record);
}

std::mutex& CopyBufferLock()
{
    // Created on first use, which the language makes thread-safe, so the lock does not depend on
    // the order in which files initialise their globals. CopyBuffer follows the same pattern and
    // must be touched only with this lock held.
    static std::mutex s_Lock;
    return s_Lock;
}
// The copied text's UTF-16 units as they were: a copy holding an unpaired surrogate pastes back whole (through UTF-8
// such a text would come back empty).
std::u16string& CopyBuffer()
{
    static std::u16string s_Text;
    return s_Text;
}

ScriptingStringPtr GUIUtilityGetSystemCopyBuffer()
{
    // The text is copied out under the lock and the managed string is built after its release, so
    // other threads do not wait on a managed allocation.
    std::u16string text;
    {
        std::lock_guard<std::mutex> hold(CopyBufferLock());
        text = CopyBuffer();
    }
    // The length is given in UTF-16 units, so a zero unit inside the text is kept.
    return corvan::vm::NewStringFromUtf16(text.data(), static_cast<int64_t>(text.size()));
}

void GUIUtilitySetSystemCopyBuffer(ScriptingStringPtr value)
{
    // The characters belong to the managed string, so they are copied, and before the lock is
    // taken. Null empties the buffer.
    std::u16string text = value != nullptr ? std::u16string(value->chars, static_cast<size_t>(value->length)) : std::u16string();
    std::lock_guard<std::mutex> hold(CopyBufferLock());
    // Moving hands over the finished copy, which keeps the time under the lock short.
    CopyBuffer() = std::move(text);
}
} // namespace

void RegisterGUIEventInternalCalls()
{
    // Init has to run before the accessors and PopEvent, which raise on an event without a record.
    // Cleanup is bound straight to ReleaseGuiEventRecord, so managed cleanup and native callers
    // share one release path and may both run on the same event.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Event::Init", corvan::vm::InternalCallOf<&EventInit>()},
        {"VelmoEngine.Event::Cleanup", corvan::vm::InternalCallOf<&ReleaseGuiEventRecord>()},
        {"VelmoEngine.Event::get_rawType", corvan::vm::InternalCallOf<&EventGetRawType>()},
        {"VelmoEngine.Event::get_type", corvan::vm::InternalCallOf<&EventGetType>()},
        {"VelmoEngine.Event::set_type", corvan::vm::InternalCallOf<&EventSetType>()},
        {"VelmoEngine.Event::get_modifiers", corvan::vm::InternalCallOf<&EventGetModifiers>()},
        {"VelmoEngine.Event::set_modifiers", corvan::vm::InternalCallOf<&EventSetModifiers>()},
        {"VelmoEngine.Event::get_character", corvan::vm::InternalCallOf<&EventGetCharacter>()},
        {"VelmoEngine.Event::set_character", corvan::vm::InternalCallOf<&EventSetCharacter>()},
        {"VelmoEngine.Event::get_keyCode", corvan::vm::InternalCallOf<&EventGetKeyCode>()},
        {"VelmoEngine.Event::set_keyCode", corvan::vm::InternalCallOf<&EventSetKeyCode>()},
        {"VelmoEngine.Event::get_commandName", corvan::vm::InternalCallOf<&EventGetCommandName>()},
        {"VelmoEngine.Event::PopEvent", corvan::vm::InternalCallOf<&EventPopEvent>()},
        {"VelmoEngine.GUIUtility::get_systemCopyBuffer", corvan::vm::InternalCallOf<&GUIUtilityGetSystemCopyBuffer>()},
        {"VelmoEngine.GUIUtility::set_systemCopyBuffer", corvan::vm::InternalCallOf<&GUIUtilitySetSystemCopyBuffer>()},
    };
    RegisterInternalCalls(kCalls);
}
