// Engine strings to and from the host's value records: the header dictionaries of web requests and
// the texts the game services and social calls pass to the platform.
#pragma once
#include <cstddef>
#include "Platform/Host/HostPropertyValue.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

// A platform string's text; empty for none, for a value that is no string, and for bytes that are no UTF-8.
core::string StringFromNSString(const HostPropertyValue* value);
// A platform string of the text; the empty string for none. Bytes that are no UTF-8 have no platform
// string: the empty string as well (logged).
HostPropertyValue NSStringFromString(const char* text);

// A new, empty dictionary; the capacity is a hint the records do not need.
HostPropertyValue DictionaryWithCapacity(size_t capacity);
// Stores the value under the key; false (logged, nothing stored) when the target is no dictionary or
// either text is no UTF-8, which the platform could not make into a string.
bool DictionarySetString(HostPropertyValue& dictionary, const core::string& key, const core::string& value);
