// The process command line as the engine reads it: "-name [value]" arguments, names compared
// without regard to ASCII letter case.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace CommandLine
{
// Keeps the argument vector (it must stay alive, as the process's argv does), derives the modes ("-batchmode",
// "-runTests" or "-runEditorTests", "-automated") and applies "-stackTraceLogType None|ScriptOnly|Full" to every
// log type.
void Initialize(int argc, const char* const* argv);

bool HasArgument(const char* name);
bool HasArgument(const core::string& name);

// The first value after "-name", or the empty text when there is none (the next argument is a switch, or there is
// no next argument).
const char* GetArgumentValue(const char* name);
core::string GetArgumentValue(const core::string& name);
// The value tokens after the first "-name", up to the first argument that is not one.
dynamic_array<core::string> GetArgumentValues(const char* name);
// A value: not empty, and either not starting with "-" or "-" followed by a digit or nothing ("-5", "-").
bool IsValueToken(const char* argument);

bool IsBatchMode();
void SetBatchMode(bool batchMode);
bool IsRunningTests();
// None of batch mode, running tests and automation.
bool IsInteractive();

int GetArgumentCount();
const char* GetArgument(int index);

// The frame flag the player's frame entry sets: whether the current frame skips rendering.
void SetFrameSkipsRendering(bool skips);
bool FrameSkipsRendering();
}  // namespace CommandLine
