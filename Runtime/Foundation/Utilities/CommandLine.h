// The process command line as the engine reads it: "-name [value]" arguments, names compared
// without regard to ASCII letter case.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"

namespace CommandLine
{
// Keeps the argument vector (it must stay alive, as the process's argv does) and applies
// "-stackTraceLogType None|ScriptOnly|Full" to every log type.
void Initialize(int argc, const char* const* argv);

bool HasArgument(const char* name);
bool HasArgument(const core::string& name);

// The argument after "-name", or the empty text when there is none.
const char* GetArgumentValue(const char* name);
core::string GetArgumentValue(const core::string& name);

int GetArgumentCount();
const char* GetArgument(int index);

// The frame flag the player's frame entry sets: whether the current frame skips rendering.
void SetFrameSkipsRendering(bool skips);
bool FrameSkipsRendering();
}  // namespace CommandLine
