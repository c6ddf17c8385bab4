// Managed strings to engine strings, and the byte order of engine strings.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// Strings of up to this many UTF-16 units convert through a stack buffer; longer ones through a temporary block.
enum : int32_t { kManagedStringStackUnits = 499 };

// The UTF-8 form of a managed string (label "String"); null gives "".
core::string ManagedStringRefToUtf8(ScriptingStringPtr string);
// The same for the string a managed variable holds.
inline core::string ManagedStringToUtf8(ScriptingStringPtr const* variable)
{
    return ManagedStringRefToUtf8(variable != nullptr ? *variable : nullptr);
}

// Over the shorter length, the difference of the first differing bytes (unsigned); else the difference of the lengths.
int32_t CompareEngineStrings(const core::string& a, const core::string& b);
