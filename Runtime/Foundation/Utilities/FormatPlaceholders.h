// "{0}"-placeholder formatting of messages: FormatPlaceholders("Sprite {0} in {1}", name, atlas, nullptr).
// "{{" and "}}" give braces; a placeholder without an argument stays as written.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"

// Takes up to 10 text arguments; the list ends with a null pointer.
core::string FormatPlaceholders(const char* format, ...);
core::string FormatPlaceholdersList(const char* format, const char* const* arguments, int argumentCount);
