// Trimming and splitting engine strings.
#pragma once
#include <cstddef>
#include <vector>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/StlAllocator.h"

typedef std::vector<core::string, stl_allocator<core::string, kMemSTL>> StringArray;

// The text between the first and the last character not in set (the text's label);
// an empty string when every character is in set.
core::string TrimString(const core::string& text, const char* set = " \t\n\r");

// Appends the non-empty pieces between separators to out. maxParts <= 0 means no limit;
// with maxParts n >= 1 at most n pieces, the last holding the rest unsplit.
void SplitString(const core::string& text, char separator, StringArray& out, int maxParts = 0);
StringArray SplitString(const core::string& text, char separator);

// The non-empty pieces between separators of a (pointer, length) buffer.
StringArray SplitBuffer(const char* data, size_t length, char separator);
