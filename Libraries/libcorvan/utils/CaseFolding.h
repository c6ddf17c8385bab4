// Simple lower-case folding of UTF-16 units and case-insensitive / exact comparison of UTF-8 texts.
#pragma once

#include <string>

namespace corvan::utils
{
// Lower-case form of a unit in U+0000-U+24CF or U+FF21-U+FFFF; other units are returned as they are.
char16_t FoldCaseUtf16(char16_t unit);

bool EqualsIgnoreCaseUtf8(const char* a, const char* b);
bool EqualsIgnoreCaseUtf8(const std::string& a, const char* b);
bool EqualsUtf8(const char* a, const char* b);
bool EqualsUtf8(const std::string& a, const std::string& b);
} // namespace corvan::utils
