// Pulling the stage blocks out of a GLSL text that holds every stage: each stage's code sits in a block
// that opens with "#ifdef " and the stage name and closes with the matching "#endif".
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"

// The concatenated contents of every block of source opened by "#ifdef " + name; outRemainder (when
// given) receives source without those blocks. An unterminated block ends the extraction with what was
// found before it. The result takes source's memory label.
core::string ExtractIfdefBlocks(const char* name, const core::string& source, core::string* outRemainder);

// The NUL-terminated text followed by the string, under the string's memory label.
core::string ConcatCStringAndString(const char* text, const core::string& string);
