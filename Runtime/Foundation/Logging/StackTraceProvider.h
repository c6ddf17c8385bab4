// The script stack-trace provider: installed by the scripting bridge once its managed runtime is up
// (and reset to null when it shuts down), asked for the traces of entries whose type has the
// "script only" stack-trace setting.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"

// Fills the two traces (or leaves them empty) and may rewrite the file and line the entry then uses.
typedef void (*ScriptStackTraceProvider)(const core::string& message, core::string& strippedStackTrace,
                                         core::string& stackTrace, int errorNum, core::string& file, int& line,
                                         int mode, int instanceID);

void SetStackTraceProvider(ScriptStackTraceProvider provider);
ScriptStackTraceProvider GetStackTraceProvider();
