// The trace the test assembly's script methods write: "<instance id>:<method>" per call, in call order.
#pragma once
#include <string>
#include <vector>

std::vector<std::string>& ScriptTrace();
// Called with each entry just after it is traced, while the script method runs (null: nothing); lets a test act
// from inside a script call.
typedef void (*ScriptTraceObserverFunction)(const std::string& entry);
ScriptTraceObserverFunction& ScriptTraceObserver();
