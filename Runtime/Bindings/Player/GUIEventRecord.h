// The native record behind a managed VelmoEngine.Event (the address in its first field), for the GUI's own calls
// over the same record.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

struct GuiEventData;

// The event's record; a null event or a released record raises the null-reference exception.
GuiEventData* GuiEventRecordOf(ScriptingObjectPtr self);
// Frees the record and clears the address (nothing for a null event or a released record).
void ReleaseGuiEventRecord(ScriptingObjectPtr self);
