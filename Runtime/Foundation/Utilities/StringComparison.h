// Prefix, suffix and ASCII case-folding comparisons of zero-terminated texts.
#pragma once
#include <cstddef>

bool StartsWith(const char* text, const char* prefix);
bool StartsWithCaseInsensitive(const char* text, const char* prefix);
bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength);

// Difference of the first differing unsigned bytes, 0 when equal.
int CompareStrings(const char* a, const char* b);
// As CompareStrings after folding A-Z to a-z.
int CompareCaseInsensitive(const char* a, const char* b);
// At most n bytes, folded; stops at the end of a.
int CompareCaseInsensitiveN(const char* a, const char* b, size_t n);

inline char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
inline char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }
